#include "platform/engine/image_decoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/engine/byte_order.h"
#include "platform/engine/jpeg_reader.h"
#include "platform/engine/png_check.h"

namespace {

enum class ImageFormat { kUnknown, kPng, kJpeg };

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

ImageFormat FormatOf(const uint8_t* data, size_t size) {
  if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return ImageFormat::kPng;
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageFormat::kJpeg;
  return ImageFormat::kUnknown;
}

bool IsJpegStartOfFrame(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the segments up to the first frame header. Bytes between segments, which the decoder skips while
// it looks for the next marker, make the size unreadable.
bool JpegSize(const uint8_t* data, size_t size, int* width, int* height) {
  size_t pos = 2;
  while (pos + 4 <= size) {
    if (data[pos] != 0xFF) return false;
    const uint8_t marker = data[pos + 1];
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0x00) return false;  // the decoder skips a stuffed zero and looks further for a marker
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // segments without a length
      pos += 2;
      continue;
    }
    const size_t length = Be16(data + pos + 2);
    if (length < 2) return false;
    if (IsJpegStartOfFrame(marker)) {
      if (pos + 9 > size) return false;
      *width = Be16(data + pos + 7);
      *height = Be16(data + pos + 5);
      return *width > 0 && *height > 0;
    }
    pos += 2 + length;
  }
  return false;
}

// ---- PNG through libpng, row by row ----

struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t offset;
  char message[128];
};

void PngRead(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (count > source->size - source->offset) png_error(png, "the file ends early");
  std::memcpy(out, source->data + source->offset, count);
  source->offset += count;
}

void PngError(png_structp png, png_const_charp message) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(source->message, sizeof(source->message), "%s", message);
  std::longjmp(png_jmpbuf(png), 1);
}

void PngWarning(png_structp, png_const_charp) {}

// What the reading of a PNG writes into besides the picture: kept by the caller, as libpng leaves the
// reading frames by longjmp, which would skip their destructors.
struct PngBuffers {
  std::unique_ptr<uint32_t[]> picture;
  std::vector<png_bytep> rows;
};

// Each row is final once read: it is decoded in its place at the end of a buffer reserved, not sized, for
// the picture, so that a picture whose data turns out damaged has cost only the rows it held.
void ReadRowByRow(png_structp png, png_uint_32 width, png_uint_32 height, DecodedImage* out) {
  out->pixels.reserve(static_cast<size_t>(width) * height);
  for (png_uint_32 y = 0; y < height; ++y) {
    out->pixels.resize(out->pixels.size() + width);
    png_read_row(png, reinterpret_cast<png_bytep>(out->pixels.data() + static_cast<size_t>(y) * width), nullptr);
  }
}

// Each pass of an interlaced picture adds pixels to rows all over it, so it is read into a block that is
// not cleared first, whose pages cost memory once a pass reaches them, and copied when it is whole. A
// damaged one costs the rows its passes reached: an eighth of the picture after the first pass.
void ReadInterlaced(png_structp png, png_uint_32 width, png_uint_32 height, DecodedImage* out, PngBuffers* buffers) {
  const size_t count = static_cast<size_t>(width) * height;
  buffers->picture.reset(new uint32_t[count]);
  buffers->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    buffers->rows[y] = reinterpret_cast<png_bytep>(buffers->picture.get() + static_cast<size_t>(y) * width);
  png_read_image(png, buffers->rows.data());
  out->pixels.assign(buffers->picture.get(), buffers->picture.get() + count);
}

// No object with a destructor lives in this frame: libpng leaves it by longjmp on errors.
bool ReadPng(png_structp png, png_infop info, int maxSide, DecodedImage* out, PngBuffers* buffers) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_user_limits(png, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int colorType = png_get_color_type(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  const bool interlaced = png_set_interlace_handling(png) > 1;
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "unexpected row layout");
  if (interlaced) {
    ReadInterlaced(png, width, height, out, buffers);
  } else {
    ReadRowByRow(png, width, height, out);
  }
  png_read_end(png, nullptr);
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  return true;
}

// libpng allocates and clears a chunk's buffer at the length the chunk claims before it reads the data,
// and a length above its limit only gets a warning; the picture's pixels are allocated before the image
// data is read: a few bytes could cost gigabytes. A PNG whose chunks do not all lie inside the data, up
// to the end chunk, or whose image data could not fill its size, would fail anyway, so it is refused first.
bool PngChunksFit(const uint8_t* data, size_t size) {
  int width = 0, height = 0;
  return PngIsWhole(BytesIn(data, size), size, &width, &height);
}

bool DecodePng(const uint8_t* data, size_t size, int maxSide, DecodedImage* out, std::string* error) {
  if (!PngChunksFit(data, size)) {
    *error = "PNG: a chunk runs past the end of the file, the file has no end chunk, or its image data is "
             "too short for its size";
    return false;
  }
  PngSource source{data, size, 0, "cannot start the PNG reader"};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, &PngError, &PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  PngBuffers buffers;
  bool ok = false;
  if (info) {
    png_set_read_fn(png, &source, &PngRead);
    try {
      ok = ReadPng(png, info, maxSide, out, &buffers);
    } catch (const std::bad_alloc&) {
      std::snprintf(source.message, sizeof(source.message), "out of memory");
    }
  }
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (!ok) {
    *out = DecodedImage();
    *error = std::string("PNG: ") + source.message;
  }
  return ok;
}

// Nothing is decoded that has not been measured first, so that no decoder allocates the pixels of an
// image too large: formats whose size cannot be read, and files whose size cannot be read the way their
// decoder reads it, are refused.
bool CheckImageSize(const uint8_t* data, size_t size, int maxSide, std::string* error) {
  int width = 0, height = 0;
  if (!ReadImageSize(data, size, &width, &height)) {
    *error = "not a PNG or JPEG image whose size can be read";
    return false;
  }
  if (width > maxSide || height > maxSide) {
    *error = std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than " +
             std::to_string(maxSide) + " a side";
    return false;
  }
  return true;
}

}  // namespace

bool ReadImageSize(const uint8_t* data, size_t size, int* width, int* height) {
  if (!data) return false;
  switch (FormatOf(data, size)) {
    case ImageFormat::kPng:
      return PngHeaderSize(BytesIn(data, size), width, height);
    case ImageFormat::kJpeg:
      return JpegSize(data, size, width, height);
    default:
      return false;
  }
}

bool DecodeImage(const uint8_t* data, size_t size, int maxSide, DecodedImage* out, std::string* error) {
  *out = DecodedImage();
  if (!data || size == 0) {
    *error = "no data";
    return false;
  }
  if (!CheckImageSize(data, size, maxSide, error)) return false;
  const ImageFormat format = FormatOf(data, size);
  return format == ImageFormat::kPng ? DecodePng(data, size, maxSide, out, error)
                                     : DecodeJpeg(data, size, maxSide, out, error);
}
