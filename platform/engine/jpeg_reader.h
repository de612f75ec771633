#pragma once
// JPEG files into ARGB pixels through libjpeg. Rows are stored as they decode, into a buffer reserved
// for the whole picture but filled only row by row, so a file that turns out damaged has cost the rows
// it held and the decoder's own buffers: those of a sequential picture hold a few rows of blocks; those
// of a progressive one hold the whole picture's coefficients, but a row of them is cleared only when a
// scan first reaches it. Damage is refused, not passed over: data that ends early, a warning about
// corrupt data, or any other error of the decoder.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine/image_decoder.h"

// Decodes a JPEG of any side up to maxSide. False with the reason in *error otherwise.
bool DecodeJpeg(const uint8_t* data, size_t size, int maxSide, DecodedImage* out, std::string* error);
