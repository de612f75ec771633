#include "dialogs/upload_prompts.h"

#include <sys/wait.h>

#include "platform/win/desktop_program.h"
#include "platform/win/runtime.h"
#include "platform/win/winapi.h"

namespace {

// The chooser's words are UTF-8 whatever the program's own narrow strings are.
const char kTitle[] = u8"选择要上传的mp3文件";
const char kFilter[] = u8"--file-filter=支持格式(*.mp3) | *.mp3 *.MP3";
// A path longer than this is no answer of a file chooser.
constexpr size_t kMaxAnswer = 64 * 1024;

// The chooser's answer when it ended with code 0, else empty.
std::string AnswerOf(const std::string& program, const std::string& title) {
  const std::string path = program.find('/') == std::string::npos ? winport::FindOnPath(program) : program;
  winport::ProgramRun run;
  if (path.empty() || !winport::RunDesktopProgram({path, "--file-selection", title, kFilter}, kMaxAnswer, &run)) {
    return {};
  }
  if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0 || run.output.size() >= kMaxAnswer) return {};
  return run.output;
}

}  // namespace

std::string DesktopUploadPrompts::ChooseMp3() {
  std::string path = AnswerOf(program_, std::string("--title=") + kTitle);
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  // One absolute path without line breaks, else nothing.
  if (path.empty() || path[0] != '/' || path.find('\n') != std::string::npos) return {};
  return winport::ToWindowsPath(path);
}

void DesktopUploadPrompts::Tell(const char* text) { MessageBoxA(nullptr, text, "raviv", MB_OK); }
