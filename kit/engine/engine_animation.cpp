/*
 * Steps a sprite's texture rectangle through frames in its texture. Update adds up elapsed time
 * and calls Step once per frame period. Step picks the next frame from the mode, and at either end
 * it may stop playback or reverse direction. SetFrame turns a frame number into a texture
 * rectangle and reapplies the sprite's flip. Update does nothing until Play is called.
 */
#include "kit/engine/engine_animation.h"

#include <cmath>

namespace {

// More steps than this in one Update only happen with an absurd frame rate or time step.
constexpr int kMaxStepsPerUpdate = 1 << 16;

int Round(float value) { return static_cast<int>(std::lround(value)); }

}  // namespace

EngineAnimation::EngineAnimation(HTEXTURE texture, int frames, float fps, float x, float y, float w,
                                 float h)
    : EngineSprite(texture, x, y, w, h),
      imageWidth_(Engine()->Texture_GetWidth(texture, true)),
      secondsPerFrame_(1.0f / fps),
      frames_(frames),
      speed_(fps) {
  SetFrame(0);
}

void EngineAnimation::SetSpeed(float fps) {
  speed_ = fps;
  secondsPerFrame_ = 1.0f / fps;
}

void EngineAnimation::SetFrame(int n) {
  const int w = Round(width_);
  // With zero width or no frames, the current frame stays as it is.
  if (w == 0 || frames_ <= 0) return;
  const int columns = imageWidth_ / w;
  if (columns == 0) return;
  // Example with 8 frames: n = -1 gives -1 % 8 = -1, which becomes 7.
  n %= frames_;
  if (n < 0) n += frames_;
  currentFrame_ = n;

  float left = texX_ + static_cast<float>(n) * width_;
  float top = texY_;
  // Example: image 256 wide, texX 64, width 64, frame 4. left = 320 > 192, so n becomes 4 - 192/64
  // = 1, giving left 64 and top one frame height lower.
  if (left > static_cast<float>(imageWidth_) - width_) {
    n -= Round(static_cast<float>(imageWidth_) - texX_) / w;
    left = static_cast<float>(n % columns) * width_;
    top = texY_ + static_cast<float>(n / columns + 1) * height_;
  }
  SetCornerUV(left, top, width_, height_);
  ReapplyFlip();
}

void EngineAnimation::SetMode(int mode) {
  mode_ = mode;
  if (mode & kReverse) {
    step_ = -1;
    SetFrame(frames_ - 1);
  } else {
    step_ = 1;
    SetFrame(0);
  }
}

void EngineAnimation::Play() {
  playing_ = true;
  // -1 marks the first Update after Play, which counts no time so that frame gets its full period.
  sinceLastFrame_ = -1.0f;
  SetMode(mode_);
}

void EngineAnimation::Update(float dt) {
  if (!playing_) return;
  if (sinceLastFrame_ == -1.0f)
    sinceLastFrame_ = 0;
  else
    sinceLastFrame_ += dt;
  // A frame time that is not a positive number never steps (the owner may keep an angle in the speed).
  if (!std::isfinite(secondsPerFrame_) || secondsPerFrame_ <= 0) return;
  for (int steps = 0; playing_ && sinceLastFrame_ >= secondsPerFrame_; ++steps) {
    if (steps == kMaxStepsPerUpdate) {
      // Drops the backlog and keeps only the leftover below one period.
      sinceLastFrame_ = std::fmod(sinceLastFrame_, secondsPerFrame_);
      break;
    }
    sinceLastFrame_ -= secondsPerFrame_;
    Step();
  }
}

void EngineAnimation::Step() {
  const int next = currentFrame_ + step_;
  // The whole mode value is switched on. Loop-only modes (4, 5) fall to default, and SetFrame's
  // modulo wraps frames_ back to 0.
  if (next == frames_) {
    switch (mode_) {
      case 0:
      case 3:
        playing_ = false;
        break;
      case 2:
      case 6:
      case 7:
        step_ = -step_;
        break;
      default:
        break;
    }
  } else if (next < 0) {
    switch (mode_) {
      case 1:
      case 2:
        playing_ = false;
        break;
      case 3:
      case 6:
      case 7:
        step_ = -step_;
        break;
      default:
        break;
    }
  }
  // After a reversal step_ is already negated. Example: 4 frames, mode 6, at frame 3: next is 4,
  // so step_ becomes -1 and frame 2 is shown.
  if (playing_) SetFrame(currentFrame_ + step_);
}
