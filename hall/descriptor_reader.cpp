/*
 * Copies each UserDescriptor head out of the packed list and points at the DataSize bytes after
 * it. offset_ advances only after the head and its data are checked to fit, so it never passes
 * size_.
 */
#include "hall/descriptor_reader.h"

#include <cstring>

bool DescriptorReader::Next(UserDescriptor* head, const uint8_t** data) {
  if (size_ - offset_ < sizeof(UserDescriptor)) return false;
  std::memcpy(head, list_ + offset_, sizeof(UserDescriptor));
  if (head->Type == 0) return false;
  const size_t dataOffset = offset_ + sizeof(UserDescriptor);
  if (head->DataSize > size_ - dataOffset) return false;
  *data = head->DataSize ? list_ + dataOffset : nullptr;
  offset_ = dataOffset + head->DataSize;
  return true;
}
