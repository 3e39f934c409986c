// The lost game in the real house: five catches, the execution drawn for the seed, the game-over
// panel and the main menu; then a new game from the menu's own button, in a house as fresh as at the
// first load.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <filesystem>
#include <functional>

#include "engine/anim/animation.h"
#include "engine/app/app.h"
#include "engine/audio/audio.h"
#include "engine/core/flags.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/render/renderer.h"
#include "engine/core/scene.h"
#include "engine/ui/ui.h"
#include "game/enemies/teddy_summon.h"
#include "game/escapes/main_door.h"
#include "game/fixtures/show_planks.h"
#include "game/frontend/main_menu.h"
#include "game/house/day_controller.h"
#include "game/player/death_endings.h"
#include "game/player/player_death.h"
#include "support/house_support.h"
#include "support/house_test.h"

using namespace engine;

namespace {

class LostGame : public fmtest::HouseTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(fmtest::houseIncludes({"scenes/house/death.json", "scenes/house/executions.json"}));
        HouseTest::SetUp();
    }
    开始新一天* day() { return world.find("游戏控制.2")->getComponent<开始新一天>(); }
    vec3 positionOf(const char* name) {
        Object* o = world.find(name);
        return o ? o->position() : vec3(-999);
    }
    // Whether any of the house's music tracks sounds (the day controller switches them on each frame).
    bool musicSounds() {
        Object* control = world.find("游戏控制.2");
        auto* d = control ? control->getComponent<开始新一天>() : nullptr;
        if (!d) return false;
        for (const Ref<Object>& track : {d->背景音乐普通, d->背景音乐万圣节, d->背景音乐噩梦, d->触发Morv妈音乐, d->未触发Morv妈音乐})
            if (auto* a = track ? track->getComponent<AudioSource>() : nullptr; a && track->activeInHierarchy() && a->isPlaying())
                return true;
        return false;
    }
};

TEST_F(LostGame, FiveCatchesEndInAnExecutionAndTheMenuAndTheNextGameStartsFresh) {
    fmtest::openHouse(world, std::make_unique<fmtest::HouseDriver>());
    world.random().reseed(4);
    const vec3 teddyAtStart = positionOf("泰迪");
    const vec3 grandmaAtStart = positionOf("奶奶");
    ASSERT_NE(teddyAtStart, vec3(-999));
    ASSERT_TRUE(until([&] { return awake(); }, 20)) << "the player never woke up";

    // A day of play leaves its marks: an item moved, locks undone, planks laid, the bear thrown.
    world.find("泰迪")->setPosition(teddyAtStart + vec3(1, 0, 0));
    尝试通关::剪线1 = 尝试通关::挂锁 = true;
    显示木板::铺上木板 = true;
    泰迪熊召唤Morv姐::扔泰迪熊 = true;

    auto* death = world.find("游戏控制.2")->getComponent<玩家死亡>();
    for (int catchNo = 1; catchNo <= 5; ++catchNo) {
        SCOPED_TRACE(catchNo);
        ASSERT_TRUE(until([&] { return awake(); }, 40)) << "no morning after the catch";
        death->死亡模块();
        step();
        // The death delay looks out of the corpse's eyes.
        Object* eyes = world.find("玩家眼睛");
        ASSERT_NE(eyes, nullptr);
        EXPECT_EQ(drawingCameras(world).back()->object(), eyes) << "the screen shows the corpse's view";
    }
    ASSERT_TRUE(until([&] { return !day()->处刑.empty(); }, 10)) << "no execution drawn";
    EXPECT_EQ(day()->天数, 10);
    const std::string drawn = day()->处刑;
    Object* gameOver = nullptr;
    ASSERT_TRUE(until([&] { return (gameOver = world.find("游戏结束")) != nullptr; }, 40)) << drawn << " never ended";
    ASSERT_TRUE(until([&] { return world.sceneName() == "Menu1"; }, 4)) << drawn << " did not go back to the menu";

    // The menu's own enter button starts the next game.
    step();
    auto menus = world.findComponents<主菜单控制>();
    ASSERT_EQ(menus.size(), 1u);
    menus[0]->进入Scene按钮加载();
    ASSERT_TRUE(until([&] { return world.sceneName() == "Scene"; }, 3));
    EXPECT_EQ(day()->天数, 0);
    EXPECT_FALSE(尝试通关::剪线1);
    EXPECT_FALSE(尝试通关::挂锁);
    EXPECT_FALSE(显示木板::铺上木板);
    EXPECT_FALSE(泰迪熊召唤Morv姐::扔泰迪熊);
    EXPECT_EQ(positionOf("泰迪"), teddyAtStart) << "items are back where the first load put them";
    EXPECT_EQ(positionOf("奶奶"), grandmaAtStart);
    EXPECT_EQ(world.find("玩家尸体(Clone)"), nullptr);
    ASSERT_TRUE(until([&] { return awake(); }, 20)) << "the new game's morning never came";
    EXPECT_EQ(day()->天数, 0);
}

