/*
 * Builds the test pictures in memory: PNGs through libpng, with a write callback that appends to a
 * vector, and JPEGs through libjpeg's memory destination. It also makes damaged copies by walking
 * the bytes of sound files. The JPEG helpers share FindSegment, which steps from segment to
 * segment by each segment's big-endian length until the first scan. The PNG helpers share
 * PutChunk, which frames data with its length, type and CRC. Damage is applied to a copy, since
 * each helper takes the sound file by const reference.
 */
#include "tests/engine/test_pictures.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// libpng's write callback: png_get_io_ptr returns the vector given to png_set_write_fn, so the
// bytes libpng emits are appended to it in order.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// Output goes to memory, so libpng's flush requests have nothing to do.
void FlushNothing(png_structp) {}

// Samples per pixel. Palette and grey fall to the default of 1, since a palette pixel is a single
// index.
int Channels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;
  }
}

void SetTransparency(png_structp png, png_infop info, const PngWay& way) {
  // Largest sample the depth holds, e.g. 3 for depth 2. For a palette it is also the last index,
  // so the palette and its alpha table get maxSample + 1 entries, at most 256 at depth 8.
  const int maxSample = (1 << way.bitDepth) - 1;
  if (way.colorType == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[256];
    png_byte alpha[256];
    for (int i = 0; i <= maxSample; ++i) {
      // The byte casts wrap: index 7 gives red 259, stored as 3. Alpha wraps the same way for
      // indices above 85.
      palette[i] = png_color{static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 5)};
      alpha[i] = static_cast<png_byte>(255 - i * 3);
    }
    png_set_PLTE(png, info, palette, maxSample + 1);
    png_set_tRNS(png, info, alpha, maxSample + 1, nullptr);
  } else if (way.colorType == PNG_COLOR_TYPE_GRAY || way.colorType == PNG_COLOR_TYPE_RGB) {
    // Grey and RGB take a single colour key in tRNS. png_color_16 is {index, red, green, blue,
    // gray}, so samples of value 1 become transparent. The alpha types get no tRNS.
    png_color_16 key{0, 1, 1, 1, 1};
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
}

// Interleaved samples, `components` bytes per pixel, row after row.
std::vector<uint8_t> Picture(int width, int height, int components) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * components);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < components; ++c) {
        // Alternate 5x4-pixel cells add 160 on top of the gradients. x=5, y=0, c=0 gives
        // 160+10+0=170; x=5, y=4, c=0 gives 0+10+12=22. Sums over 255 wrap in the byte cast.
        const int value = ((x / 5 + y / 4) % 2) * 160 + x * 2 + y * 3 * (c + 1);
        pixels[(static_cast<size_t>(y) * width + x) * components + c] = static_cast<uint8_t>(value);
      }
    }
  }
  return pixels;
}

// Changes only the first component's factors, which is luma after jpeg_set_defaults for RGB input.
// The others stay 1x1, so (1,1) gives 4:4:4, (2,1) 4:2:2 and (1,2) 4:4:0.
void Sampling(jpeg_compress_struct* info, int h, int v) {
  info->comp_info[0].h_samp_factor = h;
  info->comp_info[0].v_samp_factor = v;
}

// Big-endian 16 bits at pos; pos + 1 must lie inside bytes. Bytes 0x01 0x00 give 256.
size_t Be16At(const std::vector<uint8_t>& bytes, size_t pos) { return static_cast<size_t>(bytes[pos]) << 8 | bytes[pos + 1]; }

// Where the first segment with that marker starts, walking the segments from the start of the file; the
// file's size when there is none before the first scan's data.
size_t FindSegment(const std::vector<uint8_t>& jpeg, bool (*wanted)(uint8_t marker)) {
  // Starts past SOI's two bytes. A segment is a 2-byte marker plus a length that counts itself but
  // not the marker, hence the step of 2 + length. The walk stops at SOS, after which entropy-coded
  // data follows, and at any byte at pos that is not 0xFF.
  size_t pos = 2;
  while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF) {
    if (wanted(jpeg[pos + 1])) return pos;
    if (jpeg[pos + 1] == 0xDA) break;
    pos += 2 + Be16At(jpeg, pos + 2);
  }
  return jpeg.size();
}

// Start-of-frame markers for Huffman sequential and progressive frames and the arithmetic ones,
// covering the JpegWays entries.
bool IsFrameHeader(uint8_t marker) { return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA; }
bool IsScanHeader(uint8_t marker) { return marker == 0xDA; }

// Most significant byte first: 1024 becomes 00 00 04 00.
void PutBe32(std::vector<uint8_t>* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>* out, const char* type, const std::vector<uint8_t>& data) {
  PutBe32(out, static_cast<uint32_t>(data.size()));
  const size_t typeAt = out->size();
  out->insert(out->end(), type, type + 4);
  out->insert(out->end(), data.begin(), data.end());
  // PNG's CRC covers the type and data but not the length, hence it starts from typeAt.
  PutBe32(out, static_cast<uint32_t>(crc32(0, out->data() + typeAt, static_cast<uInt>(out->size() - typeAt))));
}

}  // namespace

