// The real program raviv, headless, started by the hall simulator or on its own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <thread>

#include "game/geometry/path_geometry.h"
#include "game/room/game_commands.h"
#include "tests/game_app/game_folder.h"
#include "tests/support/case_name.h"
#include "tests/support/child_process.h"
#include "tests/support/program_folder.h"
#include "tests/support/shared_block_name.h"
#include "tests/support/utf8_text.h"
#include "platform/win/path_map.h"
#include "platform/win/winapi.h"

using ::testing::HasSubstr;

namespace {

// The tests have a window registry of their own, so that nothing else running finds their windows. The
// windowing layer takes its folder once per process, so the whole suite shares one.
class RavivProcessTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    registry = new TempFolder("raviv-registry");
    setenv("WINPORT_DIR", registry->Path().c_str(), 1);
  }
  static void TearDownTestSuite() {
    unsetenv("WINPORT_DIR");
    delete registry;
    registry = nullptr;
  }
  void SetUp() override { ASSERT_FALSE(temp.Path().empty()); }

  // Plays the scenario with the fire key held and the pointer straight above the own cannon from the first
  // frame on, on a screen where the window has the design size 1366 x 768 (own seat 4 at (670, 681)).
  // Gives the simulator's exit code and fills its log.
  int PlayWithFireHeld(const std::string& scenario, std::string* log) {
    const std::string input = temp.Path() + "/fire.input";
    std::ofstream(input) << "1 mouse 670 300\n1 key Space down\n";
    const std::string logFile = temp.Path() + "/hallsim.log";
    const int code = RunProgram({FromProgramFolder(HALLSIM_PATH), "-s", scenario, "-l", logFile, "-g", FromProgramFolder(GAME_FOLDER)},
                                {{"WINPORT_DIR=" + winportDir, "REEFCORE_INPUT=" + input, "WINPORT_SCREEN=1366x900",
                                  "WINPORT_WORKAREA=1366x900"},
                                 "",
                                 temp.Path() + "/hallsim.out"},
                                90000);
    *log = ReadWholeFile(logFile);
    return code;
  }

  static TempFolder* registry;
  TempFolder temp{"raviv-test"};
  const std::string winportDir = registry->Path();
};

TempFolder* RavivProcessTest::registry = nullptr;

const char kLinkScenario[] = u8R"(
wait connect timeout=30000
connect
config user=1001 table=1 chair=3 chairs=6 room="测试房间"
enter user=1001 chair=3 status=sit nick="玩家" coins=100000
enter user=1002 chair=4 status=play nick="机器人1" coins=100000
wait recv 1/1 cmd=101/1 timeout=30000
sleep 1500
closegame
wait close
wait exit code=0 timeout=5000
)";

// What the test sees of the game while it runs: the window in the block and the windows by class.
struct Observed {
  uint32_t blockWindow = 0;
  uint32_t engineWindow = 0;
  uint32_t channelWindow = 0;
};

void Observe(const std::string& token, Observed* seen) {
  if (!seen->blockWindow) {
    if (HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, token.c_str())) {
      if (const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0)) {
        std::memcpy(&seen->blockWindow, static_cast<const uint8_t*>(view) + 4, 4);
        UnmapViewOfFile(view);
      }
      CloseHandle(mapping);
    }
  }
  if (!seen->engineWindow) seen->engineWindow = HandleValue(FindWindowA("ReefcoreWindow", nullptr));
  if (!seen->channelWindow) seen->channelWindow = HandleValue(FindWindowA("ChannelWND", "ChannelWND"));
}