struct Shown {
    const char* name;
    std::function<Sequence(死亡结局&)> start;
    double seconds;       // from its start to the main menu
    const char* camera;   // on screen a moment in
    double shotAt;        // when its screenshot is taken
    const char* file;     // docs/screens/execution_<file>.png
};

const Shown kShown[] = {
    {"地下室处刑", [](死亡结局& e) { return e.地下室处刑(); }, 20.4, "摔下去相机", 16.2, "basement"},
    {"断头台处刑", [](死亡结局& e) { return e.断头台处刑(); }, 16.0, "断头台摄像机", 11.7, "guillotine"},
    {"汽车处刑", [](死亡结局& e) { return e.汽车处刑(); }, 23.9, "汽车相机", 18.0, "car"},
    {"三楼处刑", [](死亡结局& e) { return e.三楼处刑(); }, 32.2, "三楼相机", 20.0, "third_floor"},
    {"下水道处刑", [](死亡结局& e) { return e.下水道处刑(); }, 19.7, "下水道摄像机1", 4.0, "sewer"},
    {"Pimsy死亡结局", [](死亡结局& e) { return e.Pimsy死亡结局(); }, 15.0, "Pimsy下水道相机", 2.0, "pimsy"},
};

// The painting assembled: the fifth catch opens the basement sixth day, which is played to its end.
TEST_F(LostGame, WithThePaintingTheSixthDayStartsInTheBasementAndItsCatchIsTheLast) {
    world.settings().setInt("音乐", 1);
    fmtest::openHouse(world, std::make_unique<fmtest::HouseDriver>());
    world.random().reseed(11);
    ASSERT_TRUE(until([&] { return awake(); }, 20));
    day()->拼好画 = true;
    auto* death = world.find("游戏控制.2")->getComponent<玩家死亡>();
    for (int catchNo = 1; catchNo <= 4; ++catchNo) {
        ASSERT_TRUE(until([&] { return awake(); }, 40));
        death->死亡模块();
        step();
    }
    ASSERT_TRUE(until([&] { return awake(); }, 40));
    EXPECT_EQ(day()->天数, 4) << "the bonus day";
    death->死亡模块();
    ASSERT_TRUE(until([&] { return day()->天数 == 6; }, 4));
    ASSERT_TRUE(until([&] { return world.find("第六天开始相机") != nullptr; }, 3)) << "the opening camera";
    EXPECT_EQ(drawingCameras(world).back()->object()->name(), "第六天开始相机");
    step();
    EXPECT_FALSE(musicSounds()) << "the opening is silent";
    ASSERT_TRUE(until([&] { return world.find("Player") != nullptr; }, 8));
    step();
    EXPECT_TRUE(musicSounds()) << "the music returns with the player";
    // The player comes to on the floor and gets up: the camera starts low and ends at its rest pose.
    Object* eye = world.find("Main Camera");
    ASSERT_NE(eye->getComponent<Animation>(), nullptr) << "the rig's 玩家动画";
    EXPECT_TRUE(eye->getComponent<Animation>()->isPlaying("第六天处刑"));
    EXPECT_LT(eye->localPosition().y, -1.0f) << "lying on the floor";
    Object* player = world.find("Player");
    const vec3 spot = world.find("第六天玩家位置")->position();
    EXPECT_LT(glm::distance(player->position(), spot), 0.5f) << "the player stands in the basement";
    ASSERT_TRUE(until([&] { return awake(); }, 20)) << "the sixth day never handed over";
    const double handedOver = world.time().time();
    until([&] { return world.time().time() > handedOver + 0.5; }, 1);
    EXPECT_LT(player->position().y, fmtest::plan(-1.5f)) << "still in the basement";
    EXPECT_TRUE(player->getComponent<CharacterController>()->isGrounded());
    EXPECT_EQ(drawingCameras(world).back()->object()->name(), "Main Camera");
    EXPECT_FALSE(eye->getComponent<Animation>()->isPlaying("第六天处刑"));
    EXPECT_LT(glm::length(eye->localPosition()), 1e-3f) << "standing";
    EXPECT_GT(std::abs(eye->localRotation().w), 0.99999f) << "looking ahead";
    death->死亡模块();
    ASSERT_TRUE(until([&] { return world.sceneName() == "Menu1"; }, 45)) << "the catch after the sixth day ends the game";
}

