// In the real house, skipping what lies behind walls never changes the picture: the same frame
// drawn with and without the occlusion test (for the view and for the torch's shadow map), looking
// all around the bedroom.
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/render/gl_device.h"
#include "engine/render/renderer.h"
#include "game/state/settings_keys.h"

using namespace engine;

namespace {

void lookAround(int torch) {
    World world;
    world.settings().setInt(设置::手电筒, torch);
    world.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
    AppOptions o;
    o.headless = true;
    o.screenshot = "wanted";  // an off-screen renderer
    o.width = 320;
    o.height = 180;
    try {
        installSubsystems(world, o);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no off-screen GL here: " << e.what();
    }
    auto* r = world.subsystem<Renderer>();
    if (!r || !r->device()) GTEST_SKIP() << "no off-screen GL here";
    world.loadSceneNow("Scene");
    for (int i = 0; i < 150 && !world.find("Player"); ++i) world.runFrame(0.1);
    for (int i = 0; i < 40; ++i) world.runFrame(0.1);  // up and about
    Object* player = world.find("Player");
    ASSERT_NE(player, nullptr);
    auto picture = [&](bool culling) {
        r->device()->setOcclusionCulling(culling);
        world.runFrame(0);  // time stands still: only the drawing differs
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        r->readPixels(px, w, h);
        return std::pair{px, r->drawnObjects()};
    };
    int fewer = 0, shadowed = 0;
    for (float yaw : {0.0f, 60.0f, 120.0f, 180.0f, 240.0f, 300.0f}) {
        SCOPED_TRACE(yaw);
        player->setRotation(glm::angleAxis(glm::radians(yaw), vec3(0, 1, 0)));
        world.runFrame(0);
        const auto [culled, drawnCulled] = picture(true);
        const auto [all, drawnAll] = picture(false);
        EXPECT_TRUE(culled == all) << "a frame drawn with the occlusion test differs from one drawn without";
        if (drawnCulled < drawnAll) ++fewer;
        if (r->device()->shadowDrawn() > 0) ++shadowed;
    }
    EXPECT_GT(fewer, 3) << "the walls hide most of the house from the bedroom";
    if (torch == 1) {
        EXPECT_GT(shadowed, 0) << "the torch in the hand draws a shadow map";
    }
}

}  // namespace

// The bedroom's own light, then the torch in the hand with its shadow map.
TEST(HouseOcclusion, ThePictureIsTheSameWithAndWithoutIt) {
    for (int torch : {0, 1}) {
        SCOPED_TRACE(torch);
        lookAround(torch);
    }
}
