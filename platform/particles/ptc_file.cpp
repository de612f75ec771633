/*
 * Reads the text particle format into a PtcFile tree and samples its key curves. ParsePtc cuts the
 * text into lines, Tokenize splits each line into words and quoted tokens, and a Reader routes
 * every statement by the innermost open block: the header first, then folder, emitter or layer
 * statements, each checked by small readers that throw a Fault. The first Fault unwinds to
 * ParsePtc, which prefixes the line number and empties the file, so a caller gets either the whole
 * tree or nothing. Emitters are built apart and attached to their folder only when their 'end'
 * passes the final checks.
 */
#include "platform/particles/ptc_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace magic {
namespace {

// Bounds the parser enforces; several fault messages below repeat these values as text, so
// changing a limit means changing its message too.
constexpr size_t kMaxFileBytes = 1 << 20;
constexpr size_t kMaxLineBytes = 1024;
constexpr size_t kMaxNameBytes = 127;
constexpr size_t kMaxTextureName = 64;
constexpr int kMaxDepth = 8;
constexpr int kMaxEmitters = 256;

using Tokens = std::vector<std::string>;

// The only exception the readers throw; ParsePtc alone catches it and turns why into the error
// text.
struct Fault {
  std::string why;
};

// Splits one line into words and quoted strings; '#' outside quotes starts a comment.
Tokens Tokenize(const std::string& line) {
  Tokens tokens;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      const size_t end = line.find('"', i + 1);
      if (end == std::string::npos) throw Fault{"unclosed quote"};
      // A quoted token keeps its opening quote as a marker, so IsQuoted and Name can tell "yes"
      // from yes; the closing quote is dropped.
      tokens.push_back("\"" + line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      size_t end = i;
      // A bare word also ends at a quote, so abc"d" gives abc and then the quoted d.
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' && line[end] != '"')
        ++end;
      tokens.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return tokens;
}

bool IsQuoted(const std::string& token) { return !token.empty() && token[0] == '"'; }

float Number(const std::string& token, float lo, float hi) {
  double value = 0;
  if (IsQuoted(token)) throw Fault{"a number was expected"};
  // from_chars must take the whole token: '12px' leaves end short, a leading '+' is refused, and
  // 'inf' or 'nan' parse but fail isfinite. Both bounds are inclusive.
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(value))
    throw Fault{"'" + token + "' is not a number"};
  if (value < lo || value > hi) throw Fault{"'" + token + "' is out of range"};
  return static_cast<float>(value);
}

int Integer(const std::string& token, int lo, int hi) {
  const float value = Number(token, static_cast<float>(lo), static_cast<float>(hi));
  // The range is checked on the float, then wholeness: '3.0' gives 3, '2.5' is refused.
  if (value != std::floor(value)) throw Fault{"'" + token + "' is not a whole number"};
  return static_cast<int>(value);
}

bool YesNo(const std::string& token) {
  if (token == "yes") return true;
  if (token == "no") return false;
  throw Fault{"yes or no was expected"};
}

std::string Name(const std::string& token) {
  if (!IsQuoted(token)) throw Fault{"a quoted name was expected"};
  const std::string name = token.substr(1);
  // The length is in bytes and bytes from 0x80 up pass, so UTF-8 names are accepted as long as
  // they fit in 127 bytes.
  if (name.empty() || name.size() > kMaxNameBytes) throw Fault{"a name must have 1 to 127 bytes"};
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/') throw Fault{"a name holds a control character or '/'"};
  if (name == "." || name == "..") throw Fault{"a name cannot be . or .."};
  return name;
}

std::string TextureName(const std::string& token) {
  if (!IsQuoted(token)) throw Fault{"a quoted texture name was expected"};
  const std::string name = token.substr(1);
  // A leading '.' also rules out '.' and '..', and '/' is outside the allowed set.
  if (name.empty() || name.size() > kMaxTextureName || name[0] == '.')
    throw Fault{"a texture name must have 1 to 64 characters and not start with '.'"};
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.' || c == '#';
    if (!ok) throw Fault{"a texture name holds only letters, digits, '_', '-', '.' and '#'"};
  }
  return name;
}

