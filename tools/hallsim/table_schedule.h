#pragma once
// When the table server does what it does on its own: a fixed period and first time for each kind of
// event, each of which can be switched off.

#include <cstdint>
#include <string>
#include <vector>

enum class TableEvent {
  kSpawn,          // a batch of single targets
  kKindFormation,  // a burst of one kind from a point
  kFormation,      // a scene formation
  kBotShot,        // a bot fires
  kNotice,         // a hall notice
  kSystemMessage,  // a system message in the broadcast bar
  kMission,        // a mission begins, runs or ends
  kMatch,          // the match state
  kWheel,          // a treasure wheel at a seat
  kSpecialKill,    // a bot brings down a special target with its victims
  kCount
};

struct TableEventInfo {
  const char* name;   // as given to --schedules
  int firstMs;
  int periodMs;
};

const TableEventInfo& InfoOf(TableEvent event);

class TableSchedule {
 public:
  static constexpr uint32_t kAll = (1u << static_cast<int>(TableEvent::kCount)) - 1;

  // mask: bit i set runs event i.
  explicit TableSchedule(uint32_t mask = kAll);

  // Parses "spawn,bots,..." ("all" and "none" too) into a mask; false with the unknown name in error.
  static bool ParseNames(const std::string& list, uint32_t* mask, std::string* error);
  static std::string Names();

  bool Runs(TableEvent event) const { return (mask_ >> static_cast<int>(event)) & 1u; }
  // Starts the clock: every event falls due first at its first time after startMs.
  void Start(int64_t startMs);
  // The events due at nowMs, each at most once a call, in the order of TableEvent; an event that fell
  // behind by more than one period skips the missed ones.
  std::vector<TableEvent> Due(int64_t nowMs);
  // Holds an event back until untilMs (spawning while a formation takes the scene).
  void Hold(TableEvent event, int64_t untilMs);

 private:
  uint32_t mask_;
  bool started_ = false;
  int64_t next_[static_cast<int>(TableEvent::kCount)] = {};
};
