#pragma once
// Private ini files as Windows reads and writes them: "[section]" lines and "key=value" lines; section
// and key names compare without regard to case; values lose surrounding blanks and one pair of
// surrounding quotes. A name without a folder lies in the Windows folder. Writing creates the file and
// the section when missing and replaces a key in place, leaving every other line as it was read; the file
// is replaced atomically. A read-only file (HasReadOnlyAttribute) is not written, whoever runs the program.

#include "platform/win/wintypes.h"

// With a null key: the section's key names, each terminated, with a final extra terminator; with a
// null section: the section names likewise. Returns the characters copied without the final
// terminator (size - 1 when the value was cut, size - 2 when a list was cut).
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD size,
                               LPCSTR fileName);
// The value's leading decimal number (0x for hex) with an optional sign; 0 when the value does not
// start with one; defaultValue when the key is missing.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// A null value removes the key; a null key removes the section.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
