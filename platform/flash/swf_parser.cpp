/*
 * Turns a movie file into a Movie. ReadMovie checks the eight-byte header, inflates a CWS body
 * into a buffer of exactly the claimed length, reads frame size, rate and count, and hands the
 * rest to a TimelineReader. The reader splits the stream into tags and gives each tag its own
 * BitReader bounded to the tag's length. Display-list tags and actions go into a pending Frame
 * that each ShowFrame commits. Definition tags are read on the main timeline only, into the
 * movie's shape, bitmap and sprite tables. One Budget per call is shared by reference with every
 * tag reader, so limits count across all timelines, and any refusal stops the whole read with
 * *error set.
 */
#include "platform/flash/swf_parser.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "platform/flash/swf_bit_reader.h"

namespace swf {

namespace {

// Tag codes handled here; any other code reaches the skip cases of ReadTag or ReadDefinition.
enum TagCode : uint16_t {
  kEnd = 0,
  kShowFrame = 1,
  kDefineShape = 2,
  kPlaceObject = 4,
  kRemoveObject = 5,
  kSetBackgroundColor = 9,
  kDoAction = 12,
  kDefineBitsLossless = 20,
  kDefineBitsJpeg2 = 21,
  kDefineShape2 = 22,
  kPlaceObject2 = 26,
  kRemoveObject2 = 28,
  kDefineShape3 = 32,
  kDefineBitsJpeg3 = 35,
  kDefineBitsLossless2 = 36,
  kDefineSprite = 39,
};

// Action codes of the subset; codes with the 0x80 bit carry a 16-bit body length, and the others
// have no body.
enum ActionCode : uint8_t {
  kActionNextFrame = 0x04,
  kActionPreviousFrame = 0x05,
  kActionPlay = 0x06,
  kActionStop = 0x07,
  kActionGotoFrame = 0x81,
  kActionGetUrl = 0x83,
};

// Signature (3 bytes), version (1) and file length (4), which come before the body and are never
// compressed.
constexpr size_t kHeaderBytes = 8;

struct TagHeader {
  uint16_t code = 0;
  uint32_t length = 0;
};

// The 16-bit word holds the code in its top ten bits and the length in its low six; 0x3F means a
// 32-bit length follows. Example: 0x0040 is code 1 (ShowFrame) with length 0, and 0x00BF is code 2
// with the long form. A length past the bytes left is refused here, so every tag body lies wholly
// inside the data.
bool ReadTagHeader(BitReader& in, TagHeader* tag, std::string* error) {
  const uint16_t word = in.U16();
  tag->code = word >> 6;
  tag->length = word & 0x3F;
  if (tag->length == 0x3F) tag->length = in.U32();
  if (in.Failed()) {
    *error = "the file ends inside a tag header";
    return false;
  }
  if (tag->length > in.Remaining()) {
    *error = "tag " + std::to_string(tag->code) + " claims " + std::to_string(tag->length) + " bytes, " +
             std::to_string(in.Remaining()) + " remain";
    return false;
  }
  return true;
}

// Reads action records until a 0 code or the end of the tag body. Each record's body is taken
// whole and decoded from its own reader, so an argument read that stops short does not shift the
// next record. Codes outside the subset are skipped without using budget, so only kept actions
// count.
bool ReadActions(BitReader& in, Budget& budget, std::vector<Action>* actions, std::string* error) {
  while (in.Remaining() > 0) {
    const uint8_t code = in.U8();
    if (code == 0) break;
    uint16_t length = 0;
    if (code & 0x80) length = in.U16();
    const uint8_t* body = in.Take(length);
    if (in.Failed()) {
      *error = "an action runs past its tag";
      return false;
    }
    // Checked before the switch, so an exhausted budget refuses even a record that would have been
    // skipped.
    if (budget.actions == 0) {
      *error = "too many actions";
      return false;
    }
    BitReader args(body, length);
    Action action;
    switch (code) {
      case kActionStop: action.kind = Action::Kind::kStop; break;
      case kActionPlay: action.kind = Action::Kind::kPlay; break;
      case kActionNextFrame: action.kind = Action::Kind::kNextFrame; break;
      case kActionPreviousFrame: action.kind = Action::Kind::kPreviousFrame; break;
      case kActionGotoFrame:
        action.kind = Action::Kind::kGotoFrame;
        action.frame = args.U16();
        break;
      case kActionGetUrl:
        action.kind = Action::Kind::kGetUrl;
        // Two strings in order: the URL, then the target.
        action.url = args.String();
        action.target = args.String();
        break;
      default: continue;  // outside the subset: skipped
    }
    if (args.Failed()) {
      *error = "a truncated action";
      return false;
    }
    --budget.actions;
    actions->push_back(std::move(action));
  }
  return true;
}

// Version 1 (PlaceObject) has fixed fields: character, depth and matrix, plus a colour transform
// without alpha only when bytes remain in the tag. Version 2 starts with a flag byte, and its
// fields follow in flag-bit order, so each optional field must be read or skipped even when
// unused. Example: flags 0x06 reads a character id and a matrix and leaves move false.
bool ReadPlace(BitReader& in, bool version2, DisplayOp* op) {
  op->kind = DisplayOp::Kind::kPlace;
  if (!version2) {
    op->hasCharacter = true;
    op->characterId = in.U16();
    op->depth = in.U16();
    op->hasMatrix = true;
    op->matrix = ReadMatrix(in);
    if (in.Remaining() > 0) {
      op->hasColorTransform = true;
      op->colorTransform = ReadColorTransform(in, false);
    }
    return !in.Failed();
  }
  const uint8_t flags = in.U8();
  op->depth = in.U16();
  op->move = flags & 0x01;
  op->hasCharacter = flags & 0x02;
  if (op->hasCharacter) op->characterId = in.U16();
  op->hasMatrix = flags & 0x04;
  if (op->hasMatrix) op->matrix = ReadMatrix(in);
  op->hasColorTransform = flags & 0x08;
  if (op->hasColorTransform) op->colorTransform = ReadColorTransform(in, true);
  if (flags & 0x10) in.U16();     // ratio: morphs are outside the subset
  if (flags & 0x20) in.String();  // instance name: no scripting reaches it
  if (flags & 0x40) op->clipDepth = in.U16();
  return !in.Failed();  // clip actions (0x80) are outside the subset and left unread
}

class TimelineReader {
 public:
  TimelineReader(Movie* movie, Budget& budget, std::string* error)
      : movie_(movie), budget_(budget), error_(error) {}

