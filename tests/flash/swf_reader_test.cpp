/*
 * Checks the movie reader and the player against the movies from swf_test_movies and against tag
 * sequences built here byte by byte. AppendTag writes one tag with its header, and FileOf puts a
 * header in front of a run of tags and sets the file length, so each hand-built case reaches
 * swf::ReadMovie as a whole file. Well-formed movies are checked field by field, and every
 * malformed one from MalformedCases must be refused with a message. The player tests read a movie
 * into a shared Movie, build a MoviePlayer from it and inspect the root timeline after
 * construction and after Step.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/flash/movie_player.h"
#include "platform/flash/swf_parser.h"
#include "tests/flash/swf_test_movies.h"

namespace {

using swf::Movie;

// Passes the whole vector, so an empty vector reaches the reader with a size of 0.
bool Read(const std::vector<uint8_t>& bytes, Movie* movie, std::string* error) {
  return swf::ReadMovie(bytes.data(), bytes.size(), movie, error);
}

// The 16-bit tag header goes low byte first, with the code in the top ten bits and the length in
// the low six. Code 1 with an empty body gives the bytes 0x40, 0x00. The long form puts 0x3F in
// the six length bits and a 32-bit length after the header.
void AppendTag(std::vector<uint8_t>* file, uint16_t code, const std::vector<uint8_t>& body, bool longForm = false) {
  // 0x3F in the length bits means the long form, so a body of exactly 63 bytes must take the long
  // form as well.
  if (!longForm && body.size() < 0x3F) {
    const uint16_t word = static_cast<uint16_t>((code << 6) | body.size());
    file->push_back(static_cast<uint8_t>(word));
    file->push_back(static_cast<uint8_t>(word >> 8));
  } else {
    const uint16_t word = static_cast<uint16_t>((code << 6) | 0x3F);
    file->push_back(static_cast<uint8_t>(word));
    file->push_back(static_cast<uint8_t>(word >> 8));
    // The 32-bit length goes low byte first: a body of 300 bytes gives 0x2C, 0x01, 0, 0.
    for (int i = 0; i < 4; ++i) file->push_back(static_cast<uint8_t>(body.size() >> (8 * i)));
  }
  file->insert(file->end(), body.begin(), body.end());
}

// A header followed by the tags, with the file length set to the real size.
std::vector<uint8_t> FileOf(const std::vector<uint8_t>& tags) {
  // Header leaves out the End tag, so the tags given here are the whole rest of the file, and an
  // End tag appears only if the caller appends one.
  std::vector<uint8_t> file = swftest::Header(0);
  file.insert(file.end(), tags.begin(), tags.end());
  const uint32_t length = static_cast<uint32_t>(file.size());
  // Bytes 4 to 7 hold the length low byte first: a 30-byte file gets 30, 0, 0, 0.
  for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>(length >> (8 * i));
  return file;
}

TEST(SwfReader, ReadsHeaderShapesAndTimeline) {
  // The same movie is read both uncompressed and compressed, and both must give identical fields.
  for (bool compressed : {false, true}) {
    Movie movie;
    std::string error;
    ASSERT_TRUE(Read(swftest::ThreeFrameMovie(compressed), &movie, &error)) << error;
    EXPECT_EQ(movie.version, 10);
    // The writer's stage is 40 x 30 pixels; the reader keeps twips, 20 to a pixel, so the stage
    // reads as 800 x 600.
    EXPECT_EQ(movie.frameSize.xMax, 800);
    EXPECT_EQ(movie.frameSize.yMax, 600);
    EXPECT_DOUBLE_EQ(movie.frameRate, 12.0);
    EXPECT_EQ(movie.headerFrameCount, 3);
    ASSERT_EQ(movie.timeline.frames.size(), 3u);
    EXPECT_TRUE(movie.hasBackground);
    EXPECT_EQ(movie.background.r, 128);
    ASSERT_EQ(movie.shapes.size(), 2u);
    // Characters are keyed by id: the square has id 1 and the circle has id 2.
    const swf::Shape& square = *movie.shapes.at(1);
    ASSERT_EQ(square.fills.size(), 1u);
    ASSERT_EQ(square.fillContours[0].size(), 1u);
    // The rectangle is one contour of four edges, and the ellipse below is one contour of eight
    // curved segments.
    EXPECT_EQ(square.fillContours[0][0].size(), 4u);
    const swf::Shape& circle = *movie.shapes.at(2);
    ASSERT_EQ(circle.fillContours[0].size(), 1u);
    EXPECT_EQ(circle.fillContours[0][0].size(), 8u);
    EXPECT_TRUE(circle.fillContours[0][0][0].curved);
    const swf::Frame& last = movie.timeline.frames[2];
    ASSERT_EQ(last.actions.size(), 1u);
    EXPECT_EQ(last.actions[0].kind, swf::Action::Kind::kStop);
    // The move of depth 1 comes before the removal of depth 2, which is the order of the writer's
    // calls.
    ASSERT_EQ(last.ops.size(), 2u);
    EXPECT_EQ(last.ops[1].kind, swf::DisplayOp::Kind::kRemove);
    // x of 26 pixels in twips, i.e. 520.
    EXPECT_DOUBLE_EQ(last.ops[0].matrix.tx, 26 * 20);
  }
}

TEST(SwfReader, DecodesLosslessAndJpegBitmaps) {
  Movie movie;
  std::string error;
  ASSERT_TRUE(Read(swftest::BitmapMovie(), &movie, &error)) << error;
  ASSERT_EQ(movie.bitmaps.size(), 2u);
  const swf::Bitmap& checker = *movie.bitmaps.at(1);
  EXPECT_EQ(checker.width, 4);
  // Pixel 0 is a blue square of the checker, and pixel 1 is its white neighbour.
  EXPECT_EQ(checker.pixels[0], 0xFF0000C0u);
  EXPECT_EQ(checker.pixels[1], 0xFFFFFFFFu);
  const swf::Bitmap& stripe = *movie.bitmaps.at(2);
  EXPECT_EQ(stripe.width, 32);
  EXPECT_EQ(stripe.height, 8);
  EXPECT_EQ(stripe.pixels[0] >> 24, 0u);            // alpha plane applied
  // The stripe's alpha is x * 8, so it is 0 at the left edge and 248 at x = 31.
  EXPECT_EQ(stripe.pixels[31] >> 24, 31u * 8);
  const uint32_t p = stripe.pixels[31];
  EXPECT_LE((p >> 16) & 0xFF, p >> 24);             // premultiplied
}

TEST(SwfReader, SpritesHoldTheirOwnFrames) {
  Movie movie;
  std::string error;
  ASSERT_TRUE(Read(swftest::SpriteMovie(), &movie, &error)) << error;
  ASSERT_EQ(movie.sprites.size(), 1u);
  EXPECT_EQ(movie.sprites.begin()->second->frames.size(), 2u);
  ASSERT_EQ(movie.timeline.frames.size(), 1u);
  // ops[2] is the third place of frame 0, the copy of the sprite with the half-alpha shift; op 0
  // is the bar and op 1 the plain copy.
  EXPECT_TRUE(movie.timeline.frames[0].ops[2].hasColorTransform);
  EXPECT_DOUBLE_EQ(movie.timeline.frames[0].ops[2].colorTransform.mul[3], 0.5);
}

TEST(SwfReader, SkipsTagsOutsideTheSubset) {
  std::vector<uint8_t> tags;
  // Code 777 is not a tag the reader knows, so its four bytes must be skipped by length. That
  // leaves the ShowFrame (1) and End (0) tags to give one frame.
  AppendTag(&tags, 777, {1, 2, 3, 4});
  AppendTag(&tags, 1, {});
  AppendTag(&tags, 0, {});
  Movie movie;
  std::string error;
  ASSERT_TRUE(Read(FileOf(tags), &movie, &error)) << error;
  EXPECT_EQ(movie.timeline.frames.size(), 1u);
}

struct MalformedCase {
  const char* name;
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> WithLength(std::vector<uint8_t> file, uint32_t length) {
  for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>(length >> (8 * i));
  return file;
}

std::vector<MalformedCase> MalformedCases() {
  std::vector<MalformedCase> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"not a movie", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}});
  cases.push_back({"lzma kind", WithLength(swftest::Header(0), 20)});
  // Only the first signature byte changes; the rest of the header stays as written.
  cases.back().bytes[0] = 'Z';
  // The file says it is longer than it is.
  cases.push_back({"file length past the end", WithLength(swftest::ThreeFrameMovie(false), 100000)});
  // A compressed body shorter than its declared length (the zlib stream is cut).
  std::vector<uint8_t> cut = swftest::ThreeFrameMovie(true);
  cut.resize(cut.size() / 2);
  cases.push_back({"compressed body cut", cut});
  // A small compressed file that claims 60 MiB: refused after inflating what it holds.
  cases.push_back({"compressed length lies", WithLength(swftest::ThreeFrameMovie(true), 60u << 20)});
  cases.push_back({"file length beyond the limit", WithLength(swftest::Header(0), 0x7FFFFFFF)});
  cases.push_back({"file length under the header", WithLength(swftest::Header(0), 4)});
  // A long tag header claiming 2 GiB with two bytes behind it.
  cases.push_back({"tag claims more than remains", FileOf({0x3F, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2})});
  {
    // A shape with 0xFFFF fill styles in a tag of a few bytes.
    std::vector<uint8_t> body{1, 0, 0x00, 0xFF, 0xFF, 0xFF, 0x00};
    std::vector<uint8_t> tags;
    AppendTag(&tags, 32, body);
    cases.push_back({"huge style count", FileOf(tags)});
  }
  {
    // A lossless bitmap that claims 65535 x 65535 pixels.
    std::vector<uint8_t> tags;
    AppendTag(&tags, 36, {1, 0, 5, 0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x9C, 0x03, 0x00}, true);
    cases.push_back({"huge bitmap", FileOf(tags)});
  }
  {
    // A lossless bitmap whose zlib data holds fewer pixels than its size says.
    std::vector<uint8_t> tags;
    AppendTag(&tags, 36, {1, 0, 5, 4, 0, 4, 0, 0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}, true);
    cases.push_back({"bitmap data short", FileOf(tags)});
  }
  {
    std::vector<uint8_t> tags;
    AppendTag(&tags, 21, {1, 0, 0xFF, 0xD8, 0xFF, 0xE0, 0x00}, true);
    cases.push_back({"corrupt jpeg", FileOf(tags)});
  }
  {
    std::vector<uint8_t> tags;
    AppendTag(&tags, 35, {1, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xD8}, true);
    cases.push_back({"jpeg length past the tag", FileOf(tags)});
  }
  {
    // More frames than a file may hold.
    std::vector<uint8_t> tags;
    // i runs from 0 to kMaxFrames inclusive, which gives one ShowFrame tag more than the limit.
    for (uint32_t i = 0; i <= swf::Limits::kMaxFrames; ++i) AppendTag(&tags, 1, {});
    cases.push_back({"too many frames", FileOf(tags)});
  }
  {
    std::vector<uint8_t> tags;
    AppendTag(&tags, 26, {0x06, 1});  // place with character and matrix, cut after the depth's first byte
    cases.push_back({"truncated place", FileOf(tags)});
  }
  {
    std::vector<uint8_t> tags;
    AppendTag(&tags, 12, {0x81, 0x10, 0x00, 0x01});  // go to a frame with 16 argument bytes, 1 present
    cases.push_back({"action past its tag", FileOf(tags)});
  }
  return cases;
}

TEST(SwfReader, RefusesMalformedFiles) {
  // Every case must fail and also leave a message in error.
  for (const MalformedCase& c : MalformedCases()) {
    Movie movie;
    std::string error;
    EXPECT_FALSE(Read(c.bytes, &movie, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

TEST(SwfReader, EveryTruncationIsRefusedOrReadSafely) {
  // Cut inside a tag, the file length lies; with the length mended, each prefix must still be safe.
  const std::vector<uint8_t> full = swftest::SpriteMovie();
  // size stops one byte short of the full file, so every prefix is cut while its header, once 8
  // bytes are present, still declares the full length.
  for (size_t size = 0; size < full.size(); ++size) {
    std::vector<uint8_t> prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
    Movie movie;
    std::string error;
    EXPECT_FALSE(Read(prefix, &movie, &error)) << size;
    // WithLength writes bytes 4 to 7, so prefixes under 8 bytes cannot be mended. The mended read
    // may succeed or fail; it only has to return.
    if (size >= 8) {
      Read(WithLength(prefix, static_cast<uint32_t>(size)), &movie, &error);
    }
  }
}

TEST(SwfReader, SpritesInsideSpritesAreNotDefined) {
  // A sprite whose body holds another sprite definition: the inner one is skipped.
  std::vector<uint8_t> inner;
  AppendTag(&inner, 1, {});
  AppendTag(&inner, 0, {});
  // The four bytes ahead of the inner tags give the sprite id 2 and a frame count of 1, each
  // 16-bit and low byte first. The count(2) check below looks up that id.
  std::vector<uint8_t> innerSprite{2, 0, 1, 0};
  innerSprite.insert(innerSprite.end(), inner.begin(), inner.end());
  std::vector<uint8_t> outerBody{1, 0, 1, 0};
  AppendTag(&outerBody, 39, innerSprite);
  AppendTag(&outerBody, 1, {});
  AppendTag(&outerBody, 0, {});
  std::vector<uint8_t> tags;
  // The top level has neither a ShowFrame nor an End tag, and the reader must still accept it.
  AppendTag(&tags, 39, outerBody);
  Movie movie;
  std::string error;
  ASSERT_TRUE(Read(FileOf(tags), &movie, &error)) << error;
  EXPECT_EQ(movie.sprites.count(1), 1u);
  EXPECT_EQ(movie.sprites.count(2), 0u);
}

TEST(MoviePlayer, SpritesPlacingThemselvesStopAtTheNestingLimit) {
  // Sprite 1 places sprite 1: the player builds at most kMaxNesting levels.
  std::vector<uint8_t> spriteBody{1, 0, 1, 0};
  // Inside sprite 1's frame, a place tag puts character 1, the sprite itself, at depth 1, so every
  // instance of the sprite would build another one.
  AppendTag(&spriteBody, 26, {0x02, 1, 0, 1, 0});
  AppendTag(&spriteBody, 1, {});
  AppendTag(&spriteBody, 0, {});
  std::vector<uint8_t> tags;
  AppendTag(&tags, 39, spriteBody);
  // The root places sprite 1 as well, which starts the chain.
  AppendTag(&tags, 26, {0x02, 1, 0, 1, 0});
  AppendTag(&tags, 1, {});
  auto movie = std::make_shared<Movie>();
  std::string error;
  const std::vector<uint8_t> file = FileOf(tags);
  ASSERT_TRUE(swf::ReadMovie(file.data(), file.size(), movie.get(), &error)) << error;
  swf::MoviePlayer player(movie);
  int depth = 0;
  const swf::TimelineState* timeline = &player.Root();
  // Follows the first entry of each display list down for as long as that entry holds a sprite.
  // depth counts the steps below the root, so kMaxNesting levels, the root included, give
  // kMaxNesting - 1.
  while (!timeline->DisplayList().empty() && timeline->DisplayList().begin()->second.sprite) {
    timeline = timeline->DisplayList().begin()->second.sprite.get();
    ++depth;
  }
  EXPECT_EQ(depth, swf::PlayerContext::kMaxNesting - 1);
}

TEST(MoviePlayer, GotoLoopsEndAtTheEntryLimit) {
  // Frame 0 goes to frame 1 and frame 1 goes back to frame 0, for ever.
  std::vector<uint8_t> tags;
  AppendTag(&tags, 12, {0x81, 2, 0, 1, 0, 0});
  AppendTag(&tags, 1, {});
  AppendTag(&tags, 12, {0x81, 2, 0, 0, 0, 0});
  AppendTag(&tags, 1, {});
  auto movie = std::make_shared<Movie>();
  std::string error;
  const std::vector<uint8_t> file = FileOf(tags);
  ASSERT_TRUE(swf::ReadMovie(file.data(), file.size(), movie.get(), &error)) << error;
  // The constructor enters the first frame and runs its goto, so reaching the next line shows the
  // loop was cut.
  swf::MoviePlayer player(movie);  // returns
  // Cutting the loop leaves the root stopped, and the Step below must return as well.
  EXPECT_FALSE(player.Root().Playing());
  player.Step(true);
}

TEST(MoviePlayer, StopsAtTheEndWithoutLoopAndRaisesCommands) {
  // Two frames, the second carrying an FsCommand; Finish(false) writes the movie uncompressed.
  swfw::SwfWriter writer(10, 10, 30);
  writer.ShowFrame();
  writer.FsCommand("done", u8"加载");
  writer.ShowFrame();
  const std::vector<uint8_t> file = writer.Finish(false);
  auto movie = std::make_shared<Movie>();
  std::string error;
  ASSERT_TRUE(swf::ReadMovie(file.data(), file.size(), movie.get(), &error)) << error;
  swf::MoviePlayer player(movie);
  // Building the player enters frame 0, which has no command, so nothing is queued yet.
  EXPECT_TRUE(player.TakeCommands().empty());
  // Step(false) returns true as it moves to frame 1, and that frame's command is queued.
  EXPECT_TRUE(player.Step(false));
  const std::vector<swf::FsCommand> commands = player.TakeCommands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].command, "done");
  EXPECT_EQ(player.Root().Frame(), 1);
  // At the last frame, Step(false) returns false and the root stops instead of wrapping back to
  // frame 0.
  EXPECT_FALSE(player.Step(false));
  EXPECT_FALSE(player.Root().Playing());
}

}  // namespace
