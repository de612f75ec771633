#pragma once
// A particle platform over folders of the test's choosing (plain Linux paths), with a settable clock and
// a settable list of particle files, that can also pretend every temporary name is taken.

#include <cerrno>
#include <string>
#include <vector>

#include "kit/particles/particle_platform.h"
#include "platform/particles/magic.h"

class TestParticlePlatform final : public ParticlePlatform {
 public:
  // The particle files in <folder>/particle, their textures in <folder>/particle/textures, temporary
  // files in <temp>.
  TestParticlePlatform(const std::string& folder, const std::string& temp) {
    ptcFolder_ = (folder + "/particle/").c_str();
    textureFolder_ = (folder + "/particle/textures/").c_str();
    tempFolder_ = (temp + "/").c_str();
  }
  uint32_t GetTick() override { return tick; }
  const WideText& GetPathToPTC() override { return ptcFolder_; }
  const WideText& GetPathToTexture() override { return textureFolder_; }
  const WideText& GetPathToTemp() override { return tempFolder_; }
  const char16_t* FindFirst() override {
    next_ = 0;
    return FindNext();
  }
  const char16_t* FindNext() override { return next_ < files.size() ? files[next_++].c_str() : nullptr; }
  const char* WideToUtf8(const char16_t* text) override { return Magic_UTF16to8(text); }
  const char16_t* Utf8ToWide(const char* text) override { return Magic_UTF8to16(text); }
  int CreateNewFile(const WideText& path) override {
    ++creates;
    if (!everyNameTaken) return ParticlePlatform::CreateNewFile(path);
    errno = EEXIST;
    return -1;
  }

  uint32_t tick = 0;
  std::vector<std::u16string> files;
  bool everyNameTaken = false;
  int creates = 0;

 private:
  size_t next_ = 0;
};

