/*
 * These tests check the recording fake engine through its own interface: the one counted instance
 * from hgeCreate, file name matching, image sizes, pixel locking, recordings of drawing, states
 * and log, key edges, and the random queue. Every test starts with a Reset of the shared instance,
 * so recordings from earlier tests do not show up in later ones.
 */
#include "tests/support/fake_engine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class FakeEngineTest : public ::testing::Test {
 protected:
  // Get returns the same instance, which is never destroyed, for every test. Without this Reset,
  // counts such as CreateCount would add up across tests.
  void SetUp() override { FakeEngine::Get().Reset(); }
  FakeEngine& fake = FakeEngine::Get();
};

TEST_F(FakeEngineTest, HgeCreateGivesTheOneCountedInstance) {
  // The check is relative to this value because Reset keeps the reference count.
  const int before = fake.RefCount();
  HGE* a = hgeCreate(HGE_VERSION);
  HGE* b = hgeCreate(HGE_VERSION);
  EXPECT_EQ(a, &fake);
  EXPECT_EQ(a, b);
  EXPECT_EQ(fake.RefCount(), before + 2);
  a->Release();
  b->Release();
  EXPECT_EQ(fake.RefCount(), before);
  EXPECT_EQ(fake.CreateCount(), 2);
  EXPECT_EQ(fake.ReleaseCount(), 2);
}