  // Reads tags up to End or the end of the block into timeline; definitions only when allowed (the
  // main timeline). Sprites cannot define characters, so timelines nest one level at most.
  bool Read(BitReader& in, bool definitions, Timeline* timeline) {
    // Gathers the ops and actions of the frame being built; AddFrame commits it and resets it.
    Frame pending;
    while (in.Remaining() > 0) {
      TagHeader tag;
      if (!ReadTagHeader(in, &tag, error_)) return false;
      // The body gets its own reader bounded to the tag's length, so a tag reader stays inside its
      // tag whatever it reads. An End tag's body is taken too before the loop stops.
      BitReader body(in.Take(tag.length), tag.length);
      if (tag.code == kEnd) break;
      if (!ReadTag(tag.code, body, definitions, &pending, timeline)) return false;
    }
    // Changes after the last ShowFrame still make a frame, so they are kept; an empty tail adds
    // none.
    if (!pending.ops.empty() || !pending.actions.empty()) {
      if (!AddFrame(&pending, timeline)) return false;
    }
    return true;
  }

 private:
  bool Refuse(const std::string& reason) {
    *error_ = reason;
    return false;
  }

  // Each committed frame, in any timeline, uses one unit of the file's frame budget. The
  // moved-from frame is reset so the next one starts empty.
  bool AddFrame(Frame* frame, Timeline* timeline) {
    if (budget_.frames == 0) return Refuse("too many frames");
    --budget_.frames;
    timeline->frames.push_back(std::move(*frame));
    *frame = Frame{};
    return true;
  }

  // Each place or remove uses one unit of the shared display-op budget, checked before the push.
  bool AddOp(const DisplayOp& op, Frame* frame) {
    if (budget_.displayOps == 0) return Refuse("too many display list changes");
    --budget_.displayOps;
    frame->ops.push_back(op);
    return true;
  }

  bool ReadTag(uint16_t code, BitReader& body, bool definitions, Frame* pending, Timeline* timeline) {
    DisplayOp op;
    switch (code) {
      // ShowFrame commits the pending frame even when it is empty, so three ShowFrames in a row
      // give three frames.
      case kShowFrame: return AddFrame(pending, timeline);
      case kPlaceObject:
      case kPlaceObject2:
        if (!ReadPlace(body, code == kPlaceObject2, &op)) return Refuse("a truncated place tag");
        return AddOp(op, pending);
      // RemoveObject carries a character id before the depth; it is read and dropped, and the rest
      // is handled as RemoveObject2.
      case kRemoveObject:
        body.U16();
        [[fallthrough]];
      case kRemoveObject2:
        op.kind = DisplayOp::Kind::kRemove;
        op.depth = body.U16();
        if (body.Failed()) return Refuse("a truncated remove tag");
        return AddOp(op, pending);
      // Actions are appended to the pending frame, after those of earlier DoAction tags in the
      // same frame.
      case kDoAction: return ReadActions(body, budget_, &pending->actions, error_);
      // In a sprite, every other tag is passed over as success rather than refused.
      default: return definitions ? ReadDefinition(code, body) : true;
    }
  }

