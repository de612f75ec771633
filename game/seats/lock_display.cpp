/*
 * Keeps, per view seat, a dotted line from the seat's cannon to its locked target and draws it
 * with a flag for the locked kind. SetLine samples the line from CannonPanel's seat position, and
 * Update turns each locking seat's cannon towards the line's end. Render draws the flag and the
 * line only for seats with a nonzero lockId and a line. ClearLock empties the line and resets
 * lockId and lockKind.
 */
#include "game/seats/lock_display.h"

#include <cmath>
#include <cstdio>

#include "game/seats/cannon_panel.h"
#include "game/seats/seat_layout.h"
#include "kit/engine/engine_animation.h"
#include "kit/resources/resource_manager.h"

namespace {

constexpr float kLineStep = 64.0f;  // window pixels, not scaled

const PathPoint2 kKindFlagAnchors[LockDisplay::kSeatCount] = {{286, 162},  {750, 162}, {1210, 162},
                                                              {1085, 566}, {620, 566}, {160, 566}};

// A room of type 1 shows its team and bomb targets (kinds 24-39) with the strip's second set of frames.
int KindFlagFrame(int32_t kind, int32_t roomType) {
  // Room type 1 shifts kinds 24-39 by 48, so kind 30 shows frame 78 there and frame 30 in any
  // other room.
  return roomType == 1 && kind >= 24 && kind <= 39 ? kind + 48 : kind;
}

}  // namespace

LockDisplay::LockDisplay(CannonPanel* panel, const int32_t* roomType) : panel_(panel), roomType_(roomType) {}

bool LockDisplay::LoadResources(ResourceManager* rm) {
  kindFlag_ = rm->GetAnimation("lock_flag");
  lineDot_ = rm->GetSprite("lock_line");
  // Pictures lock_flag_1 to lock_flag_6 go to seats 0 to 5; missing ones stay null and are skipped
  // when drawing.
  for (int i = 1; i <= kSeatCount; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "lock_flag_%d", i);
    seatFlag_[i - 1] = rm->GetSprite(name);
  }
  return true;
}

void LockDisplay::SetLine(uint16_t seat, float x, float y) {
  if (seat >= kSeatCount) return;
  PathPoint2 from;
  panel_->SeatPosition(&from, seat);
  const float xs[2] = {from.x, x};
  const float ys[2] = {from.y, y};
  SampleLinePath(xs, ys, 2, line_[seat], kLineStep);
}

void LockDisplay::ClearLock(uint16_t seat) {
  if (seat >= kSeatCount) return;
  // Swapping with an empty vector releases the storage as well as the points.
  std::vector<PathPoint2>().swap(line_[seat]);
  lockId[seat] = 0;
  lockKind[seat] = kNoKind;
}

void LockDisplay::GetLockPoint(PathPoint2* out, uint16_t seat) const {
  if (!out) return;
  *out = seat < kSeatCount && !line_[seat].empty() ? line_[seat].back() : PathPoint2{0, 0};
}

void LockDisplay::Update(float) {
  for (uint16_t seat = 0; seat < kSeatCount; ++seat) {
    if (lockId[seat] == 0) continue;
    PathPoint2 from, to;
    panel_->SeatPosition(&from, seat);
    GetLockPoint(&to, seat);
    panel_->SetAngle(seat, HeadingAngle(to.x, to.y, from.x, from.y));
  }
  spin_ = NextSpin(spin_);
}

bool LockDisplay::Render(float dx, float dy, float hs, float vs) {
  const int32_t roomType = roomType_ ? *roomType_ : 0;
  for (uint16_t seat = 0; seat < kSeatCount; ++seat) {
    const std::vector<PathPoint2>& line = line_[seat];
    if (lockId[seat] == 0 || line.empty()) continue;
    const float rotation = kSeatLayouts[seat].rotation;
    if (kindFlag_) {
      const PathPoint2 anchor = kKindFlagAnchors[seat];
      kindFlag_->SetFrame(KindFlagFrame(lockKind[seat], roomType));
      kindFlag_->RenderEx((anchor.x + 10 * std::cos(spin_)) * hs, (anchor.y + 10 * std::sin(spin_)) * vs, rotation,
                          hs, vs);
    }
    for (size_t i = 0; i < line.size(); ++i) {
      // Every point gets a dot except the last, which shows the seat's own flag at the target.
      EngineSprite* mark = i + 1 < line.size() ? lineDot_ : seatFlag_[seat];
      if (mark) mark->RenderEx(line[i].x + dx, line[i].y + dy, rotation, hs, hs);
    }
  }
  return false;
}
