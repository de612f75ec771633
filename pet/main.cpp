// Tallowin: the desktop pet the hall starts with "/Title:<the hall window's title>".

#include <cstdio>
#include <string>

#include "pet/pet_resources.h"
#include "pet/pet_shell.h"
#include "platform/flash/shockwave_flash.h"
#include "platform/win/stop_signals.h"

int main(int argc, char** argv) {
  winport::QuitOnStopSignals();  // before any thread starts
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  RegisterFlashControl();  // the movie control is installed with the program
  InstallPetResources();   // as are the program's dialog and accelerators
  const int code = WinMain(nullptr, nullptr, commandLine.data(), 0);
  std::fflush(nullptr);
  return code;
}