// "t:value" pairs with t rising from 0 to 1.
template <class Key, class Read>
std::vector<Key> Keys(const Tokens& tokens, Read read) {
  // tokens[0] is the setting word, so 1 to kMaxKeys values follow. Each is split at its first
  // colon; t lies in [0, 1] and rises strictly, e.g. 'size 0:8 1:32' gives keys (0, 8) and (1,
  // 32).
  if (tokens.size() < 2 || tokens.size() - 1 > static_cast<size_t>(kMaxKeys)) throw Fault{"1 to 8 keys were expected"};
  std::vector<Key> keys;
  for (size_t i = 1; i < tokens.size(); ++i) {
    const size_t colon = tokens[i].find(':');
    if (colon == std::string::npos) throw Fault{"a key is written t:value"};
    const float t = Number(tokens[i].substr(0, colon), 0, 1);
    if (!keys.empty() && t <= keys.back().t) throw Fault{"keys must rise in t"};
    keys.push_back(Key{t, read(tokens[i].substr(colon + 1))});
  }
  return keys;
}

uint32_t Argb(const std::string& text) {
  uint32_t value = 0;
  // Base 16 with no prefix and exactly eight digits: 'FF00FF00' passes, '0xFF00FF' and 'FFF' fail.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.size() != 8 || ec != std::errc() || end != text.data() + text.size())
    throw Fault{"a colour is written AARRGGBB"};
  return value;
}

void Expect(const Tokens& tokens, size_t count) {
  // count includes the setting word, so the message names count - 1 values.
  if (tokens.size() != count) throw Fault{"'" + tokens[0] + "' takes " + std::to_string(count - 1) + " values"};
}

void Range(const Tokens& tokens, float lo, float hi, float* min, float* max) {
  Expect(tokens, 3);
  *min = Number(tokens[1], lo, hi);
  *max = Number(tokens[2], lo, hi);
  // Equal bounds are allowed and give a fixed value.
  if (*min > *max) throw Fault{"the first value of '" + tokens[0] + "' must not exceed the second"};
}

void ReadTexture(const Tokens& t, TextureDef* texture) {
  // The word, file, width and height, then optionally 'frames n', then 'fps f' only after frames,
  // e.g. texture "spark#.png" 32 32 frames 4 fps 12.
  if (t.size() != 4 && t.size() != 6 && t.size() != 8) throw Fault{"texture \"file\" width height [frames n [fps f]]"};
  texture->file = TextureName(t[1]);
  texture->width = Integer(t[2], 1, kMaxTextureSide);
  texture->height = Integer(t[3], 1, kMaxTextureSide);
  if (t.size() >= 6) {
    if (t[4] != "frames") throw Fault{"'frames' was expected"};
    texture->frames = Integer(t[5], 1, kMaxFrames);
  }
  if (t.size() == 8) {
    if (t[6] != "fps") throw Fault{"'fps' was expected"};
    texture->fps = Number(t[7], 0, 240);
  }
  const size_t marks = static_cast<size_t>(std::count(texture->file.begin(), texture->file.end(), '#'));
  // At most one '#', and exactly one when there are several frames, since FrameFile puts the frame
  // number there.
  if (marks > 1 || (texture->frames > 1 && marks == 0))
    throw Fault{"a texture of several frames has one '#' in its name, for the frame number"};
}

using LayerSetting = std::function<void(const Tokens&, LayerDef*)>;

