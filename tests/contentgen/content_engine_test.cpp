// The generated content through the real engine, headless: the game's resource manager reads
// "Raviv\content.packet" in its stored form, every name of the manifest gives its object without a
// word in the engine log, a contact sheet of every sprite and animation shows each of them, and the
// widest values stay on the fields drawn for them.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kit/engine/engine_animation.h"
#include "kit/engine/engine_sprite.h"
#include "kit/resources/resource_descs.h"
#include "kit/resources/resource_manager.h"
#include "platform/engine/reefcore.h"
#include "platform/engine/reefcore_capture.h"
#include "tests/contentgen/content_test_support.h"
#include "tools/contentgen/content_grid.h"

namespace {

bool NoFrame() { return true; }

class ContentOnTheEngine : public ::testing::Test {
 protected:
  static constexpr int kCell = 64;

  void SetUp() override {
    ASSERT_EQ(chdir(GameFolder().c_str()), 0);
    manifest_ = ReadManifest(GameFolder());
    ASSERT_FALSE(manifest_.empty());
    std::ifstream manifestFile(GameFolder() + "/Raviv/manifest.txt");
    std::stringstream text;
    text << manifestFile.rdbuf();
    items_ = ReadGridItems(text.str());
    layout_ = PlanGrid(items_.size(), kCell, 1600);

    std::string pattern = (std::filesystem::temp_directory_path() / "content-engine-XXXXXX").string();
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    logFolder_ = pattern;
    hge_ = hgeCreate(HGE_VERSION);
    ASSERT_NE(hge_, nullptr);
    hge_->System_SetState(HGE_LOGFILE, (logFolder_ + "/engine.log").c_str());
    hge_->System_SetState(HGE_TITLE, "content test");
    hge_->System_SetState(HGE_WINDOWED, true);
    hge_->System_SetState(HGE_USESOUND, true);
    hge_->System_SetState(HGE_SCREENWIDTH, layout_.Width());
    hge_->System_SetState(HGE_SCREENHEIGHT, layout_.Height());
    hge_->System_SetState(HGE_PACKETFILES, true);
    hge_->System_SetState(HGE_FRAMEFUNC, &NoFrame);
    ASSERT_TRUE(hge_->System_Initiate()) << hge_->System_GetErrorMessage();
    initiated_ = true;
    Engine_KeepFrames(true);
    logAtStart_ = LogLines();
    resources_ = std::make_unique<ResourceManager>();
    resources_->ChangeScript("Raviv\\content.packet");
  }

  void TearDown() override {
    resources_.reset();
    if (hge_) {
      if (initiated_) hge_->System_Shutdown();
      hge_->Release();
    }
    if (!logFolder_.empty()) std::filesystem::remove_all(logFolder_);
  }

  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::ifstream in(logFolder_ + "/engine.log");
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
  }

  // What the engine logged since it started: nothing when all went well.
  std::string NewLogLines() const {
    std::vector<std::string> lines = LogLines();
    std::string added;
    for (size_t i = logAtStart_.size(); i < lines.size(); ++i) added += lines[i] + "\n";
    return added;
  }

  std::vector<ManifestEntry> manifest_;
  std::vector<GridItem> items_;
  GridLayout layout_;
  std::string logFolder_;
  HGE* hge_ = nullptr;
  bool initiated_ = false;
  std::vector<std::string> logAtStart_;
  std::unique_ptr<ResourceManager> resources_;
};

TEST_F(ContentOnTheEngine, EveryManifestNameGivesItsObject) {
  for (const ManifestEntry& e : manifest_) {
    const char* name = e.name.c_str();
    if (e.kind == "sprite") {
      EngineSprite* sprite = resources_->GetSprite(name);
      ASSERT_NE(sprite, nullptr) << name;
      EXPECT_NE(sprite->GetTexture(), 0u) << name << ": its picture did not load";
    } else if (e.kind == "animation") {
      EngineAnimation* animation = resources_->GetAnimation(name);
      ASSERT_NE(animation, nullptr) << name;
      EXPECT_NE(animation->GetTexture(), 0u) << name << ": its picture did not load";
    } else if (e.kind == "texture") {
      auto* desc = resources_->FindResource(kResTexture, e.name);
      ASSERT_NE(desc, nullptr) << name;
      EXPECT_NE(resources_->GetTexture(name, desc->resgroup), 0u) << name;
    } else if (e.kind == "effect") {
      EXPECT_NE(resources_->GetEffect(name), 0u) << name;
    } else if (e.kind == "stream") {
      EXPECT_NE(resources_->GetStream(name), 0u) << name;
    } else if (e.kind == "file") {
      uint32_t size = 0;
      void* bytes = hge_->Resource_Load(name, &size);
      ASSERT_NE(bytes, nullptr) << name;
      HTEXTURE tex = hge_->Texture_Load(static_cast<const char*>(bytes), size);
      hge_->Resource_Free(bytes);
      EXPECT_NE(tex, 0u) << name;
      EXPECT_GT(hge_->Texture_GetWidth(tex), 0) << name;
      hge_->Texture_Free(tex);
    } else {
      ADD_FAILURE() << "unknown kind " << e.kind;
    }
  }
  EXPECT_EQ(NewLogLines(), "");
}

