// ParticleBillboards: hands every playing particle system's particles to the renderer as
// camera-facing sprites (and short trails along their motion when the system has a trail glow).
#include "engine/anim/particles.h"
#include "engine/app/links.h"
#include "engine/render/billboard.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

class ParticleBillboards final : public Subsystem, public BillboardSource {
public:
    explicit ParticleBillboards(World& w) : world_(w) {}
    const char* name() const override { return "particle billboards"; }
    void collectBillboards(BillboardBatch& out) override {
        for (ParticleSystem* ps : world_.findComponents<ParticleSystem>()) {
            if (!ps->isActiveAndEnabled()) continue;
            const Color glow = ps->trailEmission;
            const bool trails = glow.x + glow.y + glow.z > 0.0f;
            for (const Particle& p : ps->particles()) {
                out.billboards.push_back({p.position, vec2(p.size), 0.0f, p.color, false});
                if (trails && glm::length(p.velocity) > 1e-3f)
                    out.trails.push_back({{p.position - p.velocity * 0.06f, p.position}, p.color, glow, p.size * 0.3f, false});
            }
        }
    }

private:
    World& world_;
};

}  // namespace

void installParticleBillboards(World& w) {
    auto* r = w.subsystem<Renderer>();
    if (!r) return;
    auto* link = static_cast<ParticleBillboards*>(w.addSubsystem(std::make_unique<ParticleBillboards>(w)));
    r->addBillboardSource(link);
}

}  // namespace engine