  bool ReadDefinition(uint16_t code, BitReader& body) {
    switch (code) {
      // A background colour that is cut short leaves hasBackground false but does not refuse the
      // file.
      case kSetBackgroundColor:
        movie_->background = ReadRgb(body);
        movie_->hasBackground = !body.Failed();
        return true;
      case kDefineShape: return DefineShape(body, 1);
      case kDefineShape2: return DefineShape(body, 2);
      case kDefineShape3: return DefineShape(body, 3);
      case kDefineBitsLossless: return DefineBitmap(body, false, false);
      case kDefineBitsLossless2: return DefineBitmap(body, false, true);
      case kDefineBitsJpeg2: return DefineBitmap(body, true, false);
      case kDefineBitsJpeg3: return DefineBitmap(body, true, true);
      case kDefineSprite: return DefineSprite(body);
      default: return true;  // outside the subset: skipped
    }
  }

  // The id is stored only after the shape has been read completely; an id defined again replaces
  // the earlier entry.
  bool DefineShape(BitReader& body, int shapeVersion) {
    const uint16_t id = body.U16();
    auto shape = std::make_shared<Shape>();
    if (!ReadShape(body, shapeVersion, budget_, shape.get(), error_)) return false;
    movie_->shapes[id] = std::move(shape);
    return true;
  }

  // jpeg picks the reader and alpha says whether the bitmap carries alpha; the four bitmap tags
  // map onto these two flags.
  bool DefineBitmap(BitReader& body, bool jpeg, bool alpha) {
    const uint16_t id = body.U16();
    auto bitmap = std::make_shared<Bitmap>();
    const bool ok = jpeg ? ReadJpegBitmap(body, alpha, budget_, bitmap.get(), error_)
                         : ReadLosslessBitmap(body, alpha, budget_, bitmap.get(), error_);
    if (!ok) return false;
    movie_->bitmaps[id] = std::move(bitmap);
    return true;
  }

  // The sprite's tags go through the same reader with definitions off and the same budget, so its
  // frames and ops count toward the file's limits.
  bool DefineSprite(BitReader& body) {
    const uint16_t id = body.U16();
    body.U16();  // the frame count it claims; its ShowFrame tags count
    if (body.Failed()) return Refuse("a truncated sprite");
    auto sprite = std::make_shared<Timeline>();
    if (!Read(body, false, sprite.get())) return false;
    movie_->sprites[id] = std::move(sprite);
    return true;
  }

