#pragma once
// The run time's wide-character file calls: names are UTF-16 Windows-style paths (path_map.h); errors
// are reported through errno as the run time reports them.

#include <cstdio>

constexpr int _O_RDONLY = 0x0000;
constexpr int _O_WRONLY = 0x0001;
constexpr int _O_RDWR = 0x0002;
constexpr int _O_CREAT = 0x0100;
constexpr int _O_TRUNC = 0x0200;
constexpr int _O_EXCL = 0x0400;
constexpr int _O_BINARY = 0x8000;
constexpr int _S_IREAD = 0x0100;
constexpr int _S_IWRITE = 0x0080;

// 0 on success, -1 with errno set.
int _wremove(const char16_t* path);
// mode as fopen's ("rb", "wb"...). Null with errno set.
FILE* _wfopen(const char16_t* path, const char16_t* mode);
// A descriptor for _close, or -1 with errno set. New files are private to the user (0600).
int _wopen(const char16_t* path, int flags, int permission = _S_IREAD | _S_IWRITE);
int _close(int fd);
