/*
 * Checks how the particle library packs texture frames into square atlases and reports each step
 * as a queue of changes (create, load, clean, delete) that the tests drain and compare in order.
 * Each test loads emitters from generated one-layer files, places them with
 * Magic_CreateAtlasesForEmitters, and reads the queue through Changes(), which also empties it, so
 * each expectation sees only the changes made since the last one. Texture coordinates of drawn
 * particles are then checked against the places the queue reported.
 */
#include <gtest/gtest.h>

#include "tests/particles/magic_test_support.h"

namespace {

// Owned copy of one queued atlas change, so that a whole drained sequence can be compared with ==
// and printed by gtest when it differs.
struct Change {
  int type, atlas, x, y, width, height;
  std::string file;
  bool operator==(const Change& o) const {
    return type == o.type && atlas == o.atlas && x == o.x && y == o.y && width == o.width && height == o.height &&
           file == o.file;
  }
};

// Printer gtest uses to show a Change in a failure message, with atlas number, corner, size and
// quoted file name.
std::ostream& operator<<(std::ostream& out, const Change& c) {
  return out << "{" << c.type << " atlas " << c.atlas << " at " << c.x << "," << c.y << " " << c.width << "x"
             << c.height << " '" << c.file << "'}";
}

class MagicAtlasTest : public MagicTest {
 protected:
  // Every change waiting, with the file names copied while they are valid.
  static std::vector<Change> Changes() {
    std::vector<Change> changes;
    MagicAtlasChange c{};
    while (Magic_GetNextAtlasChange(&c) == MAGIC_SUCCESS) {
      EXPECT_EQ(c.data, nullptr);
      // A null file name becomes the empty string, which is what every expected create, clean and
      // delete change uses.
      changes.push_back(Change{c.type, c.atlas, c.x, c.y, c.width, c.height, c.file ? c.file : ""});
    }
    return changes;
  }
  MagicEmitter LoadTexture(const std::string& textureLine, const std::string& layerLines = "") {
    // Each call gets a new file name (t1.ptc, t2.ptc and so on), so files written by one test
    // never overwrite each other.
    const std::string name = "t" + std::to_string(++files_);
    // The layer text is the texture line followed by any extra layer lines, each of which must end
    // in a newline.
    const MagicFile file = Open(name + ".ptc", "ptc 1\nemitter \"e\"\nlayer\n" + textureLine + "\n" + layerLines +
                                                   "end\nend\n");
    return Load(file, "e");
  }
  void Place(MagicEmitter e, int side = 256, int frameStep = 1) {
    // Places only this one emitter. The trailing 0.1 matches the 0.1 drops in scale that the
    // clever-mode test below expects.
    Magic_CreateAtlasesForEmitters(side, side, 1, &e, frameStep, 0.1f);
  }
  int files_ = 0;
};

constexpr int kCreate = MAGIC_CHANGE_CREATE, kDelete = MAGIC_CHANGE_DELETE, kLoad = MAGIC_CHANGE_LOAD,
              kClean = MAGIC_CHANGE_CLEAN;

TEST_F(MagicAtlasTest, FramesArePackedIntoAnAtlasWithAGapBetweenThem) {
  // The frames are 32 x 16 with a one-pixel gap, so frame 0 is at x 0, frame 1 at 32 + 1 = 33 and
  // frame 2 at 66.
  const MagicEmitter e = LoadTexture("texture \"fire#.png\" 32 16 frames 3");
  Place(e);
  EXPECT_EQ(Changes(), (std::vector<Change>{{kCreate, 0, 0, 0, 256, 256, ""},
                                            {kLoad, 0, 0, 0, 32, 16, "fire0.png"},
                                            {kLoad, 0, 33, 0, 32, 16, "fire1.png"},
                                            {kLoad, 0, 66, 0, 32, 16, "fire2.png"}}));
  Place(e);
  EXPECT_TRUE(Changes().empty()) << "placed textures are not placed twice";
}

TEST_F(MagicAtlasTest, CleverModeMakesFramesAtTheStartingScaleAndTooLargeFramesShrinkByTheStep) {
  Magic_SetCleverModeForAtlas(true);
  Magic_SetStartingScaleForAtlas(0.5f);
  // At starting scale 0.5, a 40 x 20 frame goes in as 20 x 10.
  Place(LoadTexture("texture \"a.png\" 40 20"));
  Magic_SetStartingScaleForAtlas(1);
  // At 300 x 100, scale 1 gives 300 and scale 0.9 gives 270, both wider than 256. Scale 0.8 gives
  // 240 x 80, placed at y 11 under the 10-high a.png plus the gap.
  Place(LoadTexture("texture \"big.png\" 300 100"));
  EXPECT_EQ(Changes(), (std::vector<Change>{{kCreate, 0, 0, 0, 256, 256, ""},
                                            {kLoad, 0, 0, 0, 20, 10, "a.png"},
                                            {kLoad, 0, 0, 11, 240, 80, "big.png"}}))
      << "300 at scales 1 and 0.9 does not fit in 256; at 0.8 it does";
  Magic_SetStartingScaleForAtlas(-1);
  Magic_SetCleverModeForAtlas(false);
  // An 8 x 8 atlas with clever mode off cannot take 1024 x 1024, and not even a create change is
  // queued.
  Place(LoadTexture("texture \"huge.png\" 1024 1024"), 8);
  EXPECT_TRUE(Changes().empty()) << "a frame that never fits is left out";
}

TEST_F(MagicAtlasTest, AFrameStepPlacesEveryNthFrameAndTheOthersShowTheOneBefore) {
  const MagicEmitter e = LoadTexture("texture \"f#.png\" 16 16 frames 4 fps 10", "burst 1\nlife 1000 1000\n");
  // Step 2 places frames 0 and 2 only, so the queue holds one create and two loads.
  Place(e, 256, 2);
  const auto changes = Changes();
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[1].file, "f0.png");
  EXPECT_EQ(changes[2].file, "f2.png");
  // At 10 fps, 150 ms lies in frame 1 (100 to 199 ms), which was not placed.
  Magic_Update(e, 150);  // frame 1
  EXPECT_FLOAT_EQ(Render(e).at(0).particles.at(0).corner[0].u, 0) << "frame 1 shows frame 0";
  Magic_Update(e, 100);  // frame 2
  // 250 ms is frame 2, placed at x 16 + 1 = 17 in a 256-wide atlas.
  EXPECT_FLOAT_EQ(Render(e)[0].particles[0].corner[0].u, 17 / 256.0f);
}

