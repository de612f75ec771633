#pragma once
// The tokenizer of resource scripts and the readers of parameter values. A parser reads one script's
// text, which it does not own; errors go to the engine log as one line each.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class HGE;

// Token types. The keywords follow the keyword table's order, in which they are searched.
enum class ScriptToken {
  End,
  Number,
  String,
  Bool,
  // punctuation
  Equals,
  BasedOn,
  Separator,
  OpenBlock,
  CloseBlock,
  Include,
  // resource keywords, in the order of the resource kinds 1 to 12
  ResRaw,
  ResTexture,
  ResSound,
  ResMusic,
  ResStream,
  ResTarget,
  ResSprite,
  ResAnimation,
  ResFont,
  ResParticle,
  ResDistortion,
  ResStringTable,
  // parameter keywords
  ParFilename,
  ParResgroup,
  ParMipmap,
  ParAmplify,
  ParSize,
  ParZbuffer,
  ParTexture,
  ParRect,
  ParHotspot,
  ParBlendmode,
  ParColor,
  ParZorder,
  ParFlip,
  ParScale,
  ParProportion,
  ParRotation,
  ParFrames,
  ParFps,
  ParMode,
  ParTracking,
  ParSpacing,
  ParSprite,
  ParMesh,
  // blend constants
  BlendColorMul,
  BlendColorAdd,
  BlendAlphaBlend,
  BlendAlphaAdd,
  BlendZWrite,
  BlendNoZWrite,
  // animation mode constants
  ModeForward,
  ModeReverse,
  ModePingPong,
  ModeNoPingPong,
  ModeLoop,
  ModeNoLoop,
  // constants that no parameter accepts
  ConstCircle,
  ConstRect,
  ConstAlpha,
};

bool IsResourceKeyword(ScriptToken token);
bool IsParameterKeyword(ScriptToken token);
// The resource kind (1 to 12) of a resource keyword.
int ResourceKindOf(ScriptToken token);

// Value conversions of token texts.
int ScriptInteger(const std::string& text);     // decimal integer prefix, 0 when there is none
float ScriptFloat(const std::string& text);     // decimal float prefix, 0 when there is none
bool ScriptBool(const std::string& text);       // true when the text begins with 't' or 'T'
uint32_t ScriptColor(const std::string& text);  // hexadecimal digits, read character by character

class ResourceScriptParser {
 public:
  // Token texts longer than this are cut to it (with a line in the engine log).
  static constexpr size_t kMaxTokenLength = 127;

  // text: the script's bytes; the text ends at its size or at a zero byte, whichever comes first.
  ResourceScriptParser(std::string scriptName, std::string_view text);
  ~ResourceScriptParser();
  ResourceScriptParser(const ResourceScriptParser&) = delete;
  ResourceScriptParser& operator=(const ResourceScriptParser&) = delete;

  ScriptToken GetToken();
  // The next GetToken reads the current token again.
  void PutBack();

  ScriptToken TokenType() const { return tokenType_; }
  const std::string& TokenText() const { return tokenText_; }
  int Line() const { return line_; }

  // One line in the engine log: script name, line, before, the current token quoted, after.
  void ScriptError(const char* before, const char* after);

  // Block reading. True with a parameter keyword as the current token; false when the block has ended
  // (at "}", or at a resource keyword, "Include" or the end, which are put back after an error).
  bool SkipToNextParameter();
  // After a parameter keyword that the resource kind does not take: the error, then the skip.
  void RejectParameter();
  // Reads up to the next "Include", resource keyword or the end, and puts that token back.
  void SkipToNextResource();

  // Values: each skips one token (the "=" or the separator) and reads the next.
  std::string ReadString();
  int ReadInteger();
  float ReadFloat();
  bool ReadBool();
  uint32_t ReadColor();
  // Flag lists, applied to the current value.
  int ReadBlendMode(int current);
  int ReadAnimationMode(int current);

 private:
  bool AtEnd(size_t pos) const { return pos >= text_.size(); }
  void SkipBlanksAndComments();
  void SetToken(ScriptToken type, size_t start, size_t end);
  size_t ScanNumber(size_t pos) const;
  size_t ScanWord(size_t pos) const;
  bool MatchKeyword(size_t pos);
  void SkipParameterValue();
  const std::string& ReadValueText();

  static HGE* Engine() { return engine_.load(std::memory_order_relaxed); }

  static std::atomic<HGE*> engine_;

  std::string scriptName_;
  std::string_view text_;
  size_t pos_ = 0;
  size_t tokenStart_ = 0;
  size_t lastCutToken_ = SIZE_MAX;
  int line_ = 1;
  ScriptToken tokenType_ = ScriptToken::End;
  std::string tokenText_;
};
