/*
 * Encodes a canvas as an 8-bit RGBA PNG held entirely in memory. The canvas is turned into RGBA
 * bytes, one row pointer is taken per scanline, and libpng writes through a callback that appends
 * to a byte vector. When libpng reports an error it jumps back to the setjmp point, where both
 * structs are destroyed and a runtime_error is thrown.
 */
#include "tools/contentgen/png_encoder.h"

#include <png.h>

#include <csetjmp>
#include <stdexcept>

namespace {

// libpng write callback: the io pointer is the output vector handed to png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// The bytes already sit in the vector, so there is nothing to flush.
void NoFlush(png_structp) {}

}  // namespace

std::vector<uint8_t> EncodePng(const Canvas& canvas) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> rgba = canvas.ToRgba8();
  std::vector<png_bytep> rows(canvas.Height());
  // Each row pointer points into rgba, which stays alive until the image is written; a row is
  // Width * 4 bytes, computed in size_t.
  for (int y = 0; y < canvas.Height(); ++y) rows[y] = rgba.data() + static_cast<size_t>(y) * canvas.Width() * 4;

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) throw std::runtime_error("png_create_write_struct failed");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("png_create_info_struct failed");
  }
  // A nonzero return means a later libpng call failed and jumped back here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("PNG encoding failed");
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  // Fastest zlib level and one fixed filter: quicker encoding at the cost of larger files.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, canvas.Width(), canvas.Height(), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}