// Pictures load as they decode, whether the engine decoded them at once or keeps them in their files
// until first needed: the pixels of each, locked, are those of its file's bytes decoded now.
TEST_F(ContentOnTheEngine, EveryPictureHoldsThePixelsOfItsFile) {
  int pictures = 0, large = 0;
  for (const ManifestEntry& e : manifest_) {
    const SpriteParams* params = nullptr;
    if (e.kind == "sprite") {
      if (auto* desc = dynamic_cast<SpriteDesc*>(resources_->FindResource(kResSprite, e.name)))
        params = &desc->sprite;
    } else if (e.kind == "animation") {
      if (auto* desc = dynamic_cast<AnimationDesc*>(resources_->FindResource(kResAnimation, e.name)))
        params = &desc->sprite;
    }
    if (!params) continue;
    const auto* declared = dynamic_cast<TextureDesc*>(resources_->FindResource(kResTexture, params->texture));
    const std::string file = declared ? declared->filename : params->texture;
    const HTEXTURE tex = resources_->GetTexture(params->texture.c_str(), declared ? declared->resgroup : 0);
    ASSERT_NE(tex, 0u) << e.name;
    uint32_t size = 0;
    void* bytes = hge_->Resource_Load(file.c_str(), &size);
    ASSERT_NE(bytes, nullptr) << file;
    const HTEXTURE now = hge_->Texture_Load(static_cast<const char*>(bytes), size);
    hge_->Resource_Free(bytes);
    const int width = hge_->Texture_GetWidth(tex), height = hge_->Texture_GetHeight(tex);
    ASSERT_EQ(width, hge_->Texture_GetWidth(now)) << file;
    ASSERT_EQ(height, hge_->Texture_GetHeight(now)) << file;
    const uint32_t* loaded = hge_->Texture_Lock(tex, true);
    const uint32_t* decoded = hge_->Texture_Lock(now, true);
    ASSERT_NE(loaded, nullptr) << file;
    ASSERT_NE(decoded, nullptr) << file;
    EXPECT_TRUE(std::equal(loaded, loaded + static_cast<size_t>(width) * height, decoded)) << file;
    hge_->Texture_Unlock(now);
    hge_->Texture_Unlock(tex);
    hge_->Texture_Free(now);
    ++pictures;
    large += width > 128 || height > 128;
  }
  EXPECT_GT(large, 0);
  EXPECT_GT(pictures, large);
  EXPECT_EQ(NewLogLines(), "");
}

TEST_F(ContentOnTheEngine, ContactSheetShowsEverySpriteAndAnimation) {
  ASSERT_TRUE(hge_->Gfx_BeginScene());
  hge_->Gfx_Clear(kGridBackground);
  EXPECT_EQ(DrawGrid(hge_, *resources_, items_, layout_), static_cast<int>(items_.size()));
  hge_->Gfx_EndScene();
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(Engine_GetLastFrame(&pixels, &w, &h));
  ASSERT_EQ(w, layout_.Width());
  ASSERT_EQ(h, layout_.Height());
  auto differs = [](uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 12) return true;
    return false;
  };
  for (size_t i = 0; i < items_.size(); ++i) {
    int x0 = static_cast<int>(i) % layout_.columns * layout_.cell, y0 = static_cast<int>(i) / layout_.columns * layout_.cell;
    int shown = 0;
    for (int y = y0 + 2; y < y0 + layout_.cell - 2; ++y)
      for (int x = x0 + 2; x < x0 + layout_.cell - 2; ++x)
        if (differs(pixels[static_cast<size_t>(y) * w + x], kGridTile)) ++shown;
    EXPECT_GE(shown, 4) << (items_[i].animation ? "animation " : "sprite ") << items_[i].name << " shows nothing";
  }
  EXPECT_EQ(NewLogLines(), "");
}

// Pixel tests of a frame: a medallion band's dark red, and a value field of a box: darker than the box
// beside it, yet part of it.
bool IsBand(uint32_t argb) {
  const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return r >= 0x30 && r <= 0xB0 && g < 0x50 && b < 0x40;
}
bool IsFieldOf(uint32_t field, uint32_t box) {
  const uint32_t f = field & 0xFF, b = box & 0xFF;
  return f * 10 < b * 8 && f * 10 > b * 4;
}

