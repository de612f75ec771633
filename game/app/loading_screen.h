#pragma once
// What the engine thread shows while the game loads: the loading movie, the background, a bar as wide
// as the loading progress and a play tip that changes every six seconds.

#include <cstdint>
#include <memory>

#include "kit/engine/engine_sprite.h"
#include "kit/flash/flash_sprite.h"
#include "platform/engine/reefcore.h"

class TextFont;

constexpr int kLoadingTipRows = 19;
constexpr int kLoadingTipLength = 256;
constexpr int kLoadingTipChoices = 17;  // rows 17 and 18 are empty and never chosen

extern const char16_t LoadingTips[kLoadingTipRows][kLoadingTipLength];

class LoadingScreen {
 public:
  explicit LoadingScreen(HGE* engine);
  ~LoadingScreen();
  LoadingScreen(const LoadingScreen&) = delete;
  LoadingScreen& operator=(const LoadingScreen&) = delete;

  // The movie "Raviv\images\Loading.swf" at the window's size.
  void LoadMovie(int width, int height);
  // The background "Raviv\images\buyu_loading.packet" and the bar "Raviv\images\loading_bar.packet".
  void Load();
  // Every frame, also while the game runs.
  void UpdateMovie(float dt);
  // Draws movie, background, bar and tip for a window of width x height at the given progress (0..100).
  void Render(int width, int height, int progress, TextFont* tipFont);
  // The bar, then the background, each sprite before its texture, then the movie.
  void Free();

  int TipIndex() const { return tipIndex_; }

 private:
  struct Picture {
    HTEXTURE texture = 0;
    std::unique_ptr<EngineSprite> sprite;
  };
  Picture LoadPicture(const char* name);
  void FreePicture(Picture& picture);
  void RenderBar(float left, float top, int progress);
  void ChooseTip();
  void RenderTip(int width, int height, TextFont* tipFont);

  HGE* engine_;
  Picture background_;
  Picture bar_;
  std::unique_ptr<FlashSprite> movie_;
  uint32_t lastTipTime_ = 0;
  int tipIndex_ = 0;
};
