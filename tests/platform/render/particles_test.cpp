/*
 * Scene markup is turned into live particle effects, then simulated time is advanced with RunFor
 * and the particle count, state flags or a rendered pixel are compared with hand-computed values.
 */
#include "platform/render/particles.h"

#include "platform/render/stage.h"

namespace orvalen {
namespace {

class ParticlesTest : public StageTest {
 protected:
  static Ref<Particles> Make(std::string_view attributes) {
    const auto particles =
        LoadSceneText(fmt::format("<Scene><Node><Particles {}/></Node></Scene>", attributes))
            ->Get<Particles>();
    particles->sprite = Sprite::Whole(Texture::White());
    return particles;
  }
};

TEST_F(ParticlesTest, EmitsForItsDurationAndThenDiesOut) {
  const auto particles = Make(R"(delay="0.5" duration="1" burst="5" rate="10" life="2")");
  RunFor(0.4f);
  EXPECT_EQ(particles->Count(), 0);
  RunFor(1.5f);
  // Emission spans 0.5 s to 1.5 s, giving 5 + 10 × 1 = 15; at 1.9 s even the burst, which lives
  // until 2.5 s, still counts.
  EXPECT_EQ(particles->Count(), 15);
  EXPECT_FALSE(particles->IsEmitting());
  RunFor(2);
  EXPECT_FALSE(particles->IsAlive());
}

TEST_F(ParticlesTest, AStoppedLoopFadesOutAndRestartsWithItsNode) {
  const auto particles = Make(R"(loop="true" prewarm="true" rate="20" life="1")");
  EXPECT_NEAR(particles->Count(), 20, 1);
  Particles::StopAll(particles);
  RunFor(0.5f);
  // A steady loop holds rate × life = 20, so half a life after stopping about half remain.
  EXPECT_NEAR(particles->Count(), 10, 1);
  particles->SetActive(false);
  EXPECT_EQ(particles->Count(), 0);
  particles->SetActive(true);
  RunFor(5);
  EXPECT_NEAR(particles->Count(), 20, 1);
}

TEST_F(ParticlesTest, FlyFallAndChangeColourAndATrailStaysBehind) {
  const auto particles =
      Make(R"(burst="1" life="2" direction="0" speed="100" gravity="0 -200" trail="true"
                                 startColor="#FF0000" endColor="#0000FF" fadeOut="0")");
  particles->ShowMoment(1);
  particles->node().SetLocalX(-200);
  RunFor(3);
  // At age 1 the particle has moved 100 right and ½ × 200 × 1² = 100 down, halfway from red to
  // blue. Neither the node's shift nor the 3 s run may alter that held moment.
  EXPECT_THAT(PixelAt({100, -100}), HasColor("#800080"));
  particles->Play();
  // Play resumes from age 1, so 1.1 s more passes the life of 2; a restart would leave the
  // particle alive.
  RunFor(1.1f);
  EXPECT_EQ(particles->Count(), 0);
}

}  // namespace
}  // namespace orvalen