// The 15 depth pairs PNG allows: grey 1 to 16, RGB and both alpha types 8 and 16, palette 1 to 8.
std::vector<PngWay> PngWays() {
  return {
      {PNG_COLOR_TYPE_GRAY, 1}, {PNG_COLOR_TYPE_GRAY, 2}, {PNG_COLOR_TYPE_GRAY, 4},
      {PNG_COLOR_TYPE_GRAY, 8}, {PNG_COLOR_TYPE_GRAY, 16}, {PNG_COLOR_TYPE_RGB, 8},
      {PNG_COLOR_TYPE_RGB, 16}, {PNG_COLOR_TYPE_PALETTE, 1}, {PNG_COLOR_TYPE_PALETTE, 2},
      {PNG_COLOR_TYPE_PALETTE, 4}, {PNG_COLOR_TYPE_PALETTE, 8}, {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGB_ALPHA, 8}, {PNG_COLOR_TYPE_RGB_ALPHA, 16},
  };
}

// Everything with a destructor is made before libpng's jump target is set.
std::vector<uint8_t> WritePng(const PngWay& way, bool interlaced, int width, int height) {
  // Rows are padded to whole bytes: 37 pixels of 1-bit grey need 37 bits, and (37 + 7) / 8 = 5
  // bytes.
  const size_t rowBytes = (static_cast<size_t>(width) * Channels(way.colorType) * way.bitDepth + 7) / 8;
  std::vector<uint8_t> pixels(rowBytes * height);
  // Byte i gets i*7 plus its row index times the channel count, wrapped to a byte. With rowBytes
  // 5, i=6 lies in row 1 and gets 42 + 1 = 43.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / rowBytes * Channels(way.colorType));
  std::vector<png_bytep> rows(height);
  // png_write_image takes one pointer per row into pixels.
  for (int y = 0; y < height; ++y) rows[y] = pixels.data() + rowBytes * y;
  std::vector<uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // On any later libpng error, control longjmps back here with a nonzero value, then both structs
  // are destroyed and an empty vector is returned. The same path is taken when a struct could not
  // be created.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return std::vector<uint8_t>();
  }
  // Must precede png_write_info, the first call that writes bytes.
  png_set_write_fn(png, &bytes, &AppendPngBytes, &FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), way.bitDepth,
               way.colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  SetTransparency(png, info, way);
  // Written with the header chunks by png_write_info.
  png_set_gAMA(png, info, 0.45455);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  // bytes now holds the whole file through IEND.
  png_destroy_write_struct(&png, &info);
  return bytes;
}

// Each lambda runs after jpeg_set_defaults. restart_in_rows = 1 puts a restart marker after every
// MCU row, optimize_coding computes Huffman tables from the picture, and quality 100 keeps
// baseline-compatible tables. The 420, grey and cmyk entries keep the defaults.
std::vector<JpegWay> JpegWays() {
  return {
      {"baseline-420", JCS_RGB, 3, [](jpeg_compress_struct*) {}},
      {"baseline-444", JCS_RGB, 3, [](jpeg_compress_struct* i) { Sampling(i, 1, 1); }},
      {"baseline-422", JCS_RGB, 3, [](jpeg_compress_struct* i) { Sampling(i, 2, 1); }},
      {"baseline-440", JCS_RGB, 3, [](jpeg_compress_struct* i) { Sampling(i, 1, 2); }},
      {"grey", JCS_GRAYSCALE, 1, [](jpeg_compress_struct*) {}},
      {"progressive", JCS_RGB, 3, [](jpeg_compress_struct* i) { jpeg_simple_progression(i); }},
      {"restarts", JCS_RGB, 3, [](jpeg_compress_struct* i) { i->restart_in_rows = 1; }},
      {"optimised", JCS_RGB, 3, [](jpeg_compress_struct* i) { i->optimize_coding = TRUE; }},
      {"arithmetic", JCS_RGB, 3, [](jpeg_compress_struct* i) { i->arith_code = TRUE; }},
      {"cmyk", JCS_CMYK, 4, [](jpeg_compress_struct*) {}},
      {"quality-100", JCS_RGB, 3, [](jpeg_compress_struct* i) { jpeg_set_quality(i, 100, TRUE); }},
  };
}

