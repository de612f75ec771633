/*
 * Builds the seats' test doubles and reads drawing back as named pictures. SeatHall answers
 * view-chair lookups from its own six users and seated flags. SeatPictures lists a spec for each
 * picture; SeatPictureSet turns the specs into fake images plus a generated resource script, then
 * loads the script with a ResourceManager. DrawnPictures maps the fake engine's recorded texture
 * loads to picture names and decodes each recorded quad's corners into a hot-spot point, turn,
 * scales and frame. It has to run after the pictures were fetched and drawn, since texture handles
 * are only known from the recorded loads.
 */
#include "tests/seats/seat_test_support.h"

#include <cmath>
#include <sstream>

#include "kit/engine/engine_animation.h"

// The own user starts at chair 4. Each seat gets user id 100 + seat, playing status and a
// "player<seat>" nick. seated stays all false from its initializer, so GetUserAtViewChair yields
// null until a test seats someone.
SeatHall::SeatHall() {
  SitOwnUserAt(4);
  for (uint16_t seat = 0; seat < 6; ++seat) {
    users[seat].UserId = 100 + seat;
    users[seat].Status = UserStatusPlaying;
    std::snprintf(users[seat].NickName, sizeof users[seat].NickName, "player%u", seat);
  }
}

// The seat is a view seat and indexes users directly; seats 6 and above, and unseated seats, give
// null.
UserRecord* SeatHall::GetUserAtViewChair(uint16_t seat) {
  return seat < 6 && seated[seat] ? &users[seat] : nullptr;
}

// The own record is users[] at the view seat that SwitchViewChair gives for myChair; null when
// hasUser is false or that view seat is out of range.
UserRecord* SeatHall::GetMyUserRecord() {
  const uint16_t view = SwitchViewChair(myChair);
  return hasUser && view < 6 ? &users[view] : nullptr;
}

// Keeps myChair and user.Chair equal; users[] is not moved, so the record found for the own user
// follows the view seat.
void SeatHall::SitOwnUserAt(uint16_t chair) {
  myChair = chair;
  user.Chair = chair;
}

// Sprites default to 20 by 10 with the hot spot at the corner; animations default to 16 by 16. The
// cannon pictures are 20 by 50 with hot spot (10, 40).
std::vector<PictureSpec> SeatPictures() {
  std::vector<PictureSpec> all;
  auto sprite = [&](const std::string& name, float w = 20, float h = 10, float hx = 0, float hy = 0) {
    all.push_back({name, false, w, h, hx, hy, 1});
  };
  auto animation = [&](const std::string& name, int frames, float w = 16, float h = 16, float hx = 0, float hy = 0) {
    all.push_back({name, true, w, h, hx, hy, frames});
  };
  for (const char* n : {"cannon_base", "cannon_plate", "score_box", "card_ion", "Baoji", "lock_line"}) sprite(n);
  // The comma runs both registrations per i, giving deco1 to deco6 and lock_flag_1 to lock_flag_6.
  for (int i = 1; i <= 6; ++i) sprite("deco" + std::to_string(i)), sprite("lock_flag_" + std::to_string(i));
  for (int i = 1; i <= 3; ++i) sprite("BulletLv" + std::to_string(i));
  // Ten frames per digit strip, so a frame index is the digit itself. credit_num's width of 14 is
  // the digit step the score test expects. lock_flag's 88 frames cover kind frames up to 87.
  animation("cannon_num", 10, 12, 16);
  animation("credit_num", 10, 14, 18);
  animation("lock_flag", 88, 8, 8);
  // Cannons: pivot 40 below the muzzle; the ion family's bullets add their own hot-spot height.
  for (int n = 2; n <= 4; ++n) {
    const std::string s = std::to_string(n);
    for (const std::string& name : {"cannonNormal" + s, "cannonNormal" + s + "a", "cannonIon" + s,
                                    "cannonIon" + s + "a"})
      sprite(name, 20, 50, 10, 40);
    for (const std::string& name : {"cannon" + s + "_normal", "cannon" + s + "_normal_a", "cannonlv" + s + "_norm_other",
                                    "cannonlv" + s + "_norm", "cannon" + s + "_ion", "cannon" + s + "_double"})
      animation(name, 6, 20, 50, 10, 40);
    // The single-frame ion bullet's hot spot height is 6, which with the cannon's 40 gives the 46
    // the ion muzzle case expects.
    animation("bullet" + s + "_ion", 1, 8, 8, 4, 6);
    for (int v = 1; v <= 2; ++v) {
      animation("bullet" + s + "_norm" + std::to_string(v), 4, 8, 8, 4, 4);
      animation("bullet" + s + "_ion" + std::to_string(v), 4, 8, 8, 4, 4);
    }
  }
  // Nets 1 to 4, plain and "s", six frames each; their "net" prefix makes the script mark them
  // FORWARD, NOLOOP.
  for (int n = 1; n <= 4; ++n) {
    animation("net" + std::to_string(n), 6, 32, 32, 16, 16);
    animation("net" + std::to_string(n) + "s", 6, 32, 32, 16, 16);
  }
  for (int t = 1; t <= 3; ++t) {
    sprite("gunlv_" + std::to_string(t), 20, 50, 10, 40);
    sprite("gunlva_" + std::to_string(t), 20, 50, 10, 40);
  }
  return all;
}

