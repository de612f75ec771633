// The sound manager over the recording fake engine: loading, the music rotation, the custom music slots
// of "Raviv\sounds\bgm\config.ini", the effects and the kill voices.
#include "game/sound/sound_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kit/resources/resource_manager.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_engine.h"

namespace {

// The first four are the stock music in rotation order, which MusicPlayed numbers 1 to 4.
const char* const kStreams[] = {"bgm_normal1", "bgm_normal2", "bgm_normal3", "bgm_normal4", "rotaryturn"};
// The order matches the effect ids: PlayEffect(0) plays effect_cannon_switch and PlayEffect(7)
// effect_wave_2.
const char* const kEffects[] = {"effect_cannon_switch", "effect_casting", "effect_catch",  "effect_fire",
                                "effect_superarm",      "effect_bingo",   "effect_wave_1", "effect_wave_2"};

// Builds a resource script with one entry per sound, all reading sound.wav, and leaves out the
// entry named by without; the effect_fish10 to effect_fish16 voices are written whatever without
// says.
std::string SoundScript(const std::string& without) {
  std::ostringstream s;
  for (const char* name : kStreams)
    if (name != without) s << "Stream \"" << name << "\" { filename = \"sound.wav\" }\n";
  for (const char* name : kEffects)
    if (name != without) s << "Sound \"" << name << "\" { filename = \"sound.wav\" }\n";
  // Kinds 10 to 16 with two voices each give 14 entries.
  for (int n = 10; n <= 16; ++n)
    for (int v = 1; v <= 2; ++v) s << "Sound \"effect_fish" << n << "_" << v << "\" { filename = \"sound.wav\" }\n";
  // Three by two gives six effect_fish17 voices.
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 2; ++b) {
      const std::string name = "effect_fish17_" + std::to_string(a) + "_" + std::to_string(b);
      if (name != without) s << "Sound \"" << name << "\" { filename = \"sound.wav\" }\n";
    }
  return s.str();
}

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Reset();
    // Raviv/sounds/bgm and config.ini are written relative to this temporary folder; Reset has
    // cleared the files, so sound.wav is added again for each test.
    ASSERT_EQ(0, chdir(folder.Path().c_str()));
    std::filesystem::create_directories("Raviv/sounds/bgm");
    fake.AddFile("sound.wav", std::string("RIFF"));
  }
  void TearDown() override {
    // Destroy drops the singleton, so the next Instance starts unloaded; the folder goes back
    // before TempFolder removes the temporary one.
    SoundManager::Destroy();
    resources.reset();
    ASSERT_EQ(0, chdir(previousFolder.c_str()));
  }

  // Writes the script as sounds.res among the engine's files, loads it and runs Init on the
  // singleton; null when Init fails.
  SoundManager* Loaded(const std::string& without = "") {
    fake.AddFile("sounds.res", SoundScript(without));
    resources = std::make_unique<ResourceManager>("sounds.res");
    SoundManager* sound = SoundManager::Instance();
    return sound->Init(resources.get()) ? sound : nullptr;
  }

  static void WriteCount(const std::string& count) {
    // Lines end in CR LF.
    std::ofstream("Raviv/sounds/bgm/config.ini") << "[Config]\r\ncount=" << count << "\r\n";
  }

  // Index (1-4) of the stock music each play started; 0 for another stream.
  std::vector<int> MusicPlayed() {
    std::vector<int> out;
    for (const auto& play : fake.StreamPlays()) {
      int n = 0;
      // The matching stock index, or 0 when the stream is none of the four, such as a custom
      // stream or rotaryturn.
      for (int i = 0; i < 4; ++i)
        if (play.stream == resources->GetStream(kStreams[i])) n = i + 1;
      out.push_back(n);
    }
    return out;
  }

  // Read when the fixture is built, before SetUp changes folder.
  const std::string previousFolder = std::filesystem::current_path().string();
  TempFolder folder{"sound-manager"};
  FakeEngine& fake = FakeEngine::Get();
  std::unique_ptr<ResourceManager> resources;
};

TEST_F(SoundManagerTest, InitNeedsEveryHandleAndEveryVoice) {
  EXPECT_NE(Loaded(), nullptr);
  // Init fails when any one named sound is left out; Destroy comes first so each load starts
  // afresh.
  for (const char* missing : {"bgm_normal3", "effect_wave_2", "rotaryturn", "effect_fish17_3_2"}) {
    SoundManager::Destroy();
    EXPECT_EQ(Loaded(missing), nullptr) << missing;
  }
}

TEST_F(SoundManagerTest, MusicPlaysInTurnAndLoops) {
  SoundManager* sound = Loaded();
  ASSERT_NE(sound, nullptr);
  for (int i = 0; i < 5; ++i) sound->PlayNextMusic();
  // The fifth play wraps round to the first stream.
  EXPECT_EQ(MusicPlayed(), (std::vector<int>{1, 2, 3, 4, 1}));
  for (const auto& play : fake.StreamPlays()) {
    EXPECT_TRUE(play.loop);
    EXPECT_EQ(play.volume, 100);
  }
  sound->StopAll();
  EXPECT_EQ(fake.ChannelStopAllCount(), 1);
}

