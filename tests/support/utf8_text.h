#pragma once
// Whether a text read back from a file is UTF-8 throughout, decoded strictly: no stray continuation byte,
// no cut sequence, no overlong form, no surrogate, nothing past U+10FFFF.

#include <gtest/gtest.h>

#include <string>

// Fails with the offset of the first byte that is not UTF-8 and the line around it.
::testing::AssertionResult IsUtf8Text(const std::string& text);
