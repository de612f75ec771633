#pragma once
// Code page conversion. The ANSI code page (CP_ACP, also the thread's and the OEM code page) is 936;
// wide text is UTF-16 in char16_t units. Both functions never write past the caller's buffer; with an
// output size of 0 they return the size the output needs. A source length of -1 means "up to and
// including the terminator".

#include "platform/win/wintypes.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_GBK = 936;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x00000001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;

// Bytes in codePage -> UTF-16 units. Invalid bytes become U+FFFD unless MB_ERR_INVALID_CHARS is given
// (then the call fails with ERROR_NO_UNICODE_TRANSLATION). Returns the units written (or needed), 0 on
// failure (ERROR_INSUFFICIENT_BUFFER when the output does not fit; nothing is written then).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceBytes, LPWSTR out,
                        int outUnits);

// UTF-16 units -> bytes in codePage. Characters the code page lacks, and unpaired surrogates, become
// defaultChar (or "?"), and *usedDefaultChar is set. Returns the bytes written (or needed), 0 on failure.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceUnits, LPSTR out,
                        int outBytes, LPCSTR defaultChar, LPBOOL usedDefaultChar);