TEST_F(MagicAtlasTest, AFreedPlaceIsCleanedAndReusedAndAnEmptyAtlasIsDeleted) {
  const MagicEmitter a = LoadTexture("texture \"a.png\" 100 100");
  const MagicEmitter b = LoadTexture("texture \"b.png\" 100 100");
  const MagicEmitter c = LoadTexture("texture \"c.png\" 200 200");
  // a at x 0 and b at x 101 fill the top row. c at 200 x 200 fits neither the 54 pixels left on
  // the right (256 - 202) nor the 155 below (256 - 101), so a second atlas is created.
  Place(a), Place(b), Place(c);
  EXPECT_EQ(Changes(), (std::vector<Change>{{kCreate, 0, 0, 0, 256, 256, ""},
                                            {kLoad, 0, 0, 0, 100, 100, "a.png"},
                                            {kLoad, 0, 101, 0, 100, 100, "b.png"},
                                            {kCreate, 1, 0, 0, 256, 256, ""},
                                            {kLoad, 1, 0, 0, 200, 200, "c.png"}}));
  Unload(a);
  const MagicEmitter d = LoadTexture("texture \"d.png\" 90 90");
  Place(d);
  // The freed 100 x 100 place is cleaned together with its one-pixel gap, as 101 x 101, before the
  // 90 x 90 d.png is loaded into it.
  EXPECT_EQ(Changes(), (std::vector<Change>{{kClean, 0, 0, 0, 101, 101, ""}, {kLoad, 0, 0, 0, 90, 90, "d.png"}}));
  Unload(c);
  // Atlas 1 held only c, so it is deleted once c is gone. Delete changes carry no place.
  EXPECT_EQ(Changes(), (std::vector<Change>{{kDelete, 1, 0, 0, 0, 0, ""}}));
  Unload(b);
  Unload(d);
  EXPECT_EQ(Changes(), (std::vector<Change>{{kDelete, 0, 0, 0, 0, 0, ""}}));
}

