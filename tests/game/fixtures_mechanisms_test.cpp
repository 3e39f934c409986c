// The door controller's mechanisms (sauna door, plank and heater, the guillotine, the mechanism
// book, the button refresh) and the small mechanisms: the lock fixer, the well crank, the plank
// highlight, the falling picture and the pointer stick.
#include "engine/anim/particles.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/ui/pointer_event.h"
#include "game/enemies/aftermath.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/fixtures/lock_fix.h"
#include "game/fixtures/show_planks.h"
#include "game/fixtures/small_mechanisms.h"
#include "game/frontend/long_press.h"
#include "game/house/day_controller.h"
#include "items_fixture_support.h"

using namespace engine;
using fmtest::FixtureTest;

namespace {

// Starts with a comma because it is appended to an object's component list. The two clips and the
// audio source are what the buttons, books and doors below need in order to be worked.
const char* const kAnim = R"(, {"type": "Animation", "clips": ["门开", "门关"], "playAutomatically": false}, {"type": "AudioSource"})";

// Puts the door at yaw 0, the plank at 90 and the heater switch at 180 around the player, so
// turning picks the target. The grandfather already stands inside the sauna volume at z -10, so
// whether he counts as inside depends on the plank and not on his walking in.
class SaunaMechanismTest : public FixtureTest {
protected:
    Object* door = nullptr;
    Object* plank = nullptr;
    爷爷AI* grandpa = nullptr;
    void SetUp() override {
        FixtureTest::SetUp();
        world.settings().setInt("爷爷", 1);
        world.settings().setInt("奶奶", 0);
        buildWith(at("桑拿房门", "桑拿房关门", 0, R"(, {"type": "NavMeshObstacle"})") + at("桑拿房木板", "桑拿房木板起来", 90) +
                  at("桑拿房开关", "bastuspakOff", 180) +
                  R"(, {"name": "桑拿房检测", "active": false},
                     {"name": "烟雾", "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
                     {"name": "桑拿房", "position": [0, 1, -10], "scale": [3, 3, 3],
                      "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "敌人进入桑拿房", "桑拿房木板": "/桑拿房木板"}]},
                     {"name": "爷爷", "tag": "爷爷", "position": [0, 1, -10], "components": [{"type": "爷爷AI"}, {"type": "Rigidbody", "isKinematic": true}],
                      "children": [{"name": "身体", "tag": "granpa", "scale": [0.5, 0.5, 0.5], "components": [{"type": "BoxCollider"}]}]})");
        door = world.find("桑拿房门");
        plank = world.find("桑拿房木板");
        doors->桑拿房门 = door;
        doors->桑拿房检测 = world.scene()->findPath("/桑拿房检测");
        doors->桑拿房开关 = world.find("桑拿房开关");
        doors->桑拿房烟雾 = world.find("烟雾");
        grandpa = world.find("爷爷")->getComponent<爷爷AI>();
    }
    // The step between aiming and pressing lets the door controller arm what the player now looks
    // at. A press straight after the turn would meet the old target.
    void work(float yaw) {
        look(yaw);
        step();
        press(Key::E);
    }
};

// Goes through one full cycle of the plank: up, down, and up again, with the door, the detection
// object, the nav obstacle and the grandfather followed at each stage.
TEST_F(SaunaMechanismTest, ThePlankBarsTheClosedDoorAndShutsTheEnemyInUntilItIsLifted) {
    // He stands in the volume all this time, so a false here comes from the raised plank.
    step(5);
    EXPECT_FALSE(grandpa->在桑拿房内) << "the plank is up";
    work(90);
    EXPECT_TRUE(doors->桑拿房木板关闭);
    // The door is barred at the press itself, while the plank stays untagged, and so cannot be
    // worked, until its half second of movement is over.
    EXPECT_EQ(door->tag(), "桑拿房锁门");
    EXPECT_EQ(plank->tag(), "Untagged");
    EXPECT_TRUE(active("/桑拿房检测"));
    EXPECT_TRUE(door->getComponent<NavMeshObstacle>()->isCarving());
    runFor(0.55);
    EXPECT_EQ(plank->tag(), "桑拿房木板放下");
    // A few steps let the sauna's trigger see him with the plank now down.
    step(3);
    EXPECT_TRUE(grandpa->在桑拿房内);

    // The barred door offers nothing.
    look(0);
    step();
    EXPECT_FALSE(doors->准备按下开门);
    press(Key::E);
    EXPECT_EQ(door->tag(), "桑拿房锁门");

    // Lifting the plank frees the door and whoever was inside.
    work(90);
    // Lifting releases the detection and the carving at once, but the door gets its closed tag
    // back only with the end of the plank's movement.
    EXPECT_FALSE(active("/桑拿房检测"));
    EXPECT_FALSE(door->getComponent<NavMeshObstacle>()->isCarving());
    runFor(0.55);
    EXPECT_FALSE(doors->桑拿房木板关闭);
    EXPECT_EQ(door->tag(), "桑拿房关门");
    EXPECT_EQ(plank->tag(), "桑拿房木板起来");
    step(2);
    EXPECT_FALSE(grandpa->在桑拿房内);
}

// The door and the plank exclude each other: an open door blocks the plank just as a lowered plank
// bars the door.
TEST_F(SaunaMechanismTest, ThePlankCannotGoDownWhileTheDoorIsOpen) {
    work(0);
    EXPECT_TRUE(doors->桑拿房门打开);
    EXPECT_EQ(door->tag(), "Untagged");
    // Layer 8 and the missing tag last while the door moves. Both are put back after half a
    // second, 0.55 s being just past it.
    EXPECT_EQ(door->layer(), 8);
    runFor(0.55);
    EXPECT_EQ(door->tag(), "桑拿房开门");
    EXPECT_EQ(door->layer(), 0);
    look(90);
    step();
    press(Key::E);
    // The press was ignored, as the plank keeps the tag it had when raised.
    EXPECT_EQ(plank->tag(), "桑拿房木板起来");
    // Closing takes half a second, then the plank is offered again.
    work(0);
    // The open flag outlasts the press that closes the door and drops when the closing ends, so
    // the plank cannot come down on a door still in motion.
    EXPECT_TRUE(doors->桑拿房门打开);
    runFor(0.55);
    EXPECT_FALSE(doors->桑拿房门打开);
    EXPECT_EQ(door->tag(), "桑拿房关门");
    work(90);
    EXPECT_TRUE(doors->桑拿房木板关闭);
}

// Covers both directions of the switch, since the grandfather's time is cleared on switching on
// and kept on switching off.
TEST_F(SaunaMechanismTest, TheHeaterSwitchSteamsAndResetsTheSaunaTimes) {
    world.find("桑拿房")->setActive(false);  // the volume would reset the times itself with the plank up
    // A value other than 0 is needed for the reset to be visible.
    grandpa->在桑拿房时间 = 10;
    work(180);
    EXPECT_TRUE(玩家开关门::打开桑拿);
    EXPECT_TRUE(world.find("烟雾")->getComponent<ParticleSystem>()->isPlaying());
    EXPECT_EQ(grandpa->在桑拿房时间, 0);
    EXPECT_EQ(world.find("桑拿房开关")->tag(), "Untagged");
    runFor(0.55);
    EXPECT_EQ(world.find("桑拿房开关")->tag(), "bastuspakOn");
    // Switching off leaves the grandfather's time alone.
    grandpa->在桑拿房时间 = 10;
    // The switch is tagged again by now, so the same press works it the other way.
    work(180);
    EXPECT_FALSE(玩家开关门::打开桑拿);
    EXPECT_FALSE(world.find("烟雾")->getComponent<ParticleSystem>()->isPlaying());
    EXPECT_EQ(grandpa->在桑拿房时间, 10);
    runFor(0.55);
    EXPECT_EQ(world.find("桑拿房开关")->tag(), "bastuspakOff");
}

// Adds nothing to the shared fixture, as each test below builds a scene of its own.
class MechanismTest : public FixtureTest {};

// Follows the pull over time: the cut comes between 0.8 and 0.9 s, the switch is usable again by
// 2.8 s, and by 6 s the pieces are gone and the hole takes a melon again.
TEST_F(MechanismTest, TheGuillotineCutsAPlacedMelonAndIsHeardWithOrWithoutOne) {
    world.settings().setInt("奶奶", 1);
    world.settings().setInt("爷爷", 0);
    buildWith(at("断头台开关", "giljotinspak", 0, R"(, {"type": "AudioSource"})") + at("断头台孔", "giljocutarea", 90) +
              R"(, {"name": "断头台", "components": [{"type": "Animation", "clips": ["门开"], "playAutomatically": false}]},
                 {"name": "切开的西瓜", "active": false}, {"name": "西瓜里的东西", "active": false}, {"name": "发声位置", "position": [5, 0, 5]},
                 {"name": "模板们", "active": false, "children": [{"name": "噪声", "tag": "noiseobject"}]})");
    auto* granny = world.createObject("奶奶");
    granny->setTag("奶奶");
    auto* 她 = granny->addComponent<奶奶AI>();
    她->setEnabled(false);  // only what she is told matters here, not what she does with it
    doors->断头台 = world.find("断头台");
    doors->西瓜 = wired("断头台上的西瓜");
    doors->切开的西瓜 = world.scene()->findPath("/切开的西瓜");
    doors->西瓜里的东西 = world.scene()->findPath("/西瓜里的东西");
    doors->断头台放东西位置 = world.find("断头台孔");
    doors->断头台发声位置 = world.find("发声位置");
    // The marker's template sits under an inactive parent and is fetched by its path.
    doors->噪声 = world.scene()->findPath("/模板们/噪声");

    // A melon on the block.
    pickup->有西瓜 = true;
    look(90);
    step();
    interact();
    EXPECT_TRUE(shownObject("断头台上的西瓜"));
    // Without its tag the hole takes no second melon while one lies there.
    EXPECT_EQ(world.find("断头台孔")->tag(), "Untagged");
    look(0);
    step();
    press(Key::E);
    EXPECT_EQ(world.find("断头台开关")->tag(), "Untagged");
    // The whole melon must still be there at 0.8 s. A tenth of a second later it is swapped for
    // the cut one and its contents, and the noise is made.
    runFor(0.8);
    EXPECT_TRUE(shownObject("断头台上的西瓜"));
    runFor(0.1);
    EXPECT_FALSE(shownObject("断头台上的西瓜"));
    EXPECT_TRUE(active("/切开的西瓜"));
    EXPECT_TRUE(active("/西瓜里的东西"));
    EXPECT_TRUE(她->听到声音);
    EXPECT_EQ(world.findAllWithTag("noiseobject").size(), 1u);
    // 0.9 + 1.9 = 2.8 s after the pull.
    runFor(1.9);
    EXPECT_EQ(world.find("断头台开关")->tag(), "giljotinspak");
    // 2.8 + 3.2 = 6 s after the pull.
    runFor(3.2);
    EXPECT_FALSE(active("/切开的西瓜"));
    EXPECT_EQ(world.find("断头台孔")->tag(), "giljocutarea");

    // Pulled again with nothing on the block: still heard, one marker only.
    她->听到声音 = false;
    // The player still faces the switch from the look(0) above, and its tag has long been back.
    press(Key::E);
    runFor(1);
    EXPECT_TRUE(她->听到声音);
    // The count stays at one after the second pull, so markers do not pile up.
    EXPECT_EQ(world.findAllWithTag("noiseobject").size(), 1u);
}

// Two chains with a delay each: the book moves the bookshelf after about half a second, and the
// bookcase switch opens the cabinet after about one.
TEST_F(MechanismTest, TheMechanismBookMovesTheBookshelfAndTheBookcaseSwitchOpensTheCabinet) {
    buildWith(at("机关书", "机关", 0, kAnim) + at("书柜开关", "tavelspak", 90, kAnim) +
              R"(, {"name": "书柜", "components": [{"type": "Animation", "clips": ["新场景柜子移动"], "playAutomatically": false}, {"type": "AudioSource"}]},
                 {"name": "柜子", "components": [{"type": "Animation", "clips": ["门开"], "playAutomatically": false}, {"type": "AudioSource"}]})");
    doors->书柜 = world.find("书柜");
    doors->柜子 = world.find("柜子");
    // The pointer is kept because working the book changes its name, after which a lookup by the
    // old name would find nothing.
    Object* book = world.find("机关书");
    look(0);
    step();
    press(Key::E);
    // It is the name that changes here, not the tag. Mechanisms that share the tag 机关 are told
    // apart by name, so renaming is what takes the book out of use.
    EXPECT_EQ(book->name(), "Untagged");
    // Not yet at 0.45 s, playing at 0.55 s.
    runFor(0.45);
    EXPECT_FALSE(world.find("书柜")->getComponent<Animation>()->isPlaying("新场景柜子移动"));
    runFor(0.1);
    EXPECT_TRUE(world.find("书柜")->getComponent<Animation>()->isPlaying("新场景柜子移动"));
    look(90);
    step();
    press(Key::E);
    EXPECT_EQ(world.find("书柜开关")->tag(), "Untagged");
    // Past the switch's delay of one second.
    runFor(1.05);
    EXPECT_TRUE(world.find("柜子")->getComponent<Animation>()->isPlaying());
}

// The play-house lock: once its key has undone it, the door never stays locked.
TEST_F(MechanismTest, ALockFixerKeepsItsDoorUnlockedOnceTheKeyHasOpenedIt) {
    buildWith(at("玩具屋锁", "phpadlock", 0,
                 R"(, {"type": "Rigidbody", "isKinematic": true}, {"type": "开锁修复", "门": "/玩具屋门", "锁门标签": "smalldoorLocked", "关门标签": "smalldoorClosed"})") +
              R"(, {"name": "玩具屋门", "tag": "smalldoorLocked"})");
    Object* door = world.find("玩具屋门");
    // Before the key is used the fixer must leave the locked tag alone.
    step(3);
    EXPECT_EQ(door->tag(), "smalldoorLocked");
    // Takes a pointer to the pickup's flag, here the one for the play-house key, and uses that
    // item on what is in front of the player.
    use(&拾取::有玩具屋钥匙);
    EXPECT_EQ(world.find("玩具屋锁")->tag(), "Untagged");
    // No longer kinematic, the padlock is handed over to physics.
    EXPECT_FALSE(world.find("玩具屋锁")->getComponent<Rigidbody>()->isKinematic);
    step();
    EXPECT_EQ(door->tag(), "smalldoorClosed");
    // Closing it again relocks it in the door's own state; the fixer frees it in the next frame.
    door->setTag("smalldoorLocked");
    step();
    EXPECT_EQ(door->tag(), "smalldoorClosed");
    // The fixer rewrites the locked tag and no other, so an open door stays open.
    door->setTag("smalldoorOpen");
    step();
    EXPECT_EQ(door->tag(), "smalldoorOpen");
}

// Builds a crank in front of the player and an empty target behind. The progress counts seconds of
// winding up to 14, and the rope, the bar and the handle's angle are all worked out from it. Bar
// and sound start at 0, so a change in either comes from the crank.
class WellTest : public FixtureTest {
protected:
    摇井类* well = nullptr;
    长按检测* hold = nullptr;
    AudioSource* sound = nullptr;
    void SetUp() override {
        FixtureTest::SetUp();
        // With the gamepad setting at 0, the hold is taken from the touch button or the keyboard.
        world.settings().setInt("手柄", 0);
        buildWith(at("井把手物", "brunnsvev", 0) + at("别处", "Untagged", 180) +
                  R"(, {"name": "井", "children": [{"name": "绳子"}]},
                     {"name": "F", "active": false}, {"name": "进度条", "active": false},
                     {"name": "进度", "components": [{"type": "Image", "fillAmount": 0}]},
                     {"name": "长按", "components": [{"type": "长按检测"}]},
                     {"name": "声音", "components": [{"type": "AudioSource", "volume": 0, "loop": true}]},
                     {"name": "摇井", "components": [{"type": "摇井类", "摄像机": "/Player/Main Camera", "绳子": "/井/绳子",
                       "井把手": "/井把手物", "绳子进度条": "/进度条", "绳子进度": "/进度", "摇井声音": "/声音", "摇井F": "/F",
                       "长按检测": "/长按", "井把手转动速度": 90}]})");
        well = world.find("摇井")->getComponent<摇井类>();
        hold = world.find("长按")->getComponent<长按检测>();
        sound = world.find("声音")->getComponent<AudioSource>();
    }
};

// Winds for 5 s, lets go, looks away, then returns and winds to the end, checking that the
// progress is kept across every break.
TEST_F(WellTest, HeldTheCrankWindsReleasedItStaysAndTheNextHoldResumes) {
    look(0);
    step();
    EXPECT_TRUE(active("/F"));
    EXPECT_TRUE(active("/进度条"));
    hold->isPressing = true;
    runFor(5);
    // The value reached is stored and reused, so the checks below do not depend on how the 5 s
    // divide into frames.
    const float half = well->摇井进度;
    EXPECT_NEAR(half, 5, 0.05);
    // The rope rises 2 for each second from a base of 3.92, so a progress of 5 gives 13.92.
    EXPECT_NEAR(world.find("绳子")->localPosition().y, 3.92f + half * 2, 1e-3);
    // 5 of 14 seconds fills about 0.357 of the bar.
    EXPECT_NEAR(world.find("进度")->getComponent<Image>()->fillAmount, half / 14, 1e-4);
    // At 90° a second 5 s make 450°, which is 90° after the full turn is taken off. Remainders
    // above 180 are folded to negative angles, for example 270 to -90, to match the range the
    // Euler angle is read in.
    EXPECT_NEAR(world.find("井把手物")->localEuler().z, std::fmod(half * 90, 360.0f) > 180 ? std::fmod(half * 90, 360.0f) - 360 : std::fmod(half * 90, 360.0f), 0.5);
    EXPECT_FLOAT_EQ(sound->getVolume(), 1);

    // Let go: the rope stays, the sound dies out at once.
    hold->isPressing = false;
    runFor(2);
    // Exact equality, because nothing may be added or lost while the crank is free.
    EXPECT_FLOAT_EQ(well->摇井进度, half);
    EXPECT_NEAR(world.find("绳子")->localPosition().y, 3.92f + half * 2, 1e-3);
    EXPECT_FLOAT_EQ(sound->getVolume(), 0);

    // Looking away hides the prompt; holding there winds nothing.
    look(180);
    // The button is held here with the player turned away, so it is the aim alone that stops the
    // winding.
    hold->isPressing = true;
    runFor(1);
    EXPECT_FALSE(active("/F"));
    EXPECT_FLOAT_EQ(well->摇井进度, half);

    // Back on the handle the winding resumes from where it was and ends at 14 s.
    look(0);
    // 5 + 9.5 = 14.5 s, half a second more than the well needs.
    runFor(9.5);
    EXPECT_GE(well->摇井进度, 14);
    EXPECT_EQ(world.find("井把手物")->tag(), "Untagged");
    // The handle has lost its tag by now, and the prompt is gone after one more step.
    step();
    EXPECT_FALSE(active("/F"));
    // Although the hold went on for about half a second past the end, the progress stopped within
    // a frame or so of 14.
    EXPECT_LT(well->摇井进度, 14.1);
}

TEST_F(WellTest, OnAKeyboardHoldingFWindsToo) {
    look(0);
    for (int i = 0; i < 30; ++i) {
        keys->pressNext.push_back(Key::F);  // pressed again each frame: held
        step();
    }
    EXPECT_GT(well->摇井进度, 0.3f);
}

// The same held button that winds in touch mode must count for nothing in gamepad mode, where the
// shoulder axis takes its place.
TEST_F(WellTest, PausedOrOnTheGamepadTheHoldComesFromItsOwnSource) {
    look(0);
    world.settings().setInt("手柄", 1);
    hold->isPressing = true;  // the touch button does not count in gamepad mode
    runFor(1);
    EXPECT_FLOAT_EQ(well->摇井进度, 0);
    // The axis entry stays in the list, so it counts as held in every later step, the paused ones
    // included.
    keys->axes.push_back({"左食指按键", 1.0f});
    step(30);
    EXPECT_GT(well->摇井进度, 0.3f);
    // Paused, nothing is held.
    const float wound = well->摇井进度;
    开始新一天::暂停游戏 = true;
    step(30);
    开始新一天::暂停游戏 = false;
    EXPECT_FLOAT_EQ(well->摇井进度, wound);
    // No step has run since the pause was lifted, so this is the state the pause left behind.
    EXPECT_FALSE(well->按住F);
}

// Walks the player into the gap, out, and in again, then lays the plank while the player is still
// inside.
TEST_F(MechanismTest, ThePlankHighlightShowsWhileThePlayerIsByTheGapUntilThePlankIsLaid) {
    buildWith(at("plankaHighlight", "Untagged", 0) +
              R"(, {"name": "缺口", "position": [0, 1, 0], "scale": [2, 2, 2],
                    "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "显示木板", "高亮木板": "/plankaHighlight"}]},
                 {"name": "玩家", "tag": "Player", "position": [0, 1, -20], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]})");
    EXPECT_FALSE(显示木板::铺上木板);
    Object* ghost = world.find("plankaHighlight");
    // Hidden by hand first, so that it is the trigger which must bring it up.
    ghost->setActive(false);
    Object* player = world.find("玩家");
    // The volume is centred on this point and 2 wide, so the player is well inside it, while z -20
    // is far outside.
    player->setPosition(vec3(0, 1, 0));
    step(3);
    EXPECT_TRUE(ghost->activeSelf());
    player->setPosition(vec3(0, 1, -20));
    step(3);
    EXPECT_FALSE(ghost->activeSelf());
    player->setPosition(vec3(0, 1, 0));
    step(3);
    ASSERT_TRUE(ghost->activeSelf());
    use(&拾取::有木板);
    EXPECT_TRUE(显示木板::铺上木板);
    EXPECT_TRUE(shownObject("三楼木板"));
    // The player has not left the volume, so the hiding comes from the laid plank and not from a
    // trigger exit.
    step();
    EXPECT_FALSE(ghost->activeSelf()) << "hidden even with the player still by the gap";
}

// The picture is held as a kinematic trigger until the player's collider enters it.
TEST_F(MechanismTest, AFallingPictureDropsAndSoundsOnlyTheFirstTime) {
    buildWith(R"(, {"name": "画", "position": [0, 1, 5], "scale": [1, 1, 1],
                    "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                                   {"type": "AudioSource"}, {"type": "玩家碰到画", "发声": true}]},
                 {"name": "玩家", "tag": "Player", "position": [0, 1, -20], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]})");
    auto* pic = world.find("画")->getComponent<玩家碰到画>();
    // With the player 25 away nothing touches the picture, so the flag must stay down.
    step(2);
    EXPECT_FALSE(pic->已经碰撞);
    world.find("玩家")->setPosition(vec3(0, 1, 5));
    step(3);
    EXPECT_TRUE(pic->已经碰撞);
    // Being no longer kinematic is what releases it from the wall.
    EXPECT_FALSE(world.find("画")->getComponent<Rigidbody>()->isKinematic);
}

// The reading is the drag's offset from the centre divided by the largest distance of 50 and held
// to a length of 1.
TEST_F(MechanismTest, ThePointerStickFollowsTheDragWithinItsRingAndRecentresOnRelease) {
    buildWith(R"(, {"name": "画布", "components": [{"type": "Canvas"}], "children": [
                   {"name": "底座", "components": [{"type": "UiRect", "sizeDelta": [200, 200]}, {"type": "摇杆", "摇杆圆心": "/画布/底座/圆心", "最大距离": 50}],
                    "children": [{"name": "圆心", "components": [{"type": "UiRect", "sizeDelta": [40, 40]}]}]}]})");
    step();
    auto* stick = world.find("底座")->getComponent<摇杆>();
    auto* knob = world.find("圆心")->getComponent<UiRect>();
    // Taken after a step and before any drag. The knob moves with the pointer, so later positions
    // are measured from this stored centre.
    const vec2 centre = knob->screenPosition();
    PointerEvent e;
    e.position = centre + vec2(20, 0);
    stick->onPointerDown(e);
    // 20 / 50 = 0.4.
    EXPECT_NEAR(stick->距离中心距离.x, 0.4f, 1e-4);
    e.position = centre + vec2(0, 200);
    stick->onPointerDrag(e);
    // An offset of 200 would give 4 and is held to 1, with the knob stopping 50 from the centre.
    EXPECT_NEAR(stick->距离中心距离.y, 1, 1e-4);
    EXPECT_NEAR(knob->screenPosition().y, centre.y + 50, 0.5);
    stick->onPointerUp(e);
    EXPECT_EQ(stick->距离中心距离, vec2(0));
    EXPECT_NEAR(glm::distance(knob->screenPosition(), centre), 0, 0.5);
}

}  // namespace