TEST_F(FakeEngineTest, FilesMatchWithoutCaseAndWithEitherSlash) {
  fake.AddFile("Raviv\\Fonts\\Font.FNT", "abc");
  uint32_t size = 99;
  void* data = fake.Resource_Load("raviv/fonts/font.fnt", &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(std::memcmp(data, "abc", 3), 0);
  EXPECT_EQ(fake.OutstandingResources(), 1u);
  fake.Resource_Free(data);
  EXPECT_EQ(fake.OutstandingResources(), 0u);
  // This load misses, so it returns null and sets size from 3, left by the first load, to 0.
  EXPECT_EQ(fake.Resource_Load("raviv\\missing", &size), nullptr);
  EXPECT_EQ(size, 0u);
  // This pointer was already freed, so this second free counts as bad.
  fake.Resource_Free(data);
  EXPECT_EQ(fake.BadResourceFrees(), 1);
  const auto loads = fake.ResourceLoads();
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_TRUE(loads[0].found);
  EXPECT_FALSE(loads[1].found);
}

TEST_F(FakeEngineTest, ImagesLoadByNameAndFromMemoryWithTheirSizes) {
  fake.AddImage("a\\b.png", 100, 50, 128, 64);
  const HTEXTURE byName = fake.Texture_Load("A/B.PNG");
  ASSERT_NE(byName, 0u);
  EXPECT_EQ(fake.Texture_GetWidth(byName), 128);
  EXPECT_EQ(fake.Texture_GetHeight(byName), 64);
  EXPECT_EQ(fake.Texture_GetWidth(byName, true), 100);
  EXPECT_EQ(fake.Texture_GetHeight(byName, true), 50);

  uint32_t size = 0;
  void* data = fake.Resource_Load("a/b.png", &size);
  // A nonzero size makes Texture_Load treat the pointer as a memory block. These bytes are the
  // image bytes that AddImage registered, so a new texture with an image width of 100 results.
  const HTEXTURE fromMemory = fake.Texture_Load(static_cast<const char*>(data), size);
  fake.Resource_Free(data);
  EXPECT_NE(fromMemory, 0u);
  EXPECT_NE(fromMemory, byName);
  EXPECT_EQ(fake.Texture_GetWidth(fromMemory, true), 100);

  fake.AddFile("text.txt", "not an image");
  EXPECT_EQ(fake.Texture_Load("text.txt"), 0u);
  // The failed load of text.txt adds no texture, so only byName and fromMemory are live.
  EXPECT_EQ(fake.LiveTextureCount(), 2u);
  fake.Texture_Free(byName);
  EXPECT_EQ(fake.LiveTextureCount(), 1u);
  // A freed texture reports width 0.
  EXPECT_EQ(fake.Texture_GetWidth(byName), 0);
}

TEST_F(FakeEngineTest, TextureLockGivesWritableRowsOfTheTextureWidth) {
  const HTEXTURE tex = fake.Texture_Create(4, 3);
  uint32_t* all = fake.Texture_Lock(tex, false);
  ASSERT_NE(all, nullptr);
  for (int i = 0; i < 12; ++i) all[i] = static_cast<uint32_t>(i);
  fake.Texture_Unlock(tex);
  uint32_t* part = fake.Texture_Lock(tex, true, 1, 2, 2, 1);
  ASSERT_NE(part, nullptr);
  // Rows are 4 pixels wide, so left 1 and top 2 give index 2*4+1 = 9, which holds 9.
  EXPECT_EQ(part[0], 9u);
  fake.Texture_Unlock(tex);
  // Starting at left 3 with width 2 passes the right edge at 4, so the lock fails.
  EXPECT_EQ(fake.Texture_Lock(tex, true, 3, 0, 2, 1), nullptr);
  EXPECT_EQ(fake.Texture(tex).pixels[5], 5u);
  EXPECT_EQ(fake.Texture(tex).lockCount, 0);
}

TEST_F(FakeEngineTest, RecordsDrawingStatesAndFormattedLog) {
  fake.SetScreenSize(1366, 768);
  EXPECT_EQ(fake.System_GetState(HGE_SCREENWIDTH), 1366);
  fake.System_SetState(HGE_TITLE, "t");
  EXPECT_STREQ(fake.System_GetState(HGE_TITLE), "t");
  fake.System_Log("%s %d", "x", 7);
  EXPECT_EQ(fake.LogLines(), std::vector<std::string>{"x 7"});
  hgeQuad q{};
  q.tex = 5;
  q.blend = 2;
  fake.Gfx_BeginScene();
  fake.Gfx_RenderQuad(&q);
  fake.Gfx_EndScene();
  ASSERT_EQ(fake.Quads().size(), 1u);
  EXPECT_EQ(fake.Quads()[0].tex, 5u);
  ASSERT_EQ(fake.Scenes().size(), 2u);
  EXPECT_FALSE(fake.Scenes()[1].begin);
  EXPECT_EQ(fake.StateSets().size(), 1u);
  // The two reads are the HGE_SCREENWIDTH and HGE_TITLE gets; only the title counts as a state
  // set.
  EXPECT_EQ(fake.StateReads().size(), 2u);
}

TEST_F(FakeEngineTest, KeysHaveEdgesForOneFrame) {
  fake.PressKey(HGEK_SPACE);
  EXPECT_TRUE(fake.Input_KeyDown(HGEK_SPACE));
  EXPECT_TRUE(fake.Input_GetKeyState(HGEK_SPACE));
  fake.NextInputFrame();
  // NextInputFrame forgets the down edge but keeps the key held.
  EXPECT_FALSE(fake.Input_KeyDown(HGEK_SPACE));
  EXPECT_TRUE(fake.Input_GetKeyState(HGEK_SPACE));
  fake.ReleaseKey(HGEK_SPACE);
  EXPECT_TRUE(fake.Input_KeyUp(HGEK_SPACE));
  EXPECT_FALSE(fake.Input_GetKeyState(HGEK_SPACE));
}

TEST_F(FakeEngineTest, RandomPlaysTheQueueThenStaysInRange) {
  fake.QueueRandom(0.25f);
  EXPECT_EQ(fake.Random_Float(0, 1), 0.25f);
  for (int i = 0; i < 100; ++i) {
    // Once the queue is empty, the generator's values fall in [2, 3], ends included.
    const float r = fake.Random_Float(2, 3);
    EXPECT_GE(r, 2.0f);
    EXPECT_LE(r, 3.0f);
  }
}

}  // namespace
