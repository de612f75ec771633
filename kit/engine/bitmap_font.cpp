/*
 * Loads a font description through the engine's resource loader and parses it line by line. The
 * first line must be "[HGEFONT]". Read passes "Bitmap" lines to ReadBitmapLine, which loads the
 * texture, and "Char" lines to ReadCharLine, which makes a sprite for one byte value and sets its
 * before and after widths. The setters push colour, z or blend onto every letter that exists. Each
 * constructor stores the engine interface in a static shared by all fonts, and the destructor
 * releases it.
 */
#include "kit/engine/bitmap_font.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

// Each BitmapFont constructor overwrites this with the result of its own hgeCreate call.
std::atomic<HGE*> BitmapFont::engine_{nullptr};

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || IsLineEnd(c); }
bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
int HexValue(char c) {
  // Valid only for characters that IsHexDigit accepted; it relies on digits sorting before 'A' and
  // 'A' before 'a'.
  if (c <= '9') return c - '0';
  if (c <= 'F') return c - 'A' + 10;
  return c - 'a' + 10;
}

// The lines of the text; every run of CR and LF ends one line.
std::vector<std::string> SplitLines(const char* text, size_t size) {
  std::vector<std::string> lines;
  size_t pos = 0;
  // Blank lines vanish because a whole run of CR and LF is skipped: "a\r\n\r\nb" gives "a" and
  // "b".
  while (pos < size) {
    size_t end = pos;
    while (end < size && !IsLineEnd(text[end])) ++end;
    lines.emplace_back(text + pos, end - pos);
    while (end < size && IsLineEnd(text[end])) ++end;
    pos = end;
  }
  // Empty text still gives one empty line, so callers may read lines[0] without a size check.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

void SkipBlanks(const std::string& s, size_t* pos) {
  while (*pos < s.size() && IsBlank(s[*pos])) ++*pos;
}

// " , %d": blanks, a comma, then an optionally signed decimal integer after optional blanks.
bool ReadCommaInt(const std::string& s, size_t* pos, int* value) {
  SkipBlanks(s, pos);
  if (*pos >= s.size() || s[*pos] != ',') return false;
  ++*pos;
  SkipBlanks(s, pos);
  const char* start = s.c_str() + *pos;
  char* end = nullptr;
  // Example: at "  , -12x" this reads -12 and leaves pos on 'x'.
  long v = std::strtol(start, &end, 10);
  if (end == start) return false;
  // long may be wider than int, so the value is clamped rather than truncated.
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  *value = static_cast<int>(v);
  *pos += static_cast<size_t>(end - start);
  return true;
}

// The font file's folder, as written: up to and including the last backslash, else the last slash.
std::string FolderOf(const char* filename) {
  const std::string name = filename;
  size_t cut = name.rfind('\\');
  if (cut == std::string::npos) cut = name.rfind('/');
  return cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
}

}  // namespace

BitmapFont::BitmapFont(const char* filename, bool mipmap) {
  engine_.store(hgeCreate(HGE_VERSION), std::memory_order_relaxed);
  uint32_t size = 0;
  void* data = Engine()->Resource_Load(filename, &size);
  // When the file does not load, the font stays empty: no texture, no letters and height 0.
  if (!data) return;
  Read(filename, mipmap, static_cast<const char*>(data), size);
  // The lines are copies, so freeing the buffer after Read is fine.
  Engine()->Resource_Free(data);
}

BitmapFont::~BitmapFont() {
  // The letters are destroyed before the textures are freed and before the font's engine reference
  // is released.
  for (auto& letter : letters_) letter.reset();
  for (HTEXTURE tex : earlierTextures_) Engine()->Texture_Free(tex);
  if (texture_) Engine()->Texture_Free(texture_);
  Engine()->Release();
}

