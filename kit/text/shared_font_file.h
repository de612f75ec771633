#pragma once
// The bytes of a font file, read once through the engine and shared read-only by every font that opens
// the same file while any of them lives (FreeType reads a memory face in place, never writes it). Each
// font still opens its own face over the shared bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/reefcore.h"

class SharedFontFile {
 public:
  // The shared copy of the file that the engine's Resource_Load gives for this name, read now (with
  // the engine's packet decoding off around the read) when no font holds it. *found tells whether the
  // engine had the file; null when it had none, or an empty one, or the copy cannot be made.
  static std::shared_ptr<const SharedFontFile> Open(HGE* engine, const char* name, bool* found);

  SharedFontFile(const SharedFontFile&) = delete;
  SharedFontFile& operator=(const SharedFontFile&) = delete;

  const uint8_t* Data() const { return bytes_.get(); }
  size_t Size() const { return size_; }

 private:
  SharedFontFile(std::unique_ptr<uint8_t[]> bytes, size_t size) : bytes_(std::move(bytes)), size_(size) {}

  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_;
};
