// The generated resource script, read by the game's own parser and resource manager against the
// recording engine: every manifest name is declared, every frame lies inside its picture, every sound
// is a wave file, and the animations keep the rules that the game's objects rely on.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/room/game_room.h"
#include "kit/engine/engine_animation.h"
#include "kit/engine/engine_sprite.h"
#include "kit/resources/resource_descs.h"
#include "kit/resources/resource_manager.h"
#include "kit/gui/gui_root.h"
#include "tests/contentgen/content_test_support.h"
#include "tests/game_room/room_fixture.h"
#include "tests/support/child_process.h"
#include "platform/win/path_map.h"
#include "platform/win/winapi.h"
#include "tests/support/fake_engine.h"
#include "tests/support/test_window.h"

namespace {

const std::map<std::string, ResourceKind> kKinds = {{"sprite", kResSprite},   {"animation", kResAnimation},
                                                    {"texture", kResTexture}, {"effect", kResSound},
                                                    {"stream", kResStream}};

// The game room over a hall channel that reaches no hall.
class LoadingRoom : public GameRoom {
 public:
  LoadingRoom() : GameRoom(std::make_unique<RecordingHall>()) {}
};

class ContentScript : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeEngine::Get().Reset();
    std::vector<uint8_t> script;
    ASSERT_TRUE(ReadGameFile(GameFolder(), "Raviv\\content.packet", &script));
    FakeEngine::Get().AddFile("Raviv\\content.packet", script);
    manifest_ = ReadManifest(GameFolder());
    ASSERT_FALSE(manifest_.empty());
    resources_ = std::make_unique<ResourceManager>();
    resources_->ChangeScript("Raviv\\content.packet");
  }
  void TearDown() override { resources_.reset(); }

  const SpriteParams* Params(const ManifestEntry& e) {
    if (e.kind == "sprite") {
      auto* d = dynamic_cast<SpriteDesc*>(resources_->FindResource(kResSprite, e.name));
      return d ? &d->sprite : nullptr;
    }
    auto* d = dynamic_cast<AnimationDesc*>(resources_->FindResource(kResAnimation, e.name));
    return d ? &d->sprite : nullptr;
  }
  AnimationDesc* Animation(const std::string& name) {
    return dynamic_cast<AnimationDesc*>(resources_->FindResource(kResAnimation, name));
  }
  // Registers the picture of a declared texture with the recording engine; its size, or 0 x 0.
  std::pair<int, int> RegisterPicture(const std::string& textureName) {
    auto* t = dynamic_cast<TextureDesc*>(resources_->FindResource(kResTexture, textureName));
    return t ? RegisterPictureFile(t->filename) : std::make_pair(0, 0);
  }
  std::pair<int, int> RegisterPictureFile(const std::string& fileName) {
    std::vector<uint8_t> bytes;
    int w = 0, h = 0;
    if (!ReadGameFile(GameFolder(), fileName, &bytes) || !PngSize(bytes, &w, &h)) return {0, 0};
    FakeEngine::Get().AddImage(fileName, w, h);
    return {w, h};
  }

  std::vector<ManifestEntry> manifest_;
  std::unique_ptr<ResourceManager> resources_;
};

TEST_F(ContentScript, DeclaresEveryManifestNameWithoutAComplaint) {
  EXPECT_TRUE(FakeEngine::Get().LogLines().empty()) << FakeEngine::Get().LogLines().front();
  for (const ManifestEntry& e : manifest_) {
    if (e.kind == "file") continue;
    auto kind = kKinds.find(e.kind);
    ASSERT_NE(kind, kKinds.end()) << e.kind;
    EXPECT_NE(resources_->FindResource(kind->second, e.name), nullptr) << e.kind << " " << e.name;
  }
}

