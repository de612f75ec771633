/*
 * Drives the particle manager through the fixture's recording fake engine. The covered ground is
 * loading emitters from several files (one broken), finding emitters by handle and name, atlases
 * built as engine textures, stepping by the platform clock, emitter states, and rewinding through
 * a temporary copy file and how that file is named. It also covers moving without a restart, an
 * atlas that cannot be made, linked files and unreadable textures. SetUp only writes files; each
 * test chooses what to load through Start, whose list order is the load order. The last two tests
 * check the Windows platform's folders and the wide and narrow text types.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/win/win_file.h"
#include "tests/kit_particles/particle_fixture.h"

namespace {

// Two emitters: "boom" bursts 5 particles that live 200 ms, and "wave", which loads from inside
// folder "sea" like any other emitter. Wave's lead-in to interval 1 is 300 ms at 100 particles per
// second, so 30 particles exist once it reaches interval 1, and 20 more 200 ms later make 50.
const char kEffects[] =
    "ptc 1\n"
    "emitter \"boom\"\n"
    "  duration 100\n"
    "  layer\n    texture \"dot.png\" 16 16\n    blend add\n    burst 5\n    life 200 200\n  end\n"
    "end\n"
    "folder \"sea\"\n"
    "  emitter \"wave\"\n"
    "    duration 1000\n    interval1 300\n    step 10\n"
    "    layer\n      texture \"drop#.png\" 8 8 frames 2\n      rate 100\n      life 2000 2000\n    end\n"
    "  end\n"
    "end\n";

// One particle per millisecond for a minute: the particle count tells the time an update advanced.
const char kClock[] =
    "ptc 1\n"
    "emitter \"clock\"\n  duration 600000\n  step 1000\n"
    "  layer\n    texture \"dot.png\" 16 16\n    rate 1000\n    life 60000 60000\n  end\n"
    "end\n";

class ParticleManagerTest : public ParticleFixture {
 protected:
  // more.ptc adds a second "boom" that declares dot.png at 4 texels, which makes it a second
  // texture. broken.ptc ends inside a layer, so it cannot be read.
  void SetUp() override {
    WriteFile("particle/effects.ptc", kEffects);
    WriteFile("particle/more.ptc", "ptc 1\nemitter \"boom\"\nlayer\ntexture \"dot.png\" 4 4\nend\nend\n");
    WriteFile("particle/broken.ptc", "ptc 1\nemitter \"half\"\nlayer\n");
    WriteImage("dot.png", 32, 32);
    WriteImage("drop0.png", 8, 8);
    WriteImage("drop1.png", 8, 8);
  }
  // Order effects, broken, more gives the load order boom, wave, boom, with the broken file
  // dropped in between.
  ParticleManager* StartEffects(bool copyMode = true) {
    return Start({u"effects.ptc", u"broken.ptc", u"more.ptc"}, copyMode);
  }
};

TEST_F(ParticleManagerTest, LoadsEveryEmitterOfEveryReadableFileInLoadOrder) {
  ParticleManager* manager = StartEffects();
  EXPECT_EQ(manager->GetEmitterCount(), 3) << "the broken file is skipped";
  std::vector<std::string> names;
  for (MagicEmitter h = manager->GetFirstEmitter(); h; h = manager->GetNextEmitter(h))
    names.push_back(Magic_GetEmitterName(h));
  EXPECT_EQ(names, (std::vector<std::string>{"boom", "wave", "boom"}));
  ParticleEmitter* boom = manager->GetEmitterByName("boom");
  ASSERT_NE(boom, nullptr);
  EXPECT_EQ(boom->Handle(), manager->GetFirstEmitter()) << "a shared name finds the emitter loaded first";
  EXPECT_EQ(manager->GetEmitterByName("none"), nullptr);
  EXPECT_EQ(manager->GetEmitterByName(nullptr), nullptr);
  for (MagicEmitter h = manager->GetFirstEmitter(); h; h = manager->GetNextEmitter(h)) {
    EXPECT_TRUE(manager->GetEmitter(h)->IsAtlasBuilt());
    EXPECT_EQ(manager->GetEmitter(h)->GetState(), ParticleEmitter::kStopped);
  }
}

// GetNextEmitter looks up the handle it is given instead of following a cursor, so asking twice
// for the successor of first gives the same answer. Handle 0 ends iteration, and negative or
// never-issued handles give 0 or nullptr.
TEST_F(ParticleManagerTest, IterationRejectsHandlesItNeverGave) {
  ParticleManager* manager = StartEffects();
  const MagicEmitter first = manager->GetFirstEmitter();
  const MagicEmitter second = manager->GetNextEmitter(first);
  EXPECT_EQ(manager->GetNextEmitter(first), second) << "a handle other than the current one is looked up";
  EXPECT_EQ(manager->GetNextEmitter(0), 0);
  EXPECT_EQ(manager->GetNextEmitter(-4), 0);
  EXPECT_EQ(manager->GetNextEmitter(999), 0);
  EXPECT_EQ(manager->GetEmitter(-1), nullptr);
  EXPECT_EQ(manager->GetEmitter(10), nullptr);
  EXPECT_EQ(manager->GetEmitter(0), nullptr);
}

// Loading makes one atlas, created at the 1366 by 768 size passed to Initialization. The four
// images are loaded, copied into it and freed.
TEST_F(ParticleManagerTest, AtlasChangesMakeAndFillEngineTextures) {
  ParticleManager* manager = StartEffects();
  ASSERT_EQ(manager->GetAtlasCount(), 1);
  const auto creates = engine_.TextureCreates();
  ASSERT_EQ(creates.size(), 1u);
  EXPECT_EQ(creates[0].width, 1366);
  EXPECT_EQ(creates[0].height, 768);
  // dot.png twice (16 and 4 texels declared: two textures), drop0 and drop1; each image freed after its copy.
  const auto loads = engine_.TextureLoads();
  ASSERT_EQ(loads.size(), 4u);
  const auto frees = engine_.TextureFrees();
  for (const auto& load : loads) {
    EXPECT_NE(load.tex, 0u);
    EXPECT_NE(std::find(frees.begin(), frees.end(), load.tex), frees.end());
  }
  EXPECT_EQ(engine_.Texture(creates[0].tex).lockCount, 0) << "every lock is undone";
}

TEST_F(ParticleManagerTest, UpdateByTimerStepsByTheTickDifference) {
  WriteFile("particle/clock.ptc", kClock);
  ParticleManager* manager = Start({u"clock.ptc"});
  ParticleEmitter* clock = manager->GetEmitterByName("clock");
  clock->SetState(ParticleEmitter::kPlaying);
  // The platform tick is stored and compared with each new tick. A rise of 100 or 50 ms is stepped
  // as is, one particle per millisecond. A tick that is unchanged, goes back or jumps 600 ms is
  // stepped as 0.01 ms, which adds no particle. The jump's tick is stored, so 750 then adds 50,
  // while the backward 740 is not stored, so 1240 adds 1240 - 750 = 490.
  struct Row {
    uint32_t tick;
    int particles;  // new particles = milliseconds advanced
  } rows[] = {
      {0, 0},      // not after the stored 0: 0.01 ms
      {100, 100},  // 100 ms
      {100, 0},    // unchanged: 0.01 ms
      {700, 0},    // 600 ms jump: 0.01 ms, and the tick is taken
      {750, 50},   //
      {740, 0},    // a tick that went back: 0.01 ms
      {1240, 490},
  };
  int before = 0;
  for (const Row& row : rows) {
    platform_->tick = row.tick;
    manager->UpdateByTimer();
    const int now = Magic_GetParticleCount(clock->Handle());
    EXPECT_EQ(now - before, row.particles) << "tick " << row.tick;
    before = now;
  }
}

// boom lasts 100 ms and its particles live 200 ms, so a 300 ms update runs it to its end.
TEST_F(ParticleManagerTest, StatesStopPlayInterruptAndEnd) {
  ParticleManager* manager = StartEffects();
  ParticleEmitter* boom = manager->GetEmitterByName("boom");
  manager->UpdateAll(10);
  EXPECT_EQ(Magic_GetParticleCount(boom->Handle()), 0) << "stopped emitters are not updated";
  boom->SetState(ParticleEmitter::kPlaying);
  manager->UpdateAll(10);
  EXPECT_EQ(Magic_GetParticleCount(boom->Handle()), 5);
  boom->SetState(ParticleEmitter::kPlaying);
  EXPECT_EQ(Magic_GetParticleCount(boom->Handle()), 5) << "playing again changes nothing";
  manager->UpdateAll(300);
  EXPECT_EQ(boom->GetState(), ParticleEmitter::kStopped) << "the library reported its end";

  boom->SetState(ParticleEmitter::kPlaying);
  manager->UpdateAll(10);
  EXPECT_EQ(Magic_GetParticleCount(boom->Handle()), 5) << "it plays again from its start";
  // Interrupting lets the library finish the particles already out. Stopping from this state keeps
  // the 5 particles, and the next play clears the interrupt flag.
  boom->SetState(ParticleEmitter::kInterrupted);
  EXPECT_TRUE(Magic_IsInterrupt(boom->Handle()));
  boom->SetState(ParticleEmitter::kStopped);
  EXPECT_EQ(Magic_GetParticleCount(boom->Handle()), 5) << "an interrupted emitter is let run out";
  boom->SetState(ParticleEmitter::kPlaying);
  EXPECT_FALSE(Magic_IsInterrupt(boom->Handle()));
}

// wave's copy is made on the first update after it starts playing, not by SetState. After that,
// stop clears every particle and leaves interval 1, and play brings back the interval 1 state with
// 30 particles.
TEST_F(ParticleManagerTest, StopThenPlayRewindsThroughTheCopyToIntervalOne) {
  ParticleManager* manager = StartEffects();
  ParticleEmitter* wave = manager->GetEmitterByName("wave");
  const MagicEmitter h = wave->Handle();
  wave->SetState(ParticleEmitter::kPlaying);
  EXPECT_EQ(wave->Copy(), nullptr) << "the first rewind waits for the first update";
  // A 0.01 ms step is enough to make the copy; the 30 particles come from the 300 ms lead-in.
  manager->UpdateAll(0.01);
  ASSERT_NE(wave->Copy(), nullptr);
  EXPECT_TRUE(Magic_InInterval(h));
  EXPECT_EQ(Magic_GetParticleCount(h), 30);
  manager->UpdateAll(200);
  EXPECT_EQ(Magic_GetParticleCount(h), 50);

  wave->SetState(ParticleEmitter::kStopped);
  EXPECT_EQ(Magic_GetParticleCount(h), 0);
  EXPECT_FALSE(Magic_InInterval(h));
  wave->SetState(ParticleEmitter::kPlaying);
  EXPECT_TRUE(Magic_InInterval(h));
  EXPECT_EQ(Magic_GetParticleCount(h), 30) << "back at interval 1 through the copy";
}

// Moving with false keeps the emitter's position mode off and takes the live particles along, so
// the quads are centred on x 300. The blend add written in the file draws as colour multiply with
// additive alpha and no depth write. The quads are drawn at z 0 although the position's z is 7.
TEST_F(ParticleManagerTest, MovingWithoutRestartCarriesTheParticlesAndKeepsThePositionMode) {
  ParticleManager* manager = StartEffects();
  ParticleEmitter* boom = manager->GetEmitterByName("boom");
  boom->SetState(ParticleEmitter::kPlaying);
  manager->UpdateAll(10);
  EXPECT_FALSE(Magic_GetEmitterPositionMode(boom->Handle()));
  boom->Move(ParticlePosition{300, 200, 7}, false);
  EXPECT_FALSE(Magic_GetEmitterPositionMode(boom->Handle()));
  ParticlePosition at{};
  boom->GetPosition(&at);
  EXPECT_EQ(at.x, 300);
  EXPECT_EQ(at.y, 200);
  EXPECT_EQ(at.z, 7);
  engine_.ClearDrawing();
  EXPECT_EQ(boom->Render(), 5);
  for (const hgeQuad& quad : engine_.Quads()) {
    EXPECT_NEAR((quad.v[0].x + quad.v[2].x) / 2, 300, 1) << "the particles came along";
    EXPECT_EQ(quad.blend, BLEND_COLORMUL | BLEND_ALPHAADD | BLEND_NOZWRITE);
    EXPECT_EQ(quad.v[0].z, 0);
  }
}

// Loading effects.ptc twice gives two "wave" emitters from the same source. In copy mode they
// share one copy file named with the "mp" prefix in the temp folder, and Destroy deletes it.
TEST_F(ParticleManagerTest, CopiesAreSharedByEmitterIdInCopyModeAndTheirFilesRemovedAtTheEnd) {
  WriteFile("particle/again.ptc", kEffects);
  ParticleManager* manager = Start({u"effects.ptc", u"effects.ptc"});
  ASSERT_EQ(manager->GetEmitterCount(), 4);
  std::vector<ParticleEmitter*> waves;
  for (MagicEmitter h = manager->GetFirstEmitter(); h; h = manager->GetNextEmitter(h)) {
    if (std::string(Magic_GetEmitterName(h)) == "wave") waves.push_back(manager->GetEmitter(h));
  }
  ASSERT_EQ(waves.size(), 2u);
  for (ParticleEmitter* wave : waves) wave->SetState(ParticleEmitter::kPlaying);
  manager->UpdateAll(1);
  EXPECT_EQ(waves[0]->Copy(), waves[1]->Copy());
  const std::string name = Magic_UTF16to8(waves[0]->Copy()->Path().Text());
  EXPECT_EQ(name.rfind(folder_ + "/temp/mp", 0), 0u) << name;
  EXPECT_EQ(TempFiles().size(), 1u);
  manager->Destroy();
  EXPECT_TRUE(TempFiles().empty());
}

// Without copy mode each wave writes its own file, and both are deleted with the manager.
TEST_F(ParticleManagerTest, OutsideCopyModeEachEmitterHasItsOwnCopyGoneWithIt) {
  ParticleManager* manager = Start({u"effects.ptc", u"effects.ptc"}, false);
  std::vector<ParticleEmitter*> waves;
  for (MagicEmitter h = manager->GetFirstEmitter(); h; h = manager->GetNextEmitter(h)) {
    if (std::string(Magic_GetEmitterName(h)) == "wave") waves.push_back(manager->GetEmitter(h));
  }
  for (ParticleEmitter* wave : waves) wave->SetState(ParticleEmitter::kPlaying);
  manager->UpdateAll(1);
  EXPECT_NE(waves[0]->Copy(), waves[1]->Copy());
  EXPECT_EQ(TempFiles().size(), 2u);
  manager->Destroy();
  EXPECT_TRUE(TempFiles().empty());
}

// The copy counter lives on the class and is not reset by Destroy. The first run reads which
// number it reached, and the second run finds the next name already taken by a file written here.
TEST_F(ParticleManagerTest, ATakenNameIsNeverRemovedAndLengthensThePrefixForGood) {
  ParticleManager* manager = StartEffects();
  ParticleEmitter* wave = manager->GetEmitterByName("wave");
  // The counter is class-wide: find the number the next copy will take from a first copy.
  wave->SetState(ParticleEmitter::kPlaying);
  manager->UpdateAll(1);
  const std::string first = Magic_UTF16to8(wave->Copy()->Path().Text());
  // The number is the text after the last "mp" in the first copy's path.
  const int number = std::stoi(first.substr(first.rfind("mp") + 2));
  manager->Destroy();

  const std::string taken = "mp" + std::to_string(number + 1);
  WriteFile("temp/" + taken, "not ours");
  manager = StartEffects();
  wave = manager->GetEmitterByName("wave");
  wave->SetState(ParticleEmitter::kPlaying);
  manager->UpdateAll(1);
  const std::string second = Magic_UTF16to8(wave->Copy()->Path().Text());
  EXPECT_NE(second, folder_ + "/temp/" + taken);
  // The new file name starts with the lengthened prefix. The fixture's destructor puts the prefix
  // back to "mp" for the next test.
  EXPECT_EQ(Magic_UTF16to8(EmitterCopy::prefix.Text()), std::string(second.substr(second.rfind('/') + 1, 3)));
  EXPECT_EQ(EmitterCopy::prefix.Length(), 3u) << "one random digit more";
  manager->Destroy();
  EXPECT_EQ(TempFiles(), std::vector<std::string>{taken}) << "the file this run did not make stays";
}

// With every create refused, the copy stops after 10 tries and keeps an empty path. Each rewind
// then reaches interval 1 by running the 300 ms lead-in again, which still gives 30 particles.
TEST_F(ParticleManagerTest, WhenEveryNameIsTakenTheCopyGivesUpAfterTenAndRewindsWithoutAFile) {
  ParticleManager* manager = StartEffects();
  platform_->everyNameTaken = true;
  ParticleEmitter* wave = manager->GetEmitterByName("wave");
  wave->SetState(ParticleEmitter::kPlaying);
  manager->UpdateAll(1);
  ASSERT_NE(wave->Copy(), nullptr);
  EXPECT_EQ(platform_->creates, 10);
  EXPECT_TRUE(wave->Copy()->Path().IsEmpty());
  EXPECT_EQ(Magic_GetParticleCount(wave->Handle()), 30);
  wave->SetState(ParticleEmitter::kStopped);
  wave->SetState(ParticleEmitter::kPlaying);
  EXPECT_EQ(Magic_GetParticleCount(wave->Handle()), 30) << "rewound by running the lead-in";
}

}  // namespace

namespace {

// Every atlas but the first is made by the engine device.
class FirstAtlasFails final : public ParticleDevice {
 public:
  // Stands in for the engine device: only the first NewAtlas call returns nullptr, and every other
  // call goes to the engine device it wraps.
  explicit FirstAtlasFails(EngineParticleDevice* engine) : ParticleDevice(1366, 768), engine_(engine) {}
  bool Create() override { return true; }
  bool BeginScene() override { return true; }
  void EndScene() override {}
  bool IsLost() override { return false; }
  ParticleAtlas* NewAtlas(int width, int height, const char* file) override {
    return made_++ == 0 ? nullptr : engine_->NewAtlas(width, height, file);
  }
  HTEXTURE LoadTextureFromFile(const char* file) override { return engine_->LoadTextureFromFile(file); }

 private:
  EngineParticleDevice* engine_;
  // Counts NewAtlas calls; only the call made while it is 0 fails.
  int made_ = 0;
};

TEST_F(ParticleManagerTest, AnAtlasThatCannotBeMadeKeepsItsPlaceAndItsParticlesAreSkipped) {
  // Two 1000 by 700 textures cannot share one 1366 by 768 atlas, so two atlases are needed. The
  // first layer's 3 particles fall on the atlas that fails and are not drawn, so Render reports
  // only the second layer's 4.
  WriteFile("particle/big.ptc",
            "ptc 1\nemitter \"big\"\n"
            "layer\ntexture \"a.png\" 1000 700\nburst 3\nend\n"
            "layer\ntexture \"b.png\" 1000 700\nburst 4\nend\n"
            "end\n");
  WriteImage("a.png", 16, 16);
  WriteImage("b.png", 16, 16);
  FirstAtlasFails device(device_.get());
  ParticleManager* manager = Start({u"big.ptc"});
  ASSERT_EQ(manager->GetAtlasCount(), 2);
  EXPECT_EQ(manager->GetAtlas(0), nullptr);
  auto* second = dynamic_cast<EngineParticleAtlas*>(manager->GetAtlas(1));
  ASSERT_NE(second, nullptr);
  ParticleEmitter* big = manager->GetEmitterByName("big");
  big->SetState(ParticleEmitter::kPlaying);
  manager->UpdateAll(1);
  engine_.ClearDrawing();
  EXPECT_EQ(big->Render(), 4);
  for (const hgeQuad& quad : engine_.Quads()) EXPECT_EQ(quad.tex, second->Texture());
}

// Unloading starts from the first handle and moves on with GetNextEmitter, so all three emitters
// go. The next RefreshAtlas then leaves no atlas.
TEST_F(ParticleManagerTest, ChangesForAtlasesTheManagerDoesNotHaveAreIgnored) {
  ParticleManager* manager = StartEffects();
  MagicEmitter boom = manager->GetFirstEmitter();
  // The library drops the atlas when its last emitter goes: the manager follows the change.
  for (MagicEmitter h = boom; h; h = manager->GetNextEmitter(h)) Magic_UnloadEmitter(h);
  manager->RefreshAtlas();
  EXPECT_EQ(manager->GetAtlasCount(), 0);
  EXPECT_EQ(engine_.TextureFrees().size(), 5u) << "four images and the atlas";
}

// The game folder may link to its particle files, as the Windows folder links to its font.
TEST_F(ParticleManagerTest, AFileReachedThroughASymbolicLinkLoadsItsEmitters) {
  // Only the link is listed to Start, so the emitters must come through it.
  std::filesystem::create_symlink(folder_ + "/particle/effects.ptc", folder_ + "/particle/linked.ptc");
  ParticleManager* manager = Start({u"linked.ptc"});
  EXPECT_EQ(manager->GetEmitterCount(), 2);
  EXPECT_NE(manager->GetEmitterByName("boom"), nullptr);
  EXPECT_NE(manager->GetEmitterByName("wave"), nullptr);
  EXPECT_EQ(manager->GetAtlasCount(), 1);
}

// The engine is given only the bytes of a texture file: the log line that names the file comes from here.
// The other textures still fill the atlas.
TEST_F(ParticleManagerTest, ATextureFileThatIsNoPictureIsNamedInTheLog) {
  // Overwrites one of wave's two frame images, so one of the four texture loads yields 0 and only
  // that file is logged.
  WriteFile("particle/textures/drop1.png", "no picture at all");
  ParticleManager* manager = StartEffects();
  EXPECT_EQ(manager->GetAtlasCount(), 1);
  size_t made = 0;
  for (const auto& load : engine_.TextureLoads()) made += load.tex != 0;
  EXPECT_EQ(made, 3u);
  EXPECT_EQ(engine_.LogLines(), (std::vector<std::string>{"Particle texture " + folder_ +
                                                          "/particle/textures/drop1.png is not an image that "
                                                          "can be read"}));
}

// A texture that the particle file carries itself has no file of its own: the line names it as the
// library does, and its rectangle is left as it was.
TEST_F(ParticleManagerTest, ATextureInMemoryThatIsNoPictureIsNamedInTheLog) {
  // The change has a name but no file of its own, and its bytes are not an image. No texture lock
  // is recorded, which shows the rectangle is left as it was.
  EngineParticleAtlas atlas(hge_, 64, 64, nullptr);
  ASSERT_TRUE(atlas.IsValid());
  const char bytes[] = "no picture at all";
  MagicAtlasChange change{MAGIC_CHANGE_LOAD, 0, 0, 0, 16, 16, "sparks/spark.png", sizeof bytes, bytes};
  atlas.LoadTexture(change);
  EXPECT_EQ(engine_.LogLines(),
            (std::vector<std::string>{"Particle texture sparks/spark.png is not an image that can be read"}));
  EXPECT_TRUE(engine_.TextureLocks().empty());
}

// The particle and texture folders come from the program's own folder with "\Raviv\particle\"
// below it. GetPathToPTC returns the same object each call, and the temp path ends in a backslash.
TEST(WindowsParticlePlatform, FoldersBelowTheProgramComputedOnce) {
  WindowsParticlePlatform platform;
  char16_t program[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::u16string folder(program);
  folder.erase(folder.rfind(u'\\'));
  const WideText& ptc = platform.GetPathToPTC();
  EXPECT_EQ(std::u16string(ptc.Text()), folder + u"\\Raviv\\particle\\");
  EXPECT_EQ(std::u16string(platform.GetPathToTexture().Text()), folder + u"\\Raviv\\particle\\textures\\");
  EXPECT_EQ(&platform.GetPathToPTC(), &ptc);
  const std::u16string temp = platform.GetPathToTemp().Text();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), u'\\');
  EXPECT_EQ(platform.FindFirst(), nullptr) << "no particle folder beside the test program";
  EXPECT_EQ(platform.FindNext(), nullptr);
  EXPECT_STREQ(platform.WideToUtf8(u"定海"), u8"定海");
}

// Appending a one-character WideText gives "mp7", the same form as copy names. A null pointer
// gives empty text for both WideText and NarrowText.
TEST(WideText, ConvertsComparesAndAppends) {
  WideText a("mp");
  a.Append(WideText('7'));
  EXPECT_EQ(std::u16string(a.Text()), u"mp7");
  EXPECT_EQ(a.Length(), 3u);
  EXPECT_TRUE(a == WideText(u"mp7"));
  EXPECT_TRUE(WideText(static_cast<const char*>(nullptr)).IsEmpty());
  EXPECT_EQ(std::u16string(WideText("定海").Text()), u"定海") << "byte text is code page 936";
  NarrowText n("x.png");
  EXPECT_STREQ(n.Text(), "x.png");
  n = nullptr;
  EXPECT_TRUE(n.IsEmpty());
}

}  // namespace
