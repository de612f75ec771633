#pragma once
// The program shell of the desktop pet: a single instance, the hall window's title from "/Title:", a
// hidden 165 x 165 main window at the bottom right of the screen that owns the pet window, and the
// message loop that runs until the pet quits.

#include <string>

#include "platform/win/win_dialog.h"
#include "platform/win/win_window.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

// The rest of the first word that begins with "/Title:" (case counts); empty when there is none.
std::string ExtractTitleArgument(const char* commandLine);

void RegisterMainWindowClass(HINSTANCE instance);
bool CreateMainWindow(HINSTANCE instance);
LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
