// Shows one message box and exits with its answer: message_box_peer <type> <caption> <text>, the
// texts in UTF-8 (the program hands them to MessageBoxA in code page 936, as the system's code does).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win/text_convert.h"
#include "platform/win/winapi.h"

int main(int argc, char** argv) {
  if (argc != 4) return 100;
  const UINT type = static_cast<UINT>(std::strtoul(argv[1], nullptr, 0));
  const std::string caption = winport::AnsiFromUtf8(argv[2]);
  const std::string text = winport::AnsiFromUtf8(argv[3]);
  std::printf("showing\n");
  std::fflush(stdout);
  return MessageBoxA(nullptr, text.c_str(), caption.c_str(), type);
}
