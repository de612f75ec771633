#pragma once
// The bytes of a font file, read once through the engine and shared read-only by every font that opens
// the same file while any of them lives (FreeType reads a memory face in place, never writes it). Each
// font still opens its own face over the shared bytes. The engine's block itself is kept, and given back
// to the engine when the last font lets go of it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/reefcore.h"

class SharedFontFile {
 public:
  // The file that the engine's Resource_Load gives for this name, read now (with the engine's packet
  // decoding off around the read) when no font holds it. *found tells whether the engine had the file;
  // null when it had none, or an empty one.
  static std::shared_ptr<const SharedFontFile> Open(HGE* engine, const char* name, bool* found);

  ~SharedFontFile();
  SharedFontFile(const SharedFontFile&) = delete;
  SharedFontFile& operator=(const SharedFontFile&) = delete;

  const uint8_t* Data() const { return static_cast<const uint8_t*>(block_); }
  size_t Size() const { return size_; }

 private:
  SharedFontFile(void* block, size_t size);

  HGE* engine_;  // held for the block's sake
  void* block_;
  size_t size_;
};
