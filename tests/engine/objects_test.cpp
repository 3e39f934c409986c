// Objects: find rules, deferred destruction, activation lifecycle, poses and instantiation.
#include <algorithm>

#include "support/world_fixture.h"

using namespace engine;

namespace {

// Records its lifecycle calls into a shared log.
class Lifecycle : public Component {
public:
    static inline std::vector<std::string>* log = nullptr;
    std::string id;
    FIELDS(Lifecycle, id)
    void note(const char* what) { if (log) log->push_back(id + ":" + what); }
    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void update() override { note("update"); }
};
REGISTER_COMPONENT(Lifecycle)

// Holds references into and out of its own hierarchy, to check how copies remap them.
class Linker : public Component {
public:
    ObjectRef inside, outside;
    Ref<Linker> self;
    std::vector<ObjectRef> list;
    int counter = 0;
    FIELDS(Linker, inside, outside, self, list)
    STATE(counter)
};
REGISTER_COMPONENT(Linker)

class Destroyer : public Component {
public:
    ObjectRef target;
    bool foundAfter = false;
    FIELDS(Destroyer, target)
    void update() override {
        if (!target) return;
        world().destroy(target.get());
        foundAfter = world().find("花瓶") != nullptr;
    }
};

class Counter : public Component {
public:
    int fixed = 0;
    FIELDS(Counter)
    void fixedUpdate() override { ++fixed; }
};

class ObjectsTest : public fmtest::WorldTest {
protected:
    std::vector<std::string> log;
    void SetUp() override {
        WorldTest::SetUp();
        Lifecycle::log = &log;
    }
    void TearDown() override { Lifecycle::log = nullptr; }
};

TEST_F(ObjectsTest, FindSeesActiveObjectsOnlyAndByExactName) {
    Object* a = world.createObject("门");
    a->setTag("door");
    Object* b = world.createObject("门");
    b->setTag("door");
    Object* parent = world.createObject("父");
    Object* child = world.createObject("子", parent);
    child->setTag("door");

    EXPECT_EQ(world.find("门"), a);
    EXPECT_EQ(world.find("门 "), nullptr);
    EXPECT_EQ(world.findAllWithTag("door").size(), 3u);
    EXPECT_EQ(world.findWithTag("Door"), nullptr) << "tags are case-sensitive";

    parent->setActive(false);
    EXPECT_EQ(world.find("子"), nullptr) << "a child of an inactive parent is not found";
    EXPECT_EQ(world.findAllWithTag("door").size(), 2u);
    EXPECT_EQ(parent->findChild("子"), child) << "children are found by name even when inactive";
    a->setActive(false);
    EXPECT_EQ(world.find("门"), b);
    EXPECT_EQ(world.findWithTag("door"), b);
}

TEST_F(ObjectsTest, NearestAncestorWithTagStartsAtTheParent) {
    Object* root = world.createObject("奶奶");
    root->setTag("奶奶");
    Object* mid = world.createObject("身体", root);
    Object* leaf = world.createObject("手", mid);
    leaf->setTag("奶奶");
    EXPECT_EQ(leaf->findInParentsWithTag("奶奶"), root);
    EXPECT_EQ(root->findInParentsWithTag("奶奶"), nullptr);
    EXPECT_EQ(leaf->root(), root);
}

TEST_F(ObjectsTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    Object* o = world.createObject("花瓶");
    Object* kid = world.createObject("碎片", o);
    ObjectRef ref(o), kidRef(kid);

    auto* d = world.createObject("d")->addComponent<Destroyer>();
    d->target = o;
    step();
    EXPECT_TRUE(d->foundAfter) << "still found in the frame it was destroyed";
    EXPECT_FALSE(ref) << "reads as missing once the frame is over";
    EXPECT_FALSE(kidRef) << "children go with it";
    EXPECT_EQ(world.find("碎片"), nullptr);
}

TEST_F(ObjectsTest, LifecycleOrderAndInactiveObjectsWakeOnFirstActivation) {
    Object* o = world.createObject("a");
    o->setActive(false);
    auto* c = o->addComponent<Lifecycle>();
    c->id = "a";
    EXPECT_TRUE(log.empty()) << "no creation step while inactive";
    o->setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:enable"}));
    step();
    EXPECT_EQ(log.back(), "a:update");
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:start"), 1);
    c->setEnabled(false);
    step();
    EXPECT_EQ(log.back(), "a:disable") << "no update while disabled";
    c->setEnabled(true);
    world.destroy(o);
    step();
    EXPECT_EQ(log.back(), "a:destroy");
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:awake"), 1);
}

// Adds a Lifecycle to a fresh object during its first update.
class Spawner : public Component {
public:
    bool spawned = false;
    FIELDS(Spawner)
    void update() override {
        if (spawned) return;
        spawned = true;
        world().createObject("late")->addComponent<Lifecycle>()->id = "late";
    }
};

// The frame keeps its own lists of who has which step and who is of which type; they must follow
// components coming and going, in creation order.
TEST_F(ObjectsTest, StepsAndTypeQueriesFollowComponentsComingAndGoing) {
    Object* quiet = world.createObject("quiet");
    quiet->addComponent<Linker>();  // no steps at all
    for (const char* id : {"a", "b"}) world.createObject(id)->addComponent<Lifecycle>()->id = id;
    world.createObject("s")->addComponent<Spawner>();
    EXPECT_EQ(world.findComponents<Lifecycle>().size(), 2u);
    step();
    EXPECT_EQ(world.findComponents<Lifecycle>().size(), 3u) << "one added during the pass";
    log.clear();
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"late:start", "a:update", "b:update", "late:update"}));
    world.destroy(world.find("a"));
    world.createObject("c")->addComponent<Lifecycle>()->id = "c";
    log.clear();
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"c:start", "b:update", "late:update", "c:update", "a:disable", "a:destroy"}));
    log.clear();
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"b:update", "late:update", "c:update"}));
    auto lives = world.findComponents<Lifecycle>();
    ASSERT_EQ(lives.size(), 3u);
    EXPECT_EQ(lives[0]->id, "b");
    world.find("b")->setActive(false);
    EXPECT_EQ(world.findComponents<Lifecycle>().size(), 2u);
    EXPECT_EQ(world.findComponents<Lifecycle>(true).size(), 3u);
}

