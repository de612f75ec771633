/*
 * Checks how ParticleExplosions starts a loaded effect by name at a point. A kill plays it from
 * its start, and a second kill during play restarts it at the new point with its particles
 * cleared. A name that is not loaded, or a null name, is refused. Each test writes one file whose
 * emitter bursts six particles.
 */
#include <gtest/gtest.h>

#include "game/effects/particle_explosions.h"
#include "tests/kit_particles/particle_fixture.h"

namespace {

// The burst of 6 lives 300 ms, so each 20 ms update shows all six, and they are still alive when
// drawn.
const char kBlast[] =
    "ptc 1\n"
    "emitter \"鱼雷爆炸\"\n  duration 100\n"
    "  layer\n    texture \"dot.png\" 16 16\n    burst 6\n    life 300 300\n  end\n"
    "end\n";

class ParticleExplosionsTest : public ParticleFixture {
 protected:
  void SetUp() override {
    WriteFile("particle/blast.ptc", kBlast);
    WriteImage("dot.png", 16, 16);
  }
};

TEST_F(ParticleExplosionsTest, AKillPlaysTheEffectFromItsStartAtTheKillPoint) {
  ParticleManager* manager = Start({u"blast.ptc"});
  ParticleEmitter* blast = manager->GetEmitterByName("鱼雷爆炸");
  ASSERT_NE(blast, nullptr);
  ASSERT_TRUE(ParticleExplosions::Shared()->Start("鱼雷爆炸", 420, 310));
  EXPECT_EQ(blast->GetState(), ParticleEmitter::kPlaying);
  manager->UpdateAll(20);
  EXPECT_EQ(Magic_GetParticleCount(blast->Handle()), 6);

  // A second kill while it still plays starts it over at the new point.
  ASSERT_TRUE(ParticleExplosions::Shared()->Start("鱼雷爆炸", 100, 50));
  ParticlePosition at{};
  blast->GetPosition(&at);
  EXPECT_EQ(at.x, 100);
  EXPECT_EQ(at.y, 50);
  // The restart empties the emitter at once, and the next update bursts the 6 again around x 100.
  EXPECT_EQ(Magic_GetParticleCount(blast->Handle()), 0);
  manager->UpdateAll(20);
  engine_.ClearDrawing();
  EXPECT_EQ(blast->Render(), 6);
  for (const hgeQuad& quad : engine_.Quads()) EXPECT_NEAR((quad.v[0].x + quad.v[2].x) / 2, 100, 1);
}

TEST_F(ParticleExplosionsTest, AnEffectThatIsNotLoadedIsNotStarted) {
  Start({u"blast.ptc"});
  EXPECT_FALSE(ParticleExplosions::Shared()->Start("定海", 1, 1));
  EXPECT_FALSE(ParticleExplosions::Shared()->Start(nullptr, 1, 1));
}

}  // namespace
