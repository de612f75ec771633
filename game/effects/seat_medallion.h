#pragma once
// SeatMedallion: a big-win medallion in front of a seat's cannon with the amount written across it; the
// digits rock to and fro, and after five seconds medallion and digits fade out. Kind A ("bingo") stands
// turned with its seat; kind B ("bingo2") spins. BlackWaterOverlay: the ink that pops up where a black
// water target was caught, grows to full size in five renders, fades and is gone after five seconds.
// GameRoom owns one medallion of each kind and the overlay.

#include <cstdint>
#include <memory>

#include "game/effects/game_clock.h"
#include "game/geometry/path_geometry.h"

class CannonPanel;
class EngineAnimation;
class EngineSprite;
class ResourceManager;

class SeatMedallion {
 public:
  enum class Kind { A, B };
  static constexpr uint16_t kSeatCount = 6;

  // panel: where the seats stand (null: every seat at (0, 0)).
  SeatMedallion(Kind kind, CannonPanel* panel);
  ~SeatMedallion();
  SeatMedallion(const SeatMedallion&) = delete;
  SeatMedallion& operator=(const SeatMedallion&) = delete;

  bool LoadResources(ResourceManager* rm);
  void Show(uint16_t seat, int64_t amount);
  bool Update(float dt);
  bool Render(float dx, float dy, float hs, float vs);
  void DigitAnchor(PathPoint2* out, uint16_t seat, float hs, float vs);
  void DrawDigits(uint16_t seat, int64_t value, float x, float y, float rotation, float hs, float vs);

  int64_t Amount(uint16_t seat) const { return amount_[seat % kSeatCount]; }
  float Swing(uint16_t seat) const { return swing_[seat % kSeatCount]; }
  float Spin() const { return spin_; }

 private:
  void SetColour(uint16_t seat, uint32_t colour);

  Kind kind_;
  CannonPanel* panel_;
  std::unique_ptr<EngineAnimation> digits_[kSeatCount];
  std::unique_ptr<EngineAnimation> medallion_[kSeatCount];
  float elapsed_[kSeatCount] = {};
  int64_t amount_[kSeatCount] = {};  // 0: the seat shows nothing
  float swing_[kSeatCount] = {};     // rocking angle of the digits, about -pi/4 .. pi/4
  int32_t swingDirection_[kSeatCount] = {1, 1, 1, 1, 1, 1};
  float spin_ = 90.0f;               // kind B: the medallions' turn, advanced by each one drawn
};

class BlackWaterOverlay {
 public:
  explicit BlackWaterOverlay(GameClock clock);
  BlackWaterOverlay(const BlackWaterOverlay&) = delete;
  BlackWaterOverlay& operator=(const BlackWaterOverlay&) = delete;

  // False when "BlackWater" is missing.
  bool LoadResources(ResourceManager* rm);
  bool Show(float x, float y);
  bool Update(float dt);
  bool Render(float dx, float dy, float hs, float vs);

  bool Active() const { return active_; }
  float Scale() const { return scale_; }
  uint32_t Colour() const;

 private:
  GameClock clock_;
  EngineSprite* sprite_ = nullptr;
  bool active_ = false;
  int64_t startMs_ = 0;
  float scale_ = 0;
  float x_ = 0, y_ = 0;  // window pixels
};
