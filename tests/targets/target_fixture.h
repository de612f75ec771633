/*
 * Shared fixture for the target tests, built on the recording fake engine. SetUp first registers
 * the screen, the image, a sound file and a generated resource script with the fake engine. It
 * then builds a room around a hall that seats the own user at view seat 4, and loads the target
 * manager and sound manager from the script, so the registration must come first. Helpers spawn
 * ready targets on straight paths, count effect plays, pick sent commands by sub code and decode
 * their records, and build bullet readings. TearDown destroys the room before the resources it
 * loaded from.
 */
#pragma once
// A room whose target manager draws from a small script on the recording fake engine: every fish,
// ring, plate, halo and back the targets load, the popup digits and the sounds of the kills.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/sound/sound_manager.h"
#include "game/targets/target_manager.h"
#include "kit/engine/engine_animation.h"
#include "kit/resources/resource_manager.h"
#include "tests/game_room/room_fixture.h"
#include "tests/support/fake_engine.h"

// A hall whose view seat 4 holds the own user (chair 4); tests may seat others.
class TargetHall : public RecordingHall {
 public:
  TargetHall() { seated[4] = &user; }
  // View seats run from 0 to 5; any other seat has no user.
  UserRecord* GetUserAtViewChair(uint16_t viewSeat) override { return viewSeat < 6 ? seated[viewSeat] : nullptr; }
  UserRecord* seated[6] = {};
};

// Explosion effects that exist by name; every start is recorded.
class RecordingExplosions : public ExplosionEffects {
 public:
  // Records every start, unknown names included, and reports success only for names in known.
  bool Start(const char* name, float x, float y) override {
    started.push_back({name, x, y});
    return known.count(name) > 0;
  }
  struct Started {
    std::string name;
    float x, y;
  };
  std::set<std::string> known;
  std::vector<Started> started;
};

// Writes, for every kind 1 to 72, a looping fish animation and a non-looping _die one. It adds the
// turning backs, the two score digit strips, the streams and the kill sounds.
inline std::string TargetScript() {
  std::ostringstream s;
  s << "Texture \"t\" { filename = \"t.png\" }\n";
  auto animation = [&s](const std::string& name, int w, int h, int frames, float fps, bool loop) {
    // The hotspot is the frame centre, using integer halves.
    s << "Animation \"" << name << "\" { texture = \"t\" rect = 0, 0, " << w << ", " << h << " hotspot = " << w / 2
      << ", " << h / 2 << " frames = " << frames << " fps = " << fps << " mode = " << (loop ? "FORWARD, LOOP" : "FORWARD, NOLOOP") << " }\n";
  };
  for (int n = 1; n <= 72; ++n) {
    animation("fish" + std::to_string(n), 40, 20, 4, 10, true);
    animation("fish" + std::to_string(n) + "_die", 40, 20, 4, 10, false);
  }
  // Turning pictures keep their turn step in the frame rate.
  for (const char* back : {"dish", "yuqunquan", "telkquan", "pelodish", "misqiquan", "TeamBack_San",
                           "TeamBack_Si", "halo", "vornquan", "zubquan", "TypeBombBack"}) {
    animation(back, 60, 60, 12, 0.1f, true);
    animation(std::string(back) + "_die", 60, 60, 12, 0.2f, true);
  }
  animation("score_num", 20, 24, 10, 1, false);
  animation("score_num_small", 12, 16, 10, 1, false);
  for (const char* stream : {"bgm_normal1", "bgm_normal2", "bgm_normal3", "bgm_normal4", "rotaryturn"})
    s << "Stream \"" << stream << "\" { filename = \"sound.wav\" }\n";
  for (const char* effect : {"effect_cannon_switch", "effect_casting", "effect_catch", "effect_fire",
                             "effect_superarm", "effect_bingo", "effect_wave_1", "effect_wave_2"})
    s << "Sound \"" << effect << "\" { filename = \"sound.wav\" }\n";
  // Fish kinds 10 to 16 each get two sound variants, 14 sounds in all.
  for (int n = 10; n <= 16; ++n)
    for (int v = 1; v <= 2; ++v)
      s << "Sound \"effect_fish" << n << "_" << v << "\" { filename = \"sound.wav\" }\n";
  // Kind 17 gets three sounds with two variants each.
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 2; ++b) s << "Sound \"effect_fish17_" << a << "_" << b << "\" { filename = \"sound.wav\" }\n";
  return s.str();
}

class TargetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Reset();
    fake.SetScreenSize(1366, 768);
    fake.AddImage("t.png", 512, 512);
    // Each sound and stream entry names this one file.
    fake.AddFile("sound.wav", std::string("RIFF"));
    fake.AddFile("targets.res", TargetScript());
    auto channel = std::make_unique<TargetHall>();
    // The raw pointer is taken before the move, because the room owns the hall afterwards.
    hall = channel.get();
    room = std::make_unique<TestRoom>(std::move(channel));
    resources = std::make_unique<ResourceManager>("targets.res");
    manager = room->GetTargetManager();
    // An ASSERT in SetUp ends the test when loading fails, so no test runs on a half-built
    // manager.
    ASSERT_TRUE(manager->LoadResources(resources.get()));
    manager->SetExplosionEffects(&explosions);
    ASSERT_TRUE(SoundManager::Instance()->Init(resources.get()));
  }
  void TearDown() override {
    room.reset();
    resources.reset();
  }

  // A straight path of n points from (x, y) along +x, one pixel apart.
  static std::vector<PathPoint3> Line(float x, float y, int n, float angle = 0) {
    std::vector<PathPoint3> path;
    // The angle is copied to every point, so the target keeps one heading.
    for (int i = 0; i < n; ++i) path.push_back({x + static_cast<float>(i), y, angle});
    return path;
  }

  // A ready target of that kind on a path, moved onto its first point.
  Target* Spawn(int32_t kind, uint32_t id, std::vector<PathPoint3> path, int32_t multiplier = 10) {
    // The multiplier is the third argument to Create.
    Target* t = manager->Create(kind, id, multiplier, 1, 100, 50, 0);
    t->path = std::move(path);
    t->ready = true;
    // An update by zero time places the target on its first point without advancing it along the
    // path.
    t->Update(0, false);
    return t;
  }
  Target* SpawnAt(int32_t kind, uint32_t id, float x, float y, int32_t multiplier = 10) {
    return Spawn(kind, id, Line(x, y, 50), multiplier);
  }

  // How often an effect was played.
  int Plays(const char* effectName) const {
    // Effects are matched by the handle the resources give for the name, so repeated plays each
    // count.
    const HEFFECT handle = resources->GetEffect(effectName);
    int n = 0;
    for (HEFFECT played : fake.EffectPlays()) n += played == handle;
    return n;
  }

  std::vector<SentCommand> SentOf(uint16_t sub) const {
    std::vector<SentCommand> out;
    // Commands are kept in the order they were sent.
    for (const SentCommand& c : hall->sent)
      if (c.sub == sub) out.push_back(c);
    return out;
  }

  template <typename R>
  static R RecordOf(const SentCommand& c) {
    R r{};
    // A size mismatch is reported, and the copy takes only the smaller size, so neither buffer is
    // overrun.
    EXPECT_EQ(sizeof r, c.record.size());
    std::memcpy(&r, c.record.data(), std::min(sizeof r, c.record.size()));
    return r;
  }

  static BulletReading Bullet(float x, float y, int32_t lockId = 0, uint16_t seat = 4,
                              uint16_t reporter = HallChannel::kNoChair) {
    // The 77 and 100 here come back as BulletNo and Bet in the hit requests checked by the manager
    // tests.
    return BulletReading{{x, y}, lockId, seat, reporter, 1, 77, 100, 1};
  }

  FakeEngine& fake = FakeEngine::Get();
  TargetHall* hall = nullptr;
  std::unique_ptr<TestRoom> room;
  std::unique_ptr<ResourceManager> resources;
  TargetManager* manager = nullptr;
  RecordingExplosions explosions;
};
