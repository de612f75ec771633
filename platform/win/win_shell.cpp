#include "platform/win/win_shell.h"

#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/desktop_dialog.h"
#include "platform/win/desktop_program.h"
#include "platform/win/runtime.h"

namespace {

struct Button {
  int id;
  const char* label;  // UTF-8
};

// The buttons of a box type, the affirmative first, and the one that declines what the box asks.
struct BoxButtons {
  std::vector<Button> buttons;
  size_t declining;
};

BoxButtons ButtonsOf(UINT type) {
  switch (type & 0xF) {
    case MB_OKCANCEL: return {{{IDOK, u8"确定"}, {IDCANCEL, u8"取消"}}, 1};
    case MB_ABORTRETRYIGNORE: return {{{IDABORT, u8"中止"}, {IDRETRY, u8"重试"}, {IDIGNORE, u8"忽略"}}, 0};
    case MB_YESNOCANCEL: return {{{IDYES, u8"是"}, {IDNO, u8"否"}, {IDCANCEL, u8"取消"}}, 2};
    case MB_YESNO: return {{{IDYES, u8"是"}, {IDNO, u8"否"}}, 1};
    case MB_RETRYCANCEL: return {{{IDRETRY, u8"重试"}, {IDCANCEL, u8"取消"}}, 1};
    default: return {{{IDOK, u8"确定"}}, 0};
  }
}

int ConfiguredAnswer(const std::vector<Button>& buttons) {
  const char* answer = std::getenv("WINPORT_MESSAGEBOX_ANSWER");
  if (!answer) return 0;
  static const struct {
    const char* name;
    int id;
  } kNames[] = {{"ok", IDOK},         {"cancel", IDCANCEL}, {"yes", IDYES},      {"no", IDNO},
                {"abort", IDABORT},   {"retry", IDRETRY},   {"ignore", IDIGNORE}};
  for (const auto& entry : kNames) {
    if (::strcasecmp(answer, entry.name) != 0) continue;
    for (const Button& button : buttons) {
      if (button.id == entry.id) return entry.id;
    }
  }
  return 0;
}

const char* IconName(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONHAND: return "dialog-error";
    case MB_ICONQUESTION: return "dialog-question";
    case MB_ICONEXCLAMATION: return "dialog-warning";
    case MB_ICONASTERISK: return "dialog-information";
    default: return "";
  }
}

// The desktop's dialog: Enter gives the first button that does not decline, Escape the declining one.
// A box closed without a button (or answered at once, headless) gives the configured answer, else the
// declining one.
int ShowBox(const std::string& caption, const std::string& text, UINT type) {
  const BoxButtons box = ButtonsOf(type);
  winport::DesktopDialog dialog{caption, text, IconName(type), {}, {}, 0, box.declining};
  for (const Button& button : box.buttons) dialog.buttons.push_back(button.label);
  dialog.accepting = box.declining == 0 && box.buttons.size() > 1 ? 1 : 0;
  const size_t chosen = winport::RunDesktopDialog(dialog);
  if (chosen < box.buttons.size()) return box.buttons[chosen].id;
  const int configured = ConfiguredAnswer(box.buttons);
  return configured ? configured : box.buttons[box.declining].id;
}

bool IsWebAddress(const char* file) {
  if (::strncasecmp(file, "http://", 7) != 0 && ::strncasecmp(file, "https://", 8) != 0) return false;
  for (const char* p = file; *p; ++p) {
    if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) return false;
  }
  return true;
}

// The opener's full path: as configured, else xdg-open found on PATH.
std::string FindOpener() {
  const char* configured = std::getenv("WINPORT_URL_OPENER");
  if (configured && *configured) return configured;
  return winport::FindOnPath("xdg-open");
}

// Starts program with one argument, detached: the intermediate child exits at once, so no zombie
// stays behind and the caller never waits for the opener.
bool StartDetached(const std::string& program, const std::string& argument) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    if (::fork() == 0) {
      ::setsid();
      char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
      ::execv(program.c_str(), argv);
      ::_exit(127);
    }
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

HINSTANCE ShellResult(int value) { return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(value)); }

}  // namespace

int MessageBoxA(HWND /*owner*/, LPCSTR text, LPCSTR caption, UINT type) {
  const std::string textUtf8 = winport::Utf8FromAnsi(text ? text : "");
  const std::string captionUtf8 = caption ? winport::Utf8FromAnsi(caption) : std::string(u8"错误");
  return ShowBox(captionUtf8, textUtf8, type);
}

HINSTANCE ShellExecuteA(HWND /*owner*/, LPCSTR operation, LPCSTR file, LPCSTR /*parameters*/,
                        LPCSTR /*directory*/, INT /*showCommand*/) {
  if ((operation && ::strcasecmp(operation, "open") != 0) || !file || !IsWebAddress(file)) {
    return ShellResult(SE_ERR_NOASSOC);
  }
  const std::string opener = FindOpener();
  if (opener.empty() || ::access(opener.c_str(), X_OK) != 0) return ShellResult(SE_ERR_FNF);
  return StartDetached(opener, file) ? ShellResult(42) : ShellResult(SE_ERR_FNF);
}

void OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  const std::string utf8 = winport::Utf8FromAnsi(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fflush(stderr);
}