// The widest values, drawn where the game draws them, stay on their fields: six digits (the most a
// medallion draws, squeezed) on the medallion's band, seven digits on each best-score field of the
// continue-challenge box and ten digits on its rows.
TEST_F(ContentOnTheEngine, TheWidestValuesStayOnTheirFields) {
  EngineAnimation* medal = resources_->GetAnimation("bingo");
  EngineAnimation* medalDigits = resources_->GetAnimation("bingo_num");
  EngineSprite* box = resources_->GetSprite("ContinueChallengekuang");
  EngineAnimation* best = resources_->GetAnimation("bestscorenum");
  EngineAnimation* rank = resources_->GetAnimation("userranknum");
  EngineAnimation* attempts = resources_->GetAnimation("challtimesnum");
  ASSERT_TRUE(medal && medalDigits && box && best && rank && attempts);
  const float medalX = 150, medalY = 150;
  const float boxX = std::floor(layout_.Width() * 0.5f - box->GetWidth() * 0.5f);
  const float boxY = std::floor(layout_.Height() * 0.5f - box->GetHeight() * 0.5f);
  ASSERT_GE(boxX, medalX + 110) << "the test's frame holds both side by side";
  ASSERT_TRUE(hge_->Gfx_BeginScene());
  hge_->Gfx_Clear(0xFF000000);
  medal->SetFrame(0);
  medal->Render(medalX, medalY);
  box->Render(layout_.Width() * 0.5f, layout_.Height() * 0.5f);
  hge_->Gfx_EndScene();
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(Engine_GetLastFrame(&pixels, &w, &h));
  auto at = [&](float x, float y) { return pixels[static_cast<size_t>(y) * w + static_cast<size_t>(x)]; };

  // In the medallion's own pixels the digits stand 10 / 0.75 below its hot spot.
  const float halfWide = 3 * medalDigits->GetWidth() - 4, halfHigh = medalDigits->GetHeight() * 0.5f - 4;
  const float digitsY = medalY + 10 / 0.75f;
  for (float dx : {-halfWide, 0.0f, halfWide})
    for (float dy : {-halfHigh, 0.0f, halfHigh})
      EXPECT_TRUE(IsBand(at(medalX + dx, digitsY + dy))) << "medallion band at " << dx << ", " << dy << ": "
                                                        << std::hex << at(medalX + dx, digitsY + dy);

  // DrawNumber puts the k-th of n digits' centre at x + k w, k = 1..n.
  struct Field {
    const char* name;
    EngineAnimation* digits;
    float x, y;
    int count;
    float outsideX;  // a point of the box beside the field
  } fields[] = {
      {"first best score", best, 150, 145, 7, 138},  {"second best score", best, 330, 145, 7, 318},
      {"third best score", best, 510, 145, 7, 498},  {"score", best, 245, 210, 10, 505},
      {"rank", rank, 175, 278, 10, 505},             {"attempts left", attempts, 252, 338, 10, 505},
  };
  for (const Field& f : fields) {
    const float dw = f.digits->GetWidth();
    const uint32_t outside = at(boxX + f.outsideX, boxY + f.y);
    for (float x : {f.x + dw * 0.5f + 2, f.x + (f.count + 0.5f) * dw - 2}) {
      EXPECT_TRUE(IsFieldOf(at(boxX + x, boxY + f.y), outside))
          << f.name << " field at " << x << ": " << std::hex << at(boxX + x, boxY + f.y) << " beside " << outside;
    }
  }
  EXPECT_EQ(NewLogLines(), "");
}

// Medallion B turns while its amount, six "score_num" digits at most at full size, rocks by up to a
// quarter turn across its middle: at every angle of the medal and of the digits, the row lies on the
// band.
TEST_F(ContentOnTheEngine, TheSpinningMedallionsBandHoldsSixDigitsAtEveryAngle) {
  EngineAnimation* medal = resources_->GetAnimation("bingo2");
  EngineAnimation* digits = resources_->GetAnimation("score_num");
  ASSERT_TRUE(medal && digits);
  const float x = 150, y = 150;
  const float halfWide = 3 * digits->GetWidth() - 2, halfHigh = digits->GetHeight() * 0.5f - 2;
  for (float spin : {0.0f, 0.4f, 1.0f, 2.2f, 4.0f}) {
    ASSERT_TRUE(hge_->Gfx_BeginScene());
    hge_->Gfx_Clear(0xFF000000);
    medal->SetFrame(0);
    medal->RenderEx(x, y, spin, 1, 1);
    hge_->Gfx_EndScene();
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(Engine_GetLastFrame(&pixels, &w, &h));
    for (float swing : {-0.7853982f, -0.3f, 0.0f, 0.5f, 0.7853982f})
      for (float dx : {-halfWide, 0.0f, halfWide})
        for (float dy : {-halfHigh, 0.0f, halfHigh}) {
          const float px = x + dx * std::cos(swing) - dy * std::sin(swing);
          const float py = y + dx * std::sin(swing) + dy * std::cos(swing);
          const uint32_t pixel = pixels[static_cast<size_t>(py) * w + static_cast<size_t>(px)];
          EXPECT_TRUE(IsBand(pixel)) << "spin " << spin << ", swing " << swing << ", at " << dx << ", " << dy
                                     << ": " << std::hex << pixel;
        }
  }
  EXPECT_EQ(NewLogLines(), "");
}

}  // namespace
