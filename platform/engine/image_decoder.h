#pragma once
// Image files (PNG, JPEG) into ARGB pixels. The image's size is read from its header, as its decoder will
// read it, before anything is decoded, so an image whose sides exceed the limit, or whose size cannot be
// read, costs nothing. Rows are stored as they decode (libpng, libjpeg), so that one whose data turns out
// damaged costs little more than the part of it that decoded; damage is refused, never made up (a JPEG
// cut short is not finished in grey). No other format is decoded: the decoders of these two are fuzzed
// with this code (scripts/fuzz-images.sh), SDL_image's others are not trusted with a damaged file (its GIF
// decoder writes far outside its buffers for one of 34 bytes). Any other file, whatever its name, is
// refused like a damaged one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // ARGB, top row first, width * height of them
};

// The size a PNG or JPEG file declares, read without decoding the way its decoder reads it. False for
// other formats and for a header that cannot be read so.
bool ReadImageSize(const uint8_t* data, size_t size, int* width, int* height);

// Decodes an image of any side up to maxSide. False with the reason in *error otherwise.
bool DecodeImage(const uint8_t* data, size_t size, int maxSide, DecodedImage* out, std::string* error);
