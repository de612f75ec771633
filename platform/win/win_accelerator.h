#pragma once
// Keyboard accelerator tables: a program installs its tables at start-up (the resources that the
// executable would carry), loads them by id and lets TranslateAcceleratorA turn keys into commands.

#include "platform/win/win_window.h"

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

// Makes table id of the program's resources hold the entries (copied).
void InstallAcceleratorTable(WORD id, const ACCEL* entries, int count);

// The table installed under MAKEINTRESOURCEA(id); null when there is none.
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR tableName);

// When the message is a character that an entry of the table names (an entry without FVIRTKEY: a
// WM_SYSCHAR with FALT, a WM_CHAR without), sends window WM_COMMAND with the entry's command in the
// low word and 1 in the high word, and returns non-zero; otherwise returns 0 and the message is the
// caller's to dispatch. Entries with FVIRTKEY are not matched.
int TranslateAcceleratorA(HWND window, HACCEL table, MSG* message);
