#pragma once
// Files and folders. Folders are given in Windows form: backslashes, rooted at "\" (the file system
// root), so that callers can cut them at the last backslash and append "\name"; every name given to
// these calls goes through ResolveWindowsPath (path_map.h). Narrow names are the bytes of the file
// system's names; the W forms convert between UTF-16 and the file system's UTF-8.

#include "platform/win/win_kernel.h"
#include "platform/win/path_map.h"

constexpr DWORD MAX_PATH = 260;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;

// The read-only attribute of a file with this mode: its owner may not write it. Windows writes or replaces
// no such file, whoever asks; the mode tells it where access() would not (root may write anything).
bool HasReadOnlyAttribute(unsigned mode);

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAW* LPWIN32_FIND_DATAW;

// The program file (null module). Returns the characters copied without the terminator; when the
// buffer is too small the name is cut (terminated), size is returned and the error is
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
// Returns the length without the terminator, or the size needed (with it) when the buffer is too small.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
// $WINPORT_WINDOWS_DIR, else a private folder made at first use in the runtime folder whose
// fonts\SIMSUN.TTC is the system's Song-style CJK collection (AR PL UMing).
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
// A private temporary folder (mode 0700 under $TMPDIR or /tmp, made at first use, removed with its
// contents at exit), with a trailing backslash.
DWORD GetTempPathA(DWORD size, LPSTR buffer);
DWORD GetTempPathW(DWORD size, LPWSTR buffer);

// A read-only destination is not replaced (ERROR_ACCESS_DENIED).
BOOL CopyFileA(LPCSTR existingName, LPCSTR newName, BOOL failIfExists);

// Searches one folder for names matching the last component of the pattern ('*' and '?', without
// regard to case), in name order; "." and ".." are not reported.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data);
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data);
BOOL FindClose(HANDLE search);

// Opens or creates a file; the handle is closed with CloseHandle. New files get mode 0644 less umask.
HANDLE CreateFileA(LPCSTR name, DWORD desiredAccess, DWORD shareMode, void* security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
// The POSIX descriptor behind a file handle of CreateFileA (-1 for anything else); it stays owned by
// the handle.
int WinFileDescriptor(HANDLE file);
