#pragma once
// SceneBackdrop: the play field's background, one of 21 scene pictures under an animated water overlay.
// When a formation begins it switches to the next scene of the room's cycle: for six seconds the new
// picture is uncovered strip by strip while a wave runs along the moving edge. While a switch runs,
// bullets hit nothing and no targets are spawned. GameRoom owns the one backdrop.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/engine/reefcore.h"

class EngineAnimation;
class EngineSprite;
class ResourceManager;

// The water over the scene: sixteen textures shown in turn on one sprite, 16 a second.
class WaterOverlay {
 public:
  static constexpr int32_t kFrames = 16;

  WaterOverlay();
  ~WaterOverlay();
  WaterOverlay(const WaterOverlay&) = delete;
  WaterOverlay& operator=(const WaterOverlay&) = delete;

  bool LoadResources(ResourceManager* rm);
  bool Update(float dt);
  bool Render(float dx, float dy, float hs, float vs);
  int32_t Frame() const { return frame_; }

 private:
  HGE* engine_;
  EngineSprite* sprite_ = nullptr;  // "scene_water"
  HTEXTURE frames_[kFrames] = {};   // "scene_water1".."scene_water16"
  int32_t frame_ = 0;
  float frameTimer_ = -1.0f;
};

class SceneBackdrop {
 public:
  static constexpr int32_t kScenes = 21;
  static constexpr int32_t kNoSwitch = 21;
  static constexpr int32_t kCycleLength = 6;
  using Cycle = std::array<int32_t, kCycleLength>;

  // ownChairInTopRow: whether the own seat is drawn in the top row (the switch then runs mirrored);
  // random: the run time's rand().
  SceneBackdrop(std::function<bool()> ownChairInTopRow, std::function<int()> random);
  ~SceneBackdrop();
  SceneBackdrop(const SceneBackdrop&) = delete;
  SceneBackdrop& operator=(const SceneBackdrop&) = delete;

  bool LoadResources(ResourceManager* rm);
  // The room's scene order, starting on its first scene.
  void SetCycle(int32_t roomType);
  void BeginSwitch();
  bool IsSwitching() const { return next_ != kNoSwitch; }
  // True on the frame in which a switch ends.
  bool Update(float dt);
  bool Render(float dx, float dy, float hs, float vs, bool layer);

  int32_t Current() const { return current_; }
  int32_t Next() const { return next_; }
  float Slide() const { return slide_; }
  const Cycle& GetCycle() const { return cycle_; }
  // The first scene of a room type's cycle; room types without scenes of their own start on scene 0.
  static int32_t CycleBase(int32_t roomType);

 private:
  void RenderSwitch(float dx, float dy, float hs, float vs);

  HGE* engine_;
  std::function<bool()> ownChairInTopRow_;
  std::function<int()> random_;
  int32_t current_ = 0;
  int32_t next_ = kNoSwitch;
  float stepTimer_ = -1.0f;
  float slide_ = 0;  // width of the uncovered strip, window pixels
  EngineSprite* scenes_[kScenes] = {};
  std::unique_ptr<WaterOverlay> water_;
  EngineAnimation* wave_ = nullptr;
  Cycle cycle_ = {};
};
