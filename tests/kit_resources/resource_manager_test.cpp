// The resource manager against the recording fake engine: script errors as the log shows them, the
// descriptors' defaults and parameters, "based-on" copies, lazy creation and caching, fallback loading
// of undeclared files, and dropping everything on ChangeScript and destruction.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/engine/bitmap_font.h"
#include "kit/engine/distortion_mesh.h"
#include "kit/engine/engine_animation.h"
#include "kit/engine/engine_sprite.h"
#include "kit/engine/sprite_particle_system.h"
#include "kit/engine/string_table.h"
#include "kit/resources/resource_descs.h"
#include "kit/resources/resource_manager.h"
#include "tests/support/case_name.h"
#include "tests/support/fake_engine.h"

namespace {

using Lines = std::vector<std::string>;

// Fixture for every test below. FakeEngine::Get hands out one shared engine, so its files, images,
// logs, load records and counters carry over between tests unless something resets them.
class ResourceManagerTest : public ::testing::Test {
 protected:
  // Runs once per TEST_F, before the test body. Without it, a test would see the log lines, loads
  // and frees of earlier tests, and exact-count checks such as TextureLoads().size() would fail.
  void SetUp() override { engine().Reset(); }

  static FakeEngine& engine() { return FakeEngine::Get(); }

  // A manager that has parsed `text` as the script "s.res"; the log is cleared afterwards unless kept.
  std::unique_ptr<ResourceManager> Load(const std::string& text) {
    // Stores the text under "s.res" so that the constructor below can read it. Nothing clears the
    // log afterwards, so parse errors stay in LogLines() for the tests to check.
    engine().AddFile("s.res", text);
    // The constructor parses the named script at once, so the returned manager already holds every
    // descriptor the text declares.
    return std::make_unique<ResourceManager>("s.res");
  }

  // Looks up a descriptor and casts it to the type the caller names. Nothing checks that `kind`
  // and `Desc` agree, so each call must pair them (kResSprite with SpriteDesc, and so on). A
  // missing name still comes back as nullptr after the cast.
  template <class Desc>
  static Desc* Find(ResourceManager& rm, ResourceKind kind, const char* name) {
    return static_cast<Desc*>(rm.FindResource(kind, name));
  }
};

// One malformed script and the exact log lines, in order, that parsing it must produce.
struct ErrorCase {
  const char* script;
  Lines log;
};

// Each bad script yields one log line prefixed with the script name and the 1-based line where the
// error was met. The missing include yields two: the engine's read failure first, then the
// manager's own line.
TEST_F(ResourceManagerTest, EachScriptErrorIsOneLogLineAndParsingGoesOn) {
  const std::vector<ErrorCase> cases = {
      {"foo Texture t { }", {"s.res, line 1: Unrecognized resource specificator 'foo'."}},
      {"Texture t { }\nTexture t { filename = x.png }\nSound t { }",
       {"s.res, line 2: Resource 't' of the same type already has been defined."}},
      {"Sprite s : nobase { }", {"s.res, line 1: Base resource 'nobase' is not defined."}},
      {"Sprite s rect = 1\nTexture t { }",
       {"s.res, line 1: Illegal resource syntax, 'rect' found; '{' expected."}},
      {"Sprite s { rect = 1,2,3,4\n\nTexture t { }",
       {"s.res, line 3: '}' missed, 'Texture' encountered."}},
      {"Sprite s { zorder = 1\n", {"s.res, line 2: '}' missed, '<EOF>' encountered."}},
      {"Texture t { filename = \"abc", {"s.res, line 1: '}' missed, '<EOF>' encountered."}},
      {"Texture t { rect = 1,2,3,4 mipmap = true }",
       {"s.res, line 1: Unsupported resource parameter 'rect'."}},
      {"Texture t {\n foo 12 filename = a.png }",
       {"s.res, line 2: Unsupported resource parameter 'foo'."}},
      {"Sprite s { blendmode = LOOP }", {"s.res, line 1: Unsupported value 'LOOP'."}},
      {"Include s.res\nTexture t { }", {"s.res, line 1: Script 's.res' already has been parsed."}},
      {"Include \"missing.res\"\nTexture t { }",
       {"Resource_Load: missing.res cannot be read", "s.res, line 1: Script 'missing.res' not found."}},
  };
  // The fixture's SetUp runs only once for the whole loop, so each case resets the engine itself.
  // The previous `rm` has already been destroyed at the end of the last iteration, so its frees
  // land before this reset.
  for (const ErrorCase& c : cases) {
    engine().Reset();
    auto rm = Load(c.script);
    // Streams the script into the failure message so that a mismatch shows which case broke.
    EXPECT_EQ(engine().LogLines(), c.log) << c.script;
  }
}

// Errors drop little of what the script declares. A duplicate name keeps the first definition. An
// unknown base still defines the resource. An unsupported parameter skips only itself. A block cut
// off at EOF keeps what was parsed before the cut.
TEST_F(ResourceManagerTest, ErrorsKeepWhatTheScriptDeclares) {
  auto rm = Load(
      "Texture t { filename = first.png }\n"
      "Texture t { filename = second.png }\n"
      "Sprite s : nobase { texture = t }\n"
      "Sprite bad rect = 1\n"
      "Texture u { rect = 1,2,3,4 mipmap = true }\n"
      "Sprite open { zorder = 0.25");
  EXPECT_EQ(Find<TextureDesc>(*rm, kResTexture, "t")->filename, "first.png");
  EXPECT_EQ(Find<SpriteDesc>(*rm, kResSprite, "s")->sprite.texture, "t");
  // With '{' missing, "bad" is never entered, unlike the other error lines, which still leave a
  // descriptor behind.
  EXPECT_EQ(rm->FindResource(kResSprite, "bad"), nullptr);
  EXPECT_TRUE(Find<TextureDesc>(*rm, kResTexture, "u")->mipmap);
  EXPECT_EQ(Find<SpriteDesc>(*rm, kResSprite, "open")->sprite.z, 0.25f);
}

// A top-level script that cannot be read logs the engine's line, then the manager's line without
// the "name, line N:" prefix, because no line was being parsed.
TEST_F(ResourceManagerTest, MissingTopLevelScriptLeavesTheListsEmpty) {
  ResourceManager rm("Raviv\\content.packet");
  EXPECT_EQ(engine().LogLines(), (Lines{"Resource_Load: Raviv\\content.packet cannot be read",
                                        "Script 'Raviv\\content.packet' not found."}));
  // Exactly one read attempt is made: the manager does not retry the script.
  ASSERT_EQ(engine().ResourceLoads().size(), 1u);
  EXPECT_EQ(engine().ResourceLoads()[0].name, "Raviv\\content.packet");
}

TEST_F(ResourceManagerTest, IncludedScriptsReportUnderTheirOwnName) {
  engine().AddFile("Raviv\\part.res", "\n\nTexture a { filename = a.png }\nbogus\nInclude s.res");
  auto rm = Load("Include \"Raviv\\part.res\"\nTexture b { }\nInclude \"Raviv\\part.res\"");
  EXPECT_NE(rm->FindResource(kResTexture, "a"), nullptr);
  EXPECT_NE(rm->FindResource(kResTexture, "b"), nullptr);
  EXPECT_EQ(engine().LogLines(),
            (Lines{"Raviv\\part.res, line 4: Unrecognized resource specificator 'bogus'.",
                   "Raviv\\part.res, line 5: Script 's.res' already has been parsed.",
                   "s.res, line 3: Script 'Raviv\\part.res' already has been parsed."}));
  // The Script descriptors are gone once the top-level script is read.
  EXPECT_EQ(rm->FindResource(kResScript, "s.res"), nullptr);
  // Both the top-level and the included script names have been removed from kResScript after
  // parsing, so neither lookup finds anything.
  EXPECT_EQ(rm->FindResource(kResScript, "Raviv\\part.res"), nullptr);
}

// Names and parameter values longer than 127 characters are cut to 127. The 200-character name is
// therefore found under 127 'n's, the 150-character filename is stored as 127 'f's, and the next
// declaration still parses.
TEST_F(ResourceManagerTest, LongNamesAreCutAndParsingGoesOn) {
  const std::string longName(200, 'n');
  auto rm = Load("Texture " + longName + " { filename = \"" + std::string(150, 'f') +
                 "\" }\nTexture next { }");
  auto* cut = Find<TextureDesc>(*rm, kResTexture, std::string(127, 'n').c_str());
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->filename, std::string(127, 'f'));
  EXPECT_NE(rm->FindResource(kResTexture, "next"), nullptr);
  // Two log lines come from the two cut strings. Their text is not checked here.
  EXPECT_EQ(engine().LogLines().size(), 2u);
}

