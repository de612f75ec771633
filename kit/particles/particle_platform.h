#pragma once
// The services the particle manager takes from the system: its clock, the particle, texture and
// temporary folders, the search for particle files, text conversion and the temporary files of emitter
// copies. WindowsParticlePlatform is the one implementation; ParticleManager owns it.

#include <cstdint>

#include "kit/particles/wide_text.h"

class ParticlePlatform {
 public:
  virtual ~ParticlePlatform() = default;

  // Milliseconds; wraps at 32 bits.
  virtual uint32_t GetTick() = 0;
  // The three folders, each with a trailing backslash and computed once.
  virtual const WideText& GetPathToPTC() = 0;
  virtual const WideText& GetPathToTexture() = 0;
  virtual const WideText& GetPathToTemp() = 0;
  // The names of the particle folder's "*.ptc" files, one by one; null at the end.
  virtual const char16_t* FindFirst() { return nullptr; }
  virtual const char16_t* FindNext() { return nullptr; }
  // Results stay valid until the next conversion of the same direction.
  virtual const char* WideToUtf8(const char16_t* text) = 0;
  virtual const char16_t* Utf8ToWide(const char* text) = 0;
  // 0, or -1 with errno set.
  virtual int RemoveFile(const WideText& path);
  // Makes a new empty file, failing with errno EEXIST when the name is taken: 0, or -1 with errno set.
  virtual int CreateNewFile(const WideText& path);

 protected:
  WideText ptcFolder_, textureFolder_, tempFolder_;
};

class WindowsParticlePlatform final : public ParticlePlatform {
 public:
  WindowsParticlePlatform();
  ~WindowsParticlePlatform() override;

  uint32_t GetTick() override;
  const WideText& GetPathToPTC() override;
  const WideText& GetPathToTexture() override;
  const WideText& GetPathToTemp() override;
  const char16_t* FindFirst() override;
  const char16_t* FindNext() override;
  const char* WideToUtf8(const char16_t* text) override;
  const char16_t* Utf8ToWide(const char* text) override;

 private:
  struct Search;
  Search* search_;  // the file search and the clock at construction
};