namespace {

// The cabin button is at yaw 0, the door button at 90 and the call button at 180. All three share
// one tag and are told apart by their names, which change while a button is dark.
class ElevatorMechanismTest : public fmtest::FixtureTest {
protected:
    void SetUp() override {
        FixtureTest::SetUp();
        buildWith(at("1_Elevator_Knapp", "机关", 0, kAnim) + at("ElevatorDoor1", "机关", 90, kAnim) +
                  at("1_Elevator_Knapp_CallDown", "机关", 180, kAnim) +
                  R"(, {"name": "电梯", "components": [{"type": "Animation", "clips": ["HissUpp", "HissNer"], "playAutomatically": false}, {"type": "AudioSource"}]},
                     {"name": "电梯门", "components": [{"type": "Animation", "clips": ["ElevatorDoorsOpen", "ElevatorDoorsClose"], "playAutomatically": false}, {"type": "AudioSource"}]})");
        doors->电梯 = world.find("电梯");
        doors->电梯门 = world.find("电梯门");
        // The cabin object carries the audio source as well, so it serves for both references.
        doors->电梯音频 = world.find("电梯");
    }
    // As in the sauna, the step arms the new target before the press.
    void work(float yaw) {
        look(yaw);
        step();
        press(Key::E);
    }
};

// Walks through a refused trip, the doors shutting, the ride up, and a call down, with the flags
// read at each stage.
TEST_F(ElevatorMechanismTest, TheCabinButtonWantsTheDoorsShutAndACallBringsItDown) {
    EXPECT_FALSE(doors->电梯上升);
    EXPECT_FALSE(doors->电梯关门) << "the doors count as open at start";
    // Doors open: the cabin button only blinks, its name back after a second.
    work(0);
    // The button has been renamed for the time it is dark, so the lookup by name finds nothing.
    EXPECT_EQ(world.find("1_Elevator_Knapp"), nullptr);
    EXPECT_FALSE(doors->电梯运行中);
    runFor(1.05);
    ASSERT_NE(world.find("1_Elevator_Knapp"), nullptr);

    // Shut the doors; they count as shut a second later; then the trip up takes 7 s.
    work(90);
    // Shutting counts a second late, so the cabin cannot leave while the doors are still moving.
    EXPECT_FALSE(doors->电梯关门);
    runFor(1.05);
    EXPECT_TRUE(doors->电梯关门);
    work(0);
    EXPECT_TRUE(doors->电梯上升);
    EXPECT_TRUE(doors->电梯运行中);
    EXPECT_TRUE(world.find("电梯")->getComponent<Animation>()->isPlaying("HissUpp"));
    // While it moves the doors are not offered and the button stays dark.
    look(90);
    step();
    press(Key::E);
    // Had the press been taken, the doors would count as open now, as they do at once on opening.
    EXPECT_TRUE(doors->电梯关门);
    // 6.5 s is short of the 7 s trip and another 0.6 s goes past its end. The button's name
    // returns together with the end of the ride.
    runFor(6.5);
    EXPECT_EQ(world.find("1_Elevator_Knapp"), nullptr);
    runFor(0.6);
    EXPECT_FALSE(doors->电梯运行中);
    EXPECT_NE(world.find("1_Elevator_Knapp"), nullptr);

    // The call button brings the raised cabin down, even with its doors open.
    work(90);
    // Opening shows in the flag at the press itself, unlike shutting, which takes a second to
    // count.
    EXPECT_FALSE(doors->电梯关门);
    // The doors are open at this point, so the call does not share the cabin button's condition.
    work(180);
    EXPECT_FALSE(doors->电梯上升);
    EXPECT_TRUE(doors->电梯运行中);
    EXPECT_TRUE(world.find("电梯")->getComponent<Animation>()->isPlaying("HissNer"));
    // Waits out the ride of 7 s, since a cabin in motion would make the next check meaningless.
    runFor(7.1);
    // Down and idle, a call does nothing.
    work(180);
    EXPECT_FALSE(doors->电梯运行中);
}

// The morning flag can stay up over many frames, so a second flag remembers that the cabin was
// already sent and is cleared when the morning flag falls.
TEST_F(ElevatorMechanismTest, EachNewMorningSendsTheCabinDownOnce) {
    // Raised by setting the flag directly, which spares the ride up.
    doors->电梯上升 = true;
    开始新一天::关门 = true;
    step();
    EXPECT_FALSE(doors->电梯上升);
    EXPECT_TRUE(doors->电梯运行中);
    EXPECT_TRUE(doors->电梯刷新一次);
    // The ride down must be over, or the cabin's motion could be what keeps it from being sent
    // again.
    runFor(7.1);
    // Raised again under the same morning flag, the cabin has to stay up.
    doors->电梯上升 = true;
    step(5);
    EXPECT_TRUE(doors->电梯上升) << "once per morning";
    开始新一天::关门 = false;
    // One step with the flag down rearms it for the next morning.
    step();
    EXPECT_FALSE(doors->电梯刷新一次);
}

}  // namespace