// Every kind declared with empty braces must parse without a log line and come out with the
// defaults checked below.
TEST_F(ResourceManagerTest, DefaultsOfEveryKind) {
  auto rm = Load(
      "Resource r { } Texture t { } Sound s { } Music m { } Stream st { } Target tg { }\n"
      "Sprite sp { } Animation an { } Font f { } Particle p { } Distortion d { }\n"
      "StringTable tb { }");
  EXPECT_TRUE(engine().LogLines().empty());
  EXPECT_EQ(Find<RawDesc>(*rm, kResRaw, "r")->filename, "");
  EXPECT_FALSE(Find<TextureDesc>(*rm, kResTexture, "t")->mipmap);
  EXPECT_EQ(Find<MusicDesc>(*rm, kResMusic, "m")->amplify, 50);
  auto* tg = Find<TargetDesc>(*rm, kResTarget, "tg");
  EXPECT_EQ(tg->width, 256);
  EXPECT_EQ(tg->height, 256);
  EXPECT_FALSE(tg->zbuffer);
  const SpriteParams& sp = Find<SpriteDesc>(*rm, kResSprite, "sp")->sprite;
  EXPECT_EQ(sp.texture, "");
  EXPECT_EQ(sp.w, 0.0f);
  EXPECT_EQ(sp.hotX, 0.0f);
  EXPECT_EQ(sp.blend, 2);
  EXPECT_EQ(sp.color, 0xFFFFFFFFu);
  EXPECT_EQ(sp.z, 0.5f);
  EXPECT_FALSE(sp.flipX || sp.flipY);
  auto* an = Find<AnimationDesc>(*rm, kResAnimation, "an");
  EXPECT_EQ(an->frames, 1);
  EXPECT_EQ(an->fps, 12.0f);
  EXPECT_EQ(an->mode, 4);
  auto* f = Find<FontDesc>(*rm, kResFont, "f");
  EXPECT_EQ(f->blend, 2);
  EXPECT_EQ(f->color, 0xFFFFFFFFu);
  EXPECT_EQ(f->z, 0.5f);
  EXPECT_EQ(f->scale, 1.0f);
  EXPECT_EQ(f->proportion, 1.0f);
  EXPECT_EQ(f->tracking, 0.0f);
  EXPECT_EQ(f->spacing, 1.0f);
  EXPECT_EQ(f->rotation, 0.0f);
  auto* d = Find<DistortionDesc>(*rm, kResDistortion, "d");
  EXPECT_EQ(d->columns, 2);
  EXPECT_EQ(d->rows, 2);
  EXPECT_EQ(d->blend, 2);
  EXPECT_EQ(d->z, 0.5f);
  // Each name is declared under exactly one kind, so the inner loop searches every kind. The loop
  // assumes the ResourceKind values run contiguously from kResRaw to kResourceKinds. A handle of 0
  // shows that parsing alone created no object.
  for (const char* name : {"r", "t", "s", "m", "st", "tg", "sp", "an", "f", "p", "d", "tb"}) {
    bool found = false;
    for (int kind = kResRaw; kind < kResourceKinds; ++kind) {
      if (ResourceDesc* desc = rm->FindResource(static_cast<ResourceKind>(kind), name)) {
        found = true;
        EXPECT_EQ(desc->resgroup, 0) << name;
        EXPECT_EQ(desc->handle, 0u) << name;
      }
    }
    EXPECT_TRUE(found) << name;
  }
}