TEST_F(RavivProcessTest, TheHallStartsTheGameWhichLoadsReportsAndClosesOnRequest) {
  const std::string scenario = temp.Path() + "/link.scenario";
  std::ofstream(scenario) << kLinkScenario;
  const std::string log = temp.Path() + "/hallsim.log";
  const SharedBlockName block("raviv-test");
  const std::string& token = block.Name();
  ChildProcess hall;
  ASSERT_TRUE(hall.Start({FromProgramFolder(HALLSIM_PATH), "-s", scenario, "-l", log, "-t", token, "-g", FromProgramFolder(GAME_FOLDER)},
                         {{"WINPORT_DIR=" + winportDir}, "", temp.Path() + "/hallsim.out"}));
  Observed seen;
  while (hall.Running()) {
    Observe(token, &seen);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const int code = hall.Wait(0);
  const std::string text = ReadWholeFile(log);
  ASSERT_EQ(0, code) << text << ReadWholeFile(temp.Path() + "/hallsim.out");

  EXPECT_NE(0u, seen.engineWindow);
  EXPECT_EQ(seen.engineWindow, seen.blockWindow) << "the block's offset 4 holds the engine window";
  EXPECT_NE(0u, seen.channelWindow);
  EXPECT_EQ(1u, Count(text, "recv IpcSocketSend 1/1 size=5 cmd=101/1 GameOptionCommand record=1 Value=1")) << text;
  EXPECT_THAT(text, HasSubstr("recv IpcClose 0/3"));
  EXPECT_THAT(text, HasSubstr("program ended with code 0"));
  EXPECT_THAT(text, ::testing::Not(HasSubstr("drop ")));
}

TEST_F(RavivProcessTest, AGameFolderWithoutItsContentFailsTheLoadingWithAMessage) {
  MakeGameFolder(temp.Path(), false);
  const std::string output = temp.Path() + "/raviv.out";
  const int code = RunProgram({temp.Path() + "/raviv"}, {{"WINPORT_DIR=" + winportDir}, temp.Path(), output}, 30000);
  EXPECT_EQ(0, code);
  EXPECT_THAT(ReadWholeFile(output), HasSubstr(u8"资源加载失败,请重新登录大厅!"));
}

// A failed loading says in the log, once, where it stopped and which resource failed, with its file and why.
struct LoadFailureCase {
  const char* name;
  const char* missing;  // the entry of the content folder that is missing; empty: the whole folder
  const char* logged;
};

class RavivLoadFailureTest : public RavivProcessTest, public ::testing::WithParamInterface<LoadFailureCase> {};

TEST_P(RavivLoadFailureTest, TheLogSaysWhichStepAndResourceFailed) {
  if (*GetParam().missing) {
    MakeGameFolderWithout(temp.Path(), GetParam().missing);
  } else {
    MakeGameFolder(temp.Path(), false);
  }
  const std::string output = temp.Path() + "/raviv.out";
  EXPECT_EQ(0, RunProgram({temp.Path() + "/raviv"}, {{"WINPORT_DIR=" + winportDir}, temp.Path(), output}, 30000));
  const std::string log = ReadWholeFile(temp.Path() + "/Raviv.log");
  EXPECT_EQ(1u, Count(log, "Loading failed")) << log;
  EXPECT_THAT(log, HasSubstr(GetParam().logged)) << log;
  EXPECT_TRUE(IsUtf8Text(log));
  EXPECT_THAT(ReadWholeFile(output), HasSubstr(u8"资源加载失败,请重新登录大厅!"));
}

INSTANTIATE_TEST_SUITE_P(
    Content, RavivLoadFailureTest,
    ::testing::Values(
        LoadFailureCase{"NoContentFolder", "",
                        "Loading failed at 0% (fonts, resource script and scene): script 'Raviv\\content.packet', "
                        "file 'Raviv\\content.packet': Resource_Load: Raviv\\content.packet cannot be read"},
        LoadFailureCase{"NoSounds", "sounds",
                        "Loading failed at 90% (sounds): stream 'bgm_normal1', file "
                        "'Raviv\\sounds\\bgm\\bgm_normal1.packet': Stream_Load: "
                        "Raviv\\sounds\\bgm\\bgm_normal1.packet cannot be read"}),
    RowName());

// A Linux path as the game names it in its log.
std::string WindowsStyle(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

enum class FontDamage { kCutInHalf, kEmpty, kRandomBytes };

std::string DamagedFontBytes(FontDamage damage) {
  if (damage == FontDamage::kEmpty) return std::string();
  if (damage == FontDamage::kRandomBytes) {
    std::string bytes(100000, '\0');
    std::mt19937 generator(11);
    for (char& byte : bytes) byte = static_cast<char>(generator());
    return bytes;
  }
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, sizeof windows);
  const std::string font = ResolveWindowsPath(std::string(windows) + "\\fonts\\SIMSUN.TTC");
  std::string half(std::filesystem::file_size(font) / 2, '\0');
  std::ifstream(font, std::ios::binary).read(&half[0], static_cast<std::streamsize>(half.size()));
  return half;
}

// A damaged font of the Windows folder fails the loading at its start; the log names the font file and
// says what is wrong with it.
struct DamagedFontCase {
  const char* name;
  FontDamage damage;
  const char* why;
};

class RavivDamagedFontTest : public RavivProcessTest, public ::testing::WithParamInterface<DamagedFontCase> {};

TEST_P(RavivDamagedFontTest, TheLogNamesTheFontFile) {
  ASSERT_NO_FATAL_FAILURE(MakeGameFolder(temp.Path(), true));
  const std::string windows = temp.Path() + "/windows";
  std::filesystem::create_directories(windows + "/fonts");
  std::ofstream(windows + "/fonts/SIMSUN.TTC", std::ios::binary) << DamagedFontBytes(GetParam().damage);
  const std::string output = temp.Path() + "/raviv.out";
  const ChildProcess::Options options{
      {"WINPORT_DIR=" + winportDir, "WINPORT_WINDOWS_DIR=" + windows}, temp.Path(), output};
  EXPECT_EQ(0, RunProgram({temp.Path() + "/raviv"}, options, 30000));
  const std::string log = ReadWholeFile(temp.Path() + "/Raviv.log");
  EXPECT_EQ(1u, Count(log, "Loading failed")) << log;
  EXPECT_THAT(log, HasSubstr("Loading failed at 0% (fonts, resource script and scene): font file '" +
                             WindowsStyle(windows) + "\\fonts\\SIMSUN.TTC' " + GetParam().why + "\n"))
      << log;
  EXPECT_THAT(ReadWholeFile(output), HasSubstr(u8"资源加载失败,请重新登录大厅!"));
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, RavivDamagedFontTest,
    ::testing::Values(DamagedFontCase{"CutInHalf", FontDamage::kCutInHalf,
                                      "is not a font that can be read (unknown file format)"},
                      DamagedFontCase{"Empty", FontDamage::kEmpty, "is empty"},
                      DamagedFontCase{"RandomBytes", FontDamage::kRandomBytes,
                                      "is not a font that can be read (unknown file format)"}),
    RowName());

// Particle files reached through symbolic links load, and a particle texture that is no picture is named
// after the engine's own line about its bytes. Without a resource script the loading fails once the
// particles are up, and the game ends by itself.
TEST_F(RavivProcessTest, LinkedParticleFilesLoadAndATextureThatIsNoPictureIsNamed) {
  namespace fs = std::filesystem;
  ASSERT_NO_FATAL_FAILURE(MakeGameFolderWithout(temp.Path(), "particle"));
  ASSERT_TRUE(fs::remove(temp.Path() + "/Raviv/content.packet"));
  const fs::path generated = fs::path(FromProgramFolder(GAME_FOLDER)) / "Raviv" / "particle";
  const fs::path particle = fs::path(temp.Path()) / "Raviv" / "particle";
  fs::create_directories(particle / "textures");
  for (const char* folder : {"", "textures"}) {
    for (const fs::directory_entry& entry : fs::directory_iterator(generated / folder)) {
      if (entry.is_regular_file()) fs::create_symlink(entry.path(), particle / folder / entry.path().filename());
    }
  }
  ASSERT_TRUE(fs::remove(particle / "textures" / "flare.png"));
  std::ofstream(particle / "textures" / "flare.png") << "no picture at all";

  const std::string output = temp.Path() + "/raviv.out";
  EXPECT_EQ(0, RunProgram({temp.Path() + "/raviv"}, {{"WINPORT_DIR=" + winportDir}, temp.Path(), output}, 30000));
  const std::string log = ReadWholeFile(temp.Path() + "/Raviv.log");
  EXPECT_THAT(log, HasSubstr("Texture_Load: memory block is not an image that can be read ("));
  EXPECT_THAT(log, HasSubstr("Particle texture " + WindowsStyle(particle.string()) +
                             "\\textures\\flare.png is not an image that can be read\n"))
      << log;
  EXPECT_THAT(ReadWholeFile(output), ::testing::Not(HasSubstr("magic:")));
}

TEST_F(RavivProcessTest, ACrashLeavesANamedDumpBesideTheProgramAndFailsTheProcess) {
  MakeGameFolder(temp.Path(), true);
  ChildProcess game;
  ASSERT_TRUE(game.Start({temp.Path() + "/raviv"}, {{"WINPORT_DIR=" + winportDir}, temp.Path(), temp.Path() + "/out"}));
  for (int i = 0; i < 1500 && !FindWindowA("ReefcoreWindow", nullptr); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(FindWindowA("ReefcoreWindow", nullptr) != nullptr);
  game.Signal(SIGSEGV);
  EXPECT_EQ(128 + SIGSEGV, game.Wait(20000));

  std::string dump;
  DIR* dir = opendir(temp.Path().c_str());
  while (const dirent* entry = readdir(dir)) {
    if (std::regex_match(entry->d_name, std::regex(R"(raviv\.\d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.dmp)"))) dump = entry->d_name;
  }
  closedir(dir);
  ASSERT_FALSE(dump.empty());
  EXPECT_THAT(ReadWholeFile(temp.Path() + "/" + dump), HasSubstr("signal: 11 SIGSEGV"));
}

// A record as the hex data of a scenario step.
template <typename R>
std::string Hex(const R& record) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
  std::string hex;
  char pair[3];
  for (size_t i = 0; i < sizeof record; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    hex += pair;
  }
  return hex;
}

// The scene record that makes the own seat (chair 4) playable with that score, as hex.
std::string SceneHex(int64_t ownScore = 100000) {
  gamecmd::SceneRecord scene{};
  scene.Version = gamecmd::kSceneVersion;
  scene.Score[4] = ownScore;
  return Hex(scene);
}

// The start of a scenario in which the own user plays at chair 4: the connect, the own user and
// `otherUsers`, the end of the loading, and the scene that gives the own seat ownScore.
std::string PlayingAtChair4(int64_t ownScore = 100000, const std::string& otherUsers = "") {
  return "wait connect timeout=30000\n"
         "connect\n"
         "config user=1001 table=1 chair=4 chairs=6\n"
         "enter user=1001 chair=4 status=play coins=100000\n" +
         otherUsers +
         "wait recv 1/1 cmd=101/1 timeout=30000\n"
         "command 101/101 hex=" +
         SceneHex(ownScore) + "\n";
}

const char kCloseAndExit[] = "closegame\nwait exit code=0 timeout=10000\n";

std::string CatchHex(uint16_t chair, int64_t score) {
  gamecmd::CatchResult caught{};
  caught.Chair = chair;
  caught.TargetId = 9;
  caught.Kind = 5;
  caught.Score = score;
  return Hex(caught);
}

TEST_F(RavivProcessTest, AScriptedShotReachesTheHallAsAFireCommand) {
  const std::string scenario = temp.Path() + "/shot.scenario";
  std::ofstream(scenario) << PlayingAtChair4() << "wait recv 1/1 cmd=100/2 timeout=30000\n" << kCloseAndExit;
  // The game shoots once the scene has arrived.
  std::string text;
  const int code = PlayWithFireHeld(scenario, &text);
  ASSERT_EQ(0, code) << text << ReadWholeFile(temp.Path() + "/hallsim.out");

  std::smatch shot;
  ASSERT_TRUE(std::regex_search(text, shot, std::regex(R"(cmd=100/2 FireCommand record=24 (.*))"))) << text;
  char angle[48];
  std::snprintf(angle, sizeof angle, "%.9g", static_cast<double>(HeadingAngle(670, 300, 670, 681)));
  EXPECT_THAT(shot[1].str(), HasSubstr(std::string("CannonType=1 Angle=") + angle + " Bet=1000 Barrels=1 LockTargetId=0 BulletNo=1"));
}

// The own seat starts without score, so the held fire key shoots nothing; a catch of another chair changes
// nothing of that; the own chair's catch gives the seat the score that its first shot then spends.
TEST_F(RavivProcessTest, ACatchResultPaysTheSeatOfItsChair) {
  const std::string scenario = temp.Path() + "/catch.scenario";
  std::ofstream(scenario) << PlayingAtChair4(0, "enter user=1002 chair=2 status=play coins=100000\n")
                          << "sleep 1500\n"
                             "command 100/104 hex=" << CatchHex(2, 5000) << "\n"
                             "sleep 1500\n"
                             "command 100/104 hex=" << CatchHex(4, 5000) << "\n"
                             "wait recv 1/1 cmd=100/2 timeout=30000\n"
                          << kCloseAndExit;
  std::string text;
  const int code = PlayWithFireHeld(scenario, &text);
  ASSERT_EQ(0, code) << text << ReadWholeFile(temp.Path() + "/hallsim.out");

  const size_t otherCatch = text.find("cmd=100/104");
  ASSERT_NE(otherCatch, std::string::npos) << text;
  const size_t ownCatch = text.find("cmd=100/104", otherCatch + 1);
  ASSERT_NE(ownCatch, std::string::npos) << text;
  const size_t firstShot = text.find("cmd=100/2 FireCommand");
  ASSERT_NE(firstShot, std::string::npos) << text;
  EXPECT_GT(firstShot, ownCatch) << text;
  EXPECT_THAT(text.substr(firstShot), HasSubstr("Bet=1000 Barrels=1"));
}

// A machine without a sound device: the game loads, reports the end of its loading and plays, silent.
TEST_F(RavivProcessTest, WithoutASoundDeviceTheGameLoadsAndPlaysSilent) {
  MakeGameFolder(temp.Path(), true);
  const std::string scenario = temp.Path() + "/silent.scenario";
  std::ofstream(scenario) << PlayingAtChair4() << "sleep 1500\n" << kCloseAndExit;
  const std::string log = temp.Path() + "/hallsim.log";
  const int code = RunProgram(
      {FromProgramFolder(HALLSIM_PATH), "-s", scenario, "-l", log, "-g", temp.Path()},
      {{"WINPORT_DIR=" + winportDir, "SDL_AUDIODRIVER=no-such-driver"}, "", temp.Path() + "/hallsim.out"}, 90000);
  const std::string text = ReadWholeFile(log);
  const std::string engineLog = ReadWholeFile(temp.Path() + "/Raviv.log");
  ASSERT_EQ(0, code) << text << ReadWholeFile(temp.Path() + "/hallsim.out") << engineLog;
  EXPECT_EQ(1u, Count(text, "cmd=101/1 GameOptionCommand")) << text;
  EXPECT_EQ(1u, Count(engineLog, "sound is off")) << engineLog;
  EXPECT_THAT(engineLog, HasSubstr("no-such-driver"));
  EXPECT_TRUE(IsUtf8Text(engineLog));
  EXPECT_THAT(engineLog, ::testing::Not(HasSubstr(u8"资源加载失败"))) << engineLog;
}

}  // namespace
