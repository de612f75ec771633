// A minute of the table in half a minute, end to end (600 frames of play, then a quiet end): the hall simulator plays the server with three bots, the real game
// runs headless with scripted input at the own chair (exchanges, shots, a lock, a bet change, a sale),
// and afterwards the simulator's log, its books and the frames the game drew must tell the same scores.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include "tests/game_app/score_reader.h"
#include "tests/game_app/table_log.h"
#include "tests/support/child_process.h"
#include "tests/support/program_folder.h"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr int kOwnChair = 4;  // view seat 4, the middle of the bottom row
constexpr int kBotChairs[] = {5, 0, 1};
// Own chair 4 keeps its numbers as view seats: chairs 0 and 1 sit in the top row, 5 in the bottom row.
constexpr int kViewOf[6] = {0, 1, 2, 3, 4, 5};
// Frames of the input script count from the frame in which the table began to play (the hall simulator
// makes its ready file then). Captures: two close together in the middle of play, then, once the table
// has gone quiet (its settled file), one every second until the game closes; the last one shows the scores
// after every shot has ended.
constexpr int kMiddleFrame = 300;
// Late captures count from the frame in which the table went quiet.
constexpr int kFirstLateFrame = 20, kLastLateFrame = 400, kLateStep = 20;
// The frame that ends the play: its capture tells the hall simulator to go quiet (20 s at 30 frames a
// second; the table follows the game's frames however fast the machine draws them). The table's clock
// runs twice as fast as the wall clock, so that a minute of the table passes in half a minute.
constexpr int kPlayFrames = 600;
// The scores drawn in the reference frame, by view seat (2 and 3 are empty).
constexpr int64_t kReferenceScores[6] = {19000, 19700, -1, -1, 198975, 19800};

// Three purchases, a sale and a purchase, a lock with homing shots and its release, a higher bet and
// shots across the field, all within the first 400 frames of play. What needs the scene comes first:
// on a slow machine the first formation, whose scene switch holds the input, can come within them.
// Two clicks in the bottom strip away from its buttons (where a fire attempt raises no tip), as a player
// makes them first: one closes the help overlay of the scene start, the next, more than half a second
// later, takes the "your seat" arrow off the own score box (the second one also fires a shot). A third
// click at the end of the input does it for a slow machine whose scene came after the first click.
const char kInput[] = R"(5 mouse 600 752
8 button left down
10 button left up
20 key Right down
22 key Right up
35 key Right down
37 key Right up
44 button left down
46 button left up
50 key Right down
52 key Right up
60 key Left down
62 key Left up
70 key Right down
72 key Right up
80 key S down
82 key S up
90 key Space down
160 key Space up
165 key Q down
167 key Q up
170 key Up down
172 key Up up
175 mouse 400 320
180 key Space down
220 mouse 960 260
260 key Space up
265 mouse 683 200
270 key Space down
390 key Space up
395 mouse 600 752
396 button left down
398 button left up
)";

std::string InputScript(const std::string& folder) {
  std::string script = "1 wait " + folder + "/ready\n" + kInput;
  script += std::to_string(kMiddleFrame) + " capture " + folder + "/middle.png\n";
  script += std::to_string(kMiddleFrame + 10) + " capture " + folder + "/later.png\n";
  script += std::to_string(kPlayFrames) + " capture " + folder + "/played.png\n";
  // The wait starts to look for the file after the play; the late frames count from it.
  const int quiet = kPlayFrames + 1;
  script += std::to_string(quiet) + " wait " + folder + "/settled\n";
  for (int frame = kFirstLateFrame; frame <= kLastLateFrame; frame += kLateStep) {
    script += std::to_string(quiet + frame) + " capture " + folder + "/late" + std::to_string(frame) + ".png\n";
  }
  return script;
}

// The late capture with the highest frame number that was written.
std::string LastCapture(const std::string& folder) {
  int last = -1;
  DIR* dir = opendir(folder.c_str());
  while (const dirent* entry = dir ? readdir(dir) : nullptr) {
    int frame = 0;
    if (std::sscanf(entry->d_name, "late%d.png", &frame) == 1) last = std::max(last, frame);
  }
  if (dir) closedir(dir);
  return last < 0 ? std::string() : folder + "/late" + std::to_string(last) + ".png";
}

// The bottom strip's ping text ("7ms", "----") changes with the machine's load: its blocks are not compared.
constexpr int kPingLeft = 192, kPingRight = 256;

// Blocks of 32 x 32 pixels whose mean difference is above `level` (0-255 per channel); the blocks from
// column `skipLeft` to `skipRight` are left out.
int DifferentBlocks(const CapturedFrame& a, const CapturedFrame& b, int top, int bottom, double level,
                    int skipLeft = 0, int skipRight = 0) {
  int count = 0;
  for (int by = top; by + 32 <= bottom; by += 32) {
    for (int bx = 0; bx + 32 <= a.width; bx += 32) {
      if (bx + 32 > skipLeft && bx < skipRight) continue;
      double sum = 0;
      for (int y = by; y < by + 32; ++y) {
        for (int x = bx; x < bx + 32; ++x) {
          const uint32_t p = a.At(x, y), q = b.At(x, y);
          for (int shift : {0, 8, 16}) sum += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
        }
      }
      count += sum / (32 * 32 * 3) > level;
    }
  }
  return count;
}

class TablePlayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    registry = new TempFolder("table-registry");
    setenv("WINPORT_DIR", registry->Path().c_str(), 1);
  }
  static void TearDownTestSuite() {
    unsetenv("WINPORT_DIR");
    delete registry;
    registry = nullptr;
  }

  static TempFolder* registry;
  TempFolder temp{"table-play"};
};

TempFolder* TablePlayTest::registry = nullptr;

