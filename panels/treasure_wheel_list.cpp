/*
 * Keeps the running prize wheels in a vector, in order of arrival. Add checks the chair and award,
 * then appends a wheel built with the room and with whatever resource manager LoadResources
 * stored. Update advances each wheel and erases those that report they are finished. Render draws
 * the rest, and a chair's release erases that chair's first wheel.
 */
#include "panels/treasure_wheel_list.h"

#include <algorithm>

#include "game/room/game_commands.h"
#include "kit/resources/resource_manager.h"
#include "platform/win/win_shell.h"

TreasureWheelList::TreasureWheelList(GameRoom* room) : room_(room) {}

TreasureWheelList::~TreasureWheelList() = default;

// "fish_unknown" is made here too, as whichever kind the script declares.
bool TreasureWheelList::LoadResources(ResourceManager* rm) {
  resources_ = rm;
  // A null manager is stored as well, so wheels built afterwards get null and run without
  // pictures.
  if (!rm) return true;
  rm->GetSprite("rotaryTable");
  rm->GetSprite("points");
  rm->GetAnimation("awardTips");
  rm->GetSprite("fish_unknown");
  rm->GetAnimation("fish_unknown");
  return true;
}

bool TreasureWheelList::Add(uint16_t chair, uint32_t award) {
  // The chair bound is the table's seat count, and the award must fit RotaryWheel's five-entry
  // table.
  if (chair >= gamecmd::kSeatCount || award >= static_cast<uint32_t>(RotaryWheel::kAwardCount)) return false;
  wheels_.push_back(std::make_unique<RotaryWheel>(room_, resources_, chair, static_cast<int32_t>(award)));
  return true;
}

bool TreasureWheelList::Update(float dt) {
  // The index only advances when nothing was erased, so the wheel that slides into slot i is still
  // updated in this frame.
  for (size_t i = 0; i < wheels_.size();) {
    if (wheels_[i]->Update(dt))
      wheels_.erase(wheels_.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
  return false;
}

bool TreasureWheelList::Render(float dx, float dy, float sx, float sy) {
  for (const std::unique_ptr<RotaryWheel>& wheel : wheels_) wheel->Render(dx, dy, sx, sy);
  return false;
}

void TreasureWheelList::onFreedTreasureBoxByChairID(uint16_t chair) {
  OutputDebugStringA("DEBUGFISH:onFreedTreasureBoxByChairID......");
  const auto it = std::find_if(wheels_.begin(), wheels_.end(),
                               [chair](const std::unique_ptr<RotaryWheel>& w) { return w->Chair() == chair; });
  if (it != wheels_.end()) wheels_.erase(it);
}
