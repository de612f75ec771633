// The generated content through the real engine, headless: the game's resource manager reads
// "Raviv\content.packet" in its stored form, every name of the manifest gives its object without a
// word in the engine log, and a contact sheet of every sprite and animation shows each of them.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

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

}  // namespace
