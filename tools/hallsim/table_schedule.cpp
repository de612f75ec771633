/*
 * Keeps one due time per event and hands out the events whose time has come. Each event's name,
 * first time and period come from a fixed table indexed in TableEvent order, and an event's bit in
 * the mask is its position in that table. The mask comes from the constructor or from ParseNames.
 * Due returns nothing until Start has set the clock.
 */
#include "tools/hallsim/table_schedule.h"

#include <algorithm>
#include <sstream>

namespace {

constexpr int kEvents = static_cast<int>(TableEvent::kCount);

const TableEventInfo kInfo[kEvents] = {
    {"spawn", 500, 1500},    {"kinds", 12000, 25000},   {"formations", 40000, 75000},
    {"bots", 1000, 350},     {"notices", 8000, 45000},  {"messages", 15000, 30000},
    {"missions", 20000, 10000}, {"matches", 25000, 30000}, {"wheels", 30000, 50000},
    {"specials", 35000, 40000},
};

}  // namespace

const TableEventInfo& InfoOf(TableEvent event) { return kInfo[static_cast<int>(event)]; }

TableSchedule::TableSchedule(uint32_t mask) : mask_(mask & kAll) {}

bool TableSchedule::ParseNames(const std::string& list, uint32_t* mask, std::string* error) {
  *mask = 0;
  std::istringstream words(list);
  std::string name;
  while (std::getline(words, name, ',')) {
    // Empty names and "none" are skipped without clearing the mask, and "all" sets every bit. So
    // "spawn,none" still runs spawn, and an empty list gives mask 0.
    if (name.empty() || name == "none") continue;
    if (name == "all") {
      *mask = kAll;
      continue;
    }
    const TableEventInfo* end = kInfo + kEvents;
    const TableEventInfo* found =
        std::find_if(kInfo, end, [&](const TableEventInfo& info) { return name == info.name; });
    if (found == end) {
      *error = "unknown schedule \"" + name + "\" (known: " + Names() + ")";
      return false;
    }
    *mask |= 1u << (found - kInfo);
  }
  return true;
}

std::string TableSchedule::Names() {
  std::string names;
  for (const TableEventInfo& info : kInfo) names += (names.empty() ? "" : ",") + std::string(info.name);
  return names;
}

void TableSchedule::Start(int64_t startMs) {
  started_ = true;
  for (int i = 0; i < kEvents; ++i) next_[i] = startMs + kInfo[i].firstMs;
}

std::vector<TableEvent> TableSchedule::Due(int64_t nowMs) {
  std::vector<TableEvent> due;
  if (!started_) return due;
  for (int i = 0; i < kEvents; ++i) {
    const TableEvent event = static_cast<TableEvent>(i);
    if (!Runs(event) || nowMs < next_[i]) continue;
    due.push_back(event);
    // Example: spawn started at 0 is due at 500, then at 2000. If the first call after that comes
    // at 7000, 3500 is still past, so the next time becomes 8500.
    next_[i] += kInfo[i].periodMs;
    if (next_[i] <= nowMs) next_[i] = nowMs + kInfo[i].periodMs;
  }
  return due;
}

void TableSchedule::Hold(TableEvent event, int64_t untilMs) {
  int64_t& next = next_[static_cast<int>(event)];
  // Only ever moves the due time later, never earlier.
  next = std::max(next, untilMs);
}