  // movie_, budget_ and error_ come from ReadMovie; the reader does not own them, and they must
  // outlive it.
  Movie* movie_;
  Budget& budget_;
  std::string* error_;
};

}  // namespace

// The output grows as data arrives, so a stream that claims more than it holds costs only what it holds.
bool Inflate(const uint8_t* data, size_t size, size_t expected, std::vector<uint8_t>* out) {
  // Example: an expected size of 200 KiB grows the buffer to 64, then 128, then 200 KiB, and each
  // round inflates into the new tail.
  constexpr size_t kFirstChunk = 64 << 10;
  out->clear();
  // Nothing to produce: success without starting zlib, with out left empty.
  if (expected == 0) return true;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(data);
  // Clamped so the count fits uInt; input beyond that bound is never offered.
  stream.avail_in = static_cast<uInt>(std::min<size_t>(size, UINT32_MAX));
  size_t produced = 0;
  int result = Z_OK;
  // Stops once expected is reached, at the stream's end, or on any zlib error or lack of input.
  // Data past expected is left unread.
  while (produced < expected && result == Z_OK) {
    out->resize(std::min(expected, std::max(kFirstChunk, out->size() * 2)));
    stream.next_out = out->data() + produced;
    stream.avail_out = static_cast<uInt>(out->size() - produced);
    result = inflate(&stream, Z_NO_FLUSH);
    // What zlib has written so far, worked out from the space it left unused.
    produced = out->size() - stream.avail_out;
  }
  inflateEnd(&stream);
  // A stream that ends early or fails leaves produced short of expected, and the result is false.
  return produced == expected;
}

bool ReadMovie(const uint8_t* data, size_t size, Movie* movie, std::string* error) {
  *movie = Movie{};
  if (!data || size < kHeaderBytes) {
    *error = "shorter than a movie header";
    return false;
  }
  // 'C' marks a zlib body; any first byte other than 'F' or 'C' is refused below.
  const bool compressed = data[0] == 'C';
  if ((data[0] != 'F' && !compressed) || data[1] != 'W' || data[2] != 'S') {
    *error = "not a movie of the supported kinds (FWS, CWS)";
    return false;
  }
  movie->version = data[3];
  uint32_t fileLength = 0;
  std::memcpy(&fileLength, data + 4, 4);  // little-endian on every platform this builds for
  // The length includes the eight header bytes, so a value under 8 cannot be valid. For CWS it is
  // checked before any inflating.
  if (fileLength < kHeaderBytes || fileLength > Limits::kMaxFileBytes) {
    *error = "file length " + std::to_string(fileLength) + " out of range";
    return false;
  }
  std::vector<uint8_t> inflated;
  const uint8_t* body = data + kHeaderBytes;
  // Example: a length of 1000 gives a 992-byte body; for FWS, any bytes in data past that are
  // ignored.
  const size_t bodySize = fileLength - kHeaderBytes;
  if (compressed) {
    // Every byte after the header is offered to zlib, but only bodySize bytes of output are kept.
    if (!Inflate(body, size - kHeaderBytes, bodySize, &inflated)) {
      *error = "compressed data shorter than the file length or corrupt";
      return false;
    }
    body = inflated.data();
  } else if (fileLength > size) {
    *error = "file length " + std::to_string(fileLength) + " but " + std::to_string(size) + " bytes";
    return false;
  }
  // Bounded by the claimed length. For FWS the check above keeps that within size; for CWS it
  // equals the inflated buffer. A body of 0 bytes fails the header reads just below.
  BitReader in(body, bodySize);
  movie->frameSize = ReadRect(in);
  const uint16_t rate = in.U16();
  // The rate is 8.8 fixed point: 0x1800 gives 24.0 frames a second.
  movie->frameRate = rate / 256.0;
  // Kept as the file states it; the timeline's frames come from ShowFrame tags.
  movie->headerFrameCount = in.U16();
  if (in.Failed()) {
    *error = "the header is cut short";
    return false;
  }
  // A fresh budget per file, so limits never carry over between calls.
  Budget budget;
  TimelineReader reader(movie, budget, error);
  return reader.Read(in, true, &movie->timeline);
}

// Alpha is left at Rgba's default.
Rgba ReadRgb(BitReader& in) {
  Rgba c;
  c.r = in.U8();
  c.g = in.U8();
  c.b = in.U8();
  return c;
}

Rgba ReadRgba(BitReader& in) {
  Rgba c = ReadRgb(in);
  c.a = in.U8();
  return c;
}

// Bit fields start on a byte boundary. A 5-bit width then sizes each of the four signed values, so
// a width of 15 uses 5 + 60 bits.
Rect ReadRect(BitReader& in) {
  in.Align();
  const int bits = static_cast<int>(in.UB(5));
  Rect r;
  r.xMin = in.SB(bits);
  r.xMax = in.SB(bits);
  r.yMin = in.SB(bits);
  r.yMax = in.SB(bits);
  return r;
}

// The scale pair and the rotate-skew pair are each present only when their flag bit is set;
// otherwise they keep Matrix's defaults. The translation is always read.
Matrix ReadMatrix(BitReader& in) {
  in.Align();
  Matrix m;
  if (in.UB(1)) {
    const int bits = static_cast<int>(in.UB(5));
    m.a = in.FB(bits);
    m.d = in.FB(bits);
  }
  if (in.UB(1)) {
    const int bits = static_cast<int>(in.UB(5));
    m.b = in.FB(bits);
    m.c = in.FB(bits);
  }
  const int bits = static_cast<int>(in.UB(5));
  m.tx = in.SB(bits);
  m.ty = in.SB(bits);
  return m;
}

// The add flag comes first in the bits, but the multipliers are stored first and read first.
// Multipliers are 8.8 fixed point, so 256 is 1.0 and 128 is 0.5. Without alpha only three channels
// are read, and the fourth keeps ColorTransform's default.
ColorTransform ReadColorTransform(BitReader& in, bool withAlpha) {
  in.Align();
  ColorTransform t;
  const bool hasAdd = in.UB(1);
  const bool hasMul = in.UB(1);
  const int bits = static_cast<int>(in.UB(4));
  const int channels = withAlpha ? 4 : 3;
  if (hasMul) {
    for (int k = 0; k < channels; ++k) t.mul[k] = in.SB(bits) / 256.0;
  }
  if (hasAdd) {
    for (int k = 0; k < channels; ++k) t.add[k] = in.SB(bits);
  }
  return t;
}

}  // namespace swf
