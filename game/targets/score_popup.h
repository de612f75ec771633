#pragma once
// The score of a catch, drawn in digits where the target died: it floats 10 pixels towards the middle
// of the table and back, then fades out. For the top row (view seats 0-2) the digits are turned by pi
// so that they read the right way for that player. Every target owns one.

#include <cstdint>
#include <memory>

class EngineAnimation;

class ScorePopup {
 public:
  static constexpr float kStartMarker = -10000.0f;

  // digits: the animation to copy (frames 0-9 are the digits); null leaves the popup without digits.
  explicit ScorePopup(const EngineAnimation* digits);
  ~ScorePopup();
  ScorePopup(const ScorePopup&) = delete;
  ScorePopup& operator=(const ScorePopup&) = delete;

  // The kill: starts the popup afresh at the kill point.
  void Start(float atX, float atY, uint16_t viewSeat, int64_t amount);
  // One step per target update; dt is not used.
  void Update(float dt);
  // dx, dy: the screen-shake offsets.
  void Render(float dx, float dy, float hscale, float vscale);

  uint32_t GetColor() const { return color_; }

  bool visible = false;
  bool returning = false;
  bool fading = false;
  uint16_t seat = 5;
  std::unique_ptr<EngineAnimation> digits;
  float x = 0;
  float y = 0;
  float offset = -1.0f;
  int64_t score = 0;

 private:
  void SetColor(uint32_t color);
  bool TopRow() const { return seat <= 2; }

  // The digits' colour; kept here as well, so that a popup without digits fades all the same.
  uint32_t color_ = 0xFFFFFFFF;
};

// Number of decimal digits of a value (1 for 0); the sign does not count.
int DecimalDigits(int64_t value);