const std::map<std::string, LayerSetting>& LayerSettings() {
  // Built once on first use; each handler checks its own token count. In 'Expect(t, 2), l->x =
  // ...' the comma runs the check first, so a wrong count throws before anything is stored. A
  // setting written twice keeps its last value, and size or color replace the default keys whole.
  static const std::map<std::string, LayerSetting> settings = {
      {"texture", [](const Tokens& t, LayerDef* l) { ReadTexture(t, &l->texture); }},
      {"blend",
       [](const Tokens& t, LayerDef* l) {
         Expect(t, 2);
         if (t[1] != "add" && t[1] != "alpha") throw Fault{"blend is add or alpha"};
         l->additive = t[1] == "add";
       }},
      {"burst", [](const Tokens& t, LayerDef* l) { Expect(t, 2), l->burst = Integer(t[1], 0, kMaxParticlesPerLayer); }},
      {"rate", [](const Tokens& t, LayerDef* l) { Expect(t, 2), l->rate = Number(t[1], 0, 100000); }},
      {"emit", [](const Tokens& t, LayerDef* l) { Range(t, 0, 600000, &l->emitFrom, &l->emitTo); }},
      {"life", [](const Tokens& t, LayerDef* l) { Range(t, 1, 60000, &l->lifeMin, &l->lifeMax); }},
      {"speed", [](const Tokens& t, LayerDef* l) { Range(t, -10000, 10000, &l->speedMin, &l->speedMax); }},
      {"direction", [](const Tokens& t, LayerDef* l) { Expect(t, 2), l->direction = Number(t[1], -3600, 3600); }},
      {"spread", [](const Tokens& t, LayerDef* l) { Expect(t, 2), l->spread = Number(t[1], 0, 360); }},
      {"gravity",
       [](const Tokens& t, LayerDef* l) {
         Expect(t, 3);
         l->gravityX = Number(t[1], -100000, 100000);
         l->gravityY = Number(t[2], -100000, 100000);
       }},
      {"drag", [](const Tokens& t, LayerDef* l) { Expect(t, 2), l->drag = Number(t[1], 0, 100); }},
      {"spin", [](const Tokens& t, LayerDef* l) { Range(t, -36000, 36000, &l->spinMin, &l->spinMax); }},
      {"angle", [](const Tokens& t, LayerDef* l) { Range(t, -3600, 3600, &l->angleMin, &l->angleMax); }},
      {"align", [](const Tokens& t, LayerDef* l) { Expect(t, 2), l->align = YesNo(t[1]); }},
      {"area", [](const Tokens& t, LayerDef* l) { Expect(t, 2), l->area = Number(t[1], 0, 10000); }},
      {"vary", [](const Tokens& t, LayerDef* l) { Range(t, 0, 100, &l->varyMin, &l->varyMax); }},
      {"aspect", [](const Tokens& t, LayerDef* l) { Expect(t, 2), l->aspect = Number(t[1], 0.01f, 100); }},
      {"size",
       [](const Tokens& t, LayerDef* l) {
         l->size = Keys<FloatKey>(t, [](const std::string& v) { return Number(v, 0, 4096); });
       }},
      {"color", [](const Tokens& t, LayerDef* l) { l->color = Keys<ColorKey>(t, Argb); }},
  };
  return settings;
}

void EmitterSetting(const Tokens& t, EmitterDef* e) {
  // 'layer' and 'end' are taken by EmitterStatement before any word reaches this chain.
  const std::string& word = t[0];
  if (word == "duration") {
    Expect(t, 2), e->duration = Number(t[1], 1, 600000);
  } else if (word == "interval1") {
    Expect(t, 2), e->interval1 = Number(t[1], 0, 600000);
  } else if (word == "loop") {
    Expect(t, 2), e->loop = YesNo(t[1]);
  } else if (word == "step") {
    Expect(t, 2), e->step = Number(t[1], 1, 1000);
  } else if (word == "moves-particles") {
    Expect(t, 2), e->movesParticles = YesNo(t[1]);
  } else {
    throw Fault{"unknown emitter setting '" + word + "'"};
  }
}

class Reader {
 public:
  // folders_ is the stack of open folders with the root at the bottom; 'end' never pops the root.
  explicit Reader(PtcFile* file) : file_(file) { folders_.push_back(&file->root); }