// The game's loading fetches every resource it holds on to by name: over the generated content it loads
// completely, and no file that the script names is missing.
TEST_F(ContentScript, TheGameLoadsEveryNameItAsksFor) {
  FakeEngine& engine = FakeEngine::Get();
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, sizeof windows);
  const std::string fontFile = std::string(windows) + "\\fonts\\SIMSUN.TTC";
  engine.AddFile(fontFile, ReadWholeFile(ResolveWindowsPath(fontFile)));
  engine.SetWindow(TestEngineWindow());  // the chat window's input field subclasses it
  for (const ManifestEntry& e : manifest_) {
    if (e.kind == "texture") RegisterPicture(e.name);
    if (e.kind == "file") RegisterPictureFile(e.name);
    // A sprite's texture is a declared one or else a picture file of that name.
    if (const SpriteParams* p = (e.kind == "sprite" || e.kind == "animation") ? Params(e) : nullptr) {
      if (RegisterPicture(p->texture).first == 0) RegisterPictureFile(p->texture);
    }
    if (auto* effect = dynamic_cast<SoundDesc*>(resources_->FindResource(kResSound, e.name)))
      engine.AddFile(effect->filename, std::string("RIFF"));
    if (auto* stream = dynamic_cast<StreamDesc*>(resources_->FindResource(kResStream, e.name)))
      engine.AddFile(stream->filename, std::string("RIFF"));
  }
  ASSERT_TRUE(GuiRoot::Instance()->Init(1366, 768));
  {
    LoadingRoom room;
    std::atomic<int32_t> progress{0};
    EXPECT_TRUE(room.Init(&progress)) << "stopped at " << progress.load();
    EXPECT_EQ(engine.LogLines(), std::vector<std::string>{});
  }
  GuiRoot::DestroyInstance();
}

TEST_F(ContentScript, EveryFrameLiesInsideItsPicture) {
  FakeEngine& engine = FakeEngine::Get();
  for (const ManifestEntry& e : manifest_) {
    if (e.kind != "sprite" && e.kind != "animation") continue;
    const SpriteParams* p = Params(e);
    ASSERT_NE(p, nullptr) << e.name;
    auto size = RegisterPicture(p->texture);
    ASSERT_GT(size.first, 0) << e.name << ": no picture for texture " << p->texture;
    EXPECT_GE(p->hotX, 0) << e.name;
    EXPECT_LE(p->hotX, p->w) << e.name;
    EXPECT_GE(p->hotY, 0) << e.name;
    EXPECT_LE(p->hotY, p->h) << e.name;
    bool animation = e.kind == "animation";
    EngineSprite* sprite = animation ? resources_->GetAnimation(e.name.c_str()) : resources_->GetSprite(e.name.c_str());
    ASSERT_NE(sprite, nullptr) << e.name;
    int frames = animation ? static_cast<EngineAnimation*>(sprite)->GetFrames() : 1;
    for (int n = 0; n < frames; ++n) {
      if (animation) static_cast<EngineAnimation*>(sprite)->SetFrame(n);
      engine.ClearDrawing();
      sprite->Render(0, 0);
      std::vector<hgeQuad> quads = engine.Quads();
      ASSERT_EQ(quads.size(), 1u) << e.name;
      for (const hgeVertex& v : quads[0].v) {
        ASSERT_GE(v.tx, -1e-4f) << e.name << " frame " << n;
        ASSERT_LE(v.tx, 1 + 1e-4f) << e.name << " frame " << n;
        ASSERT_GE(v.ty, -1e-4f) << e.name << " frame " << n;
        ASSERT_LE(v.ty, 1 + 1e-4f) << e.name << " frame " << n;
      }
    }
  }
}

TEST_F(ContentScript, SoundsAreWaveFiles) {
  for (const ManifestEntry& e : manifest_) {
    std::string file;
    if (e.kind == "effect") {
      auto* d = dynamic_cast<SoundDesc*>(resources_->FindResource(kResSound, e.name));
      ASSERT_NE(d, nullptr) << e.name;
      file = d->filename;
    } else if (e.kind == "stream") {
      auto* d = dynamic_cast<StreamDesc*>(resources_->FindResource(kResStream, e.name));
      ASSERT_NE(d, nullptr) << e.name;
      file = d->filename;
    } else {
      continue;
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadGameFile(GameFolder(), file, &bytes)) << e.name << ": " << file;
    EXPECT_TRUE(IsWave(bytes)) << e.name;
  }
}

