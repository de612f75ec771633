/*
 * Tokenizes resource script text and reads parameter values for the declaration parser. GetToken
 * skips blanks and ';' comments, then classifies the next token as end, number, quoted string,
 * keyword or bare word. It keeps the token's type, its text and its start, so PutBack can rescan
 * it. The Skip functions recover from errors by consuming tokens up to a boundary token, which
 * they put back. The Read functions take a separator and one value and convert its text with the
 * Script* helpers; blend and animation modes read a flag list instead.
 */
#include "kit/resources/resource_script_parser.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <utility>

#include "platform/engine/reefcore.h"

namespace {

struct Keyword {
  const char* text;
  ScriptToken type;
};

// Searched in this order; the first keyword that the text continues with wins.
constexpr Keyword kKeywords[] = {
    {"=", ScriptToken::Equals},
    {":", ScriptToken::BasedOn},
    {",", ScriptToken::Separator},
    {"{", ScriptToken::OpenBlock},
    {"}", ScriptToken::CloseBlock},
    {"true", ScriptToken::Bool},
    {"false", ScriptToken::Bool},
    {"Include", ScriptToken::Include},
    {"Resource", ScriptToken::ResRaw},
    {"Texture", ScriptToken::ResTexture},
    {"Sound", ScriptToken::ResSound},
    {"Music", ScriptToken::ResMusic},
    {"Stream", ScriptToken::ResStream},
    {"Target", ScriptToken::ResTarget},
    {"Sprite", ScriptToken::ResSprite},
    {"Animation", ScriptToken::ResAnimation},
    {"Font", ScriptToken::ResFont},
    {"Particle", ScriptToken::ResParticle},
    {"Distortion", ScriptToken::ResDistortion},
    {"StringTable", ScriptToken::ResStringTable},
    {"filename", ScriptToken::ParFilename},
    {"resgroup", ScriptToken::ParResgroup},
    {"mipmap", ScriptToken::ParMipmap},
    {"amplify", ScriptToken::ParAmplify},
    {"size", ScriptToken::ParSize},
    {"zbuffer", ScriptToken::ParZbuffer},
    {"texture", ScriptToken::ParTexture},
    {"rect", ScriptToken::ParRect},
    {"hotspot", ScriptToken::ParHotspot},
    {"blendmode", ScriptToken::ParBlendmode},
    {"color", ScriptToken::ParColor},
    {"zorder", ScriptToken::ParZorder},
    {"flip", ScriptToken::ParFlip},
    {"scale", ScriptToken::ParScale},
    {"proportion", ScriptToken::ParProportion},
    {"rotation", ScriptToken::ParRotation},
    {"frames", ScriptToken::ParFrames},
    {"fps", ScriptToken::ParFps},
    {"mode", ScriptToken::ParMode},
    {"tracking", ScriptToken::ParTracking},
    {"spacing", ScriptToken::ParSpacing},
    {"sprite", ScriptToken::ParSprite},
    {"mesh", ScriptToken::ParMesh},
    {"COLORMUL", ScriptToken::BlendColorMul},
    {"COLORADD", ScriptToken::BlendColorAdd},
    {"ALPHABLEND", ScriptToken::BlendAlphaBlend},
    {"ALPHAADD", ScriptToken::BlendAlphaAdd},
    {"ZWRITE", ScriptToken::BlendZWrite},
    {"NOZWRITE", ScriptToken::BlendNoZWrite},
    {"FORWARD", ScriptToken::ModeForward},
    {"REVERSE", ScriptToken::ModeReverse},
    {"PINGPONG", ScriptToken::ModePingPong},
    {"NOPINGPONG", ScriptToken::ModeNoPingPong},
    {"LOOP", ScriptToken::ModeLoop},
    {"NOLOOP", ScriptToken::ModeNoLoop},
    {"CIRCLE", ScriptToken::ConstCircle},
    {"RECT", ScriptToken::ConstRect},
    {"ALPHA", ScriptToken::ConstAlpha},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexLetter(char c) { return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsHexDigit(char c) { return IsDigit(c) || IsHexLetter(c); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// The full C isspace set is used only for leading space in numbers. IsBlank, used between tokens,
// leaves out vertical tab and form feed.
bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Bare words stop at these characters, so "name=value" splits into three tokens even without
// spaces.
bool EndsWord(char c) {
  return IsBlank(c) || c == ',' || c == '=' || c == '{' || c == '}' || c == ':';
}

// A flag that a constant sets or clears.
struct FlagConstant {
  ScriptToken token;
  int bit;
  bool set;
};

// Each constant sets or clears one bit of the running value. Example: ReadBlendMode(2) on "=
// COLORADD, ZWRITE" gives 2|1 = 3, then 3|4 = 7; a following ALPHAADD would clear bit 2 and give
// 5.
constexpr FlagConstant kBlendConstants[] = {
    {ScriptToken::BlendColorMul, 1, false}, {ScriptToken::BlendColorAdd, 1, true},
    {ScriptToken::BlendAlphaBlend, 2, true}, {ScriptToken::BlendAlphaAdd, 2, false},
    {ScriptToken::BlendZWrite, 4, true},     {ScriptToken::BlendNoZWrite, 4, false},
};

constexpr FlagConstant kModeConstants[] = {
    {ScriptToken::ModeForward, 1, false},  {ScriptToken::ModeReverse, 1, true},
    {ScriptToken::ModePingPong, 2, true},  {ScriptToken::ModeNoPingPong, 2, false},
    {ScriptToken::ModeLoop, 4, true},      {ScriptToken::ModeNoLoop, 4, false},
};

template <size_t N>
const FlagConstant* FindFlag(const FlagConstant (&table)[N], ScriptToken token) {
  for (const FlagConstant& flag : table) {
    if (flag.token == token) return &flag;
  }
  return nullptr;
}

}  // namespace

bool IsResourceKeyword(ScriptToken token) {
  // Relies on the resource tokens being contiguous from ResRaw to ResStringTable in ScriptToken.
  return token >= ScriptToken::ResRaw && token <= ScriptToken::ResStringTable;
}

bool IsParameterKeyword(ScriptToken token) {
  return token >= ScriptToken::ParFilename && token <= ScriptToken::ParMesh;
}

int ResourceKindOf(ScriptToken token) {
  // ResRaw maps to 1, which is kResRaw. The cast in the declaration parser depends on both enums
  // listing the resource kinds in the same order.
  return static_cast<int>(token) - static_cast<int>(ScriptToken::ResRaw) + 1;
}

int ScriptInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    // Clamping at INT_MAX + 1 stops the accumulator from overflowing on long digit runs and still
    // lets "-2147483648" negate to INT_MIN. A positive overshoot is cut to INT_MAX below. Example:
    // "99999999999" gives INT_MAX, "12px" gives 12, and empty text or "-" gives 0.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

float ScriptFloat(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  // The sign is handled here because from_chars does not accept '+'.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Text with no digit or point after the sign, such as "abc" or "--1", reads as 0.
  if (i >= text.size() || !(IsDigit(text[i]) || text[i] == '.')) return 0.0f;
  float value = 0.0f;
  const char* first = text.data() + i;
  // Decimal only; a value beyond the float range reads as 0.
  std::from_chars_result result =
      std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
  if (result.ec != std::errc()) return 0.0f;
  return negative ? -value : value;
}

bool ScriptBool(const std::string& text) {
  // Only the first character counts: "True" and "tx" read true, while "yes", "1" and empty text
  // read false.
  return !text.empty() && (text[0] == 't' || text[0] == 'T');
}

uint32_t ScriptColor(const std::string& text) {
  uint32_t value = 0;
  for (char ch : text) {
    // Byte arithmetic as the format defines it: letters fold onto 10..15, anything above 15 counts
    // as 15, and a character below '0' ors its sign bits into the whole value.
    int8_t c = static_cast<int8_t>(ch);
    if (c > 0x60) c = static_cast<int8_t>(c - 0x27);
    if (c > 0x40) c = static_cast<int8_t>(c - 7);
    c = static_cast<int8_t>(c - 0x30);
    if (c > 15) c = 15;
    // Each character adds four bits, so beyond eight characters the earliest ones shift out.
    // Example: "80FF00ff" gives 0x80FF00FF, since 'f' (0x66) becomes 0x66 - 0x27 - 0x30 = 15.
    value = (value << 4) | static_cast<uint32_t>(static_cast<int32_t>(c));
  }
  return value;
}

std::atomic<HGE*> ResourceScriptParser::engine_{nullptr};

ResourceScriptParser::ResourceScriptParser(std::string scriptName, std::string_view text)
    : scriptName_(std::move(scriptName)), text_(text.substr(0, text.find('\0'))) {
  // Paired with the Release in the destructor; the reference is used only for ScriptError's log.
  engine_.store(hgeCreate(HGE_VERSION), std::memory_order_relaxed);
}

ResourceScriptParser::~ResourceScriptParser() { Engine()->Release(); }

void ResourceScriptParser::SkipBlanksAndComments() {
  for (;;) {
    while (!AtEnd(pos_) && IsBlank(text_[pos_])) {
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
    // A ';' starts a comment that runs to the line end. The line end itself is left for the blank
    // loop, which counts it, and the outer loop repeats so several comment lines are skipped in
    // one call.
    if (AtEnd(pos_) || text_[pos_] != ';') return;
    while (!AtEnd(pos_) && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
  }
}

void ResourceScriptParser::SetToken(ScriptToken type, size_t start, size_t end) {
  tokenType_ = type;
  size_t length = end - start;
  bool cut = length > kMaxTokenLength;
  tokenText_.assign(text_.substr(start, cut ? kMaxTokenLength : length));
  // lastCutToken_ holds the start of the last cut token, so rescanning the same token after
  // PutBack does not log the error again.
  if (cut && lastCutToken_ != tokenStart_) {
    lastCutToken_ = tokenStart_;
    ScriptError("Token ", " is too long and has been cut to 127 characters.");
  }
}

size_t ResourceScriptParser::ScanNumber(size_t pos) const {
  while (!AtEnd(pos) && (IsDigit(text_[pos]) || text_[pos] == '.' || text_[pos] == '-')) ++pos;
  return pos;
}

size_t ResourceScriptParser::ScanWord(size_t pos) const {
  while (!AtEnd(pos) && !EndsWord(text_[pos])) ++pos;
  return pos;
}

// Keywords match as plain prefixes with no word-boundary test, so the earliest matching entry wins
// and the rest of the word becomes the next token: unquoted "trueRed" reads as Bool, then "Red".
// ALPHA comes last of its family, since placed before ALPHABLEND or ALPHAADD it would always match
// first.
bool ResourceScriptParser::MatchKeyword(size_t pos) {
  std::string_view rest = text_.substr(pos);
  for (const Keyword& keyword : kKeywords) {
    size_t length = std::strlen(keyword.text);
    if (rest.compare(0, length, keyword.text) == 0) {
      SetToken(keyword.type, pos, pos + length);
      pos_ = pos + length;
      return true;
    }
  }
  return false;
}

ScriptToken ResourceScriptParser::GetToken() {
  SkipBlanksAndComments();
  // Recorded after the blanks are skipped, so PutBack rescans from the token itself and no newline
  // is counted twice.
  tokenStart_ = pos_;
  if (AtEnd(pos_)) {
    tokenType_ = ScriptToken::End;
    tokenText_.clear();
    return tokenType_;
  }

  char c = text_[pos_];
  if (IsDigit(c) || c == '.' || c == '-') {
    size_t end = ScanNumber(pos_);
    ScriptToken type = ScriptToken::Number;
    // Digits followed by a hex letter become a String that runs to the end of the hex digits, so a
    // colour such as 80FF0000 stays one token. Example: "12ab" is the String "12ab", while "12"
    // alone is a Number.
    if (!AtEnd(end) && IsHexLetter(text_[end])) {
      type = ScriptToken::String;
      while (!AtEnd(end) && IsHexDigit(text_[end])) ++end;
    }
    SetToken(type, pos_, end);
    pos_ = end;
  } else if (c == '"') {
    size_t begin = pos_ + 1;
    size_t end = begin;
    while (!AtEnd(end) && text_[end] != '"' && text_[end] != '\r' && text_[end] != '\n') ++end;
    SetToken(ScriptToken::String, begin, end);
    pos_ = AtEnd(end) ? end : end + 1;  // the closing quote or line end goes with the string
  } else if (!MatchKeyword(pos_)) {
    // A word that matches no keyword runs up to the next character EndsWord accepts and becomes a
    // String.
    size_t end = ScanWord(pos_);
    SetToken(ScriptToken::String, pos_, end);
    pos_ = end;
  }
  return tokenType_;
}

void ResourceScriptParser::PutBack() { pos_ = tokenStart_; }

void ResourceScriptParser::ScriptError(const char* before, const char* after) {
  // The current token's text is quoted between before and after; at the end of input it shows as
  // <EOF>.
  const char* token = tokenText_.empty() ? "<EOF>" : tokenText_.c_str();
  Engine()->System_Log("%s, line %d: %s'%s'%s", scriptName_.c_str(), line_, before, token, after);
}

bool ResourceScriptParser::SkipToNextParameter() {
  for (;;) {
    ScriptToken token = GetToken();
    // The closing brace is consumed, but the other stops are put back for the top-level loop to
    // read.
    if (token == ScriptToken::CloseBlock) return false;
    if (IsResourceKeyword(token) || token == ScriptToken::Include || token == ScriptToken::End) {
      PutBack();
      ScriptError("'}' missed, ", " encountered.");
      return false;
    }
    if (IsParameterKeyword(token)) return true;
    // A stray token here, such as an extra value, is reported and skipped up to the next boundary.
    RejectParameter();
  }
}

void ResourceScriptParser::RejectParameter() {
  ScriptError("Unsupported resource parameter ", ".");
  SkipParameterValue();
}

void ResourceScriptParser::SkipParameterValue() {
  for (;;) {
    ScriptToken token = GetToken();
    // Any value token, of any kind, is consumed; only these boundary tokens stop the skip and are
    // put back.
    if (IsParameterKeyword(token) || IsResourceKeyword(token) || token == ScriptToken::Include ||
        token == ScriptToken::CloseBlock || token == ScriptToken::End) {
      PutBack();
      return;
    }
  }
}

void ResourceScriptParser::SkipToNextResource() {
  for (;;) {
    ScriptToken token = GetToken();
    // Everything, including '}' and parameters, is consumed until a token that can start the next
    // top-level item.
    if (IsResourceKeyword(token) || token == ScriptToken::Include || token == ScriptToken::End) {
      PutBack();
      return;
    }
  }
}

const std::string& ResourceScriptParser::ReadValueText() {
  GetToken();  // "=" or the separator, taken as it comes
  GetToken();
  // The returned reference is to tokenText_ and is valid only until the next GetToken, which is
  // why ReadString returns a copy.
  return tokenText_;
}

std::string ResourceScriptParser::ReadString() { return ReadValueText(); }
int ResourceScriptParser::ReadInteger() { return ScriptInteger(ReadValueText()); }
float ResourceScriptParser::ReadFloat() { return ScriptFloat(ReadValueText()); }
bool ResourceScriptParser::ReadBool() { return ScriptBool(ReadValueText()); }
uint32_t ResourceScriptParser::ReadColor() { return ScriptColor(ReadValueText()); }

namespace {

template <size_t N>
int ReadFlagList(ResourceScriptParser& parser, const FlagConstant (&table)[N], int value) {
  for (;;) {
    ScriptToken token = parser.GetToken();
    // The list goes on while an '=' or ',' comes before the next value; the first other token is
    // put back and ends the list.
    if (token != ScriptToken::Equals && token != ScriptToken::Separator) {
      parser.PutBack();
      return value;
    }
    const FlagConstant* flag = FindFlag(table, parser.GetToken());
    if (!flag) {
      // An unknown value is logged and skipped, the flags so far are kept, and the list continues.
      parser.ScriptError("Unsupported value ", ".");
    } else if (flag->set) {
      value |= flag->bit;
    } else {
      value &= ~flag->bit;
    }
  }
}

}  // namespace

int ResourceScriptParser::ReadBlendMode(int current) { return ReadFlagList(*this, kBlendConstants, current); }

int ResourceScriptParser::ReadAnimationMode(int current) {
  return ReadFlagList(*this, kModeConstants, current);
}
