// The stored quality reaches the renderer in a run that starts in the house, not only through the
// main menu (`--set 画质=N --scene Scene`), and so does the choice to hold 60 fps by resolution.
#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "game/state/settings_keys.h"
#include "support/house_support.h"

namespace {

class NoInput final : public engine::InputSource {
public:
    void poll(engine::Input&) override {}
};

TEST(PictureQuality, StoredQualityReachesTheRendererWhenTheHouseLoads) {
    struct Case {
        const char* name;
        int stored;  // -1: no stored choice
        int expected;
    };
    for (const Case& c : {Case{"lowest", 0, 0}, Case{"highest", 5, 5}, Case{"out of range is clamped", 9, 5},
                          Case{"nothing stored keeps the renderer's default", -1, 3}}) {
        SCOPED_TRACE(c.name);
        engine::World world;
        if (c.stored >= 0) world.settings().setInt(设置::画质, c.stored);
        fmtest::openHouse(world, std::make_unique<NoInput>());
        auto* r = world.subsystem<engine::Renderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->qualityLevel(), c.expected);
        EXPECT_EQ(r->dynamicResolution().target(), 0) << "dynamic resolution is off until chosen";
        // A later scene load hands over a changed choice as well.
        if (c.stored >= 0) {
            world.settings().setInt(设置::画质, 1);
            world.loadSceneNow("Scene");
            EXPECT_EQ(r->qualityLevel(), 1);
            world.settings().setInt(设置::动态分辨率, 1);
            world.loadSceneNow("Scene");
            EXPECT_EQ(r->dynamicResolution().target(), 60) << "chosen, it holds 60 fps from the next scene on";
        }
    }
}

}  // namespace
