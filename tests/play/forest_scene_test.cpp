// The shipped forest intro, played headless with every subsystem: nothing is pressed and the house
// follows.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/particles.h"
#include "engine/app/app.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"
#include "game/day_support.h"
#include "game/frontend/forest_intro.h"
#include "game/frontend/nightmare_dressing.h"
#include "game/register.h"

using namespace engine;

namespace {

// The shipped forest, played headless with every subsystem: nothing is pressed and the house follows.
TEST(ForestScene, TheRealIntroPlaysToTheEndAndRequestsTheHouse) {
    World world;
    world.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
    game::install();
    AppOptions o;
    o.headless = true;
    installSubsystems(world, o);
    world.loadSceneNow("ForestScene");
    ASSERT_EQ(world.findComponents<森林入场动画>().size(), 1u);
    auto* intro = world.findComponents<森林入场动画>().front();
    EXPECT_TRUE(intro->奶奶 && intro->奶奶动画 && intro->奶奶出现音频 && intro->被打音效 && intro->黑幕 && intro->玩家相机 &&
                intro->血屏 && intro->跳过);
    EXPECT_TRUE(intro->奶奶动画->hasClip("Hit"));
    EXPECT_TRUE(intro->玩家相机->getComponent<AudioSource>()->clip);
    EXPECT_EQ(intro->黑幕->alpha(), 1.0f);
    EXPECT_FALSE(intro->奶奶->activeSelf());
    // The grandmother's approach ends in front of the camera, where the blow lands.
    Object* grandma = intro->奶奶.get();
    Object* camera = intro->玩家相机.get();
    while (world.sceneName() == "ForestScene" && world.time().time() < 62) {
        world.runFrame(1.0 / 60.0);
        if (world.sceneName() == "ForestScene" && std::abs(world.time().time() - 55.2) < 0.01) {
            const vec3 d = grandma->position() - camera->position();
            EXPECT_LT(std::sqrt(d.x * d.x + d.z * d.z), 1.6f);
            EXPECT_GT(glm::dot(glm::normalize(vec3(d.x, 0, d.z)), camera->forward()), 0.8f);
        }
    }
    EXPECT_EQ(world.sceneName(), "Scene");
    EXPECT_NEAR(world.time().time(), 60.9, 0.1);
}

}  // namespace
