#pragma once
// The text of a resource script: one block per resource, every name and file name quoted (so that no
// name is taken for a keyword), numbers in plain decimal.

#include <string>

#include "tools/contentgen/canvas.h"

struct SpriteBlock {
  bool animation = false;
  std::string name;
  std::string texture;
  float x = 0, y = 0, w = 0, h = 0;
  Point hotSpot;
  int frames = 1;
  float fps = 12;
  std::string mode;   // flag list, empty for the default
  std::string blend;  // flag list, empty for the default
};

class ScriptWriter {
 public:
  void Comment(const std::string& text);
  void Texture(const std::string& name, const std::string& file, int resourceGroup);
  void Sprite(const SpriteBlock& block);
  // keyword: "Sound" or "Stream"
  void Sound(const char* keyword, const std::string& name, const std::string& file);
  const std::string& Text() const { return text_; }

  // Integers as integers, other values with at most three decimals.
  static std::string Number(float value);

 private:
  std::string text_;
};