// The reader of the drawn scores, on the reference frame: both rows, five and six digits, coins flying. (It reads the
// digits on a seat's dark score box; an empty seat has none, and a bright backdrop there reads as noise.)
TEST(ScoreReaderTest, ReadsTheScoresOfEverySeatInTheReferenceFrame) {
  const CapturedFrame reference = LoadCapture(FromProgramFolder(REFERENCE_FOLDER) + "/table_middle.png");
  ASSERT_EQ(1366, reference.width);
  const ScoreReader reader(CONTENT_FONT);
  EXPECT_EQ(std::optional<int64_t>(kReferenceScores[0]), reader.Read(reference, 0));
  EXPECT_EQ(std::optional<int64_t>(kReferenceScores[1]), reader.Read(reference, 1));
  EXPECT_EQ(std::optional<int64_t>(kReferenceScores[4]), reader.Read(reference, 4));
  EXPECT_EQ(std::optional<int64_t>(kReferenceScores[5]), reader.Read(reference, 5));
}

TEST_F(TablePlayTest, AMinuteAtTheTableEndsWithTheSameScoresOnBothSides) {
  const std::string input = temp.Path() + "/input.txt";
  std::ofstream(input) << InputScript(temp.Path());
  const std::string log = temp.Path() + "/hallsim.log";
  // A screen on which the window has the design size, so that seats stand where the layout says.
  const int code = RunProgram(
      {FromProgramFolder(HALLSIM_PATH), "-l", log, "-g", FromProgramFolder(GAME_FOLDER), "--chair=4", "--bots=3", "--score=50000", "--coins=1000000",
       "--seed=5",
       "--speed=2", "--duration=400", "--settle=16",
       "--quiet-on=" + temp.Path() + "/played.png", "--ready-file=" + temp.Path() + "/ready",
       "--settled-file=" + temp.Path() + "/settled"},
      {{"WINPORT_DIR=" + registry->Path(), "REEFCORE_INPUT=" + input, "WINPORT_SCREEN=1366x900",
        "WINPORT_WORKAREA=1366x900"},
       "",
       temp.Path() + "/hallsim.out"},
      280000);
  const std::string text = ReadWholeFile(log);
  ASSERT_EQ(0, code) << text << ReadWholeFile(temp.Path() + "/hallsim.out");
  ASSERT_THAT(text, HasSubstr("program ended with code 0"));
  const TableLog table = ReadTableLog(text, kOwnChair);
  ASSERT_GE(table.playingAt, 0) << "the game never reported its loading";
  ASSERT_GT(table.settlingAt, table.playingAt);

  // The own seat played: purchases, shots, the lock both ways; nothing was refused or dropped.
  EXPECT_GE(table.exchanges, 2);
  EXPECT_GE(table.ownShots, 20);
  EXPECT_GE(table.locks, 1);
  EXPECT_EQ(0, table.refusedShots);
  EXPECT_EQ(0, table.drops);

  // The simulator's side: the books of every seat are what its messages add up to.
  ASSERT_EQ(4u, table.books.size()) << text;
  const SeatScores& end = table.timeline.back();
  for (const auto& [chair, books] : table.books) {
    EXPECT_EQ(books.score, end.score[chair]) << "chair " << chair;
    EXPECT_EQ(books.score, books.start + books.exchanged - books.spent + books.won) << "chair " << chair;
    EXPECT_EQ(books.won, table.caught[chair]) << "every catch of chair " << chair << " went out to the game";
  }

  // The frames: the HUD as in the reference (where the targets, the backdrop and the scores stand depends
  // on how fast the machine draws, so the rest is checked by reading the seats and by motion below).
  const CapturedFrame middle = LoadCapture(temp.Path() + "/middle.png");
  const CapturedFrame later = LoadCapture(temp.Path() + "/later.png");
  const CapturedFrame reference = LoadCapture(FromProgramFolder(REFERENCE_FOLDER) + "/table_middle.png");
  ASSERT_EQ(1366, middle.width);
  ASSERT_EQ(768, middle.height);
  ASSERT_EQ(middle.width, reference.width);
  ASSERT_EQ(middle.width, later.width);
  EXPECT_LT(DifferentBlocks(middle, reference, 736, 768, 12.0, kPingLeft, kPingRight), 4) << "the bottom strip differs";

  // The game's side: it plays the server's results (the room configuration starts its pings, the bots'
  // shots fly as bullets whose nets it reports), and what it draws on each seat after the table went
  // quiet is what the server's books say then.
  EXPECT_GT(table.pings, 0);
  EXPECT_GT(table.botHits, 0) << "no catch requests for the bots' bullets";
  EXPECT_NE(std::string::npos, text.find("ExchangeCommand record=3 Buy=0")) << "the own seat sold its score";
  EXPECT_GT(table.ownHits, 0);
  EXPECT_GT(table.catches[kOwnChair], 0);
  EXPECT_GT(DifferentBlocks(middle, later, 96, 608, 16.0), 3) << "nothing moves on the field";
  const std::string lastCapture = LastCapture(temp.Path());
  ASSERT_FALSE(lastCapture.empty());
  const CapturedFrame last = LoadCapture(lastCapture);
  const ScoreReader reader(CONTENT_FONT);
  for (int chair : {kOwnChair, kBotChairs[0], kBotChairs[1], kBotChairs[2]}) {
    const std::optional<int64_t> drawn = reader.Read(last, kViewOf[chair]);
    ASSERT_TRUE(drawn.has_value()) << "no score drawn at chair " << chair << " in " << lastCapture;
    EXPECT_THAT(ScoresSince(table, chair, table.settlingAt), Contains(*drawn))
        << "chair " << chair << " shows " << *drawn << " in " << lastCapture << ", the books say "
        << table.books.at(chair).score;
  }
}

}  // namespace
