#include "platform/engine/jpeg_reader.h"

#include <csetjmp>
#include <cstdio>
#include <new>

#include <jpeglib.h>  // needs size_t and FILE declared first
#include <jerror.h>

namespace {

struct JpegErrors {
  jpeg_error_mgr manager;  // first: libjpeg hands back a pointer to it
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void Refuse(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  info->err->format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// A warning (level -1) says the data is damaged: corrupt entropy data, bytes where a marker should be, a
// scan that ends early. libjpeg would go on and make up the missing part; the picture is refused instead.
// Trace messages (levels 0 and up) are only chatter.
void RefuseOnWarning(j_common_ptr info, int level) {
  if (level < 0) Refuse(info);
}

// The whole file is in the buffer from the start, so a request for more data means the file ended early:
// libjpeg's own memory source would make up an end marker and decode the rest as grey.
boolean FailAtEnd(j_decompress_ptr info) {
  ERREXIT(info, JERR_INPUT_EOF);
  return FALSE;
}

void SkipInput(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* source = info->src;
  if (static_cast<unsigned long>(count) > source->bytes_in_buffer) ERREXIT(info, JERR_INPUT_EOF);
  source->next_input_byte += count;
  source->bytes_in_buffer -= static_cast<size_t>(count);
}

void NoSourceAction(j_decompress_ptr) {}

jpeg_source_mgr MemorySource(const uint8_t* data, size_t size) {
  jpeg_source_mgr source{};
  source.next_input_byte = data;
  source.bytes_in_buffer = size;
  source.init_source = &NoSourceAction;
  source.fill_input_buffer = &FailAtEnd;
  source.skip_input_data = &SkipInput;
  source.resync_to_restart = &jpeg_resync_to_restart;
  source.term_source = &NoSourceAction;
  return source;
}

// As SDL_image gave pictures before, which content and tests were made with: four components (CMYK, or
// YCCK turned into it) byte for byte in the places of blue, green, red and alpha; everything else as RGB
// with alpha 0xFF. Either way four bytes a pixel, which on this little-endian machine are ARGB.
J_COLOR_SPACE OutputSpace(const jpeg_decompress_struct& info) {
  return info.num_components == 4 ? JCS_CMYK : JCS_EXT_BGRA;
}

// No object with a destructor lives in this frame: libjpeg leaves it by longjmp on errors. The pixels'
// buffer belongs to the caller; it is reserved, not sized, so that its pages are touched only by the rows
// that decode, each decoded in its place.
bool ReadJpeg(jpeg_decompress_struct* info, JpegErrors* errors, jpeg_source_mgr* source, int maxSide,
              DecodedImage* out) {
  if (setjmp(errors->jump)) return false;
  jpeg_create_decompress(info);
  info->src = source;  // after the creation, which clears all but the error manager
  jpeg_read_header(info, TRUE);
  if (info->image_width > static_cast<JDIMENSION>(maxSide) || info->image_height > static_cast<JDIMENSION>(maxSide)) {
    std::snprintf(errors->message, sizeof(errors->message), "larger than %d pixels a side", maxSide);
    return false;
  }
  info->out_color_space = OutputSpace(*info);
  jpeg_start_decompress(info);
  if (info->output_components != 4) ERREXIT(info, JERR_CONVERSION_NOTIMPL);  // the rows hold four bytes a pixel
  const size_t width = info->output_width;
  out->pixels.reserve(width * info->output_height);
  while (info->output_scanline < info->output_height) {
    out->pixels.resize(out->pixels.size() + width);
    JSAMPROW row = reinterpret_cast<JSAMPROW>(out->pixels.data() + out->pixels.size() - width);
    if (jpeg_read_scanlines(info, &row, 1) != 1) ERREXIT(info, JERR_INPUT_EOF);
  }
  jpeg_finish_decompress(info);
  out->width = static_cast<int>(info->output_width);
  out->height = static_cast<int>(info->output_height);
  return true;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, int maxSide, DecodedImage* out, std::string* error) {
  JpegErrors errors{};
  jpeg_decompress_struct info{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = &Refuse;
  errors.manager.emit_message = &RefuseOnWarning;
  jpeg_source_mgr source = MemorySource(data, size);
  bool ok = false;
  try {
    ok = ReadJpeg(&info, &errors, &source, maxSide, out);
  } catch (const std::bad_alloc&) {
    std::snprintf(errors.message, sizeof(errors.message), "out of memory");
  }
  jpeg_destroy_decompress(&info);  // also when the creation failed: it frees what there is
  if (!ok) {
    *out = DecodedImage();
    *error = std::string("JPEG: ") + errors.message;
  }
  return ok;
}