// Each kind's parameters are written in the script syntax. Quoted filenames keep their
// backslashes, numeric lists are comma-separated, colors are hex without a prefix, and a list such
// as "flip = true, F" fills two fields.
TEST_F(ResourceManagerTest, ParametersOfEveryKind) {
  auto rm = Load(
      "Resource r { filename = raw.bin resgroup = 1 }\n"
      "Texture t { filename = \"Raviv\\images\\a.png\" resgroup = 2 mipmap = true }\n"
      "Music m { filename = m.ogg amplify = 80 }\n"
      "Target tg { size = 128, 64 zbuffer = true }\n"
      "Sprite sp { texture = t rect = 1, 2.5, 30, 40 hotspot = 15, 20 blendmode = COLORADD, ZWRITE\n"
      "  color = 80FF0080 zorder = 0.25 flip = true, F }\n"
      "Animation an { texture = t rect = 0,0,64,64 frames = 5 fps = 24 mode = REVERSE, NOLOOP }\n"
      "Font f { filename = f.fnt mipmap = true blendmode = COLORADD color = FF00FF00 zorder = 0.1\n"
      "  scale = 2 proportion = 0.5 rotation = 1.5 tracking = 3 spacing = 1.25 }\n"
      "Particle p { filename = p.psi sprite = \"sp\" }\n"
      "Distortion d { texture = t rect = 0,0,64,32 mesh = 4, 3 blendmode = ALPHAADD color = 12 zorder = 1 }\n"
      "StringTable tb { filename = \"strings.txt\" resgroup = 7 }");
  EXPECT_TRUE(engine().LogLines().empty());
  auto* r = Find<RawDesc>(*rm, kResRaw, "r");
  EXPECT_EQ(r->filename, "raw.bin");
  EXPECT_EQ(r->resgroup, 1);
  auto* t = Find<TextureDesc>(*rm, kResTexture, "t");
  EXPECT_EQ(t->filename, "Raviv\\images\\a.png");
  EXPECT_EQ(t->resgroup, 2);
  EXPECT_TRUE(t->mipmap);
  EXPECT_EQ(Find<MusicDesc>(*rm, kResMusic, "m")->amplify, 80);
  auto* tg = Find<TargetDesc>(*rm, kResTarget, "tg");
  EXPECT_EQ(tg->width, 128);
  EXPECT_EQ(tg->height, 64);
  EXPECT_TRUE(tg->zbuffer);
  const SpriteParams& sp = Find<SpriteDesc>(*rm, kResSprite, "sp")->sprite;
  EXPECT_EQ(sp.texture, "t");
  EXPECT_EQ(sp.x, 1.0f);
  EXPECT_EQ(sp.y, 2.5f);
  EXPECT_EQ(sp.w, 30.0f);
  EXPECT_EQ(sp.h, 40.0f);
  EXPECT_EQ(sp.hotX, 15.0f);
  EXPECT_EQ(sp.hotY, 20.0f);
  // The pair "COLORADD, ZWRITE" must give 7. COLORADD alone gives 3 for the font at the check
  // further down.
  EXPECT_EQ(sp.blend, 7);
  EXPECT_EQ(sp.color, 0x80FF0080u);
  EXPECT_EQ(sp.z, 0.25f);
  EXPECT_TRUE(sp.flipX);
  // The second flip value "F" is read as false.
  EXPECT_FALSE(sp.flipY);
  auto* an = Find<AnimationDesc>(*rm, kResAnimation, "an");
  EXPECT_EQ(an->frames, 5);
  EXPECT_EQ(an->fps, 24.0f);
  // "REVERSE, NOLOOP" must give mode 1, against the default 4 checked in DefaultsOfEveryKind.
  EXPECT_EQ(an->mode, 1);
  auto* f = Find<FontDesc>(*rm, kResFont, "f");
  EXPECT_EQ(f->filename, "f.fnt");
  EXPECT_TRUE(f->mipmap);
  EXPECT_EQ(f->blend, 3);
  EXPECT_EQ(f->color, 0xFF00FF00u);
  EXPECT_EQ(f->z, 0.1f);
  EXPECT_EQ(f->scale, 2.0f);
  EXPECT_EQ(f->proportion, 0.5f);
  EXPECT_EQ(f->rotation, 1.5f);
  EXPECT_EQ(f->tracking, 3.0f);
  EXPECT_EQ(f->spacing, 1.25f);
  auto* p = Find<ParticleDesc>(*rm, kResParticle, "p");
  EXPECT_EQ(p->filename, "p.psi");
  EXPECT_EQ(p->sprite, "sp");
  auto* d = Find<DistortionDesc>(*rm, kResDistortion, "d");
  EXPECT_EQ(d->texture, "t");
  EXPECT_EQ(d->h, 32.0f);
  EXPECT_EQ(d->columns, 4);
  EXPECT_EQ(d->rows, 3);
  EXPECT_EQ(d->blend, 0);
  // "color = 12" is read as hexadecimal, so the value is 0x12 (18), not twelve.
  EXPECT_EQ(d->color, 0x12u);
  EXPECT_EQ(d->z, 1.0f);
  auto* tb = Find<StringTableDesc>(*rm, kResStringTable, "tb");
  EXPECT_EQ(tb->filename, "strings.txt");
  EXPECT_EQ(tb->resgroup, 7);
}

