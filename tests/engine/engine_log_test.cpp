// The log under a file-size limit: a line that cannot be written is left out and counted, the log keeps
// whole lines only, and the program goes on. The log is UTF-8 text: the game's texts and file names
// (code page 936) are converted, a library's words are written as they are, and the error message the game
// shows in its message box stays in the game's code page.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine_log.h"
#include "platform/engine/png_writer.h"
#include "platform/engine/reefcore.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/case_name.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/utf8_text.h"

using ::testing::HasSubstr;

namespace {

constexpr int kLines = 10;
constexpr rlim_t kSizeLimit = 35;  // three lines of eleven bytes and part of the fourth

// In the child: the engine's start, then the limit, then the lines; exits with the number left out.
[[noreturn]] void WriteUnderTheLimit(const std::string& folder) {
  if (::chdir(folder.c_str()) != 0) ::_exit(100);
  HGE* engine = hgeCreate(HGE_VERSION);
  if (!engine) ::_exit(101);
  const rlimit limit{kSizeLimit, kSizeLimit};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(102);
  EngineLog log;
  log.SetFile("limited.log");
  for (int i = 0; i < kLines; ++i) log.Write("log line " + std::to_string(i));
  ::_exit(static_cast<int>(log.DroppedLines()));
}

TEST(EngineLog, ALineBeyondTheFileSizeLimitIsLeftOutNotFatal) {
  char folder[] = "/tmp/engine-log-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) WriteUnderTheLimit(folder);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), kLines - 3) << "every line that did not fit is counted once";
  EXPECT_EQ(ReadWholeFile(std::string(folder) + "/limited.log"), "log line 0\nlog line 1\nlog line 2\n");
  ::unlink((std::string(folder) + "/limited.log").c_str());
  ::rmdir(folder);
}

// Words that come from outside as they are (a file name from the environment, a library's message) may
// hold bytes that are not UTF-8: the line is kept, those bytes replaced.
TEST(EngineLog, AByteThatIsNotUtf8IsWrittenAsAReplacementCharacter) {
  ScopedWorkFolder folder;
  ASSERT_FALSE(folder.path().empty());
  EngineLog log;
  log.SetFile("engine.log");
  log.Write(u8"Frame captured to 图\xFF\xE5\x9B.png");
  EXPECT_EQ(ReadWholeFile("engine.log"), u8"Frame captured to 图\uFFFD\uFFFD\uFFFD.png\n");
}

// Each case: what the game does through the engine, the line the log then holds (UTF-8) and the error
// message the game is given (code page 936, as its message box takes it), or null where it is not asked.
struct LoggedText {
  const char* name;
  std::function<void(HGE*)> act;
  const char* logged;
  const char* error;
};

void PrintTo(const LoggedText& c, std::ostream* os) { *os << c.name; }

void WriteText(const char* name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

// A picture too large for the atlas keeps no pixels until it is first drawn or locked; its file is gone
// by then.
void LockAPictureWhoseFileIsGone(HGE* engine) {
  const std::vector<uint32_t> pixels(200 * 200, 0xFF336699);
  ASSERT_TRUE(WritePngFile("大图.png", pixels.data(), 200, 200));
  const HTEXTURE tex = engine->Texture_Load("大图.png");
  ASSERT_NE(tex, 0u);
  std::remove("大图.png");
  EXPECT_EQ(engine->Texture_Lock(tex, true), nullptr);
  engine->Texture_Free(tex);
}

class EngineLogText : public EngineTest, public ::testing::WithParamInterface<LoggedText> {};

TEST_P(EngineLogText, IsUtf8AndTheErrorMessageInTheGameCodePage) {
  const LoggedText& c = GetParam();
  StartEngine();
  c.act(hge_);
  const std::string log = LogText();
  EXPECT_THAT(log, HasSubstr(c.logged));
  EXPECT_TRUE(IsUtf8Text(log));
  if (c.error) {
    EXPECT_THAT(hge_->System_GetErrorMessage(), HasSubstr(c.error));
  }
}

// Narrow literals are code page 936 bytes, u8 literals UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineLogText,
    ::testing::Values(
        LoggedText{"GameText", [](HGE* e) { e->System_Log("%s", "资源加载失败"); }, u8"资源加载失败", nullptr},
        LoggedText{"GameFormat", [](HGE* e) { e->System_Log("黑(GameID):%u", 7u); }, u8"黑(GameID):7\n", nullptr},
        LoggedText{"MissingPicture", [](HGE* e) { e->Texture_Load("图片\\丢失.png"); },
                   u8"Texture_Load: 图片\\丢失.png cannot be read\n", "Texture_Load: 图片\\丢失.png cannot be read"},
        LoggedText{"UnreadablePicture",
                   [](HGE* e) {
                     WriteText("文字.png", "hello");
                     e->Texture_Load("文字.png");
                   },
                   u8"Texture_Load: 文字.png is not an image that can be read (",
                   "Texture_Load: 文字.png is not an image that can be read ("},
        LoggedText{"MissingSound", [](HGE* e) { e->Effect_Load("音效\\爆炸.wav"); },
                   u8"Effect_Load: 音效\\爆炸.wav cannot be read\n", "Effect_Load: 音效\\爆炸.wav cannot be read"},
        LoggedText{"UnplayableSound",
                   [](HGE* e) {
                     WriteText("声音.wav", "this is not a sound");
                     e->Stream_Load("声音.wav");
                   },
                   u8"Stream_Load: 声音.wav is not a sound that can be played (",
                   "Stream_Load: 声音.wav is not a sound that can be played ("},
        LoggedText{"MissingResource", [](HGE* e) { e->Resource_Load("资源\\内容.packet"); },
                   u8"Resource_Load: 资源\\内容.packet cannot be read\n", "Resource_Load: 资源\\内容.packet cannot be read"},
        LoggedText{"PictureLostLater", LockAPictureWhoseFileIsGone,
                   u8"Texture: 大图.png cannot be decoded; the texture is lost\n", nullptr},
        LoggedText{"DamagedName", [](HGE* e) { e->Texture_Load("\xFF\xFE.png"); },
                   u8"Texture_Load: \uFFFD\uFFFD.png cannot be read\n", "Texture_Load: \xFF\xFE.png cannot be read"},
        LoggedText{"NameEndingInHalfACharacter", [](HGE* e) { e->Texture_Load("坏\xB5"); },
                   u8"Texture_Load: 坏\uFFFD cannot be read\n", "Texture_Load: 坏\xB5 cannot be read"}),
    RowName());

using EngineErrorText = EngineTest;

// SDL's words hold the driver name as the environment gave it (UTF-8).
TEST_F(EngineErrorText, ALibraryMessageIsLoggedAsItIsAndGivenInTheGameCodePage) {
  bool initiated;
  {
    const ScopedEnv driver("SDL_VIDEODRIVER", u8"无此驱动");
    StartEngine(false);
    initiated = hge_->System_Initiate();
  }
  ASSERT_FALSE(initiated);
  const std::string log = LogText();
  EXPECT_THAT(log, HasSubstr(u8"无此驱动"));
  EXPECT_TRUE(IsUtf8Text(log));
  EXPECT_THAT(hge_->System_GetErrorMessage(), HasSubstr("无此驱动"));
}

}  // namespace
