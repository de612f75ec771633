/*
 * Writes ARGB pixels as an 8-bit RGBA PNG through libpng. A libpng error longjmps back to the
 * setjmp, which destroys the structures, closes the file and returns false.
 */
#include "platform/engine/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

bool WritePngFile(const char* path, const uint32_t* argb, int width, int height) {
  if (!path || !argb || width <= 0 || height <= 0) return false;
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(file);
    return false;
  }
  // A single RGBA row buffer, reused for every row of the picture.
  std::vector<png_byte> row(static_cast<size_t>(width) * 4);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint32_t* src = argb + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = src[x];
      png_byte* dst = &row[static_cast<size_t>(x) * 4];
      // Reorders each pixel into RGBA: 0x80FF0000 becomes the bytes FF 00 00 80.
      dst[0] = static_cast<png_byte>(p >> 16);
      dst[1] = static_cast<png_byte>(p >> 8);
      dst[2] = static_cast<png_byte>(p);
      dst[3] = static_cast<png_byte>(p >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered output, so its result tells whether the file was fully written.
  return std::fclose(file) == 0;
}
