#pragma once
// The fields of the records that the table server sends, for the message log: " Chair=4 Score=1200 ...".
// Empty for records of the wrong size and for commands not listed.

#include <cstddef>
#include <cstdint>
#include <string>

std::string DescribeServerRecord(uint16_t cmdMain, uint16_t cmdSub, const uint8_t* record, size_t size);
