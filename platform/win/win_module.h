#pragma once
// Libraries loaded by name. No shared object is ever opened: a "library" is an in-process module that
// the program has installed under its file name with its exports (as a component is installed on
// Windows). LoadLibraryA finds installed modules without regard to case and fails with
// ERROR_MOD_NOT_FOUND for every other name.

#include <utility>

#include "platform/win/win_kernel.h"

constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

typedef void (*FARPROC)();

struct ModuleExport {
  const char* name;
  FARPROC proc;
};

// Installs (or replaces) a module; the names and exports must live as long as the program.
void InstallModule(const char* fileName, const ModuleExport* exports, int exportCount);
void UninstallModule(const char* fileName);

HMODULE LoadLibraryA(LPCSTR fileName);
// Counted: the module stays loaded until every LoadLibraryA has its FreeLibrary.
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
