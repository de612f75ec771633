/*
 * Implements the platform services on Windows: file removal and exclusive creation through the C
 * runtime, a clock counted from construction, folders derived from the executable's location and
 * the system temporary path, and a file search whose state lives in a private Search object. Each
 * folder path is computed on first use and then cached.
 */
#include "kit/particles/particle_platform.h"

#include "platform/particles/magic.h"
#include "platform/win/crt_file.h"
#include "platform/win/win_file.h"
#include "platform/win/win_time.h"

int ParticlePlatform::RemoveFile(const WideText& path) { return _wremove(path.Text()); }

int ParticlePlatform::CreateNewFile(const WideText& path) {
  // _O_EXCL makes the call fail with EEXIST when the name exists; the file is closed at once and
  // left empty.
  const int fd = _wopen(path.Text(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY);
  if (fd < 0) return -1;
  _close(fd);
  return 0;
}

struct WindowsParticlePlatform::Search {
  long startClock = 0;
  WIN32_FIND_DATAW data{};
  HANDLE handle = INVALID_HANDLE_VALUE;

  void Close() {
    // Calling this again after the handle is closed does nothing.
    if (handle != INVALID_HANDLE_VALUE) FindClose(handle);
    handle = INVALID_HANDLE_VALUE;
  }
};

WindowsParticlePlatform::WindowsParticlePlatform() : search_(new Search) { search_->startClock = WinClock(); }

WindowsParticlePlatform::~WindowsParticlePlatform() {
  search_->Close();
  delete search_;
}

uint32_t WindowsParticlePlatform::GetTick() { return static_cast<uint32_t>(WinClock() - search_->startClock); }

const WideText& WindowsParticlePlatform::GetPathToPTC() {
  if (ptcFolder_.IsEmpty()) {
    char16_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::u16string folder(program);
    // rfind gives npos when there is no backslash, and min then keeps the whole string; otherwise
    // the program's own file name is cut off.
    folder.erase(std::min(folder.size(), folder.rfind(u'\\')));
    ptcFolder_ = (folder + u"\\Raviv\\particle\\").c_str();
  }
  return ptcFolder_;
}

const WideText& WindowsParticlePlatform::GetPathToTexture() {
  if (textureFolder_.IsEmpty()) textureFolder_ = WideText(GetPathToPTC()).Append(u"textures\\");
  return textureFolder_;
}

const WideText& WindowsParticlePlatform::GetPathToTemp() {
  if (tempFolder_.IsEmpty()) {
    char16_t folder[MAX_PATH] = {};
    // A zero return, or a path too long for the buffer, leaves the cache empty, so the next call
    // tries again.
    if (GetTempPathW(MAX_PATH, folder) < MAX_PATH) tempFolder_ = folder;
  }
  return tempFolder_;
}

const char16_t* WindowsParticlePlatform::FindFirst() {
  // Any earlier search is closed first; the returned name points into the search data and is
  // overwritten by FindNext.
  search_->Close();
  const WideText pattern = WideText(GetPathToPTC()).Append(u"*.ptc");
  search_->handle = FindFirstFileW(pattern.Text(), &search_->data);
  if (search_->handle == INVALID_HANDLE_VALUE) return nullptr;
  return search_->data.cFileName;
}

const char16_t* WindowsParticlePlatform::FindNext() {
  if (search_->handle == INVALID_HANDLE_VALUE) return nullptr;
  if (FindNextFileW(search_->handle, &search_->data)) return search_->data.cFileName;
  search_->Close();
  return nullptr;
}

const char* WindowsParticlePlatform::WideToUtf8(const char16_t* text) { return Magic_UTF16to8(text); }

const char16_t* WindowsParticlePlatform::Utf8ToWide(const char* text) { return Magic_UTF8to16(text); }
