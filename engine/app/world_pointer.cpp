// WorldPointer: pointer presses that no UI element took are cast from the showing camera into the
// world and reach the components of the object hit (their onMouseDown).
#include "engine/app/links.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

class WorldPointer final : public Subsystem {
public:
    explicit WorldPointer(World& w) : world_(w) {}
    const char* name() const override { return "world pointer"; }
    void phase(Phase p) override {
        if (p != Phase::Input) return;
        auto* ui = world_.subsystem<UiSystem>();
        auto* physics = world_.subsystem<Physics>();
        if (!ui || !physics || ui->unclaimedPresses().empty()) return;
        auto* renderer = world_.subsystem<Renderer>();
        Camera* cam = renderer ? renderer->showingCamera() : nullptr;
        if (!cam) cam = Camera::main(world_);
        if (!cam) return;
        for (const auto& press : ui->unclaimedPresses()) {
            const Ray ray = cam->screenPointToRay(press.position);
            RaycastHit hit;
            if (!physics->raycast(ray.origin, ray.direction, cam->farClip, &hit) || !hit.object) continue;
            Object* o = hit.object;
            for (size_t i = 0; i < o->components().size(); ++i) {
                Component* c = o->components()[i].get();
                if (!c->destroyed() && o->activeInHierarchy()) c->onMouseDown();
            }
        }
    }

private:
    World& world_;
};

}  // namespace

void installWorldPointer(World& w) { w.addSubsystem(std::make_unique<WorldPointer>(w)); }

}  // namespace engine
