/*
 * Turns a resource script's text into descriptors registered with a manager. ParseResourceScript
 * reads the file, records a Script descriptor for it, then walks the top-level tokens. Include
 * recurses into another script. Each resource keyword goes to ParseDeclaration, which reads the
 * name and an optional base; ParseBlockOfKind then picks the descriptor type, whose ParseBlock
 * reads parameters with the matching ReadParameter overload. Errors are logged and parsing resumes
 * at a boundary, so a faulty script still yields every declaration that could be read.
 */
#include "kit/resources/resource_script.h"

#include <memory>
#include <utility>

#include "kit/resources/resource_descs.h"
#include "kit/resources/resource_manager.h"
#include "kit/resources/resource_script_parser.h"
#include "platform/engine/reefcore.h"

namespace {

using T = ScriptToken;

// Each reader takes one parameter that the kind accepts; false for a parameter it does not take.

bool ReadParameter(ResourceScriptParser& p, RawDesc& d) {
  // Each Read call takes one separator and one value token. Reading fewer values than the script
  // wrote leaves the rest to SkipToNextParameter, which reports them as unsupported parameters.
  switch (p.TokenType()) {
    case T::ParFilename: d.filename = p.ReadString(); return true;
    case T::ParResgroup: d.resgroup = p.ReadInteger(); return true;
    default: return false;
  }
}

bool ReadParameter(ResourceScriptParser& p, TextureDesc& d) {
  switch (p.TokenType()) {
    case T::ParFilename: d.filename = p.ReadString(); return true;
    case T::ParResgroup: d.resgroup = p.ReadInteger(); return true;
    case T::ParMipmap: d.mipmap = p.ReadBool(); return true;
    default: return false;
  }
}

bool ReadParameter(ResourceScriptParser& p, SoundDesc& d) {
  switch (p.TokenType()) {
    case T::ParFilename: d.filename = p.ReadString(); return true;
    case T::ParResgroup: d.resgroup = p.ReadInteger(); return true;
    default: return false;
  }
}

bool ReadParameter(ResourceScriptParser& p, MusicDesc& d) {
  switch (p.TokenType()) {
    case T::ParFilename: d.filename = p.ReadString(); return true;
    case T::ParResgroup: d.resgroup = p.ReadInteger(); return true;
    case T::ParAmplify: d.amplify = p.ReadInteger(); return true;
    default: return false;
  }
}

bool ReadParameter(ResourceScriptParser& p, StreamDesc& d) {
  switch (p.TokenType()) {
    case T::ParFilename: d.filename = p.ReadString(); return true;
    case T::ParResgroup: d.resgroup = p.ReadInteger(); return true;
    default: return false;
  }
}

bool ReadParameter(ResourceScriptParser& p, TargetDesc& d) {
  switch (p.TokenType()) {
    case T::ParResgroup: d.resgroup = p.ReadInteger(); return true;
    // Example: "size = 512, 128": the first ReadInteger skips '=' and stores 512 in width, and the
    // second skips ',' and stores 128 in height.
    case T::ParSize:
      d.width = p.ReadInteger();
      d.height = p.ReadInteger();
      return true;
    case T::ParZbuffer: d.zbuffer = p.ReadBool(); return true;
    default: return false;
  }
}

// Shared by sprites and animations: resgroup goes on the descriptor itself, and everything else
// goes into the shared SpriteParams.
bool ReadSpriteParameter(ResourceScriptParser& p, ResourceDesc& d, SpriteParams& s) {
  switch (p.TokenType()) {
    case T::ParResgroup: d.resgroup = p.ReadInteger(); return true;
    case T::ParTexture: s.texture = p.ReadString(); return true;
    case T::ParRect:
      s.x = p.ReadFloat();
      s.y = p.ReadFloat();
      s.w = p.ReadFloat();
      s.h = p.ReadFloat();
      return true;
    case T::ParHotspot:
      s.hotX = p.ReadFloat();
      s.hotY = p.ReadFloat();
      return true;
    // The flag list starts from the current value, so an inherited or default mode is changed bit
    // by bit rather than replaced.
    case T::ParBlendmode: s.blend = p.ReadBlendMode(s.blend); return true;
    case T::ParColor: s.color = p.ReadColor(); return true;
    case T::ParZorder: s.z = p.ReadFloat(); return true;
    // "flip = true, false" sets flipX and then flipY.
    case T::ParFlip:
      s.flipX = p.ReadBool();
      s.flipY = p.ReadBool();
      return true;
    default: return false;
  }
}

bool ReadParameter(ResourceScriptParser& p, SpriteDesc& d) { return ReadSpriteParameter(p, d, d.sprite); }

bool ReadParameter(ResourceScriptParser& p, AnimationDesc& d) {
  switch (p.TokenType()) {
    case T::ParFrames: d.frames = p.ReadInteger(); return true;
    case T::ParFps: d.fps = p.ReadFloat(); return true;
    case T::ParMode: d.mode = p.ReadAnimationMode(d.mode); return true;
    // Animation-only parameters are tried first. Anything else falls through to the sprite reader,
    // and its false result gets the parameter rejected.
    default: return ReadSpriteParameter(p, d, d.sprite);
  }
}

bool ReadParameter(ResourceScriptParser& p, FontDesc& d) {
  switch (p.TokenType()) {
    case T::ParFilename: d.filename = p.ReadString(); return true;
    case T::ParResgroup: d.resgroup = p.ReadInteger(); return true;
    case T::ParMipmap: d.mipmap = p.ReadBool(); return true;
    case T::ParBlendmode: d.blend = p.ReadBlendMode(d.blend); return true;
    case T::ParColor: d.color = p.ReadColor(); return true;
    case T::ParZorder: d.z = p.ReadFloat(); return true;
    case T::ParScale: d.scale = p.ReadFloat(); return true;
    case T::ParProportion: d.proportion = p.ReadFloat(); return true;
    case T::ParRotation: d.rotation = p.ReadFloat(); return true;
    case T::ParTracking: d.tracking = p.ReadFloat(); return true;
    case T::ParSpacing: d.spacing = p.ReadFloat(); return true;
    default: return false;
  }
}

bool ReadParameter(ResourceScriptParser& p, ParticleDesc& d) {
  switch (p.TokenType()) {
    case T::ParFilename: d.filename = p.ReadString(); return true;
    case T::ParResgroup: d.resgroup = p.ReadInteger(); return true;
    case T::ParSprite: d.sprite = p.ReadString(); return true;
    default: return false;
  }
}

bool ReadParameter(ResourceScriptParser& p, DistortionDesc& d) {
  switch (p.TokenType()) {
    case T::ParResgroup: d.resgroup = p.ReadInteger(); return true;
    case T::ParTexture: d.texture = p.ReadString(); return true;
    case T::ParRect:
      d.x = p.ReadFloat();
      d.y = p.ReadFloat();
      d.w = p.ReadFloat();
      d.h = p.ReadFloat();
      return true;
    case T::ParMesh:
      d.columns = p.ReadInteger();
      d.rows = p.ReadInteger();
      return true;
    case T::ParBlendmode: d.blend = p.ReadBlendMode(d.blend); return true;
    case T::ParColor: d.color = p.ReadColor(); return true;
    case T::ParZorder: d.z = p.ReadFloat(); return true;
    default: return false;
  }
}

bool ReadParameter(ResourceScriptParser& p, StringTableDesc& d) {
  switch (p.TokenType()) {
    case T::ParFilename: d.filename = p.ReadString(); return true;
    case T::ParResgroup: d.resgroup = p.ReadInteger(); return true;
    default: return false;
  }
}

// The block after "{": parameters up to "}". The resource is added even when the block is cut short.
template <class Desc>
void ParseBlock(ResourceManager& manager, ResourceScriptParser& p, ResourceKind kind,
                const std::string& name, const ResourceDesc* base) {
  // The static_cast holds because a kind's list only ever receives the Desc type that
  // ParseBlockOfKind, or GetOrLoad, pairs with that kind.
  std::unique_ptr<Desc> desc =
      base ? std::make_unique<Desc>(static_cast<const Desc&>(*base)) : std::make_unique<Desc>();
  desc->name = name;
  // The loop ends at '}' or at a token that starts a new declaration. A parameter this kind does
  // not take is logged, and its values are skipped before the loop continues.
  while (p.SkipToNextParameter()) {
    if (!ReadParameter(p, *desc)) p.RejectParameter();
  }
  // The descriptor is registered only after its block, so inside the block a duplicate check or
  // base lookup cannot see it yet.
  manager.AddResource(kind, std::move(desc));
}

void ParseBlockOfKind(ResourceManager& manager, ResourceScriptParser& p, ResourceKind kind,
                      const std::string& name, const ResourceDesc* base) {
  switch (kind) {
    case kResRaw: ParseBlock<RawDesc>(manager, p, kind, name, base); break;
    case kResTexture: ParseBlock<TextureDesc>(manager, p, kind, name, base); break;
    case kResSound: ParseBlock<SoundDesc>(manager, p, kind, name, base); break;
    case kResMusic: ParseBlock<MusicDesc>(manager, p, kind, name, base); break;
    case kResStream: ParseBlock<StreamDesc>(manager, p, kind, name, base); break;
    case kResTarget: ParseBlock<TargetDesc>(manager, p, kind, name, base); break;
    case kResSprite: ParseBlock<SpriteDesc>(manager, p, kind, name, base); break;
    case kResAnimation: ParseBlock<AnimationDesc>(manager, p, kind, name, base); break;
    case kResFont: ParseBlock<FontDesc>(manager, p, kind, name, base); break;
    case kResParticle: ParseBlock<ParticleDesc>(manager, p, kind, name, base); break;
    case kResDistortion: ParseBlock<DistortionDesc>(manager, p, kind, name, base); break;
    case kResStringTable: ParseBlock<StringTableDesc>(manager, p, kind, name, base); break;
    // No descriptor type is paired with these, so nothing further is read and nothing is added.
    case kResScript:
    case kResourceKinds: break;
  }
}

// After a resource keyword: the name, an optional ": base", then the block.
void ParseDeclaration(ResourceManager& manager, ResourceScriptParser& p, ResourceKind kind) {
  // The name is the next token's text, whatever its type, so a quoted string or a bare word both
  // serve.
  p.GetToken();
  const std::string name = p.TokenText();
  // Duplicates are checked within one kind only, so a sprite and a texture may share a name.
  if (manager.FindResource(kind, name)) {
    p.ScriptError("Resource ", " of the same type already has been defined.");
    p.SkipToNextResource();
    return;
  }
  const ResourceDesc* base = nullptr;
  // Without ':' this token is already the one checked for '{' below. Example: "Sprite hero : base
  // {" reads hero, ':', base, then '{'.
  if (p.GetToken() == T::BasedOn) {
    p.GetToken();
    base = manager.FindResource(kind, p.TokenText());
    // An unknown base is reported, but the declaration goes on with default parameters. A base
    // must appear earlier in parse order, since only registered descriptors are found.
    if (!base) p.ScriptError("Base resource ", " is not defined.");
    p.GetToken();
  }
  // On bad syntax nothing is added, and parsing resumes at the next resource keyword, Include or
  // end.
  if (p.TokenType() != T::OpenBlock) {
    p.ScriptError("Illegal resource syntax, ", " found; '{' expected.");
    p.SkipToNextResource();
    return;
  }
  ParseBlockOfKind(manager, p, kind, name, base);
}

// The engine interface for the span of one script's parsing.
class EngineRef {
 public:
  // Pairs hgeCreate with Release, so the reference is given back on every return path of
  // ParseResourceScript.
  EngineRef() : hge_(hgeCreate(HGE_VERSION)) {}
  ~EngineRef() { hge_->Release(); }
  EngineRef(const EngineRef&) = delete;
  EngineRef& operator=(const EngineRef&) = delete;
  HGE* operator->() const { return hge_; }

