/*
 * Draws the current scene picture under an animated water overlay and, during a switch, uncovers
 * the next scene from one side with a wave on its edge. SetCycle fixes the room's six-scene order,
 * and BeginSwitch picks the next scene and starts the wave and its sound. Update then advances the
 * slide in fixed steps until it covers the screen width, at which point the next scene becomes
 * current.
 */
#include "game/effects/scene_backdrop.h"

#include <algorithm>
#include <cstdio>

#include "game/seats/seat_layout.h"
#include "game/sound/sound_manager.h"
#include "kit/engine/engine_animation.h"
#include "kit/resources/resource_manager.h"

namespace {

constexpr float kStepSeconds = 0.033333335f;
// Frame times are whole steps that float sums miss by a hair; such a step is not lost.
constexpr float kStepSlack = 1e-6f;
// 180 steps of a thirtieth of a second each make up the six-second switch.
constexpr float kSlidePerStep = 0.0055555557f;  // of the screen width: 180 steps
constexpr float kWaterFrameSeconds = 0.0625f;
constexpr float kWaveOverlap = 80.0f;
// The last three scenes of a cycle are three in a row from scenes 15 to 20, wrapping: a shift of 4
// gives 19, 20 and 15.
constexpr int32_t kFirstSharedScene = 15;
constexpr int32_t kSharedScenes = 6;
constexpr int32_t kWaveEffects[2] = {6, 7};
constexpr int32_t kWaterResourceGroup = 1;

float ScreenWidth(HGE* engine) { return static_cast<float>(engine->System_GetState(HGE_SCREENWIDTH)); }
float ScreenHeight(HGE* engine) { return static_cast<float>(engine->System_GetState(HGE_SCREENHEIGHT)); }

}  // namespace

WaterOverlay::WaterOverlay() : engine_(hgeCreate(HGE_VERSION)) {}

WaterOverlay::~WaterOverlay() {
  if (engine_) engine_->Release();
}

bool WaterOverlay::LoadResources(ResourceManager* rm) {
  sprite_ = rm->GetSprite("scene_water");
  for (int32_t i = 0; i < kFrames; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "scene_water%d", i + 1);
    frames_[i] = rm->GetTexture(name, kWaterResourceGroup);
  }
  return true;
}

bool WaterOverlay::Update(float dt) {
  // A negative timer marks the first update, whose dt is dropped; a long frame may advance several
  // water frames.
  frameTimer_ = frameTimer_ < 0 ? 0 : frameTimer_ + dt;
  while (frameTimer_ >= kWaterFrameSeconds) {
    frameTimer_ -= kWaterFrameSeconds;
    frame_ = (frame_ + 1) % kFrames;
    if (sprite_ && frames_[frame_]) sprite_->SetTexture(frames_[frame_]);
  }
  return false;
}

bool WaterOverlay::Render(float dx, float dy, float, float) {
  if (sprite_) sprite_->RenderStretch(dx, dy, ScreenWidth(engine_), ScreenHeight(engine_));
  return false;
}

SceneBackdrop::SceneBackdrop(std::function<bool()> ownChairInTopRow, std::function<int()> random)
    : engine_(hgeCreate(HGE_VERSION)),
      ownChairInTopRow_(std::move(ownChairInTopRow)),
      random_(std::move(random)),
      water_(std::make_unique<WaterOverlay>()) {}

SceneBackdrop::~SceneBackdrop() {
  water_.reset();
  if (engine_) engine_->Release();
}

bool SceneBackdrop::LoadResources(ResourceManager* rm) {
  for (int32_t i = 1; i <= kScenes; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "scene_bg%d", i);
    scenes_[i - 1] = rm->GetSprite(name);
  }
  water_->LoadResources(rm);
  wave_ = rm->GetAnimation("scene_wave");
  return true;
}

int32_t SceneBackdrop::CycleBase(int32_t roomType) {
  switch (roomType) {
    case 1: return 3;
    case 2:
    case 3: return 0;
    case 4: return 6;
    case 5: return 12;
    case 6: return 9;
    default:
      // Other room types start on the scene of their number while it and the two after it exist.
      return roomType >= 0 && roomType + 2 < kScenes ? roomType : 0;
  }
}

