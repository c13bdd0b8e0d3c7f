/*
 * Tests the particle emitter from its JSON settings to the vertices it draws. The parser tests
 * feed text to parseParticleConfig and look at the filled struct or, for bad input, at the log
 * line and the untouched struct. The running tests build a config in code, let start put an
 * emitter into a live scene and advance it by whole frames at 60 a second. Counts, positions and
 * colours are then compared with values worked out from rate, life and speed, with tolerances for
 * the frame steps.
 */
#include "engine/sprites/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

// The keys from speed to rotatePerSecondVar carry the distinct numbers 11 to 22, so a value read
// into a neighbour's field shows up: endRadiusVar has to be 20, not the 19 of endRadius.
TEST(ParticleConfigTest, ReadsEveryKey) {
    ParticleConfig c;
    ASSERT_TRUE(parseParticleConfig(R"({"format": "sweetfall-particles", "version": 1,
        "texture": "fx/star.png", "mode": "radius", "blend": "alpha", "positionType": "grouped",
        "totalParticles": 7, "duration": 2.5, "emissionRate": 3, "life": 0.5, "lifeVar": 0.1,
        "angle": 45, "angleVar": 5, "startSize": 4, "startSizeVar": 1, "endSize": 8,
        "endSizeVar": 2, "startSpin": 10, "startSpinVar": 1, "endSpin": 20, "endSpinVar": 2,
        "startColor": [1, 0.5, 0.25, 1], "startColorVar": [0, 0, 0, 0.5],
        "endColor": [0, 0, 0, 0], "endColorVar": [0.1, 0.1, 0.1, 0],
        "sourcePositionVar": [3, 4], "gravity": [0, -9], "speed": 11, "speedVar": 12,
        "radialAccel": 13, "radialAccelVar": 14, "tangentialAccel": 15, "tangentialAccelVar": 16,
        "startRadius": 17, "startRadiusVar": 18, "endRadius": 19, "endRadiusVar": 20,
        "rotatePerSecond": 21, "rotatePerSecondVar": 22})",
                                    "fx.json", c));
    EXPECT_EQ(c.texture, "fx/star.png");
    EXPECT_EQ(c.mode, EmitterMode::Radius);
    EXPECT_EQ(c.blend, BlendMode::Alpha);
    EXPECT_EQ(c.positionType, ParticlePositionType::Grouped);
    EXPECT_EQ(c.totalParticles, 7);
    EXPECT_FLOAT_EQ(c.duration, 2.5f);
    EXPECT_FLOAT_EQ(c.emissionRate, 3);
    EXPECT_FLOAT_EQ(c.lifeVar, 0.1f);
    EXPECT_FLOAT_EQ(c.endSizeVar, 2);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c.endColorVar.r, 0.1f);
    EXPECT_EQ(c.sourcePositionVar, Vec2(3, 4));
    EXPECT_EQ(c.gravity, Vec2(0, -9));
    EXPECT_FLOAT_EQ(c.tangentialAccelVar, 16);
    EXPECT_FLOAT_EQ(c.endRadiusVar, 20);
    EXPECT_FLOAT_EQ(c.rotatePerSecondVar, 22);
}

struct BadConfig {
    const char* name;
    const char* text;
    const char* logFragment;
};

// The rows that get past 'format' leave out 'version' and must still be refused for the key they
// break, since just one log line is allowed.
const BadConfig kBadConfigs[] = {
    {"NotJson", "{", "not JSON"},
    {"WrongFormat", R"({"format": "plist"})", "'format'"},
    {"NoFormat", R"({"life": 1})", "'format'"},
    {"UnknownMode", R"({"format": "sweetfall-particles", "mode": "swirl"})",
     "'mode' must be one of gravity, radius"},
    {"StringNumber", R"({"format": "sweetfall-particles", "life": "1"})",
     "'life' must be a number"},
    {"TooManyParticles", R"({"format": "sweetfall-particles", "totalParticles": 1000000})",
     "'totalParticles'"},
    {"ShortColour", R"({"format": "sweetfall-particles", "startColor": [1, 1, 1]})",
     "'startColor' must be [r, g, b, a]"},
    {"NegativeLife", R"({"format": "sweetfall-particles", "life": -1})", "'life' must not"},
};

