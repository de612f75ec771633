#pragma once
// Packed records to bytes and back: a record is read only from exactly its own size.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

template <typename T>
std::vector<uint8_t> RecordBytes(const T& record) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&record);
  return std::vector<uint8_t>(p, p + sizeof record);
}

template <typename T>
bool ReadExact(const uint8_t* data, size_t size, T* record) {
  if (size != sizeof(T)) return false;
  std::memcpy(record, data, sizeof(T));
  return true;
}