// Inside one block, a repeated parameter overwrites the earlier one. This is the opposite of a
// repeated resource name, where the first definition wins.
TEST_F(ResourceManagerTest, ParameterWrittenTwiceKeepsTheLastValue) {
  auto rm = Load("Sprite s { zorder = 0.25 color = FF000000 zorder = 0.75 }");
  EXPECT_EQ(Find<SpriteDesc>(*rm, kResSprite, "s")->sprite.z, 0.75f);
}

// A "Name : Base" declaration starts from a copy of the base's parameters, resgroup included, and
// then applies its own. The name is the descriptor's own, and the base is left unchanged. a.png is
// registered so that GetSprite can really create the sprites at the end.
TEST_F(ResourceManagerTest, BasedOnCopiesTheBaseParameters) {
  engine().AddImage("a.png", 64, 64);
  auto rm = Load(
      "Texture t { filename = a.png }\n"
      "Sprite a { texture = t rect = 1,2,3,4 color = 80FF0080 resgroup = 3 blendmode = COLORADD }\n"
      "Sprite b : a { hotspot = 5, 6 }\n"
      "Animation x { texture = t frames = 4 mode = PINGPONG }\n"
      "Animation y : x { fps = 6 }\n"
      "Texture t2 : t { mipmap = true }");
  auto* a = Find<SpriteDesc>(*rm, kResSprite, "a");
  auto* b = Find<SpriteDesc>(*rm, kResSprite, "b");
  EXPECT_EQ(b->name, "b");
  EXPECT_EQ(b->resgroup, 3);
  EXPECT_EQ(b->sprite.texture, "t");
  EXPECT_EQ(b->sprite.x, 1.0f);
  EXPECT_EQ(b->sprite.h, 4.0f);
  EXPECT_EQ(b->sprite.color, 0x80FF0080u);
  EXPECT_EQ(b->sprite.blend, 3);
  EXPECT_EQ(b->sprite.hotX, 5.0f);
  EXPECT_EQ(a->sprite.hotX, 0.0f);
  auto* y = Find<AnimationDesc>(*rm, kResAnimation, "y");
  EXPECT_EQ(y->frames, 4);
  // y sets only fps, so mode 6 is PINGPONG inherited from x.
  EXPECT_EQ(y->mode, 6);
  EXPECT_EQ(y->fps, 6.0f);
  EXPECT_EQ(Find<TextureDesc>(*rm, kResTexture, "t2")->filename, "a.png");
  // Each has its own object.
  EXPECT_NE(rm->GetSprite("a"), rm->GetSprite("b"));
}

// Parsing creates nothing. The first GetSprite creates the sprite and, through its texture name,
// loads the declared texture. Later Gets return the cached objects.
TEST_F(ResourceManagerTest, ObjectsAreCreatedOnFirstGetAndCached) {
  engine().AddImage("a.png", 128, 64);
  auto rm = Load("Texture t { filename = a.png }\nSprite s { texture = t rect = 0,0,32,32 }");
  EXPECT_TRUE(engine().TextureLoads().empty());
  EngineSprite* s = rm->GetSprite("s");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(rm->GetSprite("s"), s);
  // The sprite and a direct GetTexture share one handle, and the single load below confirms that
  // the texture descriptor was reused rather than loaded twice.
  EXPECT_EQ(rm->GetTexture("t"), s->GetTexture());
  ASSERT_EQ(engine().TextureLoads().size(), 1u);
  EXPECT_EQ(engine().TextureLoads()[0].name, "a.png");
  EXPECT_EQ(rm->GetSprite("S"), nullptr);  // names match case included
  EXPECT_EQ(rm->GetSprite("t"), nullptr);  // a texture is no sprite
  // A sprite's name asked for as an animation is not found, because lookup is per kind.
  EXPECT_EQ(rm->GetAnimation("s"), nullptr);
}

