#pragma once
// The pet program's resources: its icons, the About dialog and the keyboard accelerators, with their ids.

#include "platform/win/winapi.h"

constexpr WORD IDD_ABOUTBOX = 103;
constexpr WORD IDC_TALLOWIN = 109;  // the accelerator table (and the menu) of the main window
constexpr WORD IDM_ABOUT = 104;
constexpr WORD IDM_EXIT = 105;
constexpr WORD IDI_TALLOWIN = 107;  // the program's icon
constexpr WORD IDI_SMALL = 108;     // its small icon

// The icons' pictures, installed with the program by the content generator.
constexpr const char* kLargeIconPicture = "Tallowin.res\\icons\\Tallowin.png";
constexpr const char* kSmallIconPicture = "Tallowin.res\\icons\\Tallowin-small.png";

// Installs icons 107 and 108, dialog 103 ("关于": icon 107, "Tallowin Version 1.0", an OK button "确定")
// and accelerator table 109 (Alt+"?" and Alt+"/" give IDM_ABOUT), as the executable carries them.
void InstallPetResources();