TEST_F(ContentScript, AnimationsKeepTheRulesTheGameRelies) {
  // A dying target and an opened net end when their animation stops: they must not loop.
  for (int n = 1; n <= 72; ++n) {
    AnimationDesc* dying = Animation("fish" + std::to_string(n) + "_die");
    ASSERT_NE(dying, nullptr) << n;
    EXPECT_EQ(dying->mode & EngineAnimation::kLoop, 0) << "fish" << n << "_die loops";
  }
  for (const char* net : {"net2", "net3", "net4", "net2s", "net3s", "net4s"}) {
    ASSERT_NE(Animation(net), nullptr) << net;
    EXPECT_EQ(Animation(net)->mode & EngineAnimation::kLoop, 0) << net;
  }
  // Rings, plates, halos and bomb backs keep their turn per update (radians) in their speed; a dying
  // one turns once per frame of its strip.
  for (const char* spinner : {"dish", "yuqunquan", "telkquan", "pelodish", "misqiquan", "TeamBack_San", "TeamBack_Si",
                              "halo", "vornquan", "zubquan", "TypeBombBack"}) {
    for (const std::string& name : {std::string(spinner), std::string(spinner) + "_die"}) {
      AnimationDesc* a = Animation(name);
      ASSERT_NE(a, nullptr) << name;
      EXPECT_GT(a->fps, 0.0f) << name;
      EXPECT_LE(a->fps, 0.5f) << name << " would spin too fast";
    }
    EXPECT_GE(Animation(std::string(spinner) + "_die")->frames, 8) << spinner;
  }
  // Digit strips: digits 0-9, with the colon or the separator as frame 10 where the game draws it.
  for (const char* digits : {"score_num", "score_num_small", "cannon_num", "credit_num", "jetton_num", "bingo_num",
                             "userscore_num"})
    EXPECT_GE(Animation(digits)->frames, 10) << digits;
  for (const char* digits : {"phbnum1", "phbnum2", "Mission_Time", "hitfishnum", "needfishnum", "jiangquannum",
                             "finishjiangquan", "MatchStateMyRank", "MatchStateCount", "MatchStateScore",
                             "MatchStateTime", "MatchOverTime", "bestscorenum", "userranknum", "challtimesnum"})
    EXPECT_GE(Animation(digits)->frames, 11) << digits;
  // A queued shot shows frames 0-5 of the firing cannon; the lock mark has a frame per kind and one per
  // team or bomb kind of the plated room; the wheel's tip a frame per award.
  for (const char* p : {"cannon%d_normal", "cannon%d_normal_a", "cannonlv%d_norm_other", "cannonlv%d_norm",
                        "cannon%d_ion", "cannon%d_double"}) {
    for (int n = 2; n <= 4; ++n) {
      char name[64];
      std::snprintf(name, sizeof name, p, n);
      EXPECT_GE(Animation(name)->frames, 6) << name;
    }
  }
  EXPECT_GE(Animation("lock_flag")->frames, 88);
  EXPECT_GE(Animation("awardTips")->frames, 5);
}

TEST_F(ContentScript, ScenePicturesCoverTheDesignScreen) {
  for (int n = 1; n <= 21; ++n) {
    auto* bg = dynamic_cast<SpriteDesc*>(resources_->FindResource(kResSprite, "scene_bg" + std::to_string(n)));
    ASSERT_NE(bg, nullptr) << n;
    auto size = RegisterPicture(bg->sprite.texture);
    EXPECT_GE(size.first, 1366) << n;
    EXPECT_GE(size.second, 768) << n;
  }
  // The water sprite is switched between the sixteen water textures: they share its size.
  auto* water = dynamic_cast<SpriteDesc*>(resources_->FindResource(kResSprite, "scene_water"));
  ASSERT_NE(water, nullptr);
  for (int n = 1; n <= 16; ++n) {
    auto size = RegisterPicture("scene_water" + std::to_string(n));
    EXPECT_EQ(size.first, static_cast<int>(water->sprite.w)) << n;
    EXPECT_EQ(size.second, static_cast<int>(water->sprite.h)) << n;
  }
}

}  // namespace
