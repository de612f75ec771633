// Shapes: style arrays and shape records, turned into closed contours per fill and runs per line.

#include <unordered_map>

#include "platform/flash/swf_bit_reader.h"
#include "platform/flash/swf_parser.h"

namespace swf {

namespace {

constexpr int kSmallestStyle = 1;  // bytes: no style array entry is smaller

// A gradient is its matrix, then a byte-aligned 2-bit spread, a 2-bit interpolation and a 4-bit
// stop count, so it has at most 15 stops. Spread and interpolation are read and dropped, and a
// gradient with no stops is refused.
bool ReadGradient(BitReader& in, int shapeVersion, FillStyle* fill) {
  fill->matrix = ReadMatrix(in);
  in.Align();
  in.UB(2);  // spread mode: pad only
  in.UB(2);  // interpolation: RGB only
  const uint32_t count = in.UB(4);
  for (uint32_t i = 0; i < count; ++i) {
    GradientStop stop;
    stop.ratio = in.U8();
    stop.color = shapeVersion >= 3 ? ReadRgba(in) : ReadRgb(in);
    fill->stops.push_back(stop);
  }
  return !in.Failed() && count > 0;
}

// Type 0x00 is solid, 0x10 linear, 0x12 radial and 0x40 to 0x43 bitmap. Any other type returns
// false, which refuses the shape. Version 3 shapes read colours with alpha.
bool ReadFillStyle(BitReader& in, int shapeVersion, FillStyle* fill) {
  const uint8_t type = in.U8();
  switch (type) {
    case 0x00:
      fill->kind = FillStyle::Kind::kSolid;
      fill->color = shapeVersion >= 3 ? ReadRgba(in) : ReadRgb(in);
      return !in.Failed();
    case 0x10:
      fill->kind = FillStyle::Kind::kLinearGradient;
      return ReadGradient(in, shapeVersion, fill);
    case 0x12:
      fill->kind = FillStyle::Kind::kRadialGradient;
      return ReadGradient(in, shapeVersion, fill);
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
      fill->kind = FillStyle::Kind::kBitmap;
      fill->bitmapId = in.U16();
      fill->matrix = ReadMatrix(in);
      // Among the bitmap kinds, 0x40 and 0x42 repeat and 0x40 and 0x41 smooth, so 0x43 does
      // neither.
      fill->repeat = type == 0x40 || type == 0x42;
      fill->smooth = type == 0x40 || type == 0x41;
      return !in.Failed();
    default: return false;
  }
}

// 0xFF extends to a 16-bit count only from version 2; in a version 1 shape, 255 is the count
// itself.
uint32_t ReadStyleCount(BitReader& in, int shapeVersion) {
  uint32_t count = in.U8();
  if (count == 0xFF && shapeVersion >= 2) count = in.U16();
  return count;
}

// Reads one shape body from in_ and writes styles and contours into shape_. Style selections and
// the pen position carry across records, so records must be read in order. Fill edges are gathered
// per fill in edges_ and chained only after the end record.
class ShapeBuilder {
 public:
  ShapeBuilder(BitReader& in, int shapeVersion, Budget& budget, Shape* shape, std::string* error)
      : in_(in), version_(shapeVersion), budget_(budget), shape_(shape), error_(error) {}

  bool Read() {
    shape_->bounds = ReadRect(in_);
    if (!ReadStyles()) return false;
    while (true) {
      // Every record, the end record included, uses one unit of the budget shared by all shapes of
      // the file.
      if (budget_.shapeRecords == 0) return Refuse("too many shape records");
      --budget_.shapeRecords;
      const bool edge = in_.UB(1);
      if (in_.Failed()) return Refuse("shape records run past their tag");
      if (edge) {
        if (!ReadEdge()) return false;
        continue;
      }
      const uint32_t flags = in_.UB(5);
      // A non-edge record with all five flags clear ends the shape.
      if (flags == 0) break;
      if (!ReadStyleChange(flags)) return false;
    }
    BuildContours();
    return true;
  }

 private:
  bool Refuse(const std::string& reason) {
    *error_ = reason;
    return false;
  }

