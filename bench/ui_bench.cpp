// UI benchmark: a HUD-sized canvas (images, texts, buttons) laid out, hit-tested and drawn into
// ImGui draw lists each frame, headless.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

void buildHud(World& w, int elements) {
    Object* cv = w.createObject("Canvas");
    cv->addComponent<Canvas>();
    for (int i = 0; i < elements; ++i) {
        Object* o = w.createObject("e" + std::to_string(i), cv);
        auto* r = o->addComponent<UiRect>();
        r->anchoredPosition = vec2(float(i % 20) * 90 - 900, float(i / 20) * 60 - 500);
        r->sizeDelta = vec2(80, 50);
        switch (i % 3) {
            case 0: o->addComponent<Image>()->color = vec4(0.2f, 0.3f, 0.4f, 0.8f); break;
            case 1: o->addComponent<Text>()->text = "第" + std::to_string(i) + "天 Day"; break;
            default: o->addComponent<Image>(); o->addComponent<Button>(); break;
        }
    }
}

void BM_UiFrame(benchmark::State& state) {
    World w;
    auto* in = static_cast<Input*>(w.addSubsystem(std::make_unique<Input>()));
    in->attach(&w);
    w.addSubsystem(std::make_unique<UiSystem>(w));
    buildHud(w, int(state.range(0)));
    w.runFrame(1.0 / 60);  // first frame builds the atlas
    for (auto _ : state) w.runFrame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UiFrame)->Arg(50)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_UiAtlasBuild(benchmark::State& state) {
    UiFonts fonts;
    ImFontAtlas atlas;
    // A scene's worth of Chinese text: a few hundred distinct characters.
    for (char32_t c = 0x4E00; c < 0x4E00 + 500; ++c) fonts.use(c);
    for (auto _ : state) {
        fonts.build(atlas);
        benchmark::DoNotOptimize(atlas.TexWidth);
    }
}
BENCHMARK(BM_UiAtlasBuild)->Unit(benchmark::kMillisecond);

}  // namespace
