// A converted mp3 played by the real engine: the upload writes the ".packet" form into the first slot and
// the engine, reading ".packet" files, loads and plays it as the sound manager does.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/music_upload_dialog.h"
#include "game/sound/sound_manager.h"
#include "platform/win/runtime.h"
#include "tests/kit_gui/headless_screen.h"
#include "tests/support/child_process.h"

namespace {

class SilentPrompts final : public UploadPrompts {
 public:
  std::string ChooseMp3() override { return {}; }
  void Tell(const char* text) override { told.push_back(text); }
  std::vector<std::string> told;
};

// Fifty frames of MPEG-1 layer III, 128 kbit/s, 44.1 kHz, mono, whose empty side information decodes
// to silence: 417 bytes each.
std::vector<uint8_t> SilentMp3() {
  std::vector<uint8_t> frame(417, 0);
  frame[0] = 0xFF;
  frame[1] = 0xFB;
  frame[2] = 0x90;
  frame[3] = 0xC0;
  std::vector<uint8_t> mp3;
  for (int i = 0; i < 50; ++i) mp3.insert(mp3.end(), frame.begin(), frame.end());
  return mp3;
}

TEST(MusicUploadEngineTest, TheConvertedMp3LoadsAndPlaysFromItsSlot) {
  const std::string previous = std::filesystem::current_path().string();
  TempFolder folder("upload-engine");
  ASSERT_EQ(0, chdir(folder.Path().c_str()));
  std::filesystem::create_directories("Raviv/sounds/bgm");
  const std::vector<uint8_t> mp3 = SilentMp3();
  std::ofstream("song.mp3", std::ios::binary).write(reinterpret_cast<const char*>(mp3.data()),
                                                     static_cast<std::streamsize>(mp3.size()));
  {
    HeadlessScreen screen(64, 64, "upload");  // the engine reads ".packet" files
    std::string error;
    ASSERT_TRUE(screen.Start(&error)) << error;
    HGE* engine = screen.Engine();
    ASSERT_EQ(engine->Stream_Load("song.packet"), 0u) << "nothing converted yet";
    std::ofstream("noise.packet", std::ios::binary) << std::string(20000, 'x');
    ASSERT_EQ(engine->Stream_Load("noise.packet"), 0u) << "the engine takes no noise for music";

    auto prompts = std::make_unique<SilentPrompts>();
    SilentPrompts* told = prompts.get();
    MusicUploadDialog upload(nullptr, std::move(prompts));
    ASSERT_TRUE(upload.ConvertToPacket(winport::ToWindowsPath(folder.Path() + "/song.mp3")));
    EXPECT_TRUE(told->told.empty());

    SoundManager* sound = SoundManager::Instance();
    ASSERT_TRUE(sound->LoadCustomMusic(false)) << "the engine decodes the slot";
    EXPECT_EQ(sound->GetCustomCount(), 1);
    const HSTREAM stream = engine->Stream_Load("Raviv\\sounds\\bgm\\bgm1.packet");
    ASSERT_NE(stream, 0u);
    EXPECT_NE(engine->Stream_Play(stream, false), 0u);
    engine->Channel_StopAll();
    engine->Stream_Free(stream);
    SoundManager::Destroy();
  }
  ASSERT_EQ(0, chdir(previous.c_str()));
}

}  // namespace
