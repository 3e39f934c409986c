// RenderFeature and its EmptyPass: the render setup's own pass after the opaque geometry, joined to
// every run that has a renderer. Its steps do nothing yet; it holds the place where a custom
// effect of the house's look would draw.
#include "engine/app/app.h"
#include "engine/render/renderer.h"

namespace {

class EmptyPass final : public engine::RenderPass {
public:
    const char* name() const override { return "custom after opaque"; }
    engine::RenderPassEvent event() const override { return engine::RenderPassEvent::AfterOpaque; }
};

// After the engine's list, so the renderer is there.
const engine::GameInstallerRegistrar kRenderFeature("render feature", [](engine::World& world, const engine::AppOptions&) {
    if (auto* r = world.subsystem<engine::Renderer>()) r->addPass(std::make_unique<EmptyPass>());
});

}  // namespace
