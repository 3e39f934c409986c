// The sewer's way out in a small stage: with the spider-mother and the grandmother on and off, who
// is in the ending, which camera path plays, the house's grandmother stopped at once, and the main
// menu 19.5 s after the player walks in.
#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/look_at.h"
#include "engine/core/flags.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/escapes/sewer_escape.h"
#include "game/items/hand_item.h"
#include "game/player/player_control.h"
#include "game/scene_helpers.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Builds the sewer's ending by hand for a chosen pair of settings, then follows it along its
// timeline. build replaces the whole scene and refills every pointer, so pointers from an earlier
// build must not be used. walkIn then calls the trigger handler directly, and runFor moves to the
// moments to check: black by 0.55 s, the ending's figures in place by 1.05 s, the game-over object
// by 16.55 s and the menu at 19.5 s. The flags are reset after each test because they outlive the
// world.
class SewerEnd : public fmtest::WorldTest {
protected:
    Object *exitVolume = nullptr, *player = nullptr, *spider = nullptr, *figure = nullptr, *set = nullptr,
           *camera = nullptr, *gameOver = nullptr, *houseGrandma = nullptr, *hand = nullptr;
    下水道通关* escape = nullptr;
    LookAtConstraint* head = nullptr;
    FadePanel* black = nullptr;

    void TearDown() override { FlagRegistry::instance().resetAll(); }
    // 20 s is longer than the whole 19.5 s ending, so a camera path does not run out before the
    // menu.
    Animation* clips(Object* o, std::initializer_list<const char*> names) { return fmtest::addClips(o, names, 20); }
    void build(int spiderMother, int grandmother) {
        // Loading an empty scene clears away the row before, including the menu it ended in.
        loadText(R"({"name": "sewer", "objects": []})");
        world.settings().setInt("Morv妈", spiderMother);
        world.settings().setInt("奶奶", grandmother);
        player = world.createObject("Player");
        player->setTag("Player");
        player->addComponent<BoxCollider>();
        // Disabled so that it does not run in this bare scene, but present because the ending sets
        // its 死亡.
        player->addComponent<玩家控制>()->setEnabled(false);
        // Never handed to the escape below, unlike the ending's own figure, so the escape has to
        // find her by itself.
        houseGrandma = world.createObject("奶奶");
        houseGrandma->setTag("奶奶");
        set = world.createObject("下水道通关结局");
        set->setActive(false);
        figure = world.createObject("结局奶奶", set);
        spider = world.createObject("Morv妈");
        Object* model = world.createObject("MomSpiderHead6", spider);
        clips(model, {"idle"});
        head = world.createObject("头", spider)->addComponent<LookAtConstraint>();
        // Starts at 0 so that the weight of 1 checked later can only come from the ending.
        head->weight = 0;
        Object* spot = world.createObject("Morv妈位置", set);
        spot->setPosition({3, 0, 7});
        camera = world.createObject("下水道摄像机", set);
        clips(camera, {"escapeSceneCam", "escapeSceneCamNoMauldra"});
        gameOver = world.createObject("游戏结束");
        gameOver->setActive(false);
        black = world.createObject("黑幕")->addComponent<FadePanel>();
        hand = world.createObject("手上的物品");
        hand->addComponent<手上的物品>();
        exitVolume = world.createObject("下水道通关");
        escape = exitVolume->addComponent<下水道通关>();
        escape->奶奶 = figure;
        escape->Morv妈 = spider;
        escape->Morv妈位置 = spot;
        escape->Morv妈动画 = model;
        escape->Morv妈头部 = head;
        escape->玩家 = player;
        escape->下水道通关结局 = set;
        escape->游戏结束 = gameOver;
        escape->黑幕 = black;
        escape->手上的东西 = hand;
        escape->下水道摄像机 = camera;
    }
    // The player's collider is passed in directly, so no physics or movement is needed.
    void walkIn() { escape->onTriggerEnter(*player->getComponent<BoxCollider>()); }
};

TEST_F(SewerEnd, WhoIsInTheEndingAndWhichCameraPathPlays) {
    struct Case {
        int spiderMother, grandmother;
        const char* path;  // nullptr: none
    };
    // Only the grandmother's setting picks the path: 0 gives the second one, while 1 and 2 both
    // give the first. The spider-mother's setting changes nothing here.
    const Case cases[] = {{1, 1, "escapeSceneCam"}, {1, 2, "escapeSceneCam"}, {0, 1, "escapeSceneCam"},
                          {1, 0, "escapeSceneCamNoMauldra"}, {0, 0, "escapeSceneCamNoMauldra"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("Morv妈 " + std::to_string(c.spiderMother) + " 奶奶 " + std::to_string(c.grandmother));
        build(c.spiderMother, c.grandmother);
        walkIn();
        // Checked before any frame has run, so she has to stop within the trigger call itself.
        EXPECT_EQ(houseGrandma->activeSelf(), c.grandmother == 0) << "a grandmother in the game stops at once";
        EXPECT_TRUE(player->getComponent<玩家控制>()->死亡);
        runFor(0.55);
        EXPECT_FLOAT_EQ(black->alpha(), 1.0f);
        runFor(0.5);
        EXPECT_TRUE(set->activeSelf());
        EXPECT_FALSE(player->activeSelf());
        EXPECT_EQ(spider->activeSelf(), c.spiderMother == 1);
        EXPECT_EQ(figure->activeSelf(), c.grandmother != 0);
        // Holds for the rows without the spider-mother too: she is moved even when she is switched
        // off.
        EXPECT_EQ(spider->position(), vec3(3, 0, 7)) << "she sits where the ending puts her";
        // Stops here if there is no source, since the next line reads the first one.
        ASSERT_GE(head->sourceCount(), 1u);
        EXPECT_EQ(head->sources[0].source.get(), camera) << "watching the escape camera";
        EXPECT_FLOAT_EQ(head->weight, 1.0f);
        EXPECT_EQ(hand->getComponent<手上的物品>()->摄像机.get(), camera);
        auto* path = camera->getComponent<Animation>();
        EXPECT_EQ(path->isPlaying("escapeSceneCam"), std::string(c.path) == "escapeSceneCam");
        EXPECT_EQ(path->isPlaying("escapeSceneCamNoMauldra"), std::string(c.path) == "escapeSceneCamNoMauldra");
        // 1.05 s have passed already, so this brings the total to 16.55 s.
        runFor(16.55 - 1.05);
        EXPECT_TRUE(gameOver->activeSelf());
        runFor(2.9);
        // At 19.45 s the menu must not be there yet; 0.2 s later, at 19.65 s, it must. The two
        // checks enclose the 19.5 s.
        EXPECT_EQ(world.sceneName(), "test");
        runFor(0.2);
        EXPECT_EQ(world.sceneName(), "Menu1") << "19.5 s after walking in";
    }
}

TEST_F(SewerEnd, OnlyThePlayerStartsTheEnding) {
    build(1, 1);
    Object* rat = world.createObject("rat");
    rat->setTag("rat");
    escape->onTriggerEnter(*rat->addComponent<BoxCollider>());
    // Well past the 1.05 s by which an ending that had started would show its set and hide the
    // player.
    runFor(2);
    EXPECT_FALSE(set->activeSelf());
    EXPECT_TRUE(player->activeSelf());
}

}  // namespace
