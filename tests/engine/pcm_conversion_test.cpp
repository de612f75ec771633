// A plain PCM WAV file converted apart from the mixer comes out as the mixer's own loading of the file
// makes it, byte for byte, in each format the decode workers take, and frees as a loaded sound does.

#include "platform/engine/pcm_conversion.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/wav_bytes.h"

namespace {

// A tone in every channel, a little apart from channel to channel, frames long.
std::vector<uint8_t> ToneWav(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames) {
  std::vector<uint8_t> data;
  for (uint32_t i = 0; i < frames; ++i) {
    for (uint16_t c = 0; c < channels; ++c) {
      const double wave = std::sin(i * (0.05 + 0.01 * c));
      if (bits == 8) {
        data.push_back(static_cast<uint8_t>(128 + std::lround(100 * wave)));
      } else {
        AppendLe16(&data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(12000 * wave))));
      }
    }
  }
  return WavFile({1, channels, rate, bits}, static_cast<uint32_t>(data.size()), data);
}

struct ToneCase {
  const char* name;
  uint16_t channels;
  uint32_t rate;
  uint16_t bits;
};

class PcmConversionTest : public ::testing::TestWithParam<ToneCase> {
 protected:
  // The mixer as the engine opens it, on the silent driver.
  static void SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
  }
  static void TearDownTestSuite() {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
};

TEST_P(PcmConversionTest, GivesTheBytesOfTheMixersOwnLoading) {
  const ToneCase& tone = GetParam();
  const std::vector<uint8_t> file = ToneWav(tone.channels, tone.rate, tone.bits, 20000);
  PlainPcm pcm;
  ASSERT_TRUE(IsPlainPcmWav(file.data(), file.size(), &pcm));
  MixerFormat format;
  ASSERT_NE(Mix_QuerySpec(&format.rate, &format.format, &format.channels), 0);

  Mix_Chunk* loaded = Mix_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
  ASSERT_NE(loaded, nullptr) << Mix_GetError();
  std::string error;
  Mix_Chunk* converted = PcmConversion(pcm, format).Convert(&error);
  ASSERT_NE(converted, nullptr) << error;
  ASSERT_EQ(converted->alen, loaded->alen);
  EXPECT_EQ(std::memcmp(converted->abuf, loaded->abuf, loaded->alen), 0);
  EXPECT_EQ(converted->volume, loaded->volume);
  Mix_FreeChunk(converted);
  Mix_FreeChunk(loaded);
}

INSTANTIATE_TEST_SUITE_P(Formats, PcmConversionTest,
                         ::testing::Values(ToneCase{"Mono16At22050", 1, 22050, 16},
                                           ToneCase{"Stereo16At44100", 2, 44100, 16},
                                           ToneCase{"Mono8At11025", 1, 11025, 8},
                                           ToneCase{"Stereo8At48000", 2, 48000, 8}),
                         RowName());

TEST(PcmConversion, AFormatSdlCannotConvertGivesWhy) {
  const std::vector<uint8_t> file = ToneWav(1, 22050, 16, 100);
  PlainPcm pcm;
  ASSERT_TRUE(IsPlainPcmWav(file.data(), file.size(), &pcm));
  std::string error;
  EXPECT_EQ(PcmConversion(pcm, MixerFormat{44100, AUDIO_S16SYS, 0}).Convert(&error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