class BadParticleConfigTest : public ::testing::TestWithParam<BadConfig> {};

// Parsing must be all or nothing: the 3 set beforehand has to survive, even in the row whose text
// carries a totalParticles of its own.
TEST_P(BadParticleConfigTest, IsRefusedWithOneLineAndLeavesTheConfig) {
    ParticleConfig c;
    c.totalParticles = 3;
    LogCapture log;
    EXPECT_FALSE(parseParticleConfig(GetParam().text, "fx.json", c));
    EXPECT_EQ(c.totalParticles, 3);
    // Asserted before lines()[0] is read, which would be out of range with an empty log.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("fx.json"), std::string::npos);
    EXPECT_NE(log.lines()[0].find(GetParam().logFragment), std::string::npos) << log.lines()[0];
}

INSTANTIATE_TEST_SUITE_P(Configs, BadParticleConfigTest, ::testing::ValuesIn(kBadConfigs),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing file is not fatal: create still returns an emitter, and it carries the same particle
// total as a default ParticleConfig.
TEST(ParticleSystemTest, MissingFileRunsWithDefaults) {
    render_test::AssetFolder assets;
    LogCapture log;
    ParticleSystem* p = ParticleSystem::create("fx/none.json");
    EXPECT_EQ(log.count("'fx/none.json' not found"), 1u);
    EXPECT_EQ(p->getConfig().totalParticles, ParticleConfig().totalParticles);
}

class RunningParticlesTest : public ::testing::Test {
protected:
    // Builds a scene around one emitter and makes it the running scene. The returned pointer is
    // not an owning one: a test whose emitter may leave the scene has to retain it.
    ParticleSystem* start(const ParticleConfig& c, Vec2 at = {240, 400}) {
        Scene* scene = Scene::create();
        ParticleSystem* p = ParticleSystem::createWithConfig(c);
        // A fixed seed makes the random variation the same in every run, and it is set before the
        // first particle can be born.
        p->setRandomSeed(1);
        p->setPosition(at);
        scene->addChild(p);
        Director::getInstance().runWithScene(scene);
        return p;
    }
    HeadlessHarness harness_;
    render_test::AssetFolder assets_;
};

TEST_F(RunningParticlesTest, EmitsAtItsRateUpToItsTotal) {
    ParticleConfig c;
    c.emissionRate = 30;
    // Longer than the two seconds the test runs, so no particle dies and the count shows emission
    // alone.
    c.life = 10;
    c.totalParticles = 40;
    ParticleSystem* p = start(c);
    harness_.runFrames(60);  // one second: 30 particles
    // One particle of slack, because the fraction owed at a frame's end may fall on either side.
    EXPECT_NEAR(static_cast<int>(p->getParticleCount()), 30, 1);
    // Another second would bring the count to about 60; totalParticles holds it at 40.
    harness_.runFrames(60);
    EXPECT_EQ(p->getParticleCount(), 40u);  // capped
}

// A rate so high that one frame owes more particles than a float counts in
// ones: the emitter fills up to its total in that frame and goes on, where
// it used to count the debt down one by one for ever.
TEST_F(RunningParticlesTest, AHugeRateFillsUpAtOnceAndTheFrameEnds) {
    ParticleConfig c;
    // At 60 frames a second this owes about 4.2e15 particles a frame. Floats of that size lie 2^28
    // apart, so taking 1 away leaves the number unchanged.
    c.emissionRate = 2.5e17f;
    c.life = 0.5f;
    c.totalParticles = 10;
    ParticleSystem* p = start(c);
    harness_.runFrames(1);
    EXPECT_EQ(p->getParticleCount(), 10u);
    // A second is two lifetimes of 0.5, so the full count here depends on replacements being
    // emitted.
    harness_.runFrames(60);  // the first ones die, new ones take their place
    EXPECT_EQ(p->getParticleCount(), 10u);
}

TEST_F(RunningParticlesTest, StopsAfterItsDurationAndRemovesItselfWhenEmpty) {
    ParticleConfig c;
    c.emissionRate = 60;
    c.life = 0.5f;
    c.duration = 0.5f;
    ParticleSystem* p = start(c);
    // Removal from the scene drops the parent's reference; without this one the checks after it
    // could read a destroyed emitter.
    p->retain();
    p->setAutoRemoveOnFinish(true);
    // 40 frames are about 0.67 s: emission ended at 0.5 s, but particles born near that moment
    // live until about 1 s, so the emitter must still have its parent.
    harness_.runFrames(40);
    EXPECT_FALSE(p->isActive());
    EXPECT_NE(p->getParent(), nullptr);
    harness_.runFrames(40);  // the last particles have died
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_EQ(p->getParent(), nullptr);
    p->release();
}

TEST_F(RunningParticlesTest, GravityBendsTheFlightAndColoursRunToTheirEnd) {
    ParticleConfig c;
    // High enough to owe a particle in the very first frame, while the total of 1 leaves a single
    // particle to follow.
    c.emissionRate = 1000;
    c.totalParticles = 1;
    c.life = 2;
    c.angle = 0;  // straight right
    c.speed = 100;
    c.gravity = Vec2(0, -200);
    c.startColor = Color4F(1, 1, 1, 1);
    c.endColor = Color4F(0, 0, 0, 0);
    ParticleSystem* p = start(c);
    harness_.runFrames(60);
    ASSERT_EQ(p->getParticleCount(), 1u);
    const ParticleSystem::Particle& q = p->getParticles()[0];
    // After about a second: x ≈ 100 t, y ≈ -100 t² (semi-implicit steps).
    EXPECT_NEAR(q.pos.x, 100, 5);
    EXPECT_NEAR(q.pos.y, -100, 8);
    // Half of the two-second life has passed, so alpha is halfway from 1 to 0.
    EXPECT_NEAR(q.color.a, 0.5f, 0.05f);
    EXPECT_EQ(q.start, Vec2(240, 400));  // free: born where the emitter was
}

TEST_F(RunningParticlesTest, RadiusModeCirclesAtTheRadius) {
    ParticleConfig c;
    c.mode = EmitterMode::Radius;
    c.emissionRate = 1000;
    c.totalParticles = 5;
    c.life = 5;
    c.startRadius = 50;
    c.rotatePerSecond = 90;
    ParticleSystem* p = start(c);
    // Half a second at 90 degrees a second turns the particles by 45 degrees.
    harness_.runFrames(30);
    ASSERT_EQ(p->getParticleCount(), 5u);
    // Only the distance is checked, because turning changes the direction of pos and must leave
    // its length at startRadius.
    for (const auto& q : p->getParticles()) EXPECT_NEAR(q.pos.length(), 50, 1e-3);
}

TEST_F(RunningParticlesTest, FreeParticlesStayWhereTheyWereBornGroupedOnesFollow) {
    ParticleConfig c;
    c.emissionRate = 1000;
    c.totalParticles = 1;
    c.life = 10;
    // With no speed, a shift of the quad can only come from the emitter's own move.
    c.speed = 0;
    c.startSize = 10;
    for (ParticlePositionType type : {ParticlePositionType::Free, ParticlePositionType::Grouped}) {
        c.positionType = type;
        ParticleSystem* p = start(c, {100, 100});
        harness_.runFrames(2);
        // No frame runs between this move and buildQuads, so the difference between the two types
        // must come from how the vertices are built, not from an update.
        p->setPosition(300, 100);  // the emitter moves after the particle is out
        std::vector<Vertex2D> v;
        p->buildQuads(p->getNodeToWorldTransform(), v);
        ASSERT_EQ(v.size(), 4u);
        // Vertices 0 and 3 are opposite corners, so their mean is the centre. The free particle
        // stays at 100 and the grouped one goes to 300 with the emitter.
        const float centreX = (v[0].pos.x + v[3].pos.x) / 2;
        EXPECT_NEAR(centreX, type == ParticlePositionType::Free ? 100 : 300, 1e-3);
        EXPECT_NEAR(v[3].pos.x - v[0].pos.x, 10, 1e-3);
    }
}

}  // namespace
}  // namespace engine
