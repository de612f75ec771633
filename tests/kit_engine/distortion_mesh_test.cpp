/*
 * Tests DistortionMesh against the fake engine: the defaults of a new grid, how SetTextureRect
 * spreads vertex positions and texture coordinates across the grid with or without a texture, how
 * Clear resets colour and depth, and how bad row or column counts leave an empty mesh. The fixture
 * resets the fake before each test and checks afterwards that the fake's reference count is back
 * at its starting value. Every test therefore also checks that the objects it made give back what
 * they took. The second fixture reuses that check for SpriteParticleSystem, whose preset is read
 * from a file the fake serves.
 */
#include "kit/engine/distortion_mesh.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/engine/engine_sprite.h"
#include "kit/engine/sprite_particle_system.h"
#include "tests/support/fake_engine.h"

namespace {

class DistortionMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Reset();
    base = fake.RefCount();
  }
  // Runs after the test body, so the meshes and systems made in it are already destroyed; a leaked
  // or doubly released reference shows up as a difference from base.
  void TearDown() override { EXPECT_EQ(fake.RefCount(), base); }

  // Every call to FakeEngine::Get reaches the same fake, so the Reset in SetUp keeps state from
  // earlier tests out of this one.
  FakeEngine& fake = FakeEngine::Get();
  int base = 0;
};

TEST_F(DistortionMeshTest, StartsBlank) {
  DistortionMesh mesh(3, 2);
  EXPECT_EQ(mesh.GetColumns(), 3);
  EXPECT_EQ(mesh.GetRows(), 2);
  EXPECT_EQ(mesh.GetTexture(), 0u);
  EXPECT_EQ(mesh.GetBlendMode(), 6);
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 3; ++i) {
      const hgeVertex* v = mesh.GetVertex(i, j);
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(v->x, 0);
      EXPECT_EQ(v->tx, 0);
      // Every one of the 3 x 2 vertices starts at the origin with z 0.5 and opaque white, before
      // any texture rect places it.
      EXPECT_EQ(v->z, 0.5f);
      EXPECT_EQ(v->col, 0xFFFFFFFFu);
    }
  }
  // Column 3 is one past the last of three and row -1 is before the first, so both give null
  // rather than a vertex.
  EXPECT_EQ(mesh.GetVertex(3, 0), nullptr);
  EXPECT_EQ(mesh.GetVertex(0, -1), nullptr);
}

TEST_F(DistortionMeshTest, TextureRectWithoutTextureSpansZeroToOne) {
  DistortionMesh mesh(2, 2);
  // With no texture set, u and v run from 0 at the first column or row to 1 at the last, while x
  // and y span the rectangle's 64 x 32 size.
  mesh.SetTextureRect(0, 0, 64, 32);
  struct Corner {
    int i, j;
    float x, y, u, v;
  };
  const Corner corners[] = {{0, 0, 0, 0, 0, 0}, {1, 0, 64, 0, 1, 0}, {0, 1, 0, 32, 0, 1},
                            {1, 1, 64, 32, 1, 1}};
  for (const Corner& c : corners) {
    const hgeVertex* v = mesh.GetVertex(c.i, c.j);
    EXPECT_EQ(v->x, c.x);
    EXPECT_EQ(v->y, c.y);
    EXPECT_EQ(v->tx, c.u);
    EXPECT_EQ(v->ty, c.v);
  }
}

TEST_F(DistortionMeshTest, TextureRectOnATextureUsesTheTextureSize) {
  const HTEXTURE tex = fake.Texture_Create(128, 64);
  DistortionMesh mesh(3, 2);
  mesh.SetTexture(tex);
  mesh.SetBlendMode(2);
  mesh.SetTextureRect(32, 16, 64, 32);
  EXPECT_EQ(mesh.GetTexture(), tex);
  EXPECT_EQ(mesh.GetBlendMode(), 2);
  // Columns are 64 / (3 - 1) = 32 apart and rows 32 / (2 - 1) = 32 apart, so vertex (1, 1) sits at
  // (32, 32); its texture pixel is (32 + 32, 16 + 32) = (64, 48), divided by the 128 x 64 texture
  // size.
  const hgeVertex* middle = mesh.GetVertex(1, 1);
  EXPECT_EQ(middle->x, 32);
  EXPECT_EQ(middle->y, 32);
  EXPECT_EQ(middle->tx, 64.0f / 128);
  EXPECT_EQ(middle->ty, 48.0f / 64);
  // The last column reaches the rectangle's right edge: pixel 32 + 64 = 96 of 128.
  EXPECT_EQ(mesh.GetVertex(2, 0)->tx, 96.0f / 128);
}

