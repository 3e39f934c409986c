// The grandfather and the weapons in the real house, with scripted input and a seed: the
// grandfather with his shotgun spots the player in the upper corridor, speaks, aims and shoots him;
// the player walks the house for the shotgun's three parts, assembles it at the gun panel, loads it
// from a box of shells and knocks the grandmother out; shot, she is gone for the minute of "难度" 2
// and leaves a corpse that vanishes 3 s before she returns; a crossbow bolt knocks a plate off the
// kitchen wall and is used again; the remote opens the basement's closet door.
// With FM_SCREENS=<dir> the runs also draw the pictures of docs/screens (grandfather aiming, the
// player holding each weapon).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/anim/animation.h"
#include "engine/app/app.h"
#include "engine/audio/audio.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/nav/navigation.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "game/combat/crossbow.h"
#include "game/combat/hand_tools.h"
#include "game/combat/shotgun.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/items/pickup.h"
#include "game/player/hiding.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"
#include "game/player/zone_check.h"
#include "support/house_support.h"
#include "support/run_until.h"
#include "support/nav_walker.h"

using namespace engine;
using fmtest::plan;
using fmtest::standing;

namespace {

const char* screensDir() { return std::getenv("FM_SCREENS"); }

class WeaponsHouseTest : public ::testing::Test {
protected:
    World world;
    fmtest::HouseDriver* drive = nullptr;
    Object* camera = nullptr;
    Object* player = nullptr;
    拾取* pickup = nullptr;
    const double dt = 1.0 / 60.0;