// The sprite's parameters must reach the created sprite. The 100x50 image gives texture
// coordinates as pixel over size: the rect runs from x 10 to 40 and starts at y 20.
TEST_F(ResourceManagerTest, SpriteTakesItsParameters) {
  engine().AddImage("a.png", 100, 50);
  auto rm = Load(
      "Texture t { filename = a.png }\n"
      "Sprite s { texture = t rect = 10,20,30,40 hotspot = 3,4 blendmode = COLORADD\n"
      "  color = 80FF0080 zorder = 0.25 flip = true, false }");
  EngineSprite* s = rm->GetSprite("s");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetWidth(), 30.0f);
  EXPECT_EQ(s->GetHeight(), 40.0f);
  float hx = 0, hy = 0;
  s->GetHotSpot(&hx, &hy);
  EXPECT_EQ(hx, 3.0f);
  EXPECT_EQ(hy, 4.0f);
  s->Render(0, 0);
  ASSERT_EQ(engine().Quads().size(), 1u);
  // The fake engine records every quad passed to it, so Render(0, 0) leaves exactly this one.
  const hgeQuad q = engine().Quads()[0];
  EXPECT_EQ(q.blend, 3);
  EXPECT_EQ(q.tex, rm->GetTexture("t"));
  for (const hgeVertex& v : q.v) {
    EXPECT_EQ(v.col, 0x80FF0080u);
    EXPECT_EQ(v.z, 0.25f);
  }
  // Flipped horizontally: the top-left corner shows the rectangle's right edge.
  EXPECT_FLOAT_EQ(q.v[0].tx, 40.0f / 100.0f);
  EXPECT_FLOAT_EQ(q.v[1].tx, 10.0f / 100.0f);
  // 20/50 = 0.4: vertically unflipped, since flip's second value is false.
  EXPECT_FLOAT_EQ(q.v[0].ty, 20.0f / 50.0f);
}

// The texture is named by its file, with no Texture declaration. The 256x64 image and the 64x64
// rect give room for the four frames.
TEST_F(ResourceManagerTest, AnimationTakesItsParameters) {
  engine().AddImage("a.png", 256, 64);
  auto rm = Load(
      "Animation a { texture = \"a.png\" rect = 0,0,64,64 frames = 4 fps = 8 mode = REVERSE\n"
      "  color = 80FF0080 }");
  EngineAnimation* a = rm->GetAnimation("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(rm->GetAnimation("a"), a);
  EXPECT_EQ(a->GetFrames(), 4);
  EXPECT_EQ(a->GetSpeed(), 8.0f);
  EXPECT_EQ(a->GetFrame(), 3);  // reverse modes show the last frame
  // A newly created animation is not playing until something starts it.
  EXPECT_FALSE(a->IsPlaying());
  a->Render(0, 0);
  EXPECT_EQ(engine().Quads().at(0).v[0].col, 0x80FF0080u);
}

// A sprite's texture name that is no declared Texture is loaded as a file. When the file is
// missing as well, the sprite is still created, with texture 0.
TEST_F(ResourceManagerTest, SpriteTextureFallsBackToTheFileAndThenToTextureZero) {
  engine().AddImage("Raviv\\images\\b.png", 32, 32);
  auto rm = Load(
      "Sprite file { texture = \"Raviv\\images\\b.png\" rect = 0,0,16,16 resgroup = 4 }\n"
      "Sprite none { texture = nothing.png rect = 2,3,16,16 }");
  EngineSprite* file = rm->GetSprite("file");
  ASSERT_NE(file, nullptr);
  EXPECT_NE(file->GetTexture(), 0u);
  // A texture loaded this way is registered as a Texture descriptor under its file name, with the
  // sprite's resgroup 4 and the loaded handle.
  auto* kept = Find<TextureDesc>(*rm, kResTexture, "Raviv\\images\\b.png");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->resgroup, 4);
  EXPECT_EQ(kept->handle, file->GetTexture());

  EngineSprite* none = rm->GetSprite("none");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->GetTexture(), 0u);
  none->Render(0, 0);
  EXPECT_EQ(engine().Quads().at(0).v[0].tx, 2.0f);  // texture size 1 x 1: u, v are pixels
  // A failed file load registers nothing, so a later Get tries the file again.
  EXPECT_EQ(rm->FindResource(kResTexture, "nothing.png"), nullptr);
}