  bool ReadStyles() {
    // New arrays are appended after earlier ones; the bases let indices in later records count
    // from the newest arrays.
    fillBase_ = shape_->fills.size();
    lineBase_ = shape_->lines.size();
    const uint32_t fills = ReadStyleCount(in_, version_);
    // Each style takes at least one byte, so a count above the bytes left is refused before any
    // loop. A count of 65535 fills in 100 bytes is turned down at once.
    if (fills > in_.Remaining() / kSmallestStyle) return Refuse("more fill styles than bytes");
    for (uint32_t i = 0; i < fills; ++i) {
      FillStyle fill;
      if (!ReadFillStyle(in_, version_, &fill)) return Refuse("a fill style outside the subset or cut short");
      shape_->fills.push_back(std::move(fill));
    }
    const uint32_t lines = ReadStyleCount(in_, version_);
    if (lines > in_.Remaining() / kSmallestStyle) return Refuse("more line styles than bytes");
    for (uint32_t i = 0; i < lines; ++i) {
      LineStyle line;
      line.width = in_.U16();
      line.color = version_ >= 3 ? ReadRgba(in_) : ReadRgb(in_);
      shape_->lines.push_back(line);
    }
    // The per-style outputs grow with the lists, so indices from every array fit.
    shape_->fillContours.resize(shape_->fills.size());
    edges_.resize(shape_->fills.size());
    shape_->lineContours.resize(shape_->lines.size());
    fillBits_ = static_cast<int>(in_.UB(4));
    lineBits_ = static_cast<int>(in_.UB(4));
    // Reading new arrays clears every style selection.
    fill0_ = fill1_ = line_ = 0;
    if (in_.Failed()) return Refuse("style arrays cut short");
    return true;
  }

  // A style index of the current arrays (1-based; 0 is none) as an index into the shape's lists + 1.
  static size_t Global(uint32_t index, size_t base, size_t size) {
    // Example: with base 2 and 5 fills, index 1 gives 3 (list entry 2), index 3 gives 5, and index
    // 4 runs past the list and gives 0, no style.
    return index == 0 || base + index > size ? 0 : base + index;
  }

  // Flag bits: 0x01 moves the pen to absolute coordinates, 0x02 and 0x04 select fill0 and fill1,
  // 0x08 selects a line style, and 0x10 reads new style arrays. A move or a line change ends the
  // current line run.
  bool ReadStyleChange(uint32_t flags) {
    if (flags & 0x01) {
      const int bits = static_cast<int>(in_.UB(5));
      x_ = in_.SB(bits);
      y_ = in_.SB(bits);
      lineRun_ = false;
    }
    if (flags & 0x02) fill0_ = Global(in_.UB(fillBits_), fillBase_, shape_->fills.size());
    if (flags & 0x04) fill1_ = Global(in_.UB(fillBits_), fillBase_, shape_->fills.size());
    if (flags & 0x08) {
      line_ = Global(in_.UB(lineBits_), lineBase_, shape_->lines.size());
      lineRun_ = false;
    }
    if (flags & 0x10) {
      if (version_ < 2) return Refuse("new styles in a first-version shape");
      lineRun_ = false;
      return ReadStyles();
    }
    return in_.Failed() ? Refuse("a style change cut short") : true;
  }

  bool ReadEdge() {
    Edge e;
    e.x0 = x_;
    e.y0 = y_;
    const bool straight = in_.UB(1);
    // The 4-bit field stores the coordinate width less 2, so widths run from 2 to 17.
    const int bits = static_cast<int>(in_.UB(4)) + 2;
    // A straight edge has a general flag that gives both deltas; otherwise a vertical flag picks
    // dy alone or dx alone. Its control point is set to the midpoint, so straight and curved edges
    // share one form. From 100,0 with dx 40, the edge ends at 140,0 with control point 120,0.
    if (straight) {
      int32_t dx = 0, dy = 0;
      if (in_.UB(1)) {
        dx = in_.SB(bits);
        dy = in_.SB(bits);
      } else if (in_.UB(1)) {
        dy = in_.SB(bits);
      } else {
        dx = in_.SB(bits);
      }
      e.x1 = x_ + dx;
      e.y1 = y_ + dy;
      e.cx = x_ + dx / 2;
      e.cy = y_ + dy / 2;
    } else {
      // For a curve, the control point is relative to the pen and the anchor is relative to the
      // control point.
      e.curved = true;
      e.cx = x_ + in_.SB(bits);
      e.cy = y_ + in_.SB(bits);
      e.x1 = e.cx + in_.SB(bits);
      e.y1 = e.cy + in_.SB(bits);
    }
    if (in_.Failed()) return Refuse("an edge cut short");
    x_ = e.x1;
    y_ = e.y1;
    // fill1 keeps the edge as read and fill0 gets it reversed, so an edge shared by two fills runs
    // the opposite way in each list, and each fill's own edges can be chained end to start.
    if (fill1_) edges_[fill1_ - 1].push_back(e);
    if (fill0_) edges_[fill0_ - 1].push_back(Reversed(e));
    if (line_) AddLineEdge(e);
    // Adds one for each list the edge joins, so an edge with two fills and a line counts three.
    shape_->edgeCount += (fill1_ != 0) + (fill0_ != 0) + (line_ != 0);
    return true;
  }

