// Sequences: first step at once, waits in game time under any time scale, host rules.
#include <vector>

#include "support/world_fixture.h"

using namespace engine;

namespace {

// Runs coroutine sequences on components and checks in which frame their steps happen and what
// stops them. The coroutines append to a log; tests start them with startSequence, advance frames
// and compare the entries. The first stretch runs inside the starting call, so a log has entries
// before any frame has run.
class Recorder : public Component {
public:
    std::vector<std::string> log;
    FIELDS(Recorder)
    Sequence waits(double t) {
        log.push_back("begin@" + std::to_string(world().time().frameCount()));
        co_await seconds(t);
        log.push_back("end@" + std::to_string(world().time().frameCount()));
    }
    Sequence child() {
        log.push_back("child");
        co_await nextFrame();
        log.push_back("child-done");
    }
    Sequence parent() {
        log.push_back("parent");
        co_await child();
        log.push_back("parent-done");
    }
    // Has no end of its own. It logs once on starting and once per frame after, so two steps give
    // three entries.
    Sequence forever() {
        for (;;) {
            log.push_back("tick");
            co_await nextFrame();
        }
    }
};
REGISTER_COMPONENT(Recorder)

class SequenceTest : public fmtest::WorldTest {};

TEST_F(SequenceTest, FirstStepRunsInsideTheCallerUpToItsFirstWait) {
    auto* r = world.createObject("a")->addComponent<Recorder>();
    r->startSequence(r->waits(1.0));
    ASSERT_EQ(r->log.size(), 1u);
    EXPECT_EQ(r->log[0], "begin@0");
}

TEST_F(SequenceTest, WaitsInGameTimeAtAnyTimeScale) {
    struct Case {
        float scale;
        double wait;
        uint64_t endFrame;
    };
    // Started in frame 0; 60 frames a second.
    for (Case c : {Case{1.0f, 1.0, 60}, Case{10.0f, 1.0, 6}, Case{0.001f, 0.01, 600}, Case{1.0f, 0.0, 0}}) {
        // A new world for each case restarts the frame count at 0.
        World w;
        w.time().setTimeScale(c.scale);
        auto* r = w.createObject("a")->addComponent<Recorder>();
        r->startSequence(r->waits(c.wait));
        // The 700 limit exceeds the longest case, 600 frames, and ends the loop if a wait never
        // finishes.
        for (int i = 0; i < 700 && r->log.size() < 2; ++i) w.runFrame(1.0f / 60.0f);
        ASSERT_EQ(r->log.size(), 2u) << "scale " << c.scale;
        EXPECT_EQ(r->log[1], "end@" + std::to_string(c.endFrame)) << "scale " << c.scale;
    }
}

TEST_F(SequenceTest, AwaitingASubSequenceRunsItInlineAndResumesWhenItEnds) {
    auto* r = world.createObject("a")->addComponent<Recorder>();
    r->startSequence(r->parent());
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent", "child"}));
    step();
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent", "child", "child-done", "parent-done"}));
}

TEST_F(SequenceTest, DeactivatingOrDestroyingTheHostStopsItDisablingDoesNot) {
    Object* o = world.createObject("a");
    auto* r = o->addComponent<Recorder>();
    r->startSequence(r->forever());
    step(2);
    EXPECT_EQ(r->log.size(), 3u);
    r->setEnabled(false);
    step();
    EXPECT_EQ(r->log.size(), 4u) << "a disabled host keeps its sequences";
    // No frame runs between the two calls, so the sequence must stop at deactivation itself, not
    // at a later check.
    o->setActive(false);
    o->setActive(true);
    step(3);
    EXPECT_EQ(r->log.size(), 4u) << "deactivation stops them for good";
    EXPECT_EQ(world.sequences().count(), 0u);

    Object* b = world.createObject("b");
    auto* r2 = b->addComponent<Recorder>();
    r2->startSequence(r2->forever());
    world.destroy(b);
    step(2);
    EXPECT_EQ(world.sequences().count(), 0u);
}

TEST_F(SequenceTest, SequenceHostedElsewhereStopsWithItsHost) {
    Object* host = world.createObject("host");
    auto* h = host->addComponent<Recorder>();
    auto* r = world.createObject("owner")->addComponent<Recorder>();
    // The coroutine belongs to r but h starts it, which makes h the host. Deactivating h's object
    // ends it although r's object stays active.
    h->startSequence(r->forever());
    step();
    EXPECT_EQ(r->log.size(), 2u);
    host->setActive(false);
    step(2);
    EXPECT_EQ(r->log.size(), 2u);
}

}  // namespace
