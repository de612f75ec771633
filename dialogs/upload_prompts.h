#pragma once
// What the music upload dialog asks of the desktop: a native file chooser for the mp3 and a message box
// with an OK button. Tests put a recording stand-in in its place.

#include <string>

class UploadPrompts {
 public:
  virtual ~UploadPrompts() = default;
  // The chosen file's full path as the program names files (Windows style, on-disk bytes); empty when
  // the chooser was cancelled or could not be started.
  virtual std::string ChooseMp3() = 0;
  // A modal message; text in code page 936.
  virtual void Tell(const char* text) = 0;
};

// Zenity's file chooser, started without a shell, and the program's message box.
class DesktopUploadPrompts final : public UploadPrompts {
 public:
  // program: the chooser run in place of "zenity" (found on PATH when it holds no slash).
  explicit DesktopUploadPrompts(std::string program = "zenity") : program_(std::move(program)) {}
  std::string ChooseMp3() override;
  void Tell(const char* text) override;

 private:
  std::string program_;
};
