// The real engine's sound over SDL_mixer with the dummy audio driver: effects and several streams at
// once, the volume states, stored-form music, and running silent.

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/engine/packet_scramble.h"
#include "tests/engine/engine_test_support.h"

namespace {

// A mono 16-bit WAV file of a tone, seconds long.
std::vector<uint8_t> WavBytes(double seconds) {
  const uint32_t rate = 22050;
  const uint32_t samples = static_cast<uint32_t>(rate * seconds);
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  u32(36 + samples * 2);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  u32(samples * 2);
  for (uint32_t i = 0; i < samples; ++i)
    u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.05))));
  return out;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class EngineSoundTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    WriteFile("tone.wav", WavBytes(2.0));
    std::vector<uint8_t> stored = WavBytes(2.0);
    PacketScramble(stored.data(), stored.size());
    WriteFile("bgm1.packet", stored);
    WriteFile("noise.wav", std::vector<uint8_t>(500, 0x5A));
  }
};

TEST_F(EngineSoundTest, MusicAndTheWheelStreamPlayTogether) {
  StartEngine();
  hge_->System_SetState(HGE_PACKETFILES, true);
  const HSTREAM music = hge_->Stream_Load("bgm1.packet");
  const HSTREAM wheel = hge_->Stream_Load("tone.wav");
  ASSERT_NE(music, 0u);
  ASSERT_NE(wheel, 0u);
  const HCHANNEL a = hge_->Stream_Play(music, true, 100);
  const HCHANNEL b = hge_->Stream_Play(wheel, false, 100);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(Engine_GetChannelVolume(a), 100);
  EXPECT_EQ(Engine_GetChannelVolume(b), 100);
  hge_->Channel_StopAll();
  EXPECT_EQ(Engine_GetChannelVolume(a), -1);
  EXPECT_EQ(Engine_GetChannelVolume(b), -1);
}

TEST_F(EngineSoundTest, VolumeStatesScaleWhatPlaysAndWhatStarts) {
  StartEngine();
  const HEFFECT effect = hge_->Effect_Load("tone.wav");
  const HSTREAM stream = hge_->Stream_Load("tone.wav");
  ASSERT_NE(effect, 0u);
  ASSERT_NE(stream, 0u);
  hge_->System_SetState(HGE_FXVOLUME, 30);
  hge_->System_SetState(HGE_STREAMVOLUME, 80);
  const HCHANNEL fx = hge_->Effect_Play(effect);
  const HCHANNEL st = hge_->Stream_Play(stream, true, 50);
  EXPECT_EQ(Engine_GetChannelVolume(fx), 30);
  EXPECT_EQ(Engine_GetChannelVolume(st), 40);

  hge_->System_SetState(HGE_STREAMVOLUME, 50);
  EXPECT_EQ(Engine_GetChannelVolume(st), 25) << "a playing stream follows the stream volume";
  EXPECT_EQ(Engine_GetChannelVolume(fx), 30) << "effects do not";
  hge_->System_SetState(HGE_FXVOLUME, 250);
  EXPECT_EQ(hge_->System_GetState(HGE_FXVOLUME), 100);
  EXPECT_EQ(Engine_GetChannelVolume(fx), 100);
  hge_->System_SetState(HGE_MUSVOLUME, 60);
  EXPECT_EQ(hge_->System_GetState(HGE_MUSVOLUME), 60);

  hge_->Effect_Free(effect);
  EXPECT_EQ(Engine_GetChannelVolume(fx), -1) << "freeing a sound stops it";
  EXPECT_EQ(hge_->Effect_Play(effect), 0u) << "a freed handle plays nothing";
}

TEST_F(EngineSoundTest, HandleZeroAndBadSoundsAreHarmless) {
  StartEngine();
  EXPECT_EQ(hge_->Effect_Play(0), 0u);
  EXPECT_EQ(hge_->Stream_Play(0, true, 100), 0u);
  hge_->Effect_Free(0);
  hge_->Stream_Free(0);
  hge_->Music_Free(0);
  hge_->Music_SetAmplification(0, 50);
  const char* bad[] = {"noise.wav", "missing.wav", "bgm1.packet"};  // the last: state 8 is off
  for (const char* name : bad) {
    EXPECT_EQ(hge_->Effect_Load(name), 0u) << name;
    EXPECT_EQ(hge_->Stream_Load(name), 0u) << name;
    EXPECT_EQ(hge_->Music_Load(name), 0u) << name;
  }
  EXPECT_EQ(LogLinesContaining("Effect_Load"), 3);
  EXPECT_EQ(LogLinesContaining("Stream_Load"), 3);
  const HMUSIC music = hge_->Music_Load("tone.wav");
  EXPECT_NE(music, 0u);
  hge_->Music_SetAmplification(music, 80);
  hge_->Music_Free(music);
}

TEST_F(EngineSoundTest, WithoutSoundTheEngineRunsSilent) {
  struct Case {
    const char* name;
    bool useSound;
    const char* audioDriver;
  };
  const Case cases[] = {{"sound switched off", false, "dummy"}, {"no audio device", true, "no-such-driver"}};
  for (const Case& c : cases) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", c.audioDriver, 1);
    StartEngine(false);
    hge_->System_SetState(HGE_USESOUND, c.useSound);
    const bool initiated = hge_->System_Initiate();
    if (saved.empty()) {
      unsetenv("SDL_AUDIODRIVER");
    } else {
      setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    }
    ASSERT_TRUE(initiated) << c.name;
    EXPECT_EQ(hge_->Effect_Load("tone.wav"), 0u) << c.name;
    EXPECT_EQ(hge_->Stream_Load("tone.wav"), 0u) << c.name;
    EXPECT_EQ(hge_->Stream_Play(1, true, 100), 0u) << c.name;
    hge_->Channel_StopAll();
    hge_->System_Shutdown();
  }
}

}  // namespace
