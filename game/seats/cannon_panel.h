#pragma once
// CannonPanel: the six seats of the table, by view seat (0-2 along the top edge, drawn turned by pi;
// 3-5 along the bottom edge, upright). Per seat it keeps the cannon (type, angle, barrels, queued firing
// animations), the bet, the score and the busy flag, draws them with the seat's name and badges, and
// answers where a seat and its muzzle are. GameRoom owns the one panel; its pictures are the
// ResourceManager's, its six name fonts its own.

#include <cstdint>
#include <memory>

#include "game/geometry/path_geometry.h"
#include "game/room/room_readings.h"
#include "hall/user_records.h"

class EngineAnimation;
class EngineSprite;
class GdiGlyphFont;
class HGE;
class HallChannel;
class ResourceManager;

class CannonPanel final : public SeatReadings {
 public:
  static constexpr uint16_t kSeatCount = 6;
  static constexpr int32_t kCannonTypeCount = 8;  // 1-3 normal, 5-7 ion; 0 and 4 are never set

  // The channel tells, at each render, who sits where and which seat is the own one.
  explicit CannonPanel(HallChannel* channel);
  ~CannonPanel() override;
  CannonPanel(const CannonPanel&) = delete;
  CannonPanel& operator=(const CannonPanel&) = delete;

  // Fetches every picture (a missing one stays null and is not drawn) and makes the name fonts.
  bool LoadResources(ResourceManager* rm);

  // Seats of 6 or more are ignored; getters answer 0 (score), false (busy) or 1 (type).
  void AddScore(uint16_t seat, int64_t delta);
  void ResetSeat(uint16_t seat);
  int64_t GetScore(uint16_t seat) const override;
  bool IsBusy(uint16_t seat) const override;
  void SetAngle(uint16_t seat, float angle);
  void SetBet(uint16_t seat, int32_t bet);
  void SetBarrels(uint16_t seat, int32_t barrels);
  int32_t GetCannonType(uint16_t seat) const;
  // Types outside 0-7 are refused.
  void SetCannonType(uint16_t seat, int32_t type);
  // Queues one firing animation.
  void AddShot(uint16_t seat);

  // Advances the badges' circling, once per frame.
  void Update(float dt);
  // The seat's anchor in window pixels; with muzzle, also the muzzle tip. A bad seat gives (0, 0).
  void SeatPosition(PathPoint2* out, uint16_t seat, PathPoint2* muzzle = nullptr);
  void MuzzlePosition(uint16_t seat, PathPoint2* out);
  // dx, dy are not used: the seats never shake.
  bool Render(float dx, float dy, float hs, float vs);
  // The bet's digits centred on (x, y), least significant first, so that they read in both rows.
  // The score's digits ending at x; above seven digits they are squeezed into seven digits' width.
  void DrawScore(uint16_t seat, int64_t value, float x, float y, float rotation, float hs, float vs);

  // Written by the seat-busy handler: while set the cannon is not drawn and the "Baoji" badge circles.
  uint8_t busy[kSeatCount] = {};

 private:
  struct CannonPictures {
    EngineSprite* still = nullptr;
    EngineSprite* stillOwn = nullptr;
    EngineSprite* level = nullptr;
    EngineSprite* levelOwn = nullptr;
    EngineAnimation* fire = nullptr;
    EngineAnimation* fireOwn = nullptr;
    EngineAnimation* levelFire = nullptr;
    EngineAnimation* levelFireOwn = nullptr;
  };

  void LoadCannonPictures(ResourceManager* rm, int32_t type);
  void ReadWindowScale();
  void RenderSeat(uint16_t seat, bool own, float hs, float vs);
  void RenderCannon(uint16_t seat, bool own, float hs, float vs);
  // A firing animation shows its next frame; the queue moves on after frame 5.
  EngineAnimation* StepFiring(uint16_t seat, EngineAnimation* anim);
  void RenderName(uint16_t seat, const char* nickName, float hs, float vs);

  HGE* engine_;
  HallChannel* channel_;
  EngineSprite* base_ = nullptr;
  EngineSprite* plate_ = nullptr;
  EngineSprite* deco_[kSeatCount] = {};
  CannonPictures cannons_[kCannonTypeCount];
  // By ion type 4-7: "bullet%d_ion" with the type's number, lengthening the muzzle (none for type 4).
  EngineAnimation* ionBullet_[4] = {};
  std::unique_ptr<GdiGlyphFont> nameFont_[kSeatCount];
  // Each seat's nickname as last drawn and its conversion, so that a name is converted once, not every frame.
  struct SeatName {
    char ansi[kUserTextSize + 1] = {};
    char16_t wide[kUserTextSize + 1] = {};
    bool converted = false;
  };
  SeatName names_[kSeatCount];
  EngineAnimation* betDigits_ = nullptr;
  EngineSprite* scoreBox_ = nullptr;
  EngineAnimation* scoreDigits_ = nullptr;
  EngineSprite* ionCard_ = nullptr;
  EngineSprite* critBadge_ = nullptr;
  EngineSprite* levelBadge_[3] = {};

  float spin_ = 0;
  float angle_[kSeatCount];
  int32_t cannonType_[kSeatCount];
  int32_t bet_[kSeatCount];
  int32_t barrels_[kSeatCount];
  int32_t pendingShots_[kSeatCount] = {};
  int32_t shotFrame_[kSeatCount] = {};
  int64_t score_[kSeatCount] = {};

  // The window's scale against the design space, read once.
  bool scaleRead_ = false;
  float sx_ = 1, sy_ = 1;
};
