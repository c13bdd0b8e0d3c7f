#pragma once

#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Color.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"

#include <string>
#include <vector>

namespace engine {

// Gravity: particles fly off at a speed and bend under gravity and radial /
// tangential acceleration. Radius: particles circle the emitter while their
// radius moves from a start to an end value.
enum class EmitterMode { Gravity, Radius };
// Free: particles stay where they were emitted in the world when the emitter
// moves (trails). Grouped: they move with the emitter.
enum class ParticlePositionType { Free, Grouped };

// Everything a particle file says; the defaults make a small white puff.
// Angles in degrees, counter-clockwise from +x; sizes and distances in design
// units; colours as 0–1 floats. "Var" fields are the ± range of a uniform draw.
struct ParticleConfig {
    std::string texture;  // picture file; empty: a soft round dot
    BlendMode blend = BlendMode::Additive;
    EmitterMode mode = EmitterMode::Gravity;
    ParticlePositionType positionType = ParticlePositionType::Free;
    int totalParticles = 50;  // at most this many alive at once
    float duration = -1;      // seconds of emission; -1 forever
    float emissionRate = -1;  // per second; -1: totalParticles / life
    float life = 1, lifeVar = 0;
    float angle = 90, angleVar = 0;
    float startSize = 16, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0;  // -1: keeps the start size
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
    Vec2 sourcePositionVar;
    // Gravity mode.
    Vec2 gravity;
    float speed = 60, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    // Radius mode.
    float startRadius = 0, startRadiusVar = 0;
    float endRadius = -1, endRadiusVar = 0;  // -1: keeps the start radius
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
};

// Reads a particle file (docs/formats.md). False, after one log line naming
// the file and the problem, when it is missing or malformed; `out` is then
// left as it was.
bool loadParticleConfig(const std::string& file, ParticleConfig& out);
// The same from text already read; `name` is for the log line.
bool parseParticleConfig(const std::string& text, const std::string& name, ParticleConfig& out);

// An emitter node: spawns particles at its emission rate while active, moves
// them every frame and draws them as textured squares. Emission starts when
// the node enters the scene; after `duration` it stops, and with
// auto-remove the node leaves its parent once the last particle has died.
class ParticleSystem : public Node {
public:
    struct Particle {
        Vec2 pos;    // from the emitter (free: from where it was emitted)
        Vec2 start;  // free: emitter position in the world at emission
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
    };

    // A missing or malformed file gives an emitter with the defaults (and the
    // log line of loadParticleConfig).
    static ParticleSystem* create(const std::string& file);
    static ParticleSystem* createWithConfig(const ParticleConfig& config);

    const ParticleConfig& getConfig() const { return config_; }
    void setConfig(const ParticleConfig& config);
    // Particle draws use their own stream, so effects never shift the game's.
    void setRandomSeed(uint32_t seed) { random_.reseed(seed); }

    // Starts emitting afresh (kills live particles).
    void resetSystem();
    // Stops emitting; live particles run out their lives.
    void stopSystem();
    bool isActive() const { return active_; }
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setPositionType(ParticlePositionType type) { config_.positionType = type; }
    size_t getParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& getParticles() const { return particles_; }

    // The picture every particle shows (the config's file or the dot).
    Texture2D* getTexture() const;
    // Four corners per live particle (bottom-left, bottom-right, top-left,
    // top-right), in world space, with texture coordinates over the whole texture.
    void buildQuads(const AffineTransform& nodeToWorld, std::vector<Vertex2D>& out) const;

    void onEnter() override;
    void update(float dt) override;
    // Particles are only seen: fast-forward play does not simulate them.
    int quietUpdates(float dt, int limit) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ParticleSystem() = default;

private:
    // The particles' own draws: a small generator (PCG32) rather than the
    // engine's Mersenne twister, whose 2.5 KB state a board-wide strike would
    // stir afresh for each of its eighty emitters in one frame.
    class Draws {
    public:
        explicit Draws(uint32_t seed) { reseed(seed); }
        void reseed(uint32_t seed);
        // Uniform in [-1, 1).
        float signedUnit();

    private:
        uint32_t next();
        uint64_t state_ = 0;
    };

    void emit(Vec2 emitterWorld);
    float rand(float base, float var) { return base + var * random_.signedUnit(); }

    ParticleConfig config_;
    std::vector<Particle> particles_;
    mutable RefPtr<Texture2D> texture_;
    Draws random_{static_cast<uint32_t>(Random::shared().uniformInt(0, 1 << 30))};
    bool active_ = true;
    bool autoRemove_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;
};

}  // namespace engine
