// The music upload dialog with a recording chooser and message box, over the recording engine and the
// real file calls: the chosen path, the messages, the ".packet" file written next to the mp3, the slot
// it lands in and the slot recorded in the custom-music ini file.

#include <sys/stat.h>

#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/music_upload_dialog.h"
#include "game/room/game_files.h"
#include "game/sound/sound_manager.h"
#include "platform/engine/packet_scramble.h"
#include "platform/win/runtime.h"
#include "platform/win/text_convert.h"
#include "tests/dialogs/dialog_fixture.h"

namespace {

// Stands in for the file chooser and the message box. ChooseMp3 hands out queued answers in order
// and returns an empty path once they run out, which the dialog takes as a cancelled chooser. Tell
// keeps every message so tests can compare them in order.
class RecordingPrompts final : public UploadPrompts {
 public:
  std::string ChooseMp3() override {
    if (answers.empty()) return {};
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void Tell(const char* text) override { told.push_back(text); }

  std::deque<std::string> answers;
  std::vector<std::string> told;
};

// Builds predictable, non-uniform content: byte i is seed + 7i modulo 256. With seed 5 the file
// starts 5, 12, 19, so scrambled forms and slot copies can be compared byte for byte.
std::vector<uint8_t> Bytes(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

// Reads a file by its Linux path as raw bytes, for comparison with the scrambled form.
std::vector<uint8_t> FileBytes(const std::string& linuxPath) {
  const std::string text = ReadWholeFile(linuxPath);
  return std::vector<uint8_t>(text.begin(), text.end());
}

class MusicUploadDialogTest : public DialogFixture {
 protected:
  // The order matters. The dialog is built on the room with the recording prompts. Then the slot
  // folders and the user's music folder are made inside the test's own folder, since the base
  // SetUp moved into it. The four slot files are registered on the recording engine before
  // LoadCustomMusic, so the sound manager starts with its slots in place.
  void SetUp() override {
    DialogFixture::SetUp();
    auto recording = std::make_unique<RecordingPrompts>();
    prompts = recording.get();
    upload = std::make_unique<MusicUploadDialog>(room.get(), std::move(recording));
    {
      auto lock = GuiRoot::Lock();
      ASSERT_TRUE(upload->Init());
    }
    ASSERT_EQ(0, mkdir("Raviv", 0700));
    ASSERT_EQ(0, mkdir("Raviv/sounds", 0700));
    ASSERT_EQ(0, mkdir("Raviv/sounds/bgm", 0700));
    ASSERT_EQ(0, mkdir("my.music", 0700));
    for (int slot = 1; slot <= 4; ++slot)
      fake.AddFile("Raviv\\sounds\\bgm\\bgm" + std::to_string(slot) + ".packet", std::string("RIFF"));
    SoundManager::Instance()->LoadCustomMusic(true);
  }
  // The dialog is released before the sound-manager singleton, and both go before the base
  // teardown leaves the test folder.
  void TearDown() override {
    upload.reset();
    SoundManager::Destroy();
    DialogFixture::TearDown();
  }

  // A file below the test's folder, named as the chooser names it (Windows style).
  std::string Mp3(const std::string& relative, const std::vector<uint8_t>& bytes) {
    // The file is written relative to the current folder, which is the test's folder. The returned
    // name is the Windows form of its absolute path, as a chooser would give it.
    std::ofstream(relative, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
    return winport::ToWindowsPath(folder.Path() + "/" + relative);
  }
  // Queues the answer, then presses Browse, so the dialog asks the prompts exactly once and gets
  // this path.
  void Choose(const std::string& path) {
    prompts->answers.push_back(path);
    upload->action(Click(upload->BrowseButton()));
  }
  void Ok() { upload->action(Click(upload->OkButton())); }
  // Returns the slot the upload recorded as count under [Config] in the custom-music ini, or -1
  // when the key or the file is absent.
  static int RecordedSlot() {
    return static_cast<int>(GetPrivateProfileIntA("Config", "count", -1,
                                                  GameFolderFile("Raviv\\sounds\\bgm\\config.ini").c_str()));
  }
  // Produces the stored form of the given bytes with the same scramble the dialog is expected to
  // apply.
  static std::vector<uint8_t> Scrambled(std::vector<uint8_t> bytes) {
    PacketScramble(bytes.data(), bytes.size());
    return bytes;
  }

  RecordingPrompts* prompts = nullptr;
  std::unique_ptr<MusicUploadDialog> upload;
};

// Showing the dialog again empties the chosen path and restores the label's first caption, so a
// new opening never reuses an earlier choice.
TEST_F(MusicUploadDialogTest, BrowseShowsTheChosenPathAndShowingForgetsIt) {
  upload->Show(true);
  EXPECT_TRUE(upload->IsVisible());
  EXPECT_EQ(HideMouse(), 0);
  const std::string hint = upload->PathLabel()->getCaption();
  Choose("\\home\\player\\song.mp3");
  EXPECT_TRUE(upload->IsVisible()) << "the dialog stays open";
  EXPECT_EQ(upload->PathLabel()->getCaption(), "/home/player/song.mp3");
  upload->action(Click(upload->CancelButton()));
  EXPECT_FALSE(upload->IsVisible());
  EXPECT_EQ(HideMouse(), 1);
  upload->Show(true);
  EXPECT_EQ(upload->ChosenPath(), "");
  EXPECT_EQ(upload->PathLabel()->getCaption(), hint);
}

// The label shows the file as the player chose it, in the code page; the dialog works on the program's
// name of it.
TEST_F(MusicUploadDialogTest, TheLabelShowsTheChosenFileAsThePlayerChoseIt) {
  upload->Show(true);
  Choose("\\home\\user\\Music\\song.mp3");
  // The label shows the path with forward slashes, while ChosenPath keeps the backslash form the
  // upload reads from.
  EXPECT_EQ(upload->PathLabel()->getCaption(), "/home/user/Music/song.mp3");
  EXPECT_EQ(upload->ChosenPath(), "\\home\\user\\Music\\song.mp3");
  Choose(u8"\\home\\玩家\\歌.mp3");
  // A non-ASCII name is shown in the ANSI code page, converted from its UTF-8 form.
  EXPECT_EQ(upload->PathLabel()->getCaption(), winport::AnsiFromUtf8(u8"/home/玩家/歌.mp3"));
}

// A chooser cancelled after a choice keeps it: the label and the upload both name the first file.
TEST_F(MusicUploadDialogTest, ACancelledBrowseKeepsTheFileChosenBefore) {
  const std::vector<uint8_t> plain = Bytes(100, 5);
  upload->Show(true);
  Choose(Mp3("my.music/song.mp3", plain));
  const std::string shown = upload->PathLabel()->getCaption();
  // An empty answer acts as a cancelled chooser, so the label and the chosen path stay as they
  // were.
  Choose("");
  EXPECT_EQ(upload->PathLabel()->getCaption(), shown);
  EXPECT_EQ(upload->ChosenPath(), winport::ToWindowsPath(folder.Path() + "/my.music/song.mp3"));
  Ok();
  EXPECT_EQ(prompts->told, std::vector<std::string>{"上传成功!"});
  EXPECT_EQ(FileBytes("Raviv/sounds/bgm/bgm1.packet"), Scrambled(plain));
}

// OK with nothing chosen reports a single failure message and closes without writing anything.
TEST_F(MusicUploadDialogTest, OkWithoutAFileSaysSoAndCloses) {
  upload->Show(true);
  Ok();
  EXPECT_FALSE(upload->IsVisible());
  EXPECT_EQ(prompts->told, std::vector<std::string>{"未指定上传文件,操作失败!"});
}

TEST_F(MusicUploadDialogTest, AnUploadIsWrittenNextToTheFileInstalledRecordedAndPlayed) {
  const std::vector<uint8_t> plain = Bytes(1000, 3);
  Choose(Mp3("my.music/song.mp3", plain));
  Ok();
  EXPECT_EQ(prompts->told, std::vector<std::string>{"上传成功!"});
  // The stored form is written beside the mp3, with .packet in place of .mp3, and the same bytes
  // are copied into slot 1.
  EXPECT_EQ(FileBytes("my.music/song.packet"), Scrambled(plain));
  std::vector<uint8_t> slot = FileBytes("Raviv/sounds/bgm/bgm1.packet");
  EXPECT_EQ(slot, Scrambled(plain));
  // PacketUnscramble undoes the scramble, so the slot holds the mp3 in a form the engine can
  // restore.
  PacketUnscramble(slot.data(), slot.size());
  EXPECT_EQ(slot, plain) << "the engine reads back the mp3";
  EXPECT_EQ(RecordedSlot(), 1);
  EXPECT_EQ(SoundManager::Instance()->GetCurrent(), 1) << "slot 1 played, the next one is 2";
  // Installing the slot stops all channels once and then starts a stream.
  EXPECT_EQ(fake.ChannelStopAllCount(), 1);
  ASSERT_FALSE(fake.StreamPlays().empty());
}

TEST_F(MusicUploadDialogTest, SuccessiveUploadsFillTheFourSlotsInTurn) {
  const std::string path = Mp3("my.music/song.mp3", Bytes(64, 1));
  // Slots run 1, 2, 3, 4 and then wrap, so the fifth upload goes into slot 1 again.
  for (int expected : {1, 2, 3, 4, 1}) {
    Choose(path);
    Ok();
    EXPECT_EQ(RecordedSlot(), expected);
  }
}

TEST_F(MusicUploadDialogTest, ARecordedCountOutsideTheSlotsGivesSlot1) {
  const std::string ini = GameFolderFile("Raviv\\sounds\\bgm\\config.ini");
  const std::string path = Mp3("my.music/song.mp3", Bytes(64, 1));
  // Each value forces slot 1 on the next upload. 4 is the last slot, so it wraps. -3 and 9 lie
  // outside 1..4. The manager reloads after each write, so the new count is the one read.
  for (const char* count : {"-3", "4", "9"}) {
    WritePrivateProfileStringA("Config", "count", count, ini.c_str());
    SoundManager::Instance()->LoadCustomMusic(true);
    // ConvertToPacket is called directly, bypassing the chooser and the OK button.
    ASSERT_TRUE(upload->ConvertToPacket(path)) << count;
    EXPECT_EQ(RecordedSlot(), 1) << count;
  }
}

// Describes one refused upload: a label for the failure, the file chosen, and the exact messages
// expected in order.
struct Refusal {
  const char* name;
  std::string file;        // below the test's folder
  std::vector<std::string> told;
};

TEST_F(MusicUploadDialogTest, FailuresSayWhatFailedAndNeverReportSuccess) {
  const std::vector<uint8_t> bytes = Bytes(32, 9);
  Mp3("my.music/noextension", bytes);
  Mp3("my.music/taken.mp3", bytes);
  // A folder sitting at the output name makes the .packet file impossible to create.
  ASSERT_EQ(0, mkdir("my.music/taken.packet", 0700));  // the output name is a folder
  // "noextension" has its only dot in the folder name "my.music". It must be refused as a bad
  // name, not turned into my.packet beside the folder.
  const Refusal refusals[] = {
      {"missing file", "my.music/gone.mp3", {"文件打开失败", "上传失败!"}},
      {"a dot only in a folder name", "my.music/noextension", {"文件名错误", "上传失败!"}},
      {"output cannot be created", "my.music/taken.mp3", {"上传失败!"}},
  };
  for (const Refusal& r : refusals) {
    prompts->told.clear();
    Choose(winport::ToWindowsPath(folder.Path() + "/" + r.file));
    Ok();
    EXPECT_EQ(prompts->told, r.told) << r.name;
  }
  struct stat info {};
  EXPECT_NE(0, stat("my.packet", &info)) << "nothing is written beside the folder";
  // No refusal records a slot, so the ini key stays absent.
  EXPECT_EQ(RecordedSlot(), -1);
}

TEST_F(MusicUploadDialogTest, ASlotThatCannotBeWrittenFailsTheUpload) {
  // Without the bgm folder the slot file cannot be written. The upload then fails with a single
  // message and stops no channel, so nothing plays.
  ASSERT_EQ(0, rmdir("Raviv/sounds/bgm"));
  Choose(Mp3("my.music/song.mp3", Bytes(16, 2)));
  Ok();
  EXPECT_EQ(prompts->told, std::vector<std::string>{"上传失败!"});
  EXPECT_EQ(fake.ChannelStopAllCount(), 0);
}

// The stored form's word pass covers (size / 4) mod 65536 words: a file of 65,536 words gets none, one
// word more gets its first word only; a 10-byte file gets two words and two bytes of substitution only.
TEST(PacketForm, TheWordPassCoversTheWordCountIn16Bits) {
  // Returns true when every byte from `from` onward equals the last byte. On an all-zero input,
  // that means those bytes got only the per-byte substitution and no word pass.
  auto sameAsFirst = [](const std::vector<uint8_t>& stored, size_t from) {
    for (size_t i = from; i < stored.size(); ++i)
      if (stored[i] != stored.back()) return false;
    return true;
  };
  // 262144 bytes is 65536 words, and 65536 mod 65536 is 0, so no word is keyed.
  std::vector<uint8_t> zeros(262144, 0);
  PacketScramble(zeros.data(), zeros.size());
  EXPECT_TRUE(sameAsFirst(zeros, 0)) << "substitution only";

  // 262148 bytes is 65537 words, and the count mod 65536 is 1, so only bytes 0 to 3 differ from
  // the rest.
  std::vector<uint8_t> more(262148, 0);
  PacketScramble(more.data(), more.size());
  EXPECT_TRUE(sameAsFirst(more, 4));
  EXPECT_FALSE(sameAsFirst(more, 0)) << "the first word is keyed";

  // For 10 bytes, 10 / 4 = 2 words cover bytes 0 to 7. Bytes 8 and 9 get substitution only, so
  // they match a substituted zero.
  std::vector<uint8_t> ten(10, 0);
  PacketScramble(ten.data(), ten.size());
  EXPECT_EQ(ten[8], zeros[0]);
  EXPECT_EQ(ten[9], zeros[0]);
  // At least one byte of the second word must differ from a substituted zero, which shows the word
  // pass reached bytes 4 to 7.
  EXPECT_FALSE(ten[4] == zeros[0] && ten[5] == zeros[0] && ten[6] == zeros[0] && ten[7] == zeros[0]);
}

}  // namespace

// The desktop chooser started without a shell: a stand-in for zenity answers on its output.
class DesktopChooserTest : public ::testing::Test {
 protected:
  // Writes a shell script that stands in for the desktop chooser and makes it executable. The body
  // decides what the chooser prints and how it exits.
  std::string Chooser(const std::string& body) {
    const std::string path = folder.Path() + "/chooser";
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0700);
    return path;
  }
  TempFolder folder{"chooser"};
};

TEST_F(DesktopChooserTest, TheChosenPathComesBackInTheProgramsFormAndTheArgumentsAreWhole) {
  const std::string song = u8"歌 $(x).mp3";
  const std::string args = folder.Path() + "/args";
  // The script appends each argument to args on a line of its own, then prints one path containing
  // a space, "$(x)" and non-ASCII characters. The path must come back in backslash form with those
  // bytes unchanged.
  DesktopUploadPrompts prompts(Chooser("for a in \"$@\"; do echo \"$a\" >> '" + args +
                                       "'; done\nprintf '/home/p/my songs/" + song + "\\n'"));
  EXPECT_EQ(prompts.ChooseMp3(), std::string("\\home\\p\\my songs\\") + song) << "file system bytes";
  const std::string given = ReadWholeFile(args);
  EXPECT_NE(given.find("--file-selection\n"), std::string::npos) << given;
  // The filter argument contains spaces and still arrives as a single line, so the arguments are
  // passed whole, not split.
  EXPECT_NE(given.find(u8"--file-filter=支持格式(*.mp3) | *.mp3 *.MP3\n"), std::string::npos) << given;
}

TEST_F(DesktopChooserTest, ACancelledFailedOrOddAnswerChoosesNothing) {
  // A non-zero exit, a chooser program that does not exist, a relative path and two printed paths
  // all give an empty answer, the same as a cancel.
  EXPECT_EQ(DesktopUploadPrompts(Chooser("exit 1")).ChooseMp3(), "");
  EXPECT_EQ(DesktopUploadPrompts(folder.Path() + "/missing").ChooseMp3(), "");
  EXPECT_EQ(DesktopUploadPrompts(Chooser("echo song.mp3")).ChooseMp3(), "") << "not a full path";
  EXPECT_EQ(DesktopUploadPrompts(Chooser("printf '/a.mp3\\n/b.mp3\\n'")).ChooseMp3(), "") << "two paths";
}
