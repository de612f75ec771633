/*
 * StoredFile opens a regular file read-only and stores its size, which is at most UINT32_MAX; when
 * the file cannot be opened fd_ stays -1 and every Read fails. Reads of a packet file are
 * unscrambled. A whole-file read is unscrambled in place in out, while a partial read fetches the
 * enclosing piece range into the reused piece_ buffer and unscrambles only the asked-for bytes
 * into out.
 */
#include "platform/engine/stored_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/engine/packet_scramble.h"

StoredFile::StoredFile(const std::string& path, bool packet) : packet_(packet) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > UINT32_MAX)) {
    ::close(fd_);
    fd_ = -1;
  }
  if (fd_ >= 0) size_ = static_cast<size_t>(st.st_size);
}

StoredFile::~StoredFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool StoredFile::ReadStored(size_t offset, size_t count, uint8_t* out) const {
  size_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
    // An interrupted read is retried. A result of zero means the file ended early, and the read
    // fails.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

bool StoredFile::Read(size_t offset, size_t count, uint8_t* out) {
  // Comparing count with size_ - offset avoids the overflow that offset + count could cause. For
  // example, with size_ 100, offset 90 and count 20, 20 > 10 fails the read.
  if (fd_ < 0 || offset > size_ || count > size_ - offset) return false;
  if (!packet_) return ReadStored(offset, count, out);
  if (offset == 0 && count == size_) {  // the whole file turns back in place, with no piece copied
    if (!ReadStored(0, count, out)) return false;
    PacketUnscramble(out, count);
    return true;
  }
  const size_t from = PacketPieceStart(offset);
  // piece_ is a member, so its capacity is reused across reads instead of being allocated each
  // time.
  piece_.resize(PacketPieceEnd(offset + count, size_) - from);
  if (!ReadStored(from, piece_.size(), piece_.data())) return false;
  PacketUnscramblePiece(piece_.data(), from, size_, offset, count, out);
  return true;
}