// A manager built without a script still loads files by name on demand. Successes are cached as
// descriptors, and failures are not.
TEST_F(ResourceManagerTest, UndeclaredFilesLoadOnceAndFailuresAreRetried) {
  engine().AddImage("x.png", 8, 8);
  engine().AddFile("boom.wav", "wav");
  engine().AddFile("song.ogg", "ogg");
  ResourceManager rm;
  // The second argument becomes the new descriptor's resgroup, which is checked below as 5.
  HTEXTURE tex = rm.GetTexture("x.png", 5);
  ASSERT_NE(tex, 0u);
  EXPECT_EQ(rm.GetTexture("x.png"), tex);
  ASSERT_EQ(engine().TextureLoads().size(), 1u);
  EXPECT_FALSE(engine().TextureLoads()[0].mipmap);
  auto* desc = Find<TextureDesc>(rm, kResTexture, "x.png");
  EXPECT_EQ(desc->filename, "x.png");
  EXPECT_EQ(desc->resgroup, 5);

  HEFFECT effect = rm.GetEffect("boom.wav");
  EXPECT_NE(effect, 0u);
  EXPECT_EQ(rm.GetEffect("boom.wav"), effect);
  EXPECT_EQ(engine().EffectLoads().size(), 1u);
  HSTREAM stream = rm.GetStream("song.ogg");
  EXPECT_NE(stream, 0u);
  EXPECT_EQ(rm.GetStream("song.ogg"), stream);
  EXPECT_EQ(engine().StreamLoads().size(), 1u);

  EXPECT_EQ(rm.GetTexture("missing.png"), 0u);
  EXPECT_EQ(rm.GetTexture("missing.png"), 0u);
  // 3 loads = x.png once plus missing.png twice. The cached success was not reloaded, and each
  // failed ask tried again.
  EXPECT_EQ(engine().TextureLoads().size(), 3u);
  EXPECT_EQ(rm.GetEffect("missing.wav"), 0u);
  EXPECT_EQ(rm.GetStream("missing.ogg"), 0u);
  EXPECT_EQ(rm.FindResource(kResTexture, "missing.png"), nullptr);
  EXPECT_EQ(rm.FindResource(kResSound, "missing.wav"), nullptr);
  EXPECT_EQ(rm.FindResource(kResStream, "missing.ogg"), nullptr);
  // The manager adds no line of its own; the engine logs each name that it cannot load once.
  EXPECT_EQ(engine().LogLines(), (Lines{"Texture_Load: missing.png cannot be read",
                                        "Effect_Load: missing.wav cannot be read",
                                        "Stream_Load: missing.ogg cannot be read"}));
  // A null name returns null or 0 for each getter.
  EXPECT_EQ(rm.GetSprite(nullptr), nullptr);
  EXPECT_EQ(rm.GetTexture(nullptr), 0u);
}

// A declared sound or stream is asked for by its resource name, but the engine is asked to load
// the declared filename.
TEST_F(ResourceManagerTest, DeclaredSoundsLoadFromTheirFiles) {
  engine().AddFile("Raviv\\sounds\\hit.wav", "wav");
  engine().AddFile("bgm.mp3", "mp3");
  auto rm = Load("Sound hit { filename = \"Raviv\\sounds\\hit.wav\" }\nStream bgm { filename = bgm.mp3 }");
  HEFFECT hit = rm->GetEffect("hit");
  EXPECT_NE(hit, 0u);
  EXPECT_EQ(engine().EffectLoads().at(0).name, "Raviv\\sounds\\hit.wav");
  EXPECT_NE(rm->GetStream("bgm"), 0u);
  EXPECT_EQ(engine().StreamLoads().at(0).name, "bgm.mp3");
}

// Raw, Music and Target have no typed getter. The descriptor's Get(*rm) creates the object and
// returns its handle as uintptr_t, caching it like the typed getters do.
TEST_F(ResourceManagerTest, KindsWithoutGetterCreateThroughTheirDescriptors) {
  engine().AddFile("raw.bin", "12345");
  engine().AddFile("m.mod", "mod");
  auto rm = Load(
      "Resource r { filename = raw.bin }\n"
      "Resource gone { filename = none.bin }\n"
      "Music m { filename = m.mod amplify = 70 }\n"
      "Target tg { size = 64, 32 zbuffer = true }");
  ResourceDesc* r = rm->FindResource(kResRaw, "r");
  uintptr_t raw = r->Get(*rm);
  ASSERT_NE(raw, 0u);
  // For Raw, the handle is a pointer to the file's bytes, so the first five must match what was
  // stored.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw), 5), "12345");
  EXPECT_EQ(r->Get(*rm), raw);
  // A missing file makes Get return 0 rather than fail.
  EXPECT_EQ(rm->FindResource(kResRaw, "gone")->Get(*rm), 0u);

  ResourceDesc* m = rm->FindResource(kResMusic, "m");
  HMUSIC music = m->Get(*rm);
  ASSERT_NE(music, 0u);
  // The amplify value is applied to the loaded music exactly once, with its handle.
  EXPECT_EQ(engine().MusicAmplifications(), (std::vector<std::pair<HMUSIC, int>>{{music, 70}}));

  HTARGET target = rm->FindResource(kResTarget, "tg")->Get(*rm);
  ASSERT_NE(target, 0u);
  ASSERT_EQ(engine().TargetCreates().size(), 1u);
  EXPECT_EQ(engine().TargetCreates()[0].width, 64);
  EXPECT_EQ(engine().TargetCreates()[0].height, 32);
  EXPECT_TRUE(engine().TargetCreates()[0].zbuffer);

  // Destroying the manager must release the raw bytes, the music and the target once each, without
  // freeing anything the engine does not know.
  rm.reset();
  EXPECT_EQ(engine().OutstandingResources(), 0u);
  EXPECT_EQ(engine().BadResourceFrees(), 0);
  EXPECT_EQ(engine().MusicFrees(), std::vector<HMUSIC>{music});
  EXPECT_EQ(engine().TargetFrees(), std::vector<HTARGET>{target});
}

