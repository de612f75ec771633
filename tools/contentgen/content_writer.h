#pragma once
// Writes the demo "Raviv" folder into a game folder: every texture, sound and dialog image, the resource
// script "Raviv\content.packet" and the manifest "Raviv\manifest.txt" (one "<kind> <name>" line per
// resource name and one "file <path>" line per image loaded by path), all from the content table.
// Files named ".packet" are written in the engine's stored form.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/contentgen/canvas.h"
#include "tools/contentgen/sprite_art.h"
#include "tools/contentgen/studio.h"

class ContentWriter {
 public:
  ContentWriter(std::filesystem::path gameFolder, Studio& studio);

  // Returns the number of files written.
  int WriteAll();

  // The frames of an animation laid out as the engine's frame stepping reads them: a row of frames from
  // the left edge, as many as fit in 2048 pixels, further rows below.
  static Canvas LayOut(const SpriteArt& art);

 private:
  void WriteFile(const std::string& windowsPath, std::vector<uint8_t> bytes);

  std::filesystem::path gameFolder_;
  Studio& studio_;
  int filesWritten_ = 0;
};
