/*
 * Exercises emitter handles and playback through the public API. It covers handle numbering and
 * reuse, calls on handles never given out, burst and loop timing, interpolation settings, the
 * lead-in up to interval 1 with its saved state file, and position mode. Emitters come from small
 * generated files built with OneEmitter, and the fixture unloads whatever a test leaves loaded.
 * Tests that compare drawn particles first place the emitter's textures with PlaceAtlases, since
 * nothing is drawn before that.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "tests/particles/magic_test_support.h"

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty range and so an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // Truncates first, so shorter bytes leave no tail of an earlier, longer state file.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// True only when both renders have the same number of lists, the same particle count in each list,
// and every vertex record matching byte for byte. List headers are not compared, and any change in
// a float counts as a difference.
bool SameParticles(const std::vector<MagicTest::DrawnList>& a, const std::vector<MagicTest::DrawnList>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].particles.size() != b[i].particles.size()) return false;
    for (size_t k = 0; k < a[i].particles.size(); ++k) {
      if (std::memcmp(&a[i].particles[k], &b[i].particles[k], sizeof(MagicParticleVertices)) != 0) return false;
    }
  }
  return true;
}

using MagicEmitterTest = MagicTest;

TEST_F(MagicEmitterTest, HandlesAreSmallConsecutiveAndTheLowestFreeOneIsReused) {
  const MagicFile file = Open("h.ptc", "ptc 1\n" + OneEmitter("a", "", ""));
  const MagicEmitter first = Load(file, "a"), second = Load(file, "a"), third = Load(file, "a");
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(third, first + 2);
  EXPECT_EQ(Magic_GetEmitterID(first), Magic_GetEmitterID(third)) << "one definition, one id";
  Unload(second);
  EXPECT_EQ(Magic_GetEmitterName(second), nullptr);
  // The freed middle handle is the lowest free one, so the next load gets it back.
  EXPECT_EQ(Load(file, "a"), second);
  EXPECT_EQ(Load(file, "missing"), 0);
}

TEST_F(MagicEmitterTest, HandlesTheLibraryNeverGaveAreIgnored) {
  // Zero, a negative value and a large value stand for handles the library never gave out.
  for (MagicEmitter bad : {0, -1, 4096}) {
    MagicPosition position{5, 5};
    Magic_SetEmitterPosition(bad, &position);
    Magic_GetEmitterPosition(bad, &position);
    // Getting a bad handle's position writes zeros over the {5, 5} set above.
    EXPECT_EQ(position.x, 0);
    EXPECT_FALSE(Magic_Update(bad, 10));
    EXPECT_FALSE(Magic_EmitterToInterval1(bad, 1, nullptr));
    EXPECT_EQ(Magic_GetEmitterName(bad), nullptr);
    Magic_Stop(bad);
    Magic_UnloadEmitter(bad);
    MagicRenderedList list{7, 7, true};
    Magic_CreateFirstRenderedParticlesList(bad, &list);
    // The count drops from 7 to 0, so a render loop like the fixture's stops at once.
    EXPECT_EQ(list.count, 0);
    MagicParticleVertices vertices{};
    EXPECT_FALSE(Magic_GetNextParticleVertexes(&vertices));
  }
  for (MagicFile bad : {0, -3, 77}) {
    MagicFindData data{};
    EXPECT_EQ(Magic_FindFirst(bad, &data, MAGIC_FIND_ALL), nullptr);
    EXPECT_EQ(Magic_LoadEmitter(bad, "a"), 0);
    EXPECT_FALSE(Magic_SetCurrentFolder(bad, ".."));
    Magic_CloseFile(bad);
  }
}

TEST_F(MagicEmitterTest, ABurstPlaysOnceAndEndsWhenItsLastParticleDies) {
  // Duration is 100 ms with a 10 ms step, and all 12 particles are born at once, each living 200
  // ms.
  const MagicFile file = Open("b.ptc", "ptc 1\n" + OneEmitter("b", "duration 100\nstep 10\n", "burst 12\nlife 200 200\n"));
  const MagicEmitter e = Load(file, "b");
  Magic_SetLoopMode(e, MAGIC_LOOP_ONCE);
  EXPECT_TRUE(Magic_Update(e, 50));
  EXPECT_EQ(Magic_GetParticleCount(e), 12);
  // At 190 ms the duration is over, but the particles were born near 0 and still live.
  EXPECT_TRUE(Magic_Update(e, 140));
  EXPECT_FALSE(Magic_Update(e, 20)) << "past the duration with every particle dead";
  EXPECT_EQ(Magic_GetParticleCount(e), 0);
  Magic_Stop(e);
  EXPECT_TRUE(Magic_Update(e, 10)) << "a stopped emitter plays again from its start";
  EXPECT_EQ(Magic_GetParticleCount(e), 12);
}

TEST_F(MagicEmitterTest, LoopModesAndInterrupt) {
  const MagicFile file =
      Open("l.ptc", "ptc 1\n" + OneEmitter("l", "duration 100\nloop yes\nstep 10\n", "rate 100\nlife 50 50\n"));
  // Three emitters of one definition: the first keeps the file's loop yes, the other two are set
  // to play once and to loop forever.
  const MagicEmitter asFile = Load(file, "l"), once = Load(file, "l"), forever = Load(file, "l");
  Magic_SetLoopMode(once, MAGIC_LOOP_ONCE);
  Magic_SetLoopMode(forever, MAGIC_LOOP_FOREVER);
  Magic_SetLoopMode(forever, 7);
  EXPECT_EQ(Magic_GetLoopMode(forever), MAGIC_LOOP_FOREVER) << "an unknown mode changes nothing";
  bool onceAlive = true;
  // 100 updates of 10 ms make 1000 ms, ten times the duration.
  for (int i = 0; i < 100; ++i) {
    EXPECT_TRUE(Magic_Update(asFile, 10));
    EXPECT_TRUE(Magic_Update(forever, 10));
    onceAlive = Magic_Update(once, 10);
  }
  // The once emitter ends after its 100 ms plus the 50 ms life of its last particles.
  EXPECT_FALSE(onceAlive);
  EXPECT_GT(Magic_GetParticleCount(forever), 0) << "a looping emitter keeps emitting";

  // Interrupt stops new particles. With a life of 50 ms, some particles still live 10 ms later,
  // and none after 60 ms more.
  Magic_SetInterrupt(forever, true);
  EXPECT_TRUE(Magic_IsInterrupt(forever));
  EXPECT_TRUE(Magic_Update(forever, 10));
  EXPECT_FALSE(Magic_Update(forever, 60)) << "no new particles; the last one has died";
}

TEST_F(MagicEmitterTest, InterpolationAndUpdateTime) {
  const MagicFile file = Open("u.ptc", "ptc 1\n" + OneEmitter("u", "step 25\n", "burst 1\n"));
  const MagicEmitter e = Load(file, "u");
  // Interpolation is on for a new emitter, and the file's step 25 becomes its update time.
  EXPECT_TRUE(Magic_IsInterpolationMode(e));
  Magic_SetInterpolationMode(e, false);
  EXPECT_FALSE(Magic_IsInterpolationMode(e));
  EXPECT_EQ(Magic_GetUpdateTime(e), 25);
  // A tiny positive step still reports the emitter alive.
  EXPECT_TRUE(Magic_Update(e, 0.01));
  EXPECT_TRUE(Magic_Update(e, -5)) << "a step that is not positive changes nothing";
}

// Shared setup: duration 1000 ms, interval 1 at 300 ms, 100 particles a second, each living 2000
// ms. At interval 1 that gives 0.3 s x 100 = 30 particles, none of them dead yet. Atlases are
// placed so that Render can draw.
class MagicLeadInTest : public MagicTest {
 protected:
  void SetUp() override {
    file_ = Open("i.ptc", "ptc 1\n" + OneEmitter("i", "duration 1000\ninterval1 300\nstep 10\n",
                                              "rate 100\nlife 2000 2000\nspeed 10 50\n"));
    emitter_ = Load(file_, "i");
    PlaceAtlases(emitter_);
    // The state file lives in the fixture's private folder and is removed with it.
    statePath_ = Folder() + "/state";
  }
  MagicFile file_ = 0;
  MagicEmitter emitter_ = 0;
  std::string statePath_;
};

TEST_F(MagicLeadInTest, TheLeadInIsRunUpToIntervalOneAndNotShownBefore) {
  EXPECT_TRUE(Magic_IsInterval1(emitter_));
  EXPECT_FALSE(Magic_InInterval(emitter_));
  // 100 ms of play lies inside the lead-in, before 300 ms.
  EXPECT_TRUE(Magic_Update(emitter_, 100));
  EXPECT_TRUE(Render(emitter_).empty()) << "the lead-in is not drawn";
  ASSERT_TRUE(Magic_EmitterToInterval1(emitter_, 1, nullptr));
  EXPECT_TRUE(Magic_InInterval(emitter_));
  EXPECT_EQ(Magic_GetParticleCount(emitter_), 30);
  EXPECT_EQ(Render(emitter_).at(0).particles.size(), 30u);
}

TEST_F(MagicLeadInTest, AStateFileIsWrittenOnceAndThenReadInsteadOfRunning) {
  // An empty file is not a valid state, so the first call runs the lead-in and writes the file.
  WriteBytes(statePath_, "");
  ASSERT_TRUE(Magic_EmitterToInterval1(emitter_, 1, statePath_.c_str()));
  const std::string saved = ReadBytes(statePath_);
  // 32 + 16 bytes come before the records, plus 36 bytes for each of the 30 particles: 1128 bytes
  // in all.
  EXPECT_EQ(saved.size(), 32u + 16u + 30u * 36u);
  const auto atInterval1 = Render(emitter_);

  // Moves the emitter away from interval 1, so the next call must restore it.
  Magic_Update(emitter_, 500);
  ASSERT_TRUE(Magic_EmitterToInterval1(emitter_, 1, statePath_.c_str()));
  EXPECT_TRUE(SameParticles(Render(emitter_), atInterval1)) << "the very particles of the file";
  // Reading the state leaves the file as written.
  EXPECT_EQ(ReadBytes(statePath_), saved);

  ASSERT_TRUE(Magic_EmitterToInterval1(emitter_, 1, nullptr));
  EXPECT_FALSE(SameParticles(Render(emitter_), atInterval1)) << "running again draws new random numbers";
}

TEST_F(MagicLeadInTest, AStateFileIsTakenRelativeToWhereTheEmitterIsNow) {
  ASSERT_TRUE(Magic_EmitterToInterval1(emitter_, 1, statePath_.c_str()));
  const auto before = Render(emitter_);
  const MagicPosition there{100, 40};
  // Moves the emitter by (100, 40) after the file was saved.
  Magic_SetEmitterPosition(emitter_, &there);
  ASSERT_TRUE(Magic_EmitterToInterval1(emitter_, 1, statePath_.c_str()));
  const auto after = Render(emitter_);
  ASSERT_EQ(after.at(0).particles.size(), before.at(0).particles.size());
  // Particle 5's corner shifts by exactly that move, so the saved positions are relative to the
  // emitter.
  EXPECT_FLOAT_EQ(after[0].particles[5].corner[2].x, before[0].particles[5].corner[2].x + 100);
  EXPECT_FLOAT_EQ(after[0].particles[5].corner[2].y, before[0].particles[5].corner[2].y + 40);
}

TEST_F(MagicLeadInTest, AMalformedStateFileIsRefusedAndOverwritten) {
  // Writes a good state for the cases below to damage.
  ASSERT_TRUE(Magic_EmitterToInterval1(emitter_, 1, statePath_.c_str()));
  const std::string good = ReadBytes(statePath_);
  auto withCount = [&](uint32_t count) {
    std::string bytes = good;
    // The particle count is the four bytes at offset 12 of the 16 that follow the 32-byte header,
    // offset 44 in all. memcpy writes it in the host's byte order.
    std::memcpy(&bytes[32 + 12], &count, sizeof count);
    return bytes;
  };
  auto withId = [&](uint32_t id) {
    std::string bytes = good;
    // Offset 8 holds the emitter id, which is compared with the loading emitter's id.
    std::memcpy(&bytes[8], &id, sizeof id);
    return bytes;
  };
  // Counts of 31 and 29 disagree with the 30 records really present. The all-'x' text keeps the
  // right length but has no valid contents.
  const std::pair<const char*, std::string> cases[] = {
      {"truncated", good.substr(0, good.size() / 2)},
      {"header only", good.substr(0, 20)},
      {"lying count", withCount(31)},
      {"huge count", withCount(0xFFFFFFFFu)},
      {"short count", withCount(29)},
      {"other emitter", withId(Magic_GetEmitterID(emitter_) + 1)},
      {"not a state", std::string(good.size(), 'x')},
  };
  for (const auto& [label, bytes] : cases) {
    WriteBytes(statePath_, bytes);
    ASSERT_TRUE(Magic_EmitterToInterval1(emitter_, 1, statePath_.c_str())) << label;
    EXPECT_EQ(Magic_GetParticleCount(emitter_), 30) << label;
    // Each refused file is replaced by the state just reached, so its size returns to the good
    // one.
    EXPECT_EQ(ReadBytes(statePath_).size(), good.size()) << label << ": rewritten with the state reached";
  }
}

TEST_F(MagicEmitterTest, PositionModeCarriesLivingParticlesAlong) {
  const MagicFile file = Open("p.ptc", "ptc 1\n" + OneEmitter("p", "", "burst 3\nlife 1000 1000\n"));
  const MagicEmitter e = Load(file, "p");
  PlaceAtlases(e);
  // Position mode is off for a new emitter.
  EXPECT_FALSE(Magic_GetEmitterPositionMode(e));
  Magic_Update(e, 10);
  const float x0 = Render(e).at(0).particles.at(0).corner[0].x;
  const MagicPosition right{50, 0};
  Magic_SetEmitterPosition(e, &right);
  EXPECT_FLOAT_EQ(Render(e)[0].particles[0].corner[0].x, x0) << "position mode off: the particles stay";
  Magic_SetEmitterPositionMode(e, true);
  const MagicPosition further{80, 0};
  Magic_SetEmitterPosition(e, &further);
  // With the mode on, moving from 50 to 80 carries the particle the same 30.
  EXPECT_FLOAT_EQ(Render(e)[0].particles[0].corner[0].x, x0 + 30);
  MagicPosition now{};
  Magic_GetEmitterPosition(e, &now);
  EXPECT_EQ(now.x, 80);
  const MagicPosition bad{std::numeric_limits<float>::quiet_NaN(), 0};
  Magic_SetEmitterPosition(e, &bad);
  Magic_GetEmitterPosition(e, &now);
  EXPECT_EQ(now.x, 80) << "a position that is not finite is refused";
}

}  // namespace