std::vector<uint8_t> WriteJpeg(const JpegWay& way, int width, int height) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // err must be set before jpeg_create_compress.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  // Both are set before jpeg_set_defaults, which chooses the JPEG colour space and component
  // settings from in_color_space.
  info.input_components = way.components;
  info.in_color_space = way.space;
  jpeg_set_defaults(&info);
  way.settings(&info);
  // TRUE writes all tables into the file.
  jpeg_start_compress(&info, TRUE);
  const std::vector<uint8_t> pixels = Picture(width, height, way.components);
  while (info.next_scanline < info.image_height) {
    // Row n starts at n * width * components: row 2 of a 37-wide RGB picture starts at 222.
    // libjpeg takes non-const rows.
    JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + static_cast<size_t>(info.next_scanline) * width * way.components;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The buffer jpeg_mem_dest allocated is complete after jpeg_finish_compress and outlives
  // jpeg_destroy_compress; it is copied, then released with free.
  std::vector<uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

std::vector<uint8_t> JpegCutDeclaring(const std::vector<uint8_t>& jpeg, size_t keep, int side) {
  std::vector<uint8_t> cut = FirstPart(jpeg, keep);
  const size_t frame = FindSegment(cut, &IsFrameHeader);
  // No frame header in the kept bytes, or one that ends before its height and width fields: the
  // cut is returned as is.
  if (frame + 9 > cut.size()) return cut;
  // After the marker (2), length (2) and precision (1) come height at +5 and width at +7, each
  // big-endian. A side of 1024 writes 04 00 into both.
  for (const size_t at : {frame + 5, frame + 7}) {
    cut[at] = static_cast<uint8_t>(side >> 8);
    cut[at + 1] = static_cast<uint8_t>(side);
  }
  return cut;
}

std::vector<uint8_t> JpegWithCorruptScan(const std::vector<uint8_t>& jpeg) {
  std::vector<uint8_t> corrupt = jpeg;
  const size_t scan = FindSegment(corrupt, &IsScanHeader);
  // No SOS with its length inside the file: returned unchanged.
  if (scan + 4 > corrupt.size()) return corrupt;
  // Scan data begins right after the SOS segment.
  const size_t data = scan + 2 + Be16At(corrupt, scan + 2);
  // With data at 600 in a 5000-byte file, middle is 2800 and bytes 2800 to 2815 are zeroed. The
  // bound leaves the last two bytes untouched.
  const size_t middle = data + (corrupt.size() - data) / 2;
  for (size_t i = middle; i < std::min(middle + 16, corrupt.size() - 2); ++i) corrupt[i] = 0x00;
  return corrupt;
}

std::vector<uint8_t> NoisyOneBitPng(int side, size_t dataBytes, bool interlaced) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBe32(&header, static_cast<uint32_t>(side));
  PutBe32(&header, static_cast<uint32_t>(side));
  // One-bit grey, deflate, adaptive filters.
  header.insert(header.end(), {1, 0, 0, 0, static_cast<uint8_t>(interlaced ? 1 : 0)});
  PutChunk(&png, "IHDR", header);
  // No deflate block or Adler-32 trailer follows the zlib header, only the generator's bytes.
  std::vector<uint8_t> data = {0x78, 0x9C};
  uint32_t state = 12345;
  for (size_t i = 0; i < dataBytes; ++i) {
    // A fixed seed gives the same bytes on every run; each step contributes the state's top byte.
    state = state * 1664525u + 1013904223u;
    data.push_back(static_cast<uint8_t>(state >> 24));
  }
  PutChunk(&png, "IDAT", data);
  // IEND has no data, so the file ends as a whole PNG.
  PutChunk(&png, "IEND", {});
  return png;
}

std::vector<uint8_t> PngWithImageDataCut(const std::vector<uint8_t>& png, size_t keep) {
  // The signature is copied from the input unchecked.
  std::vector<uint8_t> cut = FirstPart(png, 8);
  bool imageDataWritten = false;
  size_t pos = 8;
  while (pos + 12 <= png.size()) {
    // The chunk length is 32 bits big-endian, read as two 16-bit halves.
    const size_t length = Be16At(png, pos) << 16 | Be16At(png, pos + 2);
    // A chunk whose data and CRC would overrun the file ends the walk, keeping the chunks copied
    // so far. pos + 12 <= size, so the subtraction cannot wrap.
    if (length > png.size() - pos - 12) break;
    const std::string type(png.begin() + static_cast<std::ptrdiff_t>(pos) + 4, png.begin() + static_cast<std::ptrdiff_t>(pos) + 8);
    const auto data = png.begin() + static_cast<std::ptrdiff_t>(pos) + 8;
    if (type != "IDAT") {
      // Input CRCs are not reused: PutChunk computes each one afresh.
      PutChunk(&cut, type.c_str(), std::vector<uint8_t>(data, data + static_cast<std::ptrdiff_t>(length)));
    } else if (!imageDataWritten) {
      // Only the first IDAT is written, capped at keep; later IDATs are dropped. When image data
      // spans several chunks, at most the first chunk's bytes survive.
      PutChunk(&cut, "IDAT", std::vector<uint8_t>(data, data + static_cast<std::ptrdiff_t>(std::min(keep, length))));
      imageDataWritten = true;
    }
    pos += 12 + length;
  }
  return cut;
}

std::vector<uint8_t> FirstPart(const std::vector<uint8_t>& bytes, size_t keep) {
  // keep is clamped: a keep past the end copies everything, and 0 gives an empty vector.
  return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(keep, bytes.size())));
}