// The day captions count the mornings left, in the language chosen.
TEST_F(LostGame, TheDayCaptionsCountTheMorningsLeftInBothLanguages) {
    fmtest::openHouse(world, std::make_unique<fmtest::HouseDriver>());
    auto caption = [&](const char* panel) {
        return world.find(panel)->findChild("文字")->getComponent<Text>()->text;
    };
    for (int language : {0, 1}) {
        world.settings().setInt("语言", language);
        step();
        step();
        EXPECT_EQ(caption("天数0"), language == 0 ? "Day One\n5 mornings left" : "第一天\n还剩5个早晨");
        EXPECT_EQ(caption("天数3"), language == 0 ? "Day Four\n2 mornings left" : "第四天\n还剩2个早晨");
        EXPECT_EQ(caption("天数5"), language == 0 ? "The Last Day\nThe last morning" : "最后一天\n最后一个早晨");
    }
}

class EachExecution : public LostGame, public ::testing::WithParamInterface<int> {};

// Each execution's set in the house: its camera takes the screen and the game reaches the menu on time.
TEST_P(EachExecution, ItsSetTakesTheScreenAndTheGameEndsInTheMenu) {
    {
        const Shown& x = kShown[GetParam()];
        SCOPED_TRACE(x.name);
        world.settings().setInt("音乐", 1);
        fmtest::openHouse(world, std::make_unique<fmtest::HouseDriver>());
        ASSERT_TRUE(until([&] { return awake(); }, 20));
        ASSERT_TRUE(musicSounds()) << "the house music plays before";
        world.find("Player")->setActive(false);  // as after the last catch
        auto* endings = world.find("游戏控制.2")->getComponent<死亡结局>();
        endings->startSequence(x.start(*endings));
        step();
        step();
        auto cams = drawingCameras(world);
        ASSERT_FALSE(cams.empty());
        EXPECT_EQ(cams.back()->object()->name(), x.camera) << "what the screen shows";
        const double start = world.time().time();
        bool heard = false, rushed = false;
        Object* spider = world.scene()->findPath("/下水道结局/处刑Morv妈/MomSpiderHead6");
        ASSERT_NE(spider, nullptr);
        ASSERT_TRUE(until([&] {
            heard = heard || musicSounds();
            if (world.sceneName() == "Menu1") return true;
            rushed = rushed || spider->getComponent<Animation>()->isPlaying("walk");
            return false;
        }, 40));
        EXPECT_FALSE(heard) << "the music stays silent until the menu";
        EXPECT_EQ(rushed, std::string(x.name) == "下水道处刑") << "the spider-mother walks at the end of the sewer's";
        EXPECT_NEAR(world.time().time() - start, x.seconds, 0.1);
    }
}
INSTANTIATE_TEST_SUITE_P(Sets, EachExecution, ::testing::Range(0, 6));

// Not part of the suite: writes docs/screens/execution_*.png (run with --gtest_also_run_disabled_tests).
TEST_P(EachExecution, DISABLED_Screenshot) {
    const std::filesystem::path dir = std::filesystem::path(FM_SOURCE_DIR) / "docs/screens";
    dt = 0.1;  // llvmpipe draws the whole house each frame: few frames
    world.settings().setInt("快速起床", 1);
    {
        const Shown& x = kShown[GetParam()];
        fmtest::openHouse(world, nullptr, true);
        ASSERT_TRUE(until([&] { return awake(); }, 20));
        world.find("Player")->setActive(false);
        world.find("准心")->setActive(false);
        auto* endings = world.find("游戏控制.2")->getComponent<死亡结局>();
        endings->startSequence(x.start(*endings));
        const double start = world.time().time();
        until([&] { return world.time().time() - start >= x.shotAt; }, 40);
        std::string err;
        EXPECT_TRUE(world.subsystem<Renderer>()->writeScreenshot((dir / (std::string("execution_") + x.file + ".png")).string(), err))
            << err;
    }
}

}  // namespace
