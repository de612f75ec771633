#pragma once
// Icon resources. A program installs its icons at start-up (the resources that the executable would
// carry): each is a picture installed with the program, a PNG file below the program's folder in a folder
// named "icons", where the desktop's dialogs find it as the icon of its file name.

#include <string>

#include "platform/win/win_window.h"

// Makes icon id of the program's resources the picture, a Windows-style name relative to the program's
// folder ("Tallowin.res\icons\Tallowin.png").
void InstallIconResource(WORD id, LPCSTR picture);

namespace winport {
// The picture file (a Linux path) of an icon that LoadIconA loaded from the program's resources; empty for
// the system's stock icon or no icon.
std::string IconPicture(HICON icon);
}  // namespace winport
