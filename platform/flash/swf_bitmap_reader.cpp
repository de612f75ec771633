// Bitmaps: lossless (colour-mapped, 15-bit and 32-bit, zlib) and JPEG (libjpeg, with a zlib alpha
// plane), all made premultiplied 32-bit ARGB.

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>  // needs size_t and FILE declared first

#include "platform/flash/swf_bit_reader.h"
#include "platform/flash/swf_parser.h"

namespace swf {

namespace {

// Scales each colour channel by alpha, truncating: a = 128 and r = 255 give 128.
uint32_t Premultiplied(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  r = r * a / 255;
  g = g * a / 255;
  b = b * a / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Colours already premultiplied in the file are kept, but never above their alpha.
uint32_t ClampedPremultiplied(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  // A stored a = 100 with r = 150 keeps red at 100.
  return (a << 24) | (std::min(r, a) << 16) | (std::min(g, a) << 8) | std::min(b, a);
}

// Takes the bitmap's pixels from the movie-wide budget, so the limit covers all bitmaps together;
// a refused bitmap takes nothing. Zero sides are refused, as are sides over the limit.
bool Reserve(Budget& budget, uint32_t width, uint32_t height, std::string* error) {
  if (width == 0 || height == 0 || width > Limits::kMaxBitmapSide || height > Limits::kMaxBitmapSide) {
    *error = "bitmap size " + std::to_string(width) + " x " + std::to_string(height) + " out of range";
    return false;
  }
  const uint64_t pixels = static_cast<uint64_t>(width) * height;
  if (pixels > budget.bitmapPixels) {
    *error = "bitmaps larger than the limit";
    return false;
  }
  budget.bitmapPixels -= pixels;
  return true;
}

bool Refuse(std::string* error, const char* reason) {
  *error = reason;
  return false;
}

}  // namespace

// Format 3 is colour-mapped with a table of 1..256 entries, format 4 is 15-bit colour (only
// without alpha) and format 5 is 32-bit pixels. The rest of the tag is zlib data holding the table
// and then the rows, each row padded to 4 bytes.
bool ReadLosslessBitmap(BitReader& in, bool withAlpha, Budget& budget, Bitmap* bitmap, std::string* error) {
  const uint8_t format = in.U8();
  const uint32_t width = in.U16();
  const uint32_t height = in.U16();
  // The count byte is one less than the number of entries, so 0 means one entry and 255 means 256.
  const uint32_t tableSize = format == 3 ? in.U8() + 1u : 0;
  if (in.Failed()) return Refuse(error, "a truncated lossless bitmap");
  if (format != 3 && format != 5 && !(format == 4 && !withAlpha)) return Refuse(error, "a bitmap format outside the subset");
  // The budget is reserved before inflating, so oversized images are refused without
  // decompressing.
  if (!Reserve(budget, width, height, error)) return false;
  const size_t entry = withAlpha ? 4 : 3;
  // Rows pad to a multiple of 4 bytes: a width of 5 takes 8 bytes colour-mapped and 12 bytes at 15
  // bits, while 32-bit rows are already aligned.
  const size_t rowBytes = format == 3 ? (width + 3) / 4 * 4 : format == 4 ? (width * 2 + 3) / 4 * 4 : width * 4;
  const size_t tableBytes = tableSize * entry;
  // Table entries are 3 bytes (RGB) without alpha and 4 bytes (RGBA) with it.
  const size_t expected = tableBytes + rowBytes * height;
  std::vector<uint8_t> raw;
  const size_t compressed = in.Remaining();
  if (!Inflate(in.Take(compressed), compressed, expected, &raw)) return Refuse(error, "bitmap data shorter than its size or corrupt");
  bitmap->width = static_cast<int>(width);
  bitmap->height = static_cast<int>(height);
  bitmap->pixels.resize(static_cast<size_t>(width) * height);
  const uint8_t* table = raw.data();
  const uint8_t* rows = raw.data() + tableBytes;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = rows + y * rowBytes;
    uint32_t* out = bitmap->pixels.data() + static_cast<size_t>(y) * width;
    for (uint32_t x = 0; x < width; ++x) {
      if (format == 3) {
        const uint32_t index = row[x];
        // An index past the end of the table gives a transparent pixel.
        if (index >= tableSize) {
          out[x] = 0;
          continue;
        }
        const uint8_t* c = table + index * entry;
        out[x] = withAlpha ? ClampedPremultiplied(c[3], c[0], c[1], c[2]) : Premultiplied(255, c[0], c[1], c[2]);
      } else if (format == 4) {
        // Each pixel is a big-endian 16-bit value with 5 bits each of red, green and blue; the top
        // bit is ignored.
        const uint32_t v = (row[x * 2] << 8) | row[x * 2 + 1];
        const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        // 5-bit channels scale to 8 bits with truncation: 31 gives 255 and 16 gives 131.
        out[x] = Premultiplied(255, r * 255 / 31, g * 255 / 31, b * 255 / 31);
      } else {
        const uint8_t* p = row + x * 4;
        // Pixels are stored alpha, red, green, blue; without alpha the first byte is ignored and
        // the pixel is opaque.
        out[x] = withAlpha ? ClampedPremultiplied(p[0], p[1], p[2], p[3]) : Premultiplied(255, p[1], p[2], p[3]);
      }
    }
  }
  return true;
}

namespace {

// Keeps the jump target beside libjpeg's error manager, so the error callback can reach it through
// info->err, which points at the manager, the struct's first member.
struct JpegError {
  jpeg_error_mgr manager;
  jmp_buf jump;
};

// libjpeg's default error_exit ends the process; jumping back to DecodeJpeg's setjmp turns any
// decoding error into a false result instead. Messages and warnings are dropped.
void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void OnJpegMessage(j_common_ptr) {}

// Decodes into rgb (3 bytes a pixel); no C++ object with a destructor lives across the jump.
bool DecodeJpeg(const uint8_t* data, size_t size, Budget& budget, int* width, int* height,
                std::vector<uint8_t>* rgb, std::string* error) {
  jpeg_decompress_struct info;
  JpegError jerr;
  info.err = jpeg_std_error(&jerr.manager);
  jerr.manager.error_exit = OnJpegError;
  jerr.manager.output_message = OnJpegMessage;
  // setjmp returns nonzero when OnJpegError jumps back here from any later libjpeg call.
  if (setjmp(jerr.jump)) {
    jpeg_destroy_decompress(&info);
    *error = "a corrupt JPEG bitmap";
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // Checks the size given in the header before anything is decoded, so oversized images cost no
  // pixel memory.
  if (!Reserve(budget, info.image_width, info.image_height, error)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Requesting RGB output makes libjpeg convert greyscale and YCbCr images to three bytes a pixel.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  *width = static_cast<int>(info.output_width);
  *height = static_cast<int>(info.output_height);
  rgb->resize(static_cast<size_t>(info.output_width) * info.output_height * 3);
  while (info.output_scanline < info.output_height) {
    // Each scanline is decoded straight into its own row of the vector.
    JSAMPROW row = rgb->data() + static_cast<size_t>(info.output_scanline) * info.output_width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

// The JPEG data fills the rest of the tag. With alpha, a 32-bit length splits the tag into the
// JPEG data and a zlib plane of one alpha byte a pixel.
bool ReadJpegBitmap(BitReader& in, bool withAlpha, Budget& budget, Bitmap* bitmap, std::string* error) {
  size_t jpegBytes = in.Remaining();
  if (withAlpha) {
    jpegBytes = in.U32();
    // The length is checked against the bytes left, so the Take below stays inside the tag.
    if (in.Failed() || jpegBytes > in.Remaining()) return Refuse(error, "a JPEG length past its tag");
  }
  const uint8_t* jpeg = in.Take(jpegBytes);
  if (!jpeg) return Refuse(error, "a truncated JPEG bitmap");
  // Some writers put an empty image (end, start) before the real one.
  if (jpegBytes >= 4 && jpeg[0] == 0xFF && jpeg[1] == 0xD9 && jpeg[2] == 0xFF && jpeg[3] == 0xD8) {
    jpeg += 4;
    jpegBytes -= 4;
  }
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  // libjpeg keeps a long jump target across this call; the vector above lives in the caller's frame.
  if (!DecodeJpeg(jpeg, jpegBytes, budget, &width, &height, &rgb, error)) return false;
  std::vector<uint8_t> alpha;
  const size_t pixels = static_cast<size_t>(width) * height;
  if (withAlpha) {
    const size_t compressed = in.Remaining();
    // The plane is inflated to exactly one byte per pixel, at the size DecodeJpeg reported.
    if (!Inflate(in.Take(compressed), compressed, pixels, &alpha)) return Refuse(error, "a JPEG alpha plane shorter than the image");
  }
  bitmap->width = width;
  bitmap->height = height;
  bitmap->pixels.resize(pixels);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* c = rgb.data() + i * 3;
    // Each pixel is premultiplied with its alpha from the plane; without alpha every pixel is
    // opaque.
    bitmap->pixels[i] = Premultiplied(withAlpha ? alpha[i] : 255, c[0], c[1], c[2]);
  }
  return true;
}

}  // namespace swf
