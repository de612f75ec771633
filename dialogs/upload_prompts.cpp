#include "dialogs/upload_prompts.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/win/runtime.h"
#include "platform/win/winapi.h"

extern char** environ;

namespace {

// The chooser's words are UTF-8 whatever the program's own narrow strings are.
const char kTitle[] = u8"选择要上传的mp3文件";
const char kFilter[] = u8"--file-filter=支持格式(*.mp3) | *.mp3 *.MP3";
// A path longer than this is no answer of a file chooser.
constexpr size_t kMaxAnswer = 64 * 1024;

// Runs argv[0] with its output on a pipe; its whole output when it ends with code 0, else empty.
std::string OutputOf(const std::vector<const char*>& argv) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv.data()),
                                   environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  if (spawned == 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) != 0) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      if (out.size() < kMaxAnswer) out.append(buffer, static_cast<size_t>(n));
    }
  }
  close(fds[0]);
  if (spawned != 0) return {};
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.size() >= kMaxAnswer) return {};
  return out;
}

}  // namespace

std::string DesktopUploadPrompts::ChooseMp3() {
  const std::string title = std::string("--title=") + kTitle;
  const std::vector<const char*> argv = {program_.c_str(), "--file-selection", title.c_str(), kFilter, nullptr};
  std::string path = OutputOf(argv);
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  // One absolute path without line breaks, else nothing.
  if (path.empty() || path[0] != '/' || path.find('\n') != std::string::npos) return {};
  return winport::ToWindowsPath(path);
}

void DesktopUploadPrompts::Tell(const char* text) { MessageBoxA(nullptr, text, "raviv", MB_OK); }