// The .fnt file names its bitmap as font.png, which the test registers in the same folder as the
// .fnt file.
TEST_F(ResourceManagerTest, FontParticleDistortionAndStringTableTakeTheirParameters) {
  engine().AddImage("a.png", 64, 32);
  engine().AddImage("Raviv\\fonts\\font.png", 64, 64);
  engine().AddFile("Raviv\\fonts\\f.fnt", "[HGEFONT]\nBitmap=font.png\nChar=\"A\",0,0,12,16,1,2\n");
  engine().AddFile("p.psi", std::string(128, '\x01'));
  engine().AddFile("tb.txt", "[HGESTRINGTABLE]\nhello=\"world\"\n");
  // The engine reference count is taken before the manager exists, so that destruction can be
  // checked to restore it exactly.
  const int refs = engine().RefCount();
  auto rm = Load(
      "Texture t { filename = a.png }\n"
      "Sprite sp { texture = t rect = 0,0,8,8 }\n"
      "Font f { filename = \"Raviv\\fonts\\f.fnt\" color = 80FF0080 zorder = 0.25 blendmode = COLORADD\n"
      "  scale = 2 proportion = 0.5 rotation = 1.5 tracking = 3 spacing = 1.25 }\n"
      "Particle p { filename = p.psi sprite = \"sp\" }\n"
      "Distortion d { texture = t rect = 0,0,64,32 mesh = 3, 2 color = 12345678 zorder = 0.75\n"
      "  blendmode = COLORADD }\n"
      "StringTable tb { filename = tb.txt }");

  auto* font = reinterpret_cast<BitmapFont*>(rm->FindResource(kResFont, "f")->Get(*rm));
  ASSERT_NE(font, nullptr);
  EXPECT_NE(font->GetSprite('A'), nullptr);
  EXPECT_EQ(font->GetColor(), 0x80FF0080u);
  EXPECT_EQ(font->GetZ(), 0.25f);
  EXPECT_EQ(font->GetBlendMode(), 3);
  EXPECT_EQ(font->GetScale(), 2.0f);
  EXPECT_EQ(font->GetProportion(), 0.5f);
  EXPECT_EQ(font->GetRotation(), 1.5f);
  EXPECT_EQ(font->GetTracking(), 3.0f);
  EXPECT_EQ(font->GetSpacing(), 1.25f);

  auto* particles = reinterpret_cast<SpriteParticleSystem*>(rm->FindResource(kResParticle, "p")->Get(*rm));
  ASSERT_NE(particles, nullptr);
  EXPECT_TRUE(particles->HasPreset());
  // The particle system's preset uses the very sprite the manager hands out for "sp", not a copy.
  EXPECT_EQ(particles->GetPreset().sprite, rm->GetSprite("sp"));

  auto* mesh = reinterpret_cast<DistortionMesh*>(rm->FindResource(kResDistortion, "d")->Get(*rm));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetColumns(), 3);
  EXPECT_EQ(mesh->GetRows(), 2);
  EXPECT_EQ(mesh->GetTexture(), rm->GetTexture("t"));
  EXPECT_EQ(mesh->GetBlendMode(), 3);
  // With a 3 x 2 mesh over the 64x32 rect, vertex (2, 1) is the last column and row, so it sits at
  // the rect's far corner (64, 32).
  const hgeVertex* corner = mesh->GetVertex(2, 1);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->x, 64.0f);
  EXPECT_EQ(corner->y, 32.0f);
  EXPECT_EQ(corner->col, 0x12345678u);
  EXPECT_EQ(corner->z, 0.75f);

  auto* table = reinterpret_cast<StringTable*>(rm->FindResource(kResStringTable, "tb")->Get(*rm));
  ASSERT_NE(table, nullptr);
  EXPECT_STREQ(table->GetString("hello"), "world");
  // None of the loads above may log anything.
  EXPECT_TRUE(engine().LogLines().empty());

  rm.reset();
  EXPECT_EQ(engine().LiveTextureCount(), 0u);
  EXPECT_EQ(engine().OutstandingResources(), 0u);
  EXPECT_EQ(engine().RefCount(), refs);
}

// ChangeScript frees every created object, the loose file texture included, then parses the named
// script again.
TEST_F(ResourceManagerTest, ChangeScriptDropsEverythingAndParsesAgain) {
  engine().AddImage("a.png", 64, 64);
  engine().AddImage("loose.png", 8, 8);
  auto rm = Load("Texture t { filename = a.png }\nSprite s { texture = t rect = 0,0,8,8 }");
  HTEXTURE declared = rm->GetTexture("t");
  HTEXTURE loose = rm->GetTexture("loose.png");
  ASSERT_NE(rm->GetSprite("s"), nullptr);

  rm->ChangeScript("s.res");
  EXPECT_EQ(engine().TextureFrees().size(), 2u);
  EXPECT_EQ(engine().Texture(declared).freed, true);
  EXPECT_EQ(engine().Texture(loose).freed, true);
  // Descriptors made for undeclared files are dropped, not re-created by the new parse.
  EXPECT_EQ(rm->FindResource(kResTexture, "loose.png"), nullptr);
  // Declared again, created afresh on the next Get.
  EXPECT_EQ(Find<SpriteDesc>(*rm, kResSprite, "s")->handle, 0u);
  EXPECT_NE(rm->GetSprite("s"), nullptr);
  // The texture is loaded again, so it cannot keep the handle that was freed.
  EXPECT_NE(rm->GetTexture("t"), declared);
  EXPECT_TRUE(engine().LogLines().empty());

  // A null script drops everything and parses nothing, leaving no descriptors and no live
  // textures.
  rm->ChangeScript(nullptr);
  EXPECT_EQ(rm->FindResource(kResSprite, "s"), nullptr);
  EXPECT_EQ(engine().LiveTextureCount(), 0u);
}

