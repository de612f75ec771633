#pragma once
// The pet program's resources: the About dialog and the keyboard accelerators, with their ids.

#include "platform/win/winapi.h"

constexpr WORD IDD_ABOUTBOX = 103;
constexpr WORD IDC_TALLOWIN = 109;  // the accelerator table (and the menu) of the main window
constexpr WORD IDM_ABOUT = 104;
constexpr WORD IDM_EXIT = 105;

// Installs dialog 103 ("关于": the program icon, "Tallowin Version 1.0", an OK button "确定") and
// accelerator table 109 (Alt+"?" and Alt+"/" give IDM_ABOUT), as the executable carries them.
void InstallPetResources();