void BitmapFont::Read(const char* filename, bool mipmap, const char* text, size_t size) {
  const std::vector<std::string> lines = SplitLines(text, size);
  // The comparison is exact, so a header with trailing blanks fails.
  if (lines[0] != "[HGEFONT]") {
    Engine()->System_Log("Font %s has incorrect format.", filename);
    return;
  }
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // This is a prefix test: "Bitmapfoo" also matches, and a shorter line simply fails to compare
    // equal.
    if (line.compare(0, 6, "Bitmap") == 0) {
      // A texture that fails to load ends the read, but letters already made are kept.
      if (!ReadBitmapLine(line, filename, mipmap)) return;
    } else if (line.compare(0, 4, "Char") == 0) {
      ReadCharLine(line);
    }
  }
}

// "Bitmap = name": loads the texture beside the font file. False when it does not load.
bool BitmapFont::ReadBitmapLine(const std::string& line, const char* filename, bool mipmap) {
  size_t pos = 6;
  SkipBlanks(line, &pos);
  // A malformed Bitmap line is skipped (true), so parsing goes on.
  if (pos >= line.size() || line[pos] != '=') return true;
  ++pos;
  SkipBlanks(line, &pos);
  size_t end = pos;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  if (end == pos) return true;
  const std::string path = FolderOf(filename) + line.substr(pos, end - pos);
  const HTEXTURE texture = Engine()->Texture_Load(path.c_str(), 0, mipmap);
  if (!texture) return false;
  // The old texture is kept, not freed, because letters made before now still draw with it.
  if (texture_) earlierTextures_.push_back(texture_);
  texture_ = texture;
  return true;
}

// Char = code , x , y , w , h , before , after   (code: "c" or hexadecimal digits)
void BitmapFont::ReadCharLine(const std::string& line) {
  // Letters take texture_ as it stands at this line, so a Char line before any Bitmap line gets
  // texture 0.
  size_t pos = line.find('=');
  if (pos == std::string::npos) return;
  ++pos;
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  int code = 0;
  if (pos < line.size() && line[pos] == '"') {
    if (pos + 1 >= line.size()) return;
    code = static_cast<unsigned char>(line[pos + 1]);
    pos = std::min(pos + 3, line.size());  // past the character and its closing quote
  } else {
    bool tooLarge = false;
    // Example: "41" gives 0x41 = 65. "100" gives 256 and the line is dropped. Pinning code at 256
    // keeps a long digit run from overflowing. With no digits at all, code stays 0.
    for (; pos < line.size() && IsHexDigit(line[pos]); ++pos) {
      code = code * 16 + HexValue(line[pos]);
      if (code > 255) {
        tooLarge = true;
        code = 256;
      }
    }
    if (tooLarge) return;
  }
  int values[6];
  // The six values are x, y, w, h, before and after. If any is missing, the line is dropped and
  // the letter is left unchanged.
  for (int& value : values) {
    if (!ReadCommaInt(line, &pos, &value)) return;
  }
  const float w = static_cast<float>(values[2]);
  const float h = static_cast<float>(values[3]);
  // A code defined twice keeps only its last sprite.
  letters_[code].reset(new EngineSprite(texture_, static_cast<float>(values[0]),
                                        static_cast<float>(values[1]), w, h));
  pre_[code] = static_cast<float>(values[4]);
  post_[code] = static_cast<float>(values[5]);
  // The font height is that of its tallest letter.
  if (h > height_) height_ = h;
}

void BitmapFont::SetColor(uint32_t color) {
  color_ = color;
  // Byte values with no letter are skipped.
  for (auto& letter : letters_) {
    if (letter) letter->SetColor(color);
  }
}

void BitmapFont::SetZ(float z) {
  z_ = z;
  for (auto& letter : letters_) {
    if (letter) letter->SetZ(z);
  }
}

void BitmapFont::SetBlendMode(int blend) {
  blend_ = blend;
  for (auto& letter : letters_) {
    if (letter) letter->SetBlendMode(blend);
  }
}
