#pragma once
// Shows a movie in the engine: owns a FlashPlayer and an engine texture of the movie's size, copies
// each newly drawn movie frame into the texture and draws the texture as one quad. The engine thread
// owns the game's one (the loading movie).

#include <string>

#include "platform/engine/reefcore.h"

class FlashPlayer;

class FlashSprite {
 public:
  FlashSprite();
  ~FlashSprite();
  FlashSprite(const FlashSprite&) = delete;
  FlashSprite& operator=(const FlashSprite&) = delete;

  // A name with a drive ("C:\x.swf") is used as it is; others are found below the program's folder.
  // False when no texture or no movie control can be had.
  bool Load(const char* movie, int width, int height);
  // Copies the movie's frame into the texture when the movie has drawn a new one; true then.
  bool Update(float dt);
  // Before any Load, nothing is drawn.
  bool Render(float x, float y);

 private:
  void FreeTexture();

  HGE* engine_;
  FlashPlayer* player_ = nullptr;
  hgeQuad quad_{};
  float width_ = 0;
  float height_ = 0;
};

// The path Load plays: movie itself with a drive, else the program's folder followed by movie.
std::string FlashMoviePath(const char* movie);
