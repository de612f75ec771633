// The real engine's sound over SDL_mixer with the dummy audio driver: effects and several streams at
// once, the volume states, stored-form music, playing silent without an audio device, and the memory a
// decoded sound keeps.

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/engine/packet_scramble.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/wav_bytes.h"

namespace {

// A mono 16-bit WAV file of a tone, seconds long.
std::vector<uint8_t> WavBytes(double seconds) {
  const uint32_t rate = 22050;
  const uint32_t samples = static_cast<uint32_t>(rate * seconds);
  std::vector<uint8_t> data;
  for (uint32_t i = 0; i < samples; ++i) {
    AppendLe16(&data, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.05))));
  }
  return WavFile({1, 1, rate, 16}, samples * 2, data);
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
    WriteFile("short.wav", std::vector<uint8_t>(5, 0x5A));  // shorter than any sound file's header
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
  const char* bad[] = {"noise.wav", "short.wav", "missing.wav", "bgm1.packet"};  // the last: state 8 is off
  for (const char* name : bad) {
    EXPECT_EQ(hge_->Effect_Load(name), 0u) << name;
    EXPECT_EQ(hge_->Stream_Load(name), 0u) << name;
    EXPECT_EQ(hge_->Music_Load(name), 0u) << name;
  }
  EXPECT_EQ(LogLinesContaining("Effect_Load"), 4);
  EXPECT_EQ(LogLinesContaining("Stream_Load"), 4);
  const HMUSIC music = hge_->Music_Load("tone.wav");
  EXPECT_NE(music, 0u);
  hge_->Music_SetAmplification(music, 80);
  hge_->Music_Free(music);
}

// Turning 22 kHz mono into the mixer's 44.1 kHz stereo makes four times the bytes, and the conversion
// works in a block four times larger still. Once the sound is decoded, whichever thread decoded it, only
// the sound itself stays resident: the engine keeps freed heap memory, and a decode worker's heap is used
// by nothing else.
TEST_F(EngineSoundTest, ADecodedSoundLeavesOnlyItselfResident) {
  constexpr int kSeconds = 30;
  WriteFile("long.wav", WavBytes(kSeconds));
  StartEngine();
  // Loading reads the file into the heap, as any loader does; that memory is counted before.
  hge_->Resource_Free(hge_->Resource_Load("long.wav"));
  const long before = ResidentKiB(getpid());
  const HSTREAM stream = hge_->Stream_Load("long.wav");
  ASSERT_NE(stream, 0u);
  ASSERT_NE(hge_->Stream_Play(stream, false, 100), 0u) << "playing waits for the decoding";
  const long grownKiB = ResidentKiB(getpid()) - before;
  const long soundKiB = kSeconds * 44100 * 2 * 2 / 1024;
  ASSERT_GT(before, 0);
  EXPECT_LT(grownKiB, soundKiB * 3 / 2) << "a sound of " << soundKiB << " KiB";
  hge_->Stream_Free(stream);
}

// Initiates the engine with SDL_AUDIODRIVER naming that driver for the time of the call.
class AudioDriverSoundTest : public EngineSoundTest {
 protected:
  bool InitiateWithDriver(const char* driver, bool useSound) {
    const ScopedEnv audio("SDL_AUDIODRIVER", driver);
    StartEngine(false);
    hge_->System_SetState(HGE_USESOUND, useSound);
    return hge_->System_Initiate();
  }
};

TEST_F(AudioDriverSoundTest, SoundSwitchedOffLoadsNothing) {
  ASSERT_TRUE(InitiateWithDriver("dummy", false));
  EXPECT_EQ(hge_->Effect_Load("tone.wav"), 0u);
  EXPECT_EQ(hge_->Stream_Load("tone.wav"), 0u);
  EXPECT_EQ(hge_->Music_Load("tone.wav"), 0u);
  EXPECT_EQ(hge_->Stream_Play(1, true, 100), 0u);
  hge_->Channel_StopAll();
  hge_->System_Shutdown();
}

// A machine without a sound device plays silent: sounds load, play, follow the volumes, end and are freed
// as with a device, and the log says once why nothing is heard.
TEST_F(AudioDriverSoundTest, WithoutAnAudioDeviceSoundsLoadAndPlaySilent) {
  WriteFile("blip.wav", WavBytes(0.05));
  ASSERT_TRUE(InitiateWithDriver("no-such-driver", true));
  EXPECT_EQ(LogLinesContaining("sound is off"), 1) << LogText();
  EXPECT_EQ(LogLinesContaining("no-such-driver"), 1) << LogText();

  const HEFFECT effect = hge_->Effect_Load("tone.wav");
  const HSTREAM stream = hge_->Stream_Load("tone.wav");
  const HMUSIC music = hge_->Music_Load("tone.wav");
  const HEFFECT blip = hge_->Effect_Load("blip.wav");
  ASSERT_NE(effect, 0u);
  ASSERT_NE(stream, 0u);
  ASSERT_NE(music, 0u);
  ASSERT_NE(blip, 0u);

  hge_->System_SetState(HGE_FXVOLUME, 40);
  const HCHANNEL fx = hge_->Effect_Play(effect);
  const HCHANNEL st = hge_->Stream_Play(stream, true, 50);
  ASSERT_NE(fx, 0u);
  ASSERT_NE(st, 0u);
  EXPECT_EQ(Engine_GetChannelVolume(fx), 40);
  hge_->System_SetState(HGE_STREAMVOLUME, 60);
  EXPECT_EQ(Engine_GetChannelVolume(st), 30) << "a playing stream follows the stream volume";

  // The silent device takes the sound at its own pace, so a short sound ends by itself.
  const HCHANNEL blipChannel = hge_->Effect_Play(blip);
  ASSERT_NE(blipChannel, 0u);
  for (int i = 0; i < 500 && Engine_GetChannelVolume(blipChannel) != -1; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(Engine_GetChannelVolume(blipChannel), -1) << "a short sound ends";
  EXPECT_EQ(Engine_GetChannelVolume(st), 30) << "a looping stream plays on";

  hge_->Effect_Free(effect);
  EXPECT_EQ(Engine_GetChannelVolume(fx), -1) << "freeing a sound stops it";
  hge_->Channel_StopAll();
  EXPECT_EQ(Engine_GetChannelVolume(st), -1);
  hge_->Stream_Free(stream);
  hge_->Music_Free(music);
  hge_->Effect_Free(blip);
  hge_->System_Shutdown();
  EXPECT_EQ(LogLinesContaining("sound is off"), 1) << LogText();
}

}  // namespace