namespace {

// Drops specs by exact name. Names that match nothing are ignored, and a dropped picture gets no
// texture or script entry, so the panel cannot fetch it.
std::vector<PictureSpec> Without(const std::vector<std::string>& without) {
  std::vector<PictureSpec> kept;
  for (const PictureSpec& p : SeatPictures()) {
    bool skip = false;
    for (const std::string& w : without) skip = skip || w == p.name;
    if (!skip) kept.push_back(p);
  }
  return kept;
}

}  // namespace

SeatPictureSet::SeatPictureSet(const std::vector<std::string>& without) : SeatPictureSet(Without(without), "seats.res") {}

SeatPictureSet::SeatPictureSet(const std::vector<PictureSpec>& pictures, const std::string& scriptName) {
  FakeEngine& fake = FakeEngine::Get();
  std::ostringstream script;
  for (const PictureSpec& p : pictures) {
    const std::string file = p.name + ".png";
    // The image holds all frames side by side, so it is one frame wide times the frame count, with
    // the width cut to an int: cannon_num is 12 × 10 = 120 by 16.
    fake.AddImage(file, static_cast<int>(p.width) * p.frames, static_cast<int>(p.height));
    // Keyed by file name because the fake engine reports texture loads by file.
    byTexture_[file] = p;
    // Each picture gets its own texture "t_<name>" and a block whose rect is the first frame at 0,
    // 0 with the spec's hot spot; animations add the frame count at 30 fps.
    script << "Texture \"t_" << p.name << "\" { filename = \"" << file << "\" }\n"
           << (p.animation ? "Animation" : "Sprite") << " \"" << p.name << "\" { texture = \"t_" << p.name
           << "\" rect = 0, 0, " << p.width << ", " << p.height << " hotspot = " << p.hotX << ", " << p.hotY;
    if (p.animation) script << " frames = " << p.frames << " fps = 30";
    if (p.name.rfind("net", 0) == 0) script << " mode = FORWARD, NOLOOP";
    script << " }\n";
  }
  // The script is registered as a fake file before the ResourceManager is built from that name.
  fake.AddFile(scriptName, script.str());
  resources_ = std::make_unique<ResourceManager>(scriptName.c_str());
}

std::vector<Drawn> SeatPictureSet::DrawnPictures() {
  FakeEngine& fake = FakeEngine::Get();
  // Textures are made when a picture is first fetched: name them by the files they were loaded from.
  for (const FakeEngine::TextureLoad& load : fake.TextureLoads())
    if (load.tex && byTexture_.count(load.name)) textureNames_[load.tex] = load.name;
  std::vector<Drawn> drawn;
  for (const hgeQuad& q : fake.Quads()) {
    auto named = textureNames_.find(q.tex);
    // Quads from textures this set did not register, such as text glyphs, are skipped.
    if (named == textureNames_.end()) continue;
    const PictureSpec& p = byTexture_[named->second];
    // e runs from corner 0 to corner 1 along the width, f from corner 0 to corner 3 along the
    // height. An unturned 20-wide sprite at half scale gives e = (10, 0): rotation 0, hscale 0.5.
    const float ex = q.v[1].x - q.v[0].x, ey = q.v[1].y - q.v[0].y;
    const float fx = q.v[3].x - q.v[0].x, fy = q.v[3].y - q.v[0].y;
    Drawn d;
    d.name = p.name;
    d.rotation = std::atan2(ey, ex);
    d.hscale = std::hypot(ex, ey) / p.width;
    d.vscale = std::hypot(fx, fy) / p.height;
    const float c = std::cos(d.rotation), s = std::sin(d.rotation);
    // Corner 0 lies at the hot spot plus the hot-spot offset, scaled and turned, so subtracting
    // that offset recovers the hot spot. A cannon with hot spot (10, 40) at scale 1 and rotation 0
    // with corner 0 at (1127, 649) reads as (1137, 689).
    const float lx = -p.hotX * d.hscale, ly = -p.hotY * d.vscale;
    d.x = q.v[0].x - (lx * c - ly * s);
    d.y = q.v[0].y - (lx * s + ly * c);
    // The expression reduces to u times the frame count, rounded: in a ten-frame strip, u = 0.3 is
    // frame 3.
    d.frame = static_cast<int>(std::lround(q.v[0].tx * p.width * p.frames / p.width));
    drawn.push_back(d);
  }
  return drawn;
}

std::vector<std::string> Names(const std::vector<Drawn>& drawn) {
  std::vector<std::string> names;
  for (const Drawn& d : drawn) names.push_back(d.name);
  return names;
}