TEST_F(SoundManagerTest, CustomSlotReplacesItsStreamAndPlaysNext) {
  WriteCount("3");
  // The engine's file lookup ignores case and turns backslashes into slashes, so this name is
  // found.
  fake.AddFile("Raviv\\sounds\\bgm\\bgm3.packet", std::string("OggS"));
  SoundManager* sound = Loaded();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->GetCustomCount(), 3);
  EXPECT_TRUE(fake.StreamLoads().size() == 5u);  // the count alone was read at Init
  ASSERT_TRUE(sound->LoadCustomMusic(false));
  const HSTREAM custom = fake.StreamLoads().back().handle;
  EXPECT_EQ(fake.StreamLoads().back().name, "Raviv\\sounds\\bgm\\bgm3.packet");
  sound->PlayNextMusic();
  sound->PlayNextMusic();
  // The first play after the load is slot 3 with the custom stream, and the next is stock slot 4.
  EXPECT_EQ(fake.StreamPlays()[0].stream, custom);
  EXPECT_EQ(MusicPlayed()[1], 4);

  // Loading the slot again frees the earlier custom stream, never a stock one.
  ASSERT_TRUE(sound->LoadCustomMusic(false));
  EXPECT_EQ(fake.StreamFrees(), (std::vector<HSTREAM>{custom}));
}

TEST_F(SoundManagerTest, CountsOutsideTheSlotsLoadNothing) {
  SoundManager* sound = Loaded();
  ASSERT_NE(sound, nullptr);
  const size_t loads = fake.StreamLoads().size();
  // Counts 0, 5 and -1 fall outside slots 1 to 4: LoadCustomMusic still succeeds and loads no
  // stream.
  for (const char* count : {"0", "5", "-1"}) {
    WriteCount(count);
    EXPECT_TRUE(sound->LoadCustomMusic(false)) << count;
  }
  std::filesystem::remove("Raviv/sounds/bgm/config.ini");
  // Without config.ini the count reads as 0.
  EXPECT_TRUE(sound->LoadCustomMusic(false));
  EXPECT_EQ(sound->GetCustomCount(), 0);
  EXPECT_EQ(fake.StreamLoads().size(), loads);
}

TEST_F(SoundManagerTest, AMissingCustomFileLeavesTheSlotSilent) {
  SoundManager* sound = Loaded();
  ASSERT_NE(sound, nullptr);
  WriteCount("2");
  // No bgm2.packet exists, so the load fails and slot 2 keeps no stream: plays go 1, silence, 3.
  EXPECT_FALSE(sound->LoadCustomMusic(false));
  sound->PlayNextMusic();  // slot 1
  sound->PlayNextMusic();  // slot 2: nothing
  sound->PlayNextMusic();  // slot 3
  EXPECT_EQ(MusicPlayed(), (std::vector<int>{1, 3}));
}

TEST_F(SoundManagerTest, EffectsByIdOnly) {
  SoundManager* sound = Loaded();
  ASSERT_NE(sound, nullptr);
  // Ids -1 and 8 lie outside 0 to 7 and play nothing; 0 and 7 play the first and last effect.
  for (int id : {-1, 0, 7, 8}) sound->PlayEffect(id);
  EXPECT_EQ(fake.EffectPlays(), (std::vector<HEFFECT>{resources->GetEffect("effect_cannon_switch"),
                                                        resources->GetEffect("effect_wave_2")}));
  // The wheel sound is a single stream, played once and not looped.
  sound->PlayWheelSound();
  ASSERT_EQ(fake.StreamPlays().size(), 1u);
  EXPECT_FALSE(fake.StreamPlays()[0].loop);
}

TEST_F(SoundManagerTest, KillVoicesOfKindsNineToSixteen) {
  SoundManager* sound = Loaded();
  ASSERT_NE(sound, nullptr);
  // Kinds 8 and 17 lie outside 9 to 16 and play no voice.
  sound->PlayFishVoice(8);
  sound->PlayFishVoice(17);
  EXPECT_TRUE(fake.EffectPlays().empty());
  // Kind n uses the voices of fish n + 1, one of them at a time; ten plays of kind 9 must each be
  // one of the two effect_fish10 voices.
  for (int i = 0; i < 10; ++i) sound->PlayFishVoice(9);
  for (HEFFECT played : fake.EffectPlays())
    EXPECT_TRUE(played == resources->GetEffect("effect_fish10_1") || played == resources->GetEffect("effect_fish10_2"));
  // Clears the recordings; the sounds already loaded keep their handles.
  fake.Reset();
  sound->PlayFishVoice(16);
  ASSERT_EQ(fake.EffectPlays().size(), 1u);
  bool known = false;
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 2; ++b)
      known |= fake.EffectPlays()[0] ==
               resources->GetEffect(("effect_fish17_" + std::to_string(a) + "_" + std::to_string(b)).c_str());
  EXPECT_TRUE(known);
}

}  // namespace
