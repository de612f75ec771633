// The generated content folder: the generator writes the same bytes every time, the manifest names
// every resource and file that the game asks for, and every file it names is there in a readable form.

#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/contentgen/content_test_support.h"
#include "tests/support/program_folder.h"

// The generator runs with the test's own environment, passed through posix_spawn.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the generator into a new private folder; returns the folder, empty on failure.
std::string Generate() {
  // mkdtemp overwrites the six X's in place, so after the call pattern holds the real name of the
  // folder it created; the string must stay writable, hence &pattern[0].
  std::string pattern = (fs::temp_directory_path() / "contentgen-XXXXXX").string();
  if (!mkdtemp(&pattern[0])) return {};
  std::string program = FromProgramFolder(CONTENTGEN_PROGRAM);
  // The generator gets the new folder as its only argument; argv[0] is the program path, and the
  // array ends in nullptr as posix_spawn requires.
  char* argv[] = {&program[0], &pattern[0], nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return {};
  int status = 0;
  // The run counts only if waitpid returns this child, the child exited normally rather than by a
  // signal, and its exit code was zero.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return pattern;
}

// Maps the path of each regular file, relative to root, to its whole contents read in binary;
// directories and other entries are skipped, and the sorted std::map lets two folders be compared
// path by path.
std::map<std::string, std::string> FolderContents(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[fs::relative(entry.path(), root).string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// Builds every name from a printf pattern over the product of inclusive ranges, the last range
// varying fastest; e.g. "bullet%d_norm%d" with {{2, 4}, {1, 2}} gives bullet2_norm1,
// bullet2_norm2, bullet3_norm1 … bullet4_norm2, six names. No ranges give the pattern once; a
// range with first above second gives none at all.
std::vector<std::string> Expand(const std::string& pattern, std::vector<std::pair<int, int>> ranges) {
  std::vector<std::string> names;
  std::vector<int> n(ranges.size());
  // depth is the range being counted; n holds the current number for each range, and all of them
  // are set once depth reaches the end.
  std::function<void(size_t)> walk = [&](size_t depth) {
    if (depth == ranges.size()) {
      char buffer[128];
      // With no numbers the pattern goes through "%s", so a '%' in it is never read as a
      // conversion; at most three numbers are passed, and a name is cut at 127 characters.
      if (n.empty()) std::snprintf(buffer, sizeof buffer, "%s", pattern.c_str());
      else if (n.size() == 1) std::snprintf(buffer, sizeof buffer, pattern.c_str(), n[0]);
      else if (n.size() == 2) std::snprintf(buffer, sizeof buffer, pattern.c_str(), n[0], n[1]);
      else std::snprintf(buffer, sizeof buffer, pattern.c_str(), n[0], n[1], n[2]);
      names.push_back(buffer);
      return;
    }
    for (n[depth] = ranges[depth].first; n[depth] <= ranges[depth].second; ++n[depth]) walk(depth + 1);
  };
  walk(0);
  return names;
}

// What the game fetches, by kind, as the game's own code names it.
std::vector<ManifestEntry> FetchedByTheGame() {
  std::vector<ManifestEntry> all;
  // Leaving out the ranges adds the pattern itself as one name.
  auto add = [&](const char* kind, const std::string& pattern, std::vector<std::pair<int, int>> ranges = {}) {
    for (const std::string& name : Expand(pattern, ranges)) all.push_back({kind, name});
  };
  // Targets: kinds 0-19 and the fish of kinds 23, 40, 57; rings, plates, halos and bomb backs.
  for (const char* p : {"fish%d", "fish%d_die"}) {
    add("animation", p, {{1, 20}});
    add("animation", p, {{24, 24}});
    add("animation", p, {{41, 41}});
    add("animation", p, {{58, 58}});
  }
  // Each name goes in twice, as itself and as its _die twin.
  for (const char* n : {"dish", "halo", "TeamBack_San", "TeamBack_Si", "TypeBombBack", "vornquan", "telkquan",
                        "yuqunquan", "zubquan", "misqiquan", "pelodish"}) {
    add("animation", n);
    add("animation", std::string(n) + "_die");
  }
  for (const char* n : {"score_num", "score_num_small", "cannon_num", "credit_num", "coins", "coin2", "jetton_num",
                        "bingo", "bingo2", "bingo_num", "lock_flag", "scene_wave", "userscore_num", "sightE",
                        "UserChairTip", "phbnum1", "phbnum2", "awardTips", "Mission_Time", "hitfishnum",
                        "needfishnum", "jiangquannum", "finishjiangquan", "MatchStateMyRank", "MatchStateCount",
                        "MatchStateScore", "MatchStateTime", "MatchOverTime", "bestscorenum", "userranknum",
                        "challtimesnum"})
    add("animation", n);
  // Levels 2-4 times frames 1-2 give six names for each of these two patterns.
  add("animation", "bullet%d_norm%d", {{2, 4}, {1, 2}});
  add("animation", "bullet%d_ion%d", {{2, 4}, {1, 2}});
  add("animation", "bullet%d_ion", {{2, 4}});
  add("animation", "net%d", {{1, 4}});
  add("animation", "net%ds", {{1, 4}});
  // Each pattern gives levels 2, 3 and 4, so eighteen animations in all.
  for (const char* p : {"cannon%d_normal", "cannon%d_normal_a", "cannonlv%d_norm_other", "cannonlv%d_norm",
                        "cannon%d_ion", "cannon%d_double"})
    add("animation", p, {{2, 4}});
  for (const char* p : {"cannonNormal%d", "cannonNormal%da", "cannonIon%d", "cannonIon%da"}) add("sprite", p, {{2, 4}});
  add("sprite", "gunlv_%d", {{1, 3}});
  add("sprite", "gunlva_%d", {{1, 3}});
  add("sprite", "deco%d", {{1, 6}});
  add("sprite", "BulletLv%d", {{1, 3}});
  add("sprite", "lock_flag_%d", {{1, 6}});
  // scene_bg1 to scene_bg21, one background for each scene.
  add("sprite", "scene_bg%d", {{1, 21}});
  for (const char* n : {"cannon_base", "cannon_plate", "score_box", "card_ion", "Baoji", "jetton", "jetton_bgc1",
                        "jetton_bgc2", "BlackWater", "lock_line", "scene_water", "message_bg", "selfinfo", "kuang",
                        "ButtonTask", "cursor1", "cursor2", "phbicon", "phbbg", "outtimeleave",
                        "add_fishScore_tip_error", "uperrortip", "lockfishtip", "net_error", "point_tip", "help_tip",
                        "helpcheck1", "helpcheck2", "PopLeft", "add_fishScore_tip", "add_score_tip", "rotaryTable",
                        "points", "pointscenter", "Mission_bg", "Reel", "TaskFinshTip", "MatchState",
                        "ChallengeMatchkuang", "MatchOver", "ContinueChallengekuang", "ChartBg", "ScorllBt",
                        "ScorllBar"})
    add("sprite", n);
  add("texture", "scene_water%d", {{1, 16}});
  for (const char* n : {"effect_cannon_switch", "effect_casting", "effect_catch", "effect_fire", "effect_superarm",
                        "effect_bingo", "effect_wave_1", "effect_wave_2"})
    add("effect", n);
  // Seven fish times two variants give fourteen effects, effect_fish10_1 to effect_fish16_2.
  add("effect", "effect_fish%d_%d", {{10, 16}, {1, 2}});
  // One fish times three times two gives six effects, effect_fish17_1_1 to effect_fish17_3_2.
  add("effect", "effect_fish%d_%d_%d", {{17, 17}, {1, 3}, {1, 2}});
  add("stream", "bgm_normal%d", {{1, 4}});
  add("stream", "rotaryturn");
  // Images loaded by path.
  for (const char* f :
       {"Raviv\\images\\buyu_loading.packet", "Raviv\\images\\loading_bar.packet", "Raviv\\images\\gui\\ChartBgAlp.packet",
        "Raviv\\images\\gui\\btSend.packet", "Raviv\\images\\gui\\btClose.packet", "Raviv\\images\\gui\\setDlg.packet",
        "Raviv\\images\\gui\\setDlgCheck1.packet", "Raviv\\images\\gui\\setDlgSlider.packet",
        "Raviv\\images\\gui\\SetDlgPitch.packet", "Raviv\\images\\gui\\setDlgThumb.packet",
        "Raviv\\images\\gui\\BT_OK.packet", "Raviv\\images\\gui\\BT_CANCLE.packet", "Raviv\\images\\gui\\btUpload.packet",
        "Raviv\\images\\gui\\uploaddlg.packet", "Raviv\\images\\gui\\btBrow.packet",
        "Raviv\\images\\cannonlv\\updatebg.packet", "Raviv\\images\\cannon\\board.packet",
        "Raviv\\images\\cannonlv\\Lv1.packet", "Raviv\\images\\cannonlv\\Lv2.packet", "Raviv\\images\\cannonlv\\Lv3.packet",
        "Raviv\\images\\cannon\\gunlv_1.packet", "Raviv\\images\\cannon\\gunlv_2.packet",
        "Raviv\\images\\cannon\\gunlv_3.packet", "Raviv\\images\\cannon\\gun1a_1.packet",
        "Raviv\\images\\cannon\\gun1_2.packet", "Raviv\\images\\cannon\\gun1_3.packet",
        "Raviv\\images\\cannonlv\\btOk.packet", "Raviv\\images\\cannonlv\\btCancel.packet",
        "Raviv\\images\\cannonlv\\btUpLv.packet", "Raviv\\images\\cannonlv\\btDownLv.packet",
        "Raviv\\images\\ContinueChallengeDlg\\ContinueChallengekuangAlpa.packet",
        "Raviv\\images\\ContinueChallengeDlg\\bt_ContinueChall.packet",
        "Raviv\\images\\ContinueChallengeDlg\\bt_CancelChall.packet"})
    add("file", f);
  return all;
}

// Runs the generator twice into two separate folders and reads both completely before comparing
// them.
TEST(ContentGenerator, TwoRunsWriteTheSameBytes) {
  std::string first = Generate(), second = Generate();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  auto a = FolderContents(first), b = FolderContents(second);
  // Both folders are removed before any size check, so a failed comparison leaves nothing behind.
  fs::remove_all(first);
  fs::remove_all(second);
  // More than 300 files keeps two runs that both wrote almost nothing from agreeing by accident.
  ASSERT_GT(a.size(), 300u);
  ASSERT_EQ(a.size(), b.size());
  // With equal sizes and every path of a found in b, the two sets of paths are the same.
  for (const auto& [path, bytes] : a) {
    auto other = b.find(path);
    ASSERT_NE(other, b.end()) << path;
    // EXPECT rather than ASSERT, so every file that differs is reported, not only the first.
    EXPECT_TRUE(bytes == other->second) << path << " differs between two runs";
  }
}

TEST(ContentManifest, NamesEverythingTheGameFetches) {
  // The manifest is read from the game folder the build wrote, not from a fresh run.
  std::vector<ManifestEntry> manifest = ReadManifest(GameFolder());
  ASSERT_FALSE(manifest.empty());
  std::set<std::pair<std::string, std::string>> listed;
  // insert returns false in .second for a (kind, name) pair already seen; the same name under two
  // different kinds is allowed.
  for (const ManifestEntry& e : manifest) EXPECT_TRUE(listed.insert({e.kind, e.name}).second) << e.kind << " " << e.name << " twice";
  // For a set, count is 0 or 1, so this checks that the pair is present.
  for (const ManifestEntry& e : FetchedByTheGame()) EXPECT_TRUE(listed.count({e.kind, e.name})) << e.kind << " " << e.name;
  // The wheel looks this one up without saying what kind it is.
  EXPECT_TRUE(listed.count({"animation", "fish_unknown"}) || listed.count({"sprite", "fish_unknown"}));
}

// Only "file" entries are checked; each must read back in plain form as a PNG header with a
// positive size.
TEST(ContentManifest, EveryFileItNamesIsAPicture) {
  int files = 0;
  for (const ManifestEntry& e : ReadManifest(GameFolder())) {
    if (e.kind != "file") continue;
    ++files;
    std::vector<uint8_t> bytes;
    // ASSERT stops the test at the first file that cannot be read.
    ASSERT_TRUE(ReadGameFile(GameFolder(), e.name, &bytes)) << e.name;
    int w = 0, h = 0;
    EXPECT_TRUE(PngSize(bytes, &w, &h)) << e.name << " is not a PNG picture in its stored form";
  }
  // FetchedByTheGame names 33 files, so a manifest without them cannot pass with zero checks.
  EXPECT_GT(files, 30);
}

// Each of the four strips needs a width divisible by four, e.g. 400 pixels wide gives four
// 100-pixel frames; the check box must be twice as wide as high, e.g. 64 x 32 for two square
// halves.
TEST(ContentManifest, ButtonStripsHoldFourEqualFrames) {
  // Skinned buttons take a quarter of their image for each state, check boxes a half.
  for (const char* f : {"Raviv\\images\\gui\\BT_OK.packet", "Raviv\\images\\gui\\btSend.packet",
                        "Raviv\\images\\cannonlv\\btUpLv.packet", "Raviv\\images\\ContinueChallengeDlg\\bt_CancelChall.packet"}) {
    std::vector<uint8_t> bytes;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadGameFile(GameFolder(), f, &bytes));
    ASSERT_TRUE(PngSize(bytes, &w, &h));
    EXPECT_EQ(w % 4, 0) << f;
  }
  std::vector<uint8_t> bytes;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadGameFile(GameFolder(), "Raviv\\images\\gui\\setDlgCheck1.packet", &bytes));
  ASSERT_TRUE(PngSize(bytes, &w, &h));
  EXPECT_EQ(w, 2 * h);
}

}  // namespace