TEST_F(MagicAtlasTest, TwoEmittersOfOneTextureShareItsPlaceUntilBothAreGone) {
  const MagicEmitter a = LoadTexture("texture \"s.png\" 8 8");
  const MagicEmitter b = LoadTexture("texture \"s.png\" 8 8");
  Place(a), Place(b);
  // There is one create and one load, because the second emitter of s.png uses the first one's
  // place.
  EXPECT_EQ(Changes().size(), 2u);
  Unload(a);
  // b still uses s.png, so nothing is freed.
  EXPECT_TRUE(Changes().empty());
  Unload(b);
  // The last user of s.png is gone, which empties atlas 0, and only its delete is queued.
  EXPECT_EQ(Changes().size(), 1u);
}

TEST_F(MagicAtlasTest, CreateAtlasesDropsEveryAtlasAndPlacesAgain) {
  Place(LoadTexture("texture \"s.png\" 8 8"));
  // Drains the first placement so that only the rebuild is compared.
  Changes();
  Magic_CreateAtlases(128, 128, 1, 0.1f);
  EXPECT_EQ(Changes(), (std::vector<Change>{{kDelete, 0, 0, 0, 0, 0, ""},
                                            {kCreate, 0, 0, 0, 128, 128, ""},
                                            {kLoad, 0, 0, 0, 8, 8, "s.png"}}));
}

TEST_F(MagicAtlasTest, ParticlesComeInListsByAtlasAndDrawingMode) {
  const MagicFile file = Open("two.ptc",
                              "ptc 1\nemitter \"e\"\n"
                              "layer\ntexture \"a.png\" 200 200\nblend add\nburst 2\nsize 0:10\ncolor 0:80FF0000\nend\n"
                              "layer\ntexture \"b.png\" 200 200\nburst 3\nend\n"
                              "layer\ntexture \"c.png\" 20 20\nburst 1\nend\n"
                              "end\n");
  const MagicEmitter e = Load(file, "e");
  EXPECT_TRUE(Render(e).empty()) << "nothing is drawn before the atlas is built";
  Place(e);
  Changes();
  Magic_Update(e, 1);
  const auto lists = Render(e);
  // a and c share atlas 0 but still come in separate lists, with b's list for atlas 1 between
  // them.
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(lists[0].list.atlas, 0);
  // intense follows the first layer's blend add; the second layer has no blend line.
  EXPECT_TRUE(lists[0].list.intense);
  EXPECT_EQ(lists[0].particles.size(), 2u);
  EXPECT_EQ(lists[1].list.atlas, 1);
  EXPECT_FALSE(lists[1].list.intense);
  EXPECT_EQ(lists[1].particles.size(), 3u);
  EXPECT_EQ(lists[2].list.atlas, 0) << "c.png fits below a.png";
  const MagicParticleVertices& p = lists[0].particles[0];
  EXPECT_EQ(p.color, 0x80FF0000u);
  // The size key 0:10 makes the quad 10 wide from corner 0 to corner 2.
  EXPECT_FLOAT_EQ(p.corner[2].x - p.corner[0].x, 10);
  // a.png fills x 0 to 200, so its right edge is at u = 200 / 256.
  EXPECT_FLOAT_EQ(p.corner[2].u, 200 / 256.0f);
  // c.png sits under a.png at y 200 + 1 gap = 201.
  EXPECT_FLOAT_EQ(lists[2].particles[0].corner[0].v, 201 / 256.0f);
  MagicParticleVertices extra{};
  EXPECT_FALSE(Magic_GetNextParticleVertexes(&extra)) << "nothing past the last list";
}

}  // namespace