  static Edge Reversed(const Edge& e) {
    Edge r = e;
    r.x0 = e.x1;
    r.y0 = e.y1;
    r.x1 = e.x0;
    r.y1 = e.y0;
    return r;
  }

  // Consecutive line edges with no move or line change between them extend one run; otherwise a
  // new run starts.
  void AddLineEdge(const Edge& e) {
    std::vector<Contour>& runs = shape_->lineContours[line_ - 1];
    if (!lineRun_ || runs.empty()) runs.emplace_back();
    runs.back().push_back(e);
    lineRun_ = true;
  }

  // Packs x above y. The casts through uint32_t keep negative coordinates distinct, so -1,2 gives
  // 0xFFFFFFFF00000002.
  static uint64_t Key(int32_t x, int32_t y) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
  }

  // Links each fill's edges end to start into contours; an edge with no follower ends its contour.
  void BuildContours() {
    for (size_t f = 0; f < edges_.size(); ++f) {
      const std::vector<Edge>& edges = edges_[f];
      // Maps start points to edge indices; one point may start several edges.
      std::unordered_multimap<uint64_t, size_t> starts;
      starts.reserve(edges.size());
      for (size_t i = 0; i < edges.size(); ++i) starts.emplace(Key(edges[i].x0, edges[i].y0), i);
      std::vector<bool> used(edges.size(), false);
      // Each edge still unused starts a contour, so every edge ends up in exactly one contour.
      for (size_t first = 0; first < edges.size(); ++first) {
        if (used[first]) continue;
        Contour contour;
        size_t current = first;
        while (true) {
          used[current] = true;
          contour.push_back(edges[current]);
          const uint64_t end = Key(edges[current].x1, edges[current].y1);
          // Back at the contour's own start point, so it closes.
          if (end == Key(contour.front().x0, contour.front().y0)) break;
          size_t next = edges.size();
          // Entries of used edges are dropped as they are met, so each is looked at once.
          auto range = starts.equal_range(end);
          for (auto it = range.first; it != range.second;) {
            const size_t candidate = it->second;
            it = starts.erase(it);
            if (!used[candidate]) {
              next = candidate;
              break;
            }
          }
          if (next == edges.size()) break;
          current = next;
        }
        shape_->fillContours[f].push_back(std::move(contour));
      }
    }
  }

  BitReader& in_;
  int version_;
  Budget& budget_;
  Shape* shape_;
  std::string* error_;
  std::vector<std::vector<Edge>> edges_;  // per fill
  size_t fillBase_ = 0, lineBase_ = 0;
  int fillBits_ = 0, lineBits_ = 0;
  size_t fill0_ = 0, fill1_ = 0, line_ = 0;  // global index + 1, 0 none
  // The pen position, updated by moves and by the end point of each edge.
  int32_t x_ = 0, y_ = 0;
  // Whether the last line edge belongs to a run that the next one may extend.
  bool lineRun_ = false;
};

}  // namespace

// One builder per shape body; styles and contours are appended to *shape.
bool ReadShape(BitReader& in, int shapeVersion, Budget& budget, Shape* shape, std::string* error) {
  ShapeBuilder builder(in, shapeVersion, budget, shape, error);
  return builder.Read();
}

}  // namespace swf