    void open(int grandmother, int grandfather, int difficulty, bool pictures = false) {
        ASSERT_TRUE(fmtest::houseIncludes({"scenes/house/grandpa.json", "scenes/house/weapons.json", "scenes/house/grandma.json"}));
        玩家死亡::玩家死亡判断 = false;
        world.settings().setInt("奶奶", grandmother);
        world.settings().setInt("爷爷", grandfather);
        world.settings().setInt("难度", difficulty);
        world.settings().setInt("语言", 0);
        world.random().reseed(11);
        auto d = std::make_unique<fmtest::HouseDriver>();
        drive = d.get();
        world.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
        AppOptions o;
        o.headless = true;
        if (pictures) o.screenshot = "wanted";  // an off-screen renderer to take pictures with
        installSubsystems(world, o);
        auto* in = world.subsystem<Input>();
        if (!in) in = static_cast<Input*>(world.addSubsystem(std::make_unique<Input>()));
        in->attach(&world);
        in->addSource(std::move(d));
        world.loadSceneNow("Scene");
        // The morning: wait until the player stands in the house and the hunters are awake.
        for (int i = 0; i < 60 * 20 && !world.find("Player"); ++i) step();
        player = world.find("Player");
        ASSERT_NE(player, nullptr);
        camera = world.find("Main Camera");
        pickup = world.find("玩家交互")->getComponent<拾取>();
        step(30);
    }
    void TearDown() override {
        玩家死亡::玩家死亡判断 = false;
        躲藏模块::躲藏 = false;
        位置判断::在地下室 = 位置判断::在三楼 = 位置判断::在二楼 = 位置判断::在1楼 = 位置判断::在隐藏房间 = false;
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.runFrame(dt);
    }
    bool runUntil(const std::function<bool()>& done, double seconds) { return fmtest::runUntil(world, dt, done, seconds); }
    void aimAt(vec3 target) {
        for (int i = 0; i < 240 && !fmtest::aimAt(*drive, *camera, target, 1); ++i) step();
        drive->mouse = vec2(0);
        step();
    }
    void place(Object* who, vec3 at, float yaw) {
        who->setPosition(at);
        who->setRotation(glm::angleAxis(glm::radians(yaw), vec3(0, 1, 0)));
    }
    void padFire() {
        auto* in = world.subsystem<Input>();
        in->setDeviceAxis("右食指按键", 1);
        step(3);
        in->setDeviceAxis("右食指按键", 0);
        step();
    }
    void picture(const char* name) {
        const char* dir = screensDir();
        if (!dir) return;
        std::string err;
        auto* r = world.subsystem<Renderer>();
        ASSERT_NE(r, nullptr);
        step();  // a frame drawn with what the test just set up
        EXPECT_TRUE(r->writeScreenshot(std::string(dir) + "/" + name, err)) << err;
    }
};

TEST_F(WeaponsHouseTest, TheGrandfatherSpotsThePlayerSpeaksAimsAndShootsHim) {
    open(0, 2, 4);
    Object* grandpa = world.findWithTag("爷爷");
    auto* ai = grandpa->getComponent<爷爷AI>();
    ASSERT_TRUE(runUntil([&] { return ai->enabled(); }, 20)) << "he wakes with the morning";
    EXPECT_TRUE(ai->有猎枪);
    // The hall: the player at its south end by the front door, he comes from the north.
    place(player, standing(10, 0, 1.2), 0);
    place(grandpa, plan(10, 0, 7.2), 180);
    step();
    aimAt(grandpa->position() + vec3(0, 2.4f, 0));
    auto* voice = grandpa->getComponent<AudioSource>();
    ASSERT_TRUE(runUntil([&] { return ai->追击玩家; }, 3)) << "he sees the player down the corridor";
    EXPECT_TRUE(ai->爷爷看见玩家说话);
    EXPECT_TRUE(voice->isPlaying()) << "his spotting line";
    ASSERT_TRUE(runUntil([&] { return ai->正在开枪; }, 5)) << "after 2 s of aim he fires";
    bool aimed = false;
    ASSERT_TRUE(runUntil([&] {
        auto* waist = world.find("腰")->getComponent<LookAtConstraint>();
        aimed |= waist->constraintActive;
        return 玩家死亡::玩家死亡判断;
    }, 4)) << "the pellet reaches the player";
    EXPECT_TRUE(aimed) << "he aimed with his waist and shoulders";
    EXPECT_FALSE(ai->打玩家) << "shot, not caught by hand";
    step(10);
    EXPECT_FALSE(player->activeSelf()) << "the death leaves a corpse";
}

TEST_F(WeaponsHouseTest, AShotgunLoadedAndFiredKnocksTheGrandmotherOutForAMinute) {
    open(1, 0, 2);
    Object* granny = world.findWithTag("奶奶");
    auto* ai = granny->getComponent<奶奶AI>();
    ASSERT_TRUE(runUntil([&] { return ai->enabled(); }, 20));
    auto* gun = world.find("武器控制")->getComponent<玩家开枪>();
    // A shotgun lying in the study: the player takes it and loads a shell from the desk.
    place(player, standing(14, 0, 3.5), 90);
    step(2);
    Object* shotgun = world.instantiate(*world.scene()->findPath("武器模板/丢弃猎枪"), plan(15.4, 0.05, 3.5));
    shotgun->setActive(true);
    step(30);
    aimAt(shotgun->position());
    Ref<Object> lying(shotgun);
    drive->taps.push_back(Key::E);
    step(2);
    EXPECT_FALSE(lying) << "the gun left the floor";
    ASSERT_TRUE(pickup->有猎枪) << "picked up with E";
    Object* shell = world.scene()->findPath("物品/子弹2");
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(gun->装填(shell, {}, {}), 玩家开枪::装填结果::装上);
    EXPECT_TRUE(gun->有子弹);
    // Down the hall from the front door: she stands at the foot of the stairs.
    place(player, standing(10, 0, 1.0), 0);
    place(granny, plan(10, 0, 6.0), 180);
    ai->setEnabled(false);
    step(2);
    aimAt(granny->position() + vec3(0, 1.6f, 0));
    padFire();
    EXPECT_TRUE(world.find("CameraShakeAnim")->getComponent<Animation>()->isPlaying("shootGun")) << "the head's recoil";
    step();
    ai->setEnabled(true);
    step(2);
    ASSERT_TRUE(ai->死亡) << "the shot knocks her out";
    EXPECT_FALSE(gun->有子弹);
    EXPECT_EQ(world.find("奶奶消失字幕")->getComponent<Text>()->text, "Mauldra is gone for about 1min");
    Ref<Object> corpse = ai->自己的尸体;
    ASSERT_TRUE(corpse);
    const double shot = world.time().time();
    auto* vanish = corpse->findDescendant("身体")->getComponent<Animation>();
    runUntil([&] { return vanish->isPlaying(); }, 58);
    EXPECT_NEAR(world.time().time() - shot, 57, 0.2) << "the corpse vanishes 3 s before she returns";
    EXPECT_TRUE(ai->死亡);
    ASSERT_TRUE(runUntil([&] { return !ai->死亡; }, 3.5));
    EXPECT_NEAR(world.time().time() - shot, 60, 0.2) << "back after a minute";
    step();
    EXPECT_FALSE(corpse);
    EXPECT_GT(granny->position().y, -30.0f) << "back in the house, not at her waiting place";
}

TEST_F(WeaponsHouseTest, ABoltKnocksAPaintingOffTheKitchenWallAndIsUsedAgain) {
    open(0, 0, 3);
    EXPECT_EQ(world.findWithTag("爷爷"), nullptr) << "with \"爷爷\" 0 he is not in the house";
    // The crossbow from the weapon cabinet (opening it is the items' business), laid in the study.
    Object* bow = world.scene()->findPath("物品/武器弩");
    ASSERT_NE(bow, nullptr);
    bow->setActive(true);
    bow->setPosition(plan(15, 0.1, 1.4));
    place(player, standing(14.2, 0, 2.2), 90);
    step(30);
    aimAt(bow->position());
    drive->taps.push_back(Key::E);
    step(2);
    ASSERT_TRUE(pickup->有弩);
    auto* crossbow = world.find("武器控制")->getComponent<弩射击>();
    EXPECT_EQ(crossbow->装填(world.scene()->findPath("物品/弩针")), 弩射击::装填结果::装上);
    step(2);
    // In the kitchen, before the painting on its south wall.
    place(player, standing(2.2, 0, 3.0), 180);
    step(5);
    Object* plate = world.find("TavlaKitchen");
    auto* body = plate->getComponent<Rigidbody>();
    ASSERT_TRUE(body->isKinematic);
    const float hung = plate->position().y;
    aimAt(plate->position());
    padFire();
    ASSERT_TRUE(runUntil([&] { return !body->isKinematic; }, 2)) << "the bolt knocks the painting down";
    EXPECT_FALSE(pickup->有弩针);
    step(120);
    EXPECT_LT(plate->position().y, hung - 0.5f) << "it fell off the wall";
    Object* bolt = nullptr;
    for (Object* o : world.findAllWithTag("arrow"))
        if (o->name().find("射出去的针") == 0) bolt = o;
    ASSERT_NE(bolt, nullptr);
    EXPECT_LT(glm::distance(bolt->position(), player->position()), plan(4.0f)) << "the bolt lies in the kitchen";
    EXPECT_EQ(crossbow->装填(bolt), 弩射击::装填结果::装上) << "and goes into the crossbow again";
    EXPECT_TRUE(pickup->有弩针);
}

TEST_F(WeaponsHouseTest, TheRemoteOpensTheBasementClosetDoorOnceFromNearby) {
    open(0, 0, 3);
    Object* remote = world.scene()->findPath("物品/遥控器");
    ASSERT_NE(remote, nullptr);
    place(player, standing(11.5, 0, 3.4), 180);
    step(30);
    aimAt(remote->position());
    drive->taps.push_back(Key::E);
    step(2);
    ASSERT_TRUE(pickup->有遥控器);
    auto* control = world.scene()->findPath("手上的物品/手上的遥控器")->getComponent<使用遥控器>();
    // Too far: only the click.
    control->手机版适配();
    step();
    EXPECT_FALSE(control->开锁完成);
    // In the basement, a few steps from the closet door's lock.
    place(player, standing(17.3, -3.2, 12.0), 0);
    step(3);
    Object* lamp = world.scene()->findPath("地下室/地下室机关/遥控门锁/绿灯");
    ASSERT_NE(lamp, nullptr);
    EXPECT_FALSE(lamp->activeSelf());
    control->手机版适配();
    step();
    EXPECT_TRUE(control->开锁完成);
    EXPECT_TRUE(lamp->activeSelf()) << "the green lamp";
    EXPECT_TRUE(world.scene()->findPath("地下室/地下室机关/遥控门锁/开锁声")->getComponent<AudioSource>()->isPlaying()) << "its click";
    EXPECT_EQ(world.scene()->findPath("地下室/地下室机关/遥控门座/木门")->tag(), "smalldoorClosed") << "an ordinary closed door now";
}

// The ghost girl's summoning copies the ghost template: it walks at 2, and the broom in the
// player's hand dispels it in smoke and charges the broom by 15.
TEST_F(WeaponsHouseTest, TheGhostGrandfatherTemplateHuntsAndTheHeldBroomDispelsIt) {
    open(0, 1, 3);
    Object* tmpl = world.scene()->findPath("爷爷模板/幽魂爷爷");
    ASSERT_NE(tmpl, nullptr);
    Object* ghost = world.instantiate(*tmpl, plan(10, 0, 5), glm::angleAxis(0.0f, vec3(0, 1, 0)));
    ghost->setActive(true);
    auto* ai = ghost->getComponent<爷爷AI>();
    ASSERT_TRUE(ai && ai->幽魂);
    ai->复活();
    ghost->setPosition(plan(10, 0, 5));
    ai->setEnabled(true);
    step(30);
    EXPECT_FLOAT_EQ(ai->追击速度, 2);
    EXPECT_GT(ai->幽魂存在时间, 0.4f);
    Ref<Object> alive(ghost);
    Object* broom = world.scene()->findPath("手上的物品/手上的扫帚");
    ASSERT_NE(broom, nullptr);
    broom->setActive(true);
    auto* charge = broom->getComponent<使用扫帚>();
    const float before = charge->扫帚蓄力条;
    pickup->有扫帚 = true;
    step(3);
    EXPECT_FALSE(alive) << "dispelled";
    EXPECT_NEAR(charge->扫帚蓄力条 - before, 15, 0.2);
    EXPECT_NE(world.findWithTag("爷爷"), nullptr) << "the real grandfather stays";
}

// From the wake-up the player fetches each part of the shotgun from where it lies, carries it to
// the gun panel in the basement and puts it on with E; the assembled gun is taken off the panel,
// Walks the player (with what is in hand) over the navigation mesh to within reach of a thing.
bool walkUpTo(fmtest::NavWalker& w, Object* o) {
    return o && w.goNear(fmtest::NavWalker::aimPoint(*o), 2.0f) && (w.runFor(0.3), true);
}

// loaded from the box of shells nearby and fired at the grandmother.
TEST(WeaponsHouseWalk, TheShotgunAssembledFromItsPartsAtTheGunPanelIsLoadedAndKnocksHerOut) {
    fmtest::NavWalker w;
    玩家死亡::玩家死亡判断 = false;
    w.world.settings().setInt("奶奶", 1);
    w.world.settings().setInt("爷爷", 0);
    w.world.settings().setInt("难度", 2);
    w.world.settings().setInt("语言", 0);
    w.world.random().reseed(11);
    ASSERT_TRUE(w.wake()) << w.lastFailure;
    Object* granny = w.world.findWithTag("奶奶");
    ASSERT_NE(granny, nullptr);
    auto* ai = granny->getComponent<奶奶AI>();
    for (int i = 0; i < 60 * 20 && !ai->enabled(); ++i) w.step();
    ASSERT_TRUE(ai->enabled()) << "she wakes with the morning";
    // She waits out of the house while the player gathers the parts.
    ai->setEnabled(false);
    auto* agent = granny->getComponent<NavMeshAgent>();
    agent->setEnabled(false);
    granny->setPosition(vec3(-72, -51, -72));

    for (auto [part, has] : {std::pair{"扳机", &拾取::有扳机}, std::pair{"枪托", &拾取::有枪托}, std::pair{"枪管", &拾取::有枪管}}) {
        SCOPED_TRACE(part);
        Object* lying = w.world.find(part);
        ASSERT_TRUE(walkUpTo(w, lying)) << "where the part lies";
        ASSERT_TRUE(w.pickUp(part, has)) << w.lastFailure;
        EXPECT_TRUE(w.world.scene()->findPath(std::string("手上的物品/手上的") + part)->activeSelf()) << "in hand";
        Object* panel = w.world.find("拼抢面板");
        ASSERT_TRUE(walkUpTo(w, panel)) << "to the gun panel";
        ASSERT_TRUE(w.use(panel)) << w.lastFailure;
        w.runFor(0.3);
        EXPECT_FALSE(w.pickup->*has) << "put on the panel; the ray meets " << w.underCrosshair() << ", the message line reads \""
                                      << w.message() << "\"";
    }
    EXPECT_NE(w.world.find("拼抢面板完成"), nullptr) << "the panel is done";
    Object* gun = w.world.findWithTag("shotgun");
    ASSERT_NE(gun, nullptr) << "the assembled gun shows on the panel";
    ASSERT_TRUE(w.use(gun)) << w.lastFailure;
    ASSERT_TRUE(w.pickup->有猎枪) << "taken off the panel; the ray meets " << w.underCrosshair();
    auto* shotgun = w.world.find("武器控制")->getComponent<玩家开枪>();
    EXPECT_FALSE(shotgun->有子弹);
    // The nearest box of shells, with the gun in hand.
    Object* box = nullptr;
    for (Object* o : w.world.findAllWithTag("ammo"))
        if (!box || glm::distance(o->position(), w.player->position()) < glm::distance(box->position(), w.player->position())) box = o;
    ASSERT_NE(box, nullptr);
    Ref<Object> shells(box);
    ASSERT_TRUE(w.use(box)) << w.lastFailure;
    w.runFor(0.2);
    EXPECT_TRUE(shotgun->有子弹) << "loaded; the ray meets " << w.underCrosshair();
    EXPECT_FALSE(shells) << "the box is used up";

    // She comes round the corner ahead; the player fires.
    const vec3 ahead = w.player->position() + glm::normalize(vec3(w.camera->forward().x, 0, w.camera->forward().z)) * 4.0f;
    vec3 onMesh;
    ASSERT_TRUE(w.world.subsystem<Navigation>()->samplePosition(ahead, 2.0f, onMesh));
    granny->setPosition(onMesh);
    agent->setEnabled(true);
    w.step();
    ASSERT_TRUE(w.look(granny->position() + vec3(0, 1.6f, 0))) << w.lastFailure;
    auto* in = w.world.subsystem<Input>();
    in->setDeviceAxis("右食指按键", 1);
    for (int i = 0; i < 3; ++i) w.step();
    in->setDeviceAxis("右食指按键", 0);
    w.step();
    EXPECT_FALSE(shotgun->有子弹) << "fired";
    ai->setEnabled(true);
    for (int i = 0; i < 3; ++i) w.step();
    EXPECT_TRUE(ai->死亡) << "the shot knocks her out";
    EXPECT_EQ(w.world.find("奶奶消失字幕")->getComponent<Text>()->text, "Mauldra is gone for about 1min");
    玩家死亡::玩家死亡判断 = false;
    位置判断::在地下室 = 位置判断::在三楼 = 位置判断::在二楼 = 位置判断::在1楼 = 位置判断::在隐藏房间 = false;
}

// The crossbow lies only in the weapon cabinet of the third floor: the player brings the cabinet's
// key from the basement, opens it with E and takes the crossbow out.
TEST(WeaponsHouseWalk, TheCrossbowIsTakenFromTheWeaponCabinetOpenedWithItsKey) {
    fmtest::NavWalker w;
    w.world.settings().setInt("奶奶", 0);
    w.world.settings().setInt("爷爷", 0);
    w.world.random().reseed(11);
    ASSERT_TRUE(w.wake()) << w.lastFailure;
    Object* bow = w.world.scene()->findPath("物品/武器弩");
    ASSERT_NE(bow, nullptr);
    EXPECT_FALSE(bow->activeSelf()) << "hidden until the cabinet opens";
    ASSERT_TRUE(walkUpTo(w, w.world.find("武器库钥匙")));
    ASSERT_TRUE(w.pickUp("武器库钥匙", &拾取::有武器库钥匙)) << w.lastFailure;
    Object* door = w.world.findWithTag("vapenskopdoor");
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(walkUpTo(w, door));
    ASSERT_TRUE(w.use(door)) << w.lastFailure;
    w.runFor(1.0);
    ASSERT_TRUE(bow->activeSelf()) << "the ray meets " << w.underCrosshair() << ", the message line reads \"" << w.message() << "\"";
    ASSERT_TRUE(walkUpTo(w, bow));  // in front of the open cabinet, not beside its swung door
    ASSERT_TRUE(w.pickUp("武器弩", &拾取::有弩)) << w.lastFailure;
    EXPECT_TRUE(w.world.scene()->findPath("手上的物品/手上的弩")->activeSelf());
}

// The pictures of docs/screens, drawn only when FM_SCREENS names a folder (software rendering makes
// every frame slow, so the other runs draw nothing).
TEST_F(WeaponsHouseTest, Pictures) {
    if (!screensDir()) GTEST_SKIP() << "set FM_SCREENS=<dir> to draw the pictures";
    open(0, 2, 4, true);
    Object* grandpa = world.findWithTag("爷爷");
    auto* ai = grandpa->getComponent<爷爷AI>();
    ASSERT_TRUE(runUntil([&] { return ai->enabled(); }, 20));
    // Down the hall, where the shooting test meets him.
    place(player, standing(10, 0, 1.2), 0);
    place(grandpa, plan(10, 0, 7.2), 180);
    step();
    aimAt(grandpa->position() + vec3(0, 2.4f, 0));
    ASSERT_TRUE(runUntil([&] { return world.find("腰")->getComponent<LookAtConstraint>()->constraintActive; }, 6));
    step(6);
    picture("grandfather-aiming.png");

    // Each weapon in hand, in the lit hall.
    Object* g = world.findWithTag("爷爷");
    place(g, vec3(-60, -50, -60), 0);
    ai->setEnabled(false);
    玩家死亡::玩家死亡判断 = false;
    if (!player->activeSelf()) player->setActive(true);
    place(player, standing(10, 0, 2.0), 0);
    step(10);
    struct Tool {
        bool 拾取::*has;
        const char* hand;
        const char* picture;
    };
    for (const Tool& t : {Tool{&拾取::有猎枪, "手上的物品/手上的猎枪", "holding-shotgun.png"},
                          Tool{&拾取::有双管猎枪, "手上的物品/手上的双管猎枪", "holding-double-barrel.png"},
                          Tool{&拾取::有弩, "手上的物品/手上的弩", "holding-crossbow.png"},
                          Tool{&拾取::有防狼喷雾, "手上的物品/手上的防狼喷雾", "holding-pepper-spray.png"},
                          Tool{&拾取::有遥控器, "手上的物品/手上的遥控器", "holding-remote.png"},
                          Tool{&拾取::有扫帚, "手上的物品/手上的扫帚", "holding-broom.png"}}) {
        SCOPED_TRACE(t.picture);
        Object* hand = world.scene()->findPath(t.hand);
        ASSERT_NE(hand, nullptr);
        pickup->*t.has = true;
        pickup->有弩针 = t.has == &拾取::有弩;
        world.find("武器控制")->getComponent<玩家开枪>()->双管猎枪子弹 = 2;
        hand->setActive(true);
        step(20);
        picture(t.picture);
        pickup->*t.has = false;
        hand->setActive(false);
    }
}

}  // namespace