 private:
  HGE* hge_;
};

// The script file's bytes, or false when it cannot be read. The text is bounded by the loaded size:
// the engine's copy is not terminated.
bool LoadScriptText(const EngineRef& hge, const std::string& name, std::string* text) {
  uint32_t size = 0;
  void* data = hge->Resource_Load(name.c_str(), &size);
  if (!data) return false;
  // Copied into an owned string so the engine buffer can be freed at once.
  text->assign(static_cast<const char*>(data), size);
  hge->Resource_Free(data);
  return true;
}

}  // namespace

bool ParseResourceScript(ResourceManager& manager, const std::string& name,
                         ResourceScriptParser* enclosing) {
  // Together with the Script descriptor added below, this check stops an Include cycle, such as a
  // script that includes itself, from recursing forever.
  if (manager.FindResource(kResScript, name)) {
    if (enclosing) enclosing->ScriptError("Script ", " already has been parsed.");
    return false;
  }
  EngineRef hge;
  std::string text;
  if (!LoadScriptText(hge, name, &text)) {
    if (enclosing) {
      enclosing->ScriptError("Script ", " not found.");
    } else {
      // A top-level script has no parser to report through, so the engine log is used directly.
      hge->System_Log("Script '%s' not found.", name.c_str());
    }
    return false;
  }
  // Registered before the body is parsed, so a nested Include of this same script hits the check
  // above.
  manager.AddResource(kResScript, std::make_unique<ScriptDesc>(name));

  ResourceScriptParser p(name, text);
  for (;;) {
    ScriptToken token = p.GetToken();
    if (token == T::End) break;
    if (token == T::Include) {
      p.GetToken();
      const std::string included = p.TokenText();
      // The result is ignored because failures were already reported through p. The included
      // declarations join the same manager, so later lines here can use them as bases.
      ParseResourceScript(manager, included, &p);
    } else if (IsResourceKeyword(token)) {
      ParseDeclaration(manager, p, static_cast<ResourceKind>(ResourceKindOf(token)));
    } else {
      // Any other top-level token, such as a stray value or '}', is logged and skipped up to the
      // next resource, Include or end.
      p.ScriptError("Unrecognized resource specificator ", ".");
      p.SkipToNextResource();
    }
  }
  // True once the file was read, whatever errors were logged inside it.
  return true;
}