TEST_F(ObjectsTest, SetParentKeepsOrResetsTheWorldPose) {
    Object* p = world.createObject("p");
    p->setPosition({10, 0, 0});
    p->setEuler({0, 90, 0});
    Object* c = world.createObject("c");
    c->setPosition({1, 2, 3});
    c->setParent(p, true);
    EXPECT_NEAR(glm::distance(c->position(), vec3(1, 2, 3)), 0.0f, 1e-4f);
    Object* d = world.createObject("d");
    d->setPosition({1, 0, 0});
    d->setParent(p, false);
    // Local (1, 0, 0) under a parent turned right by 90 degrees points along -z.
    EXPECT_NEAR(glm::distance(d->position(), vec3(10, 0, -1)), 0.0f, 1e-4f);
}

TEST_F(ObjectsTest, EulerAnglesFollowTheGameConventionAndReadBackInRange) {
    struct Case {
        vec3 euler;
        vec3 forward;
    };
    for (Case k : {Case{{0, 90, 0}, {1, 0, 0}}, Case{{0, -90, 0}, {-1, 0, 0}}, Case{{30, 0, 0}, {0, -0.5f, 0.8660254f}},
                   Case{{0, 180, 0}, {0, 0, -1}}}) {
        Object* o = world.createObject("e");
        o->setEuler(k.euler);
        EXPECT_NEAR(glm::distance(o->forward(), k.forward), 0.0f, 1e-4f) << k.euler.x << "," << k.euler.y;
        const vec3 back = o->euler();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        EXPECT_LT(angleBetween(eulerToQuat(back), eulerToQuat(k.euler)), 0.01f);
    }
    EXPECT_NEAR(quatToEuler(eulerToQuat({-10, -30, 0})).x, 350.0f, 1e-3f);
    EXPECT_NEAR(quatToEuler(eulerToQuat({-10, -30, 0})).y, 330.0f, 1e-3f);
}

TEST_F(ObjectsTest, PathsMarkSiblingsThatShareAName) {
    Object* a = world.createObject("房间");
    Object* x0 = world.createObject("门", a);
    Object* x1 = world.createObject("门", a);
    Object* y = world.createObject("窗", a);
    EXPECT_EQ(x0->path(), "房间/门[0]");
    EXPECT_EQ(x1->path(), "房间/门[1]");
    EXPECT_EQ(y->path(), "房间/窗");
    EXPECT_EQ(world.scene()->findPath("/房间/门[1]"), x1);
    EXPECT_EQ(Scene::findRelative(x0, "../窗"), y);
}

TEST_F(ObjectsTest, InstantiateCopiesDeeplyAndRemapsInsideReferences) {
    Object* tmpl = world.createObject("陷阱");
    Object* jaw = world.createObject("夹子", tmpl);
    Object* outside = world.createObject("玩家");
    auto* l = tmpl->addComponent<Linker>();
    l->inside = jaw;
    l->outside = outside;
    l->self = l;
    l->list = {jaw, outside};
    l->counter = 7;
    auto* lc = jaw->addComponent<Lifecycle>();
    lc->id = "jaw";
    log.clear();

    Object* copy = world.instantiate(*tmpl, vec3(5, 0, 5), quat(1, 0, 0, 0));
    EXPECT_EQ(copy->name(), "陷阱(Clone)");
    EXPECT_EQ(copy->children().size(), 1u);
    Object* copyJaw = copy->findChild("夹子");
    ASSERT_NE(copyJaw, nullptr);
    EXPECT_NE(copyJaw, jaw);
    auto* cl = copy->getComponent<Linker>();
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(cl->inside.get(), copyJaw) << "references inside the template point into the copy";
    EXPECT_EQ(cl->outside.get(), outside) << "references outside stay";
    EXPECT_EQ(cl->self.get(), cl);
    ASSERT_EQ(cl->list.size(), 2u);
    EXPECT_EQ(cl->list[0].get(), copyJaw);
    EXPECT_EQ(cl->list[1].get(), outside);
    EXPECT_EQ(cl->counter, 7);
    EXPECT_EQ(log, (std::vector<std::string>{"jaw:awake", "jaw:enable"})) << "creation runs inside instantiate";
    EXPECT_NEAR(glm::distance(copy->position(), vec3(5, 0, 5)), 0.0f, 1e-5f);
}

TEST_F(ObjectsTest, FixedStepsFollowGameTime) {
    auto* c = world.createObject("c")->addComponent<Counter>();
    struct Case {
        float scale;
        int frames;
        int steps;
    };
    // 60 frames a second against 50 fixed steps a second of game time.
    for (Case k : {Case{1, 60, 50}, Case{10, 6, 50}, Case{0.001f, 600, 0}, Case{1, 3, 2}}) {
        world.time().setTimeScale(k.scale);
        c->fixed = 0;
        step(k.frames);
        EXPECT_NEAR(c->fixed, k.steps, 1) << "scale " << k.scale;
    }
    // A long frame is capped at a third of a second: 16 steps, not 50.
    world.time().setTimeScale(1);
    c->fixed = 0;
    world.runFrame(1.0);
    EXPECT_NEAR(c->fixed, 16, 1);
}

}  // namespace
