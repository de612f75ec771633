#pragma once
// Reads the UserDescriptor list that follows a UserEnterRecord.

#include <cstddef>
#include <cstdint>

#include "hall/user_records.h"

class DescriptorReader {
 public:
  DescriptorReader(const uint8_t* list, size_t size) : list_(list), size_(size) {}

  // Reads the next element into head and returns true, with data pointing at its DataSize bytes (null for
  // DataSize 0). False at the end of the list: Type 0, the end of the payload, or an element whose data would
  // run past the payload.
  bool Next(UserDescriptor* head, const uint8_t** data);

 private:
  const uint8_t* list_;
  size_t size_;
  size_t offset_ = 0;
};
