#pragma once
// The six precomputed formation tables: element i of table t is the complete path of member i of a
// formation of type t. They are rebuilt at every scene start from the window size and the own seat (a
// player of the top row sees every point turned by half a turn), so a formation costs copies only.
// Table 1 also carries where its columns stop and how long they and its crossers wait.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/geometry/path_geometry.h"

using FormationPath = std::vector<PathPoint3>;

// What every builder reads of the window and the own seat.
struct FormationScreen {
  float width;
  float height;
  bool topRow;  // the own chair sits in the top row: the layout is turned by half a turn
};

class FormationTables {
 public:
  static constexpr int kTypes = 6;
  static constexpr int32_t kColumns = 100;
  static constexpr std::array<int32_t, kTypes> kSizes = {210, 114, 242, 40, 236, 129};

  // The six tables in order 0-5. fps: the engine's frame rate (table 5); random: the run time's rand().
  void Build(const FormationScreen& screen, int32_t fps, const std::function<int()>& random);
  void BuildWaveTable(const FormationScreen& screen);
  void BuildColumnsTable(const FormationScreen& screen, const std::function<int()>& random);
  void BuildTwinRingsTable(const FormationScreen& screen);
  void BuildDiagonalsTable(const FormationScreen& screen);
  void BuildWheelsTable(const FormationScreen& screen);
  void BuildStadiumTable(const FormationScreen& screen, int32_t fps);
  void FreeAll();

  // Empty until the first build; type outside 0-5: an empty table.
  const std::vector<FormationPath>& Table(int32_t type) const;

  // Table 1: the path index at which column element i stops, the updates it waits there, and the
  // updates the crossers wait at their first point.
  const std::array<int32_t, kColumns>& ColumnPause() const { return columnPause_; }
  int32_t ColumnPauseUpdates() const { return columnPauseUpdates_; }
  int32_t CrosserWait() const { return crosserWait_; }

 private:
  std::array<std::vector<FormationPath>, kTypes> tables_;
  std::array<int32_t, kColumns> columnPause_ = {};
  int32_t columnPauseUpdates_ = 0;
  int32_t crosserWait_ = 0;
};

// An angle brought into [0, 2 pi).
float NormalizeAngle(float angle);
// Where a target that leaves (x, y) heading along `heading` crosses 300 pixels beyond the left or right
// edge of a window W wide.
PathPoint2 ExitPoint(float width, float height, float x, float y, float heading);
