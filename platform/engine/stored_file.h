#pragma once
// A file read in pieces, in its plain form: a ".packet" file read while state 8 is on is turned back
// from its stored form piece by piece, so that a header or a few chunk headers cost a few small reads,
// and all at once when it is read whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class StoredFile {
 public:
  StoredFile(const std::string& path, bool packet);
  StoredFile(const StoredFile&) = delete;
  StoredFile& operator=(const StoredFile&) = delete;
  ~StoredFile();

  bool IsOpen() const { return fd_ >= 0; }
  size_t Size() const { return size_; }
  // The open file, for a caller that maps it; -1 when it is not open.
  int Descriptor() const { return fd_; }
  // Plain bytes [offset, offset + count); false when they are not all in the file.
  bool Read(size_t offset, size_t count, uint8_t* out);

 private:
  bool ReadStored(size_t offset, size_t count, uint8_t* out) const;

  int fd_ = -1;
  size_t size_ = 0;
  bool packet_;
  std::vector<uint8_t> piece_;
};