  void Statement(const Tokens& t) {
    // The first non-empty line must be exactly 'ptc 1'. After it the innermost open block decides:
    // an open layer first, then an open emitter, otherwise the current folder.
    if (!header_) {
      if (t.size() != 2 || t[0] != "ptc" || t[1] != "1") throw Fault{"the file must start with 'ptc 1'"};
      header_ = true;
    } else if (layer_) {
      LayerStatement(t);
    } else if (emitter_) {
      EmitterStatement(t);
    } else {
      FolderStatement(t);
    }
  }

  void Finish() {
    if (!header_) throw Fault{"the file must start with 'ptc 1'"};
    // At the end of the text every block must be closed; only the root may remain on the stack.
    if (layer_ || emitter_ || folders_.size() > 1) throw Fault{"a block is not closed with 'end'"};
  }

 private:
  void FolderStatement(const Tokens& t) {
    if (t[0] == "folder") {
      Expect(t, 2);
      // The root counts in the stack, so eight folders may nest below it: at size 9 the next
      // folder is refused.
      if (folders_.size() > static_cast<size_t>(kMaxDepth)) throw Fault{"folders nest too deep"};
      auto folder = std::make_unique<FolderDef>();
      folder->name = Name(t[1]);
      FolderDef* inner = folder.get();
      folders_.back()->folders.push_back(std::move(folder));
      // Folders and emitters are kept in separate vectors; this flag list keeps their written
      // order for walking the entries.
      folders_.back()->entryIsFolder.push_back(true);
      folders_.push_back(inner);
    } else if (t[0] == "emitter") {
      Expect(t, 2);
      // Counted over the whole file, not per folder: the 257th 'emitter' line is refused.
      if (++emitterCount_ > kMaxEmitters) throw Fault{"a file holds at most 256 emitters"};
      // The emitter is held here, outside the tree, until CloseEmitter attaches it; while it is
      // open, folder statements are not reachable.
      emitter_ = std::make_shared<EmitterDef>();
      emitter_->name = Name(t[1]);
    } else if (t[0] == "end") {
      Expect(t, 1);
      // With only the root left there is no block to close.
      if (folders_.size() == 1) throw Fault{"'end' closes no block"};
      folders_.pop_back();
    } else {
      throw Fault{"'" + t[0] + "' is not a folder, an emitter or an end"};
    }
  }

  void EmitterStatement(const Tokens& t) {
    if (t[0] == "layer") {
      Expect(t, 1);
      if (emitter_->layers.size() >= static_cast<size_t>(kMaxLayers)) throw Fault{"an emitter has at most 16 layers"};
      layer_ = std::make_unique<LayerDef>();
    } else if (t[0] == "end") {
      Expect(t, 1);
      CloseEmitter();
    } else {
      EmitterSetting(t, emitter_.get());
    }
  }

  void LayerStatement(const Tokens& t) {
    if (t[0] == "end") {
      Expect(t, 1);
      if (layer_->texture.file.empty()) throw Fault{"a layer needs a texture"};
      // The finished layer is copied into the emitter and the draft dropped, so following
      // statements go to EmitterStatement again.
      emitter_->layers.push_back(*layer_);
      layer_.reset();
      return;
    }
    const auto& settings = LayerSettings();
    const auto setting = settings.find(t[0]);
    if (setting == settings.end()) throw Fault{"unknown layer setting '" + t[0] + "'"};
    setting->second(t, layer_.get());
  }

