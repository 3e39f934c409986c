// Test support: a world drawn off-screen (EGL on llvmpipe) at 160x90, read back as RGBA rows from
// the top. Where no off-screen GL can be made the test is skipped; a derived SetUp returns at once
// when `renderer` is null.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <vector>

#include "engine/render/components.h"
#include "engine/render/renderer.h"
#include "support/world_fixture.h"

namespace fmtest {

class OffscreenTest : public WorldTest {
protected:
    static constexpr int kWidth = 160, kHeight = 90;
    engine::Renderer* renderer = nullptr;
    std::vector<uint8_t> px;
    int w = 0, h = 0;

    void SetUp() override {
        WorldTest::SetUp();
        try {
            renderer = static_cast<engine::Renderer*>(world.addSubsystem(engine::Renderer::createOffscreen(world, kWidth, kHeight)));
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no off-screen GL here: " << e.what();
        }
    }
    // Plain pictures, so colours can be compared: no ambient light, no fog, no film effect that
    // changes from frame to frame.
    engine::PostProcessVolume* plainPictures() {
        renderer->settings().ambient = engine::Color(0);
        renderer->settings().fog = engine::FogMode::None;
        auto* v = world.createObject("post")->addComponent<engine::PostProcessVolume>();
        v->profile.hasVignette = v->profile.hasGrain = v->profile.hasBloom = v->profile.hasAmbientOcclusion = true;
        v->profile.vignette.enabled = v->profile.grain.enabled = v->profile.bloom.enabled = v->profile.ambientOcclusion.enabled = false;
        return v;
    }
    // Steps one frame and reads what it drew into `px`.
    bool drawFrame() {
        step();
        return renderer->readPixels(px, w, h);
    }
};

}  // namespace fmtest