TEST_F(DistortionMeshTest, ClearPutsVerticesBackOnTheGrid) {
  DistortionMesh mesh(2, 3);
  mesh.SetTextureRect(0, 0, 10, 20);
  // Clear sets the colour and z on every vertex and moves each back onto the grid of the last
  // SetTextureRect, so the last vertex of a 2 x 3 mesh over 10 x 20 lands on (10, 20) with u 1.
  mesh.Clear(0x12345678, 0.75f);
  const hgeVertex* v = mesh.GetVertex(1, 2);
  EXPECT_EQ(v->x, 10);
  EXPECT_EQ(v->y, 20);
  EXPECT_EQ(v->col, 0x12345678u);
  EXPECT_EQ(v->z, 0.75f);
  EXPECT_EQ(v->tx, 1);
}

TEST_F(DistortionMeshTest, FewerThanTwoOrAbsurdlyManyRowsOrColumnsAreRefused) {
  // Each pair is columns then rows: counts under two, negative counts and very large counts (2 x
  // 2000000000 already gives 4 x 10^9 vertices) must all leave a 0 x 0 mesh.
  const std::pair<int, int> sizes[] = {{1, 2}, {2, 1}, {0, 0}, {-3, 4}, {5, -1}, {2, 2000000000}, {100000, 100000}};
  for (const auto& size : sizes) {
    DistortionMesh mesh(size.first, size.second);
    EXPECT_EQ(mesh.GetColumns(), 0);
    EXPECT_EQ(mesh.GetRows(), 0);
    // The setters still run on the empty mesh and must leave it without any vertex to return.
    mesh.SetTextureRect(0, 0, 64, 32);
    mesh.Clear(0, 0.5f);
    EXPECT_EQ(mesh.GetVertex(0, 0), nullptr);
  }
}

// Shares the reference-count check in TearDown.
class SpriteParticleSystemTest : public DistortionMeshTest {};

TEST_F(SpriteParticleSystemTest, ThePresetIsTheFilesBlockWithTheSprite) {
  std::string bytes;
  // Bytes 0 to 199 in order, so each byte's value equals its offset in the file.
  for (int i = 0; i < 200; ++i) bytes += static_cast<char>(i);
  // The file is registered with different letter case and separators than the name passed below,
  // and the lookup still finds it.
  fake.AddFile("Raviv\\p.psi", bytes);
  EngineSprite sprite(0, 0, 0, 8, 8);
  {
    SpriteParticleSystem system("raviv/P.PSI", &sprite);
    ASSERT_TRUE(system.HasPreset());
    EXPECT_EQ(system.GetPreset().sprite, &sprite);
    // Setting i holds i + 4, so the settings block is copied from the file starting at offset 4.
    for (size_t i = 0; i < sizeof(ParticlePreset::settings); ++i)
      ASSERT_EQ(system.GetPreset().settings[i], i + 4);
  }
  // Checked after the system's scope has closed, so anything it loaded from the fake must be freed
  // by then.
  EXPECT_EQ(fake.OutstandingResources(), 0u);
}

TEST_F(SpriteParticleSystemTest, AShortOrMissingFileLeavesThePresetUnset) {
  EngineSprite sprite(0, 0, 0, 8, 8);
  // Files of 0, 4 and 127 bytes, all shorter than the 200-byte file that does load.
  for (size_t size : {0u, 4u, 127u}) {
    fake.AddFile("p.psi", std::string(size, '\x7F'));
    SpriteParticleSystem system("p.psi", &sprite);
    EXPECT_FALSE(system.HasPreset());
    // An unset preset has a null sprite even though a sprite was passed in.
    EXPECT_EQ(system.GetPreset().sprite, nullptr);
  }
  SpriteParticleSystem missing("none.psi", &sprite);
  EXPECT_FALSE(missing.HasPreset());
  EXPECT_EQ(fake.OutstandingResources(), 0u);
}

}  // namespace