  void CloseEmitter() {
    if (emitter_->layers.empty()) throw Fault{"an emitter needs a layer"};
    // Checked at 'end' because duration and interval1 may be written in either order.
    if (emitter_->interval1 > emitter_->duration) throw Fault{"interval1 lies beyond the duration"};
    for (LayerDef& layer : emitter_->layers) {
      // Only the default -1 can be negative, since 'emit' accepts 0 and up; it becomes the
      // emitter's final duration, e.g. 2000 after 'duration 2000'.
      if (layer.emitTo < 0) layer.emitTo = emitter_->duration;
    }
    // Every closed emitter has a layer with a texture, so one emitter is enough to mark the file.
    file_->hasTextures = true;
    // The emitter goes into the folder that was current when it opened.
    folders_.back()->emitters.push_back(std::move(emitter_));
    folders_.back()->entryIsFolder.push_back(false);
    emitter_.reset();
  }

  PtcFile* file_;
  std::vector<FolderDef*> folders_;
  std::shared_ptr<EmitterDef> emitter_;
  std::unique_ptr<LayerDef> layer_;
  bool header_ = false;
  int emitterCount_ = 0;
};

}  // namespace

std::string TextureDef::FrameFile(int frame) const {
  std::string name = file;
  const size_t mark = name.find('#');
  // Only the first '#' is replaced: 'spark#.png' with frame 3 gives 'spark3.png'; a name without
  // '#' comes back unchanged.
  if (mark != std::string::npos) name.replace(mark, 1, std::to_string(frame));
  return name;
}

bool ParsePtc(const std::string& text, PtcFile* file, std::string* error) {
  *file = PtcFile();
  // The file was emptied first, so every false return leaves it empty; these two faults carry no
  // line number.
  if (text.size() > kMaxFileBytes) {
    *error = "the file is larger than 1 MiB";
    return false;
  }
  if (text.find('\0') != std::string::npos) {
    *error = "the file holds a zero byte";
    return false;
  }
  Reader reader(file);
  size_t start = 0;
  int lineNumber = 0;
  try {
    while (start < text.size()) {
      ++lineNumber;
      // A last line without '\n' runs to the end of the text; a trailing '\n' adds no empty line.
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      // The length counts every byte before the newline, a '\r' included.
      if (end - start > kMaxLineBytes) throw Fault{"the line is longer than 1024 bytes"};
      const Tokens tokens = Tokenize(text.substr(start, end - start));
      if (!tokens.empty()) reader.Statement(tokens);
      start = end + 1;
    }
    ++lineNumber;
    reader.Finish();
  } catch (const Fault& fault) {
    *error = "line " + std::to_string(lineNumber) + ": " + fault.why;
    *file = PtcFile();
    return false;
  }
  return true;
}

float SampleKeys(const std::vector<FloatKey>& keys, float t) {
  if (keys.empty()) return 0;
  // Flat before the first key and after the last, linear in between: keys (0, 8) and (1, 32) at t
  // 0.25 give 8 + 24 * 0.25 = 14.
  if (t <= keys.front().t) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].t) {
      // The span is never zero for keys made by Keys, whose t rises strictly.
      const float f = (t - keys[i - 1].t) / (keys[i].t - keys[i - 1].t);
      return keys[i - 1].value + (keys[i].value - keys[i - 1].value) * f;
    }
  }
  return keys.back().value;
}

uint32_t SampleColor(const std::vector<ColorKey>& keys, float t) {
  // No keys give opaque white.
  if (keys.empty()) return 0xFFFFFFFF;
  if (t <= keys.front().t) return keys.front().argb;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].t) {
      const float f = (t - keys[i - 1].t) / (keys[i].t - keys[i - 1].t);
      uint32_t out = 0;
      // Each of the four bytes is interpolated on its own and rounded: halfway from FF000000 to
      // FFFFFFFF gives 127.5 per colour byte, rounded to 128, so FF808080.
      for (int shift = 0; shift < 32; shift += 8) {
        const float a = static_cast<float>((keys[i - 1].argb >> shift) & 0xFF);
        const float b = static_cast<float>((keys[i].argb >> shift) & 0xFF);
        out |= static_cast<uint32_t>(std::lround(a + (b - a) * f)) << shift;
      }
      return out;
    }
  }
  return keys.back().argb;
}

}  // namespace magic
