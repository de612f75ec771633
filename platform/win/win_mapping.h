#pragma once
// Named shared blocks (file mappings backed by the paging file) over POSIX shared memory. The name
// "<name>" maps to the object "/winport.<name>"; a name that is empty, longer than 64 bytes or holds
// anything but A-Z a-z 0-9 _ . - is refused with ERROR_INVALID_NAME. Objects are private to the user
// (mode 0600, and an object owned by another user is refused). The object's name is removed when the
// handle that created it is closed; views already mapped stay valid.

#include "platform/win/win_kernel.h"

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD FILE_MAP_COPY = 0x0001;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

// file must be INVALID_HANDLE_VALUE. With a name that already exists, the existing object is opened
// (its size kept) and GetLastError gives ERROR_ALREADY_EXISTS. A null name makes an unnamed block.
HANDLE CreateFileMappingA(HANDLE file, void* security, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name);
HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
// bytes 0 maps from the offset to the object's real end. The offset must be a multiple of the page size.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID view);

// The real size in bytes of a view that MapViewOfFile returned (0 for anything else). A reader checks
// sizes and offsets read from the block against it.
SIZE_T WinMappedViewSize(LPCVOID view);