void SceneBackdrop::SetCycle(int32_t roomType) {
  const int32_t base = CycleBase(roomType);
  current_ = base;
  for (int32_t k = 0; k < 3; ++k) cycle_[k] = base + k;
  const int r = random_();
  const int32_t shift = r < 0 ? 0 : r % kSharedScenes;
  for (int32_t k = 0; k < 3; ++k) {
    int32_t scene = kFirstSharedScene + shift + k;
    if (scene >= kScenes) scene -= kSharedScenes;
    cycle_[3 + k] = scene;
  }
}

void SceneBackdrop::BeginSwitch() {
  // When the current scene is not in the cycle, the next one is simply the following scene number.
  next_ = (current_ + 1) % kScenes;
  for (int32_t i = 0; i < kCycleLength; ++i) {
    if (cycle_[i] != current_) continue;
    const int32_t found = cycle_[(i + 1) % kCycleLength];
    if (found >= 0 && found < kScenes) next_ = found;
    break;
  }
  if (wave_) {
    wave_->SetFrame(0);
    wave_->Play();
  }
  SoundManager* sound = SoundManager::Instance();
  sound->StopAll();
  // The low bit of a random value picks one of the two wave sounds.
  sound->PlayEffect(kWaveEffects[random_() & 1]);
}

bool SceneBackdrop::Update(float dt) {
  if (IsSwitching()) {
    stepTimer_ = stepTimer_ < 0 ? 0 : stepTimer_ + dt;
    const float width = ScreenWidth(engine_);
    while (stepTimer_ >= kStepSeconds - kStepSlack) {
      stepTimer_ = std::max(0.0f, stepTimer_ - kStepSeconds);
      slide_ += width * kSlidePerStep;
      if (slide_ < width) continue;
      current_ = next_;
      next_ = kNoSwitch;
      if (wave_) wave_->Stop();
      // The rest of the timer is dropped, and the water skips this frame because the method
      // returns before updating it.
      stepTimer_ = -1.0f;
      slide_ = 0;
      return true;
    }
  }
  water_->Update(dt);
  if (IsSwitching() && wave_) wave_->Update(dt);
  return false;
}

bool SceneBackdrop::Render(float dx, float dy, float hs, float vs, bool layer) {
  if (layer) {
    if (IsSwitching()) RenderSwitch(dx, dy, hs, vs);
    return false;
  }
  if (EngineSprite* scene = scenes_[current_]) {
    // The rect is reset on every draw because RenderSwitch cuts a strip from this same sprite
    // while it is the incoming scene.
    scene->SetTextureRect(0, 0, kDesignWidth, kDesignHeight);
    scene->RenderEx(dx, dy, 0, hs, vs);
  }
  water_->Render(dx, dy, hs, vs);
  return false;
}

void SceneBackdrop::RenderSwitch(float dx, float dy, float hs, float vs) {
  const float width = ScreenWidth(engine_);
  const bool mirrored = ownChairInTopRow_ && ownChairInTopRow_();
  if (EngineSprite* scene = scenes_[next_]) {
    // Example: with half the width uncovered, the right half of the picture is drawn from the
    // window's middle; when mirrored, the same strip goes to the left.
    scene->SetTextureRect((width - slide_) / width * kDesignWidth, 0, slide_ / width * kDesignWidth, kDesignHeight);
    scene->RenderEx(mirrored ? dx : width - slide_ + dx, dy, 0, hs, vs);
  }
  water_->Render(dx, dy, hs, vs);
  if (!wave_) return;
  wave_->SetFlip(mirrored, mirrored, false);
  // The wave straddles the moving edge: normally it starts 80 scaled pixels before the edge, and
  // mirrored it ends 80 scaled pixels past it.
  const float x = mirrored ? slide_ - (wave_->GetWidth() * hs - kWaveOverlap * hs) : width - slide_ - kWaveOverlap * hs;
  wave_->RenderEx(x + dx, dy, 0, hs, vs);
}
