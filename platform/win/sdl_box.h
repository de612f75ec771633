#pragma once
// SDL's message box, shown by a small program of the window layer (winport-sdl-box, built beside the
// programs) so that it is a helper like zenity: started, watched and ended by the program that asks, and
// never a copy of that program. The program's end says what happened; this header is the whole protocol.
//
//   winport-sdl-box <icon> <title> <text> <accepting> <dismissing> <button>...
//
// icon is a desktop icon name (dialog-error, dialog-warning, anything else: information); the texts are
// UTF-8; accepting and dismissing are button indices (Enter, Escape). Shown and answered, it prints the
// index of the chosen button (nothing when the box was closed without one) and exits 0.

#include <string>
#include <vector>

namespace winport {

struct DesktopDialog;
struct ProgramRun;

constexpr int kSdlBoxBadArguments = 2;  // exit status: the arguments are not the protocol's
constexpr int kSdlBoxNotShown = 3;      // exit status: no box could be shown; SDL's reason on standard error

// The box program: $WINPORT_SDL_BOX, else winport-sdl-box in the running program's folder.
std::string SdlBoxProgram();

// The box program's argv for the dialog.
std::vector<std::string> SdlBoxArguments(const std::string& program, const DesktopDialog& dialog);

// What the box program's end means for the dialog. Shown: chosen is the button, or kDialogClosed when
// the box was closed without one or the program was ended by a signal (the group's Ctrl-C, the session's
// end). Not shown (it could not be started, crashed or said so): reason says why.
bool SdlBoxShown(const ProgramRun& run, const DesktopDialog& dialog, size_t* chosen, std::string* reason);

}  // namespace winport