// Destruction must free textures (declared and loose), the effect and the stream once each, and
// give back every engine reference the manager took.
TEST_F(ResourceManagerTest, DestructionFreesEveryObjectAndReleasesTheEngine) {
  engine().AddImage("a.png", 64, 64);
  engine().AddImage("loose.png", 8, 8);
  engine().AddFile("e.wav", "wav");
  engine().AddFile("st.ogg", "ogg");
  const int refs = engine().RefCount();
  auto rm = Load(
      "Texture t { filename = a.png }\nSound e { filename = e.wav }\nStream st { filename = st.ogg }\n"
      "Sprite s { texture = t }\nAnimation an { texture = t rect = 0,0,8,8 }");
  rm->GetSprite("s");
  rm->GetAnimation("an");
  HEFFECT effect = rm->GetEffect("e");
  HSTREAM stream = rm->GetStream("st");
  rm->GetTexture("loose.png");
  rm.reset();
  EXPECT_EQ(engine().LiveTextureCount(), 0u);
  EXPECT_EQ(engine().EffectFrees(), std::vector<HEFFECT>{effect});
  EXPECT_EQ(engine().StreamFrees(), std::vector<HSTREAM>{stream});
  EXPECT_EQ(engine().RefCount(), refs);
  EXPECT_EQ(engine().OutstandingResources(), 0u);  // the script's own copy was given back
}

// What the manager says of the last resource it could not hand out, for a failed loading to report.
struct FailureCase {
  // Label of the case.
  const char* name;
  std::function<bool(ResourceManager&)> ask;  // true when the resource was had
  // The exact text that LastFailure must hold after `ask` fails.
  const char* failure;
};

// Derives from the plain fixture, so its SetUp resets the engine for each parameter.
class ResourceFailureTest : public ResourceManagerTest, public ::testing::WithParamInterface<FailureCase> {};

// LastFailure starts empty and records the failed ask. Later successes leave it in place, and only
// ChangeScript clears it.
TEST_P(ResourceFailureTest, TheLastFailureNamesTheResourceItsFileAndWhy) {
  engine().AddImage("here.png", 4, 4);
  engine().AddFile("Raviv\\sounds\\hit.wav", "wav");
  auto rm = Load(
      "Texture tex { filename = here.png }\n"
      "Sprite pic { texture = tex rect = 0,0,4,4 }\n"
      "Sound hit { filename = \"Raviv\\sounds\\hit.wav\" }\n"
      "Sound gone { filename = \"Raviv\\sounds\\gone.wav\" }\n"
      "Stream bgm { filename = \"Raviv\\sounds\\bgm.ogg\" }\n");
  EXPECT_EQ(rm->LastFailure(), "");
  // Each case asks for something that cannot be had, so `ask` must return false.
  EXPECT_FALSE(GetParam().ask(*rm));
  ASSERT_NE(rm->GetSprite("pic"), nullptr);
  ASSERT_NE(rm->GetEffect("hit"), 0u);
  EXPECT_EQ(rm->LastFailure(), GetParam().failure) << "a later success keeps the failure";
  rm->ChangeScript("s.res");
  EXPECT_EQ(rm->LastFailure(), "") << "a new script starts afresh";
}

// Undeclared sprites and animations report only the kind and name. A failed file load adds the
// file and the engine's log line. For an undeclared file, the name and the file are the same
// string.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ResourceFailureTest,
    ::testing::Values(
        FailureCase{"UndeclaredSprite", [](ResourceManager& rm) { return rm.GetSprite("ghost") != nullptr; },
                    "sprite 'ghost': not declared in the script"},
        FailureCase{"UndeclaredAnimation",
                    [](ResourceManager& rm) { return rm.GetAnimation("ghost") != nullptr; },
                    "animation 'ghost': not declared in the script"},
        FailureCase{"DeclaredSoundWithoutItsFile", [](ResourceManager& rm) { return rm.GetEffect("gone") != 0; },
                    "sound 'gone', file 'Raviv\\sounds\\gone.wav': "
                    "Effect_Load: Raviv\\sounds\\gone.wav cannot be read"},
        FailureCase{"DeclaredStreamWithoutItsFile", [](ResourceManager& rm) { return rm.GetStream("bgm") != 0; },
                    "stream 'bgm', file 'Raviv\\sounds\\bgm.ogg': "
                    "Stream_Load: Raviv\\sounds\\bgm.ogg cannot be read"},
        FailureCase{"UndeclaredFileThatIsMissing",
                    [](ResourceManager& rm) { return rm.GetTexture("missing.png") != 0; },
                    "texture 'missing.png', file 'missing.png': Texture_Load: missing.png cannot be read"}),
    RowName());

// A manager built without a script, then given an unreadable one: ChangeScript returns false, and
// the failure names the script, its file and the engine's read error.
TEST_F(ResourceManagerTest, AScriptThatCannotBeReadIsTheFailure) {
  ResourceManager rm;
  EXPECT_FALSE(rm.ChangeScript("Raviv\\content.packet"));
  EXPECT_EQ(rm.LastFailure(),
            "script 'Raviv\\content.packet', file 'Raviv\\content.packet': Resource_Load: Raviv\\content.packet "
            "cannot be read");
}

}  // namespace
