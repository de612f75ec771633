#pragma once
// A sprite whose texture rectangle steps through frames laid out in its texture: from the rectangle's
// x to the right edge of the image, then row after row from the image's left edge, each row one frame
// height lower.

#include "kit/engine/engine_sprite.h"

class EngineAnimation : public EngineSprite {
 public:
  // Mode bits.
  enum { kReverse = 1, kPingPong = 2, kLoop = 4 };

  EngineAnimation(HTEXTURE texture, int frames, float fps, float x, float y, float w, float h);
  EngineAnimation(const EngineAnimation& other) = default;
  EngineAnimation& operator=(const EngineAnimation& other) = default;

  void Play();
  void Stop() { playing_ = false; }
  void Update(float dt);
  void SetMode(int mode);
  void SetFrame(int n);

  bool IsPlaying() const { return playing_; }
  int GetFrames() const { return frames_; }
  int GetFrame() const { return currentFrame_; }
  int GetMode() const { return mode_; }
  // Some owners keep a value of their own here (an angle): it comes back exactly as stored.
  float GetSpeed() const { return speed_; }
  void SetSpeed(float fps);

 private:
  void Step();

  int imageWidth_;
  bool playing_ = false;
  float secondsPerFrame_;
  float sinceLastFrame_ = -1.0f;  // -1: just started
  int mode_ = kLoop;
  int step_ = 1;
  int frames_;
  int currentFrame_ = 0;
  float speed_;  // as given; secondsPerFrame_ is 1 / speed_
};
