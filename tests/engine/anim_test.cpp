// Animation players, clip events, animators, look-at constraints and particle systems, stepped
// frame by frame on small scenes.
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/look_at.h"
#include "engine/anim/particles.h"
#include "engine/core/log.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Records clip events with the frame they arrived in.
class EventProbe : public Component {
public:
    // Kept in arrival order, so tests can check the sequence of events as well as the frame of
    // each one.
    std::vector<std::pair<std::string, uint64_t>> calls;
    float height = 2;
    vec3 center{0};
    bool lit = false;
    FIELDS(EventProbe, height, center, lit)
    OPERATIONS(first, second, last, opening)
    void first() { note("first"); }
    void second() { note("second"); }
    void last() { note("last"); }
    void opening() { note("opening"); }
    int count(const std::string& n) const {
        int c = 0;
        for (auto& [k, f] : calls) c += k == n;
        return c;
    }

private:
    // The frame number is taken at the moment of the call, which lets a test tell an event that
    // came late from one that came on time.
    void note(const char* n) { calls.emplace_back(n, world().time().frameCount()); }
};
// The scene texts below create the probe by this type name, and the Crouch clip keys its fields
// through the same name.
REGISTER_COMPONENT(EventProbe)

const char* kScene = R"({
  "assets": {"clip": {
    "Open": {"length": 1, "wrap": "once",
      "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [1, [10, 0, 0]]]}],
      "events": [{"time": 0, "function": "opening"}, {"time": 0.25, "function": "first"},
                 {"time": 0.5, "function": "second"}, {"time": 1, "function": "last"}]},
    "Close": {"length": 0.5, "curves": [{"property": "position", "keys": [[0, [10, 0, 0]], [0.5, [0, 0, 0]]]}]},
    "Walk": {"length": 0.5, "wrap": "loop",
      "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [0.5, [0, 0, 5]]]}],
      "events": [{"time": 0.1, "function": "first"}]},
    "Hold": {"length": 0.5, "wrap": "clamp", "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [0.5, [0, 4, 0]]]}]},
    "Crouch": {"length": 0.5, "curves": [
      {"component": "EventProbe", "field": "height", "keys": [[0, 2], [0.5, 1]]},
      {"component": "EventProbe", "field": "center", "keys": [[0, [0, 0, 0]], [0.5, [0, -0.5, 0]]]},
      {"component": "EventProbe", "field": "lit", "keys": [[0, false], [0.25, true]]},
      {"path": "Arm", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [0, 90, 0]]]},
      {"path": "Arm/Lamp", "property": "active", "keys": [[0, true], [0.25, false]]}]}
  }},
  "objects": [
    {"name": "Door", "components": [
      {"type": "Animation", "clips": ["Open", "Close", "Walk", "Hold", "Crouch"], "defaultClip": "Open",
       "playAutomatically": false},
      {"type": "EventProbe"}],
     "children": [{"name": "Arm", "children": [{"name": "Lamp"}]}]}
  ]
})";

// Loads the door scene into a new fixture for each test and keeps pointers to the door, its player
// and its probe. The door does not play by itself, so a test starts from rest and its first step
// after a play request shows clip time 0.
class AnimTest : public fmtest::WorldTest {
protected:
    Object* door = nullptr;
    Animation* anim = nullptr;
    EventProbe* probe = nullptr;
    void SetUp() override {
        WorldTest::SetUp();
        world.addSubsystem(std::make_unique<AnimationSystem>());
        loadText(kScene);
        door = world.find("Door");
        anim = door->getComponent<Animation>();
        probe = door->getComponent<EventProbe>();
    }
};

// Runs one clip at several step sizes and works out the arrival frame of each event. With 0.3 s
// steps the events at 0, 0.25, 0.5 and 1 fall in frames 0, 1, 2 and 4. At speed 3 with 0.25 s
// steps a frame covers 0.75 s, so "first" and "second" share frame 1 and must still come in order.
TEST_F(AnimTest, EventsFireOnceInTheFrameTheirTimeIsCrossedAtAnySpeedAndFrameTime) {
    struct Case {
        float speed;
        double dt;
    };
    for (Case c : {Case{1, 1.0 / 60}, Case{2, 1.0 / 60}, Case{0.5, 1.0 / 30}, Case{1, 0.3}, Case{3, 0.25}, Case{0.37f, 0.07}}) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + " dt " + std::to_string(c.dt));
        // The cases share one door, so the record and the player are reset before each; otherwise
        // the counts would add up from case to case.
        probe->calls.clear();
        anim->stop();
        anim->setSpeed("Open", c.speed);
        const uint64_t f0 = world.time().frameCount();
        ASSERT_TRUE(anim->play("Open"));
        // The cap keeps a clip that never ends from hanging the test; the slowest cases move 1/60
        // s of clip time a frame and need about 61 frames.
        for (int i = 0; i < 400 && anim->isPlaying("Open"); ++i) world.runFrame(c.dt);
        ASSERT_FALSE(anim->isPlaying("Open"));
        const std::vector<std::string> order{"opening", "first", "second", "last"};
        ASSERT_EQ(probe->calls.size(), order.size());
        const double times[] = {0, 0.25, 0.5, 1};
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(probe->calls[i].first, order[i]);
            // The start frame shows time 0; each later frame adds dt × speed.
            const uint64_t expected = f0 + uint64_t(std::ceil(times[i] / (c.dt * c.speed) - 1e-6));
            // The 1e-6 taken off before rounding up absorbs division error: 0.25 s at 1/60 s a
            // frame must give 15 frames, not 16.
            EXPECT_EQ(probe->calls[i].second, expected) << order[i];
        }
        step(3);
        EXPECT_EQ(probe->calls.size(), order.size()) << "nothing fires again after the end";
    }
}

// The 17 expected calls are k = 0 to 16; the last falls at 8.1 s, exactly where the tenth frame
// ends, so an event on the frame's end time counts as crossed.
TEST_F(AnimTest, LoopEventsFireOncePerCycleEvenSeveralInOneLongFrame) {
    anim->setSpeed("Walk", 3);
    anim->play("Walk");
    // 0.3 s frames at speed 3 cover 0.9 s of a 0.5 s loop: some frames cross the event twice.
    for (int i = 0; i < 10; ++i) world.runFrame(0.3);
    // Frame 0 shows time 0; frames 1..9 advance 8.1 s of clip time: events at 0.1 + 0.5k <= 8.1.
    EXPECT_EQ(probe->count("first"), 17);
    EXPECT_TRUE(anim->isPlaying("Walk"));
}

TEST_F(AnimTest, AClipReportsPlayingFromItsStartFrameUntilTheFrameItEnds) {
    anim->play("Close");  // 0.5 s: the start frame shows time 0, then 30 frames of 1/60 s
    EXPECT_TRUE(anim->isPlaying("Close")) << "visible in the frame it starts";
    int frames = 0;
    while (anim->isPlaying("Close") && frames < 100) {
        step();
        ++frames;
    }
    // A count of 30 would mean the start frame had already advanced the clip, and 32 that the end
    // was noticed a frame late.
    EXPECT_EQ(frames, 31);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(door->localPosition().x, 0, 1e-4) << "the last pose stays";
}

// Both ways of asking for a clip that is already playing must leave its time alone. The "opening"
// event sits at time 0, so a hidden restart would show up as a second call.
TEST_F(AnimTest, ReplayingThePlayingClipDoesNotRewindAndTheLastRequestWins) {
    anim->play("Open");
    step(31);  // time 0.5
    anim->play("Open");
    anim->crossFade("Open");
    step();
    EXPECT_NEAR(anim->clipTime("Open"), 31.f / 60, 1e-4);
    EXPECT_EQ(probe->count("opening"), 1) << "not restarted";

    // No frame runs between these two requests, so the checks below show that the later one
    // replaces the earlier at once, not at the next step.
    anim->play("Close");
    anim->play("Hold");
    EXPECT_FALSE(anim->isPlaying("Open"));
    EXPECT_FALSE(anim->isPlaying("Close"));
    EXPECT_TRUE(anim->isPlaying("Hold"));

    // A finished clip played again starts over.
    anim->play("Close");
    // 40 steps are more than the 31 frames Close needs, so it has surely ended before it is asked
    // for again.
    step(40);
    ASSERT_FALSE(anim->isPlaying("Close"));
    anim->play("Close");
    step();
    // Close starts at x = 10 and ends at 0, so reading 10 here proves the finished clip began
    // again from its first key.
    EXPECT_NEAR(door->localPosition().x, 10, 1e-4);
}

TEST_F(AnimTest, CrossFadeBlendsToTheLastRequestAndStopsTheOthers) {
    anim->play("Walk");
    step(10);
    // A hunter asks for its walk every frame, then one frame asks for Close after Open.
    for (int i = 0; i < 5; ++i) {
        // Walk stood at 9/60 s after its ten steps; five more bring it to 14/60 s. Had each
        // request rewound the clip, its time would have stayed near zero.
        anim->crossFade("Walk", 0.3f);
        step();
    }
    EXPECT_NEAR(anim->clipTime("Walk"), 14.f / 60, 1e-4) << "cross-fading the playing clip keeps its time";
    // Both fades are requested before a frame runs, and Close, asked for last, has to win. Walk is
    // the clip being faded out, so it still counts as playing until the fade is over.
    anim->crossFade("Open", 0.2f);
    anim->crossFade("Close", 0.2f);
    EXPECT_TRUE(anim->isPlaying("Close"));
    EXPECT_TRUE(anim->isPlaying("Walk")) << "fading out";
    step(6);  // halfway through the fade
    EXPECT_TRUE(anim->isPlaying("Walk"));
    // After six steps Close stands at 5/60 s and would put x near 8.3 on its own; Walk keeps x at
    // 0, so about half weight gives roughly 4, well inside the bounds of 2 and 8.
    EXPECT_GT(door->localPosition().x, 2.f);   // Close pulls x from 10 down
    EXPECT_LT(door->localPosition().x, 8.f);
    EXPECT_GT(door->localPosition().z, 0.1f);  // Walk still contributes
    // Six and seven steps make 13 frames, just past the 12 that a 0.2 s fade takes, while Close
    // with its 0.5 s is still running.
    step(7);
    EXPECT_FALSE(anim->isPlaying("Walk"));
    EXPECT_FALSE(anim->isPlaying("Open"));
    EXPECT_TRUE(anim->isPlaying("Close"));
}

TEST_F(AnimTest, SpeedZeroHoldsTheClipWhereItIs) {
    anim->play("Open");
    // The clip now stands at 19/60 s, past "first" at 0.25 s and short of "second" at 0.5 s, so a
    // clip that crept on during the hold would soon raise the event count.
    step(20);
    const vec3 held = door->localPosition();
    const size_t events = probe->calls.size();
    anim->setSpeed("Open", 0);
    step(200);
    EXPECT_TRUE(anim->isPlaying("Open"));
    EXPECT_EQ(door->localPosition(), held);
    EXPECT_EQ(probe->calls.size(), events);
    anim->setSpeed("Open", 1);
    // From 19/60 s the clip needs 41 more frames to reach 1 s, so 60 are enough once it moves
    // again.
    step(60);
    EXPECT_FALSE(anim->isPlaying("Open"));
}

TEST_F(AnimTest, ClampHoldsTheLastPoseAndKeepsPlaying) {
    anim->play("Hold");
    step(100);
    EXPECT_TRUE(anim->isPlaying("Hold"));
    EXPECT_NEAR(door->localPosition().y, 4, 1e-5);
    // The door is pushed away by hand to show that a clamped clip goes on writing its last pose
    // each frame rather than leaving the object where it was put.
    door->setLocalPosition(vec3(0));
    step();
    EXPECT_NEAR(door->localPosition().y, 4, 1e-5);
}

TEST_F(AnimTest, ClipsKeyComponentFieldsChildrenAndActiveFlags) {
    // The clip names these children by path from the object that holds the player: "Arm" and
    // "Arm/Lamp".
    Object* arm = door->findChild("Arm");
    Object* lamp = arm->findChild("Lamp");
    anim->play("Crouch");
    // Halfway through the 0.5 s clip the numbers are midway between their keys: height 1.5 between
    // 2 and 1, arm yaw 45 between 0 and 90. The two flags have their second key at exactly 0.25 s
    // and must already have switched.
    step(16);  // time 0.25
    EXPECT_NEAR(probe->height, 1.5f, 1e-4);
    EXPECT_NEAR(probe->center.y, -0.25f, 1e-4);
    EXPECT_TRUE(probe->lit);
    EXPECT_FALSE(lamp->activeSelf());
    EXPECT_NEAR(arm->localEuler().y, 45, 1e-2);
    // This runs well past the clip's end, so the checks also show that keyed fields and child
    // poses keep their final values after it stops.
    step(30);
    EXPECT_NEAR(probe->height, 1.f, 1e-5);
    EXPECT_NEAR(probe->center.y, -0.5f, 1e-5);
    EXPECT_NEAR(arm->localEuler().y, 90, 1e-2);
}

TEST_F(AnimTest, UnknownClipIsReportedOnceAndChangesNothing) {
    std::string logged;
    Log::capture(&logged);
    anim->play("Walk");
    step(5);
    // Both calls must refuse the name and leave Walk running, and the two refusals together may
    // log the fault one time.
    EXPECT_FALSE(anim->play("Nope"));
    EXPECT_FALSE(anim->crossFade("Nope"));
    step();
    // Capturing ends before the checks because the log would otherwise keep writing into a local
    // string that dies with this test.
    Log::capture(nullptr);
    EXPECT_TRUE(anim->isPlaying("Walk"));
    size_t n = 0;
    // Each search resumes one character after the last hit, so every mention of the quoted name is
    // counted.
    for (size_t at = logged.find("\"Nope\""); at != std::string::npos; at = logged.find("\"Nope\"", at + 1)) ++n;
    EXPECT_EQ(n, 1u) << logged;
}

// Activation, not loading, is what starts the default clip here: the scene turned automatic play
// off, so the door is switched off and on after the setting changes.
TEST_F(AnimTest, ActivationRestartsTheDefaultClipWhenPlayingAutomatically) {
    anim->playAutomatically = true;
    door->setActive(false);
    door->setActive(true);
    EXPECT_TRUE(anim->isPlaying("Open"));
    step(30);
    door->setActive(false);
    EXPECT_FALSE(anim->isPlaying());
    door->setActive(true);
    EXPECT_TRUE(anim->isPlaying("Open"));
    step();
    EXPECT_NEAR(anim->clipTime("Open"), 0, 1e-6);
    // One call for each of the two activations that were followed by a frame; the time-0 event
    // fires in that first frame.
    EXPECT_EQ(probe->count("opening"), 2);
    door->setActive(true);  // already active: nothing restarts
    // The clip has moved on by one frame to 1/60 s; a restart would show 0 again.
    step();
    EXPECT_NEAR(anim->clipTime("Open"), 1.f / 60, 1e-5);
}

// The copy starts by itself because the setting was changed on the original before copying, and
// the speed set at run time has to come along with it.
TEST_F(AnimTest, ATemplateCopyPlaysItsDefaultClipAndKeepsSpeeds) {
    anim->playAutomatically = true;
    anim->setSpeed("Open", 2);
    Object* copy = world.instantiate(*door, vec3(0, 0, 0));
    auto* a = copy->getComponent<Animation>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->clips.size(), 5u);
    EXPECT_TRUE(a->isPlaying("Open"));
    EXPECT_FLOAT_EQ(a->speed("Open"), 2);
    // Fifteen frames at speed 2 bring the clip to 0.5 s, so x is 5 and the event at 0.25 s has
    // been crossed once.
    step(16);  // 15 frames of 1/60 s at speed 2
    EXPECT_NEAR(copy->localPosition().x, 10 * 30.f / 60, 1e-3);
    EXPECT_EQ(copy->getComponent<EventProbe>()->count("first"), 1);
    nlohmann::json dump;
    a->dumpState(dump);
    // The copy holds five clips, but the state dump lists the one that is playing.
    ASSERT_EQ(dump["playing"].size(), 1u);
    EXPECT_EQ(dump["playing"][0]["clip"], "Open");
}

TEST_F(AnimTest, BadClipDefinitionsNameTheirFault) {
    struct Case {
        const char* clip;
        const char* message;
    };
    for (Case c : {Case{R"({"wrap": "sometimes"})", "wrap"}, Case{R"({"curves": [{"property": "colour", "keys": [[0, 1]]}]})", "property"},
                   Case{R"({"curves": [{"property": "position", "keys": [[0, [1, 2]]]}]})", "3 numbers"},
                   Case{R"({"length": 1, "events": [{"time": 2, "function": "x"}]})", "after the clip"},
                   Case{R"({"curves": [{"property": "position", "keys": [[1, [0,0,0]], [0, [0,0,0]]]}]})", "decrease"}}) {
        // Each case gets its own world and loader, so a load that fails halfway cannot affect the
        // next one.
        World w;
        SceneLoader loader(w);
        const std::string text = std::string(R"({"assets": {"clip": {"Bad": )") + c.clip + R"(}}, "objects": []})";
        try {
            loader.loadText(text, "bad");
            // Reached when a bad clip loads without an error; the failure is recorded and the
            // remaining cases still run.
            ADD_FAILURE() << "loaded " << c.clip;
        } catch (const SceneError& e) {
            // The message has to give both the kind of fault and the path of the clip, so that
            // whoever edits the scene file can find the entry.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("assets.clip.Bad"), std::string::npos) << e.what();
        }
    }
}

// --- Animator ---------------------------------------------------------------------------------

const char* kSpider = R"({
  "assets": {"clip": {
    "Idle": {"length": 1, "wrap": "loop", "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 0, 0]]]}]},
    "SpiderWalk": {"length": 1, "wrap": "loop", "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 0, 10]]]}],
                   "events": [{"time": 0.5, "function": "first"}]},
    "SpiderDie": {"length": 0.5, "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [0.5, [0, -1, 0]]]}]},
    "Run": {"length": 2, "wrap": "loop", "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [2, [0, 0, 20]]]}]}
  }},
  "objects": [
    {"name": "Spider", "components": [
      {"type": "Animator", "clips": ["Idle", "SpiderWalk", "SpiderDie"], "defaultClip": "Idle", "fadeTime": 0,
       "states": [
         {"name": "die", "clip": "SpiderDie", "conditions": [{"parameter": "die", "test": "true"}]},
         {"name": "walk", "clip": "SpiderWalk", "conditions": [{"parameter": "walk", "test": "true"}]}]},
      {"type": "EventProbe"}]},
    {"name": "Skeleton", "components": [
      {"type": "Animator", "clips": ["Idle", "SpiderWalk", "Run"], "fadeTime": 0,
       "states": [{"name": "move", "blendParameter": "Speed",
                   "blend": [{"clip": "Idle", "at": 0}, {"clip": "SpiderWalk", "at": 1}, {"clip": "Run", "at": 2}]}]}]}
  ]
})";

// Loads two figures: a spider whose states are chosen by true-or-false parameters, and a skeleton
// that blends three clips by a number. Both use a fade time of 0, so a pose can be read exactly
// without traces of the state before it.
class AnimatorTest : public fmtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        world.addSubsystem(std::make_unique<AnimationSystem>());
        loadText(kSpider);
    }
};

TEST_F(AnimatorTest, BoolParametersSelectTheFirstMatchingStateAndSpeedZeroFreezes) {
    Object* spider = world.find("Spider");
    auto* an = spider->getComponent<Animator>();
    step();
    // No parameter is set yet, so no state's conditions hold and the current state is the empty
    // name, even though a default clip is configured.
    EXPECT_EQ(an->currentState(), "");
    an->setBool("walk", true);
    EXPECT_TRUE(an->getBool("walk"));
    step(31);  // frame 0 of the state shows time 0; 30 frames later it is at 0.5
    EXPECT_EQ(an->currentState(), "walk");
    EXPECT_NEAR(spider->localPosition().z, 5, 1e-3);
    EXPECT_EQ(spider->getComponent<EventProbe>()->count("first"), 1);
    an->speed = 0;
    // Speed 0 freezes the whole animator: 30 frames pass and z stays at 5, the middle of the 10 m
    // walk.
    step(30);
    EXPECT_NEAR(spider->localPosition().z, 5, 1e-3);
    an->speed = 1;
    // Walk is still true, so both states match and the order of the list decides.
    an->setBool("die", true);  // listed first: wins over walk
    step(60);
    EXPECT_EQ(an->currentState(), "die");
    EXPECT_NEAR(spider->localPosition().y, -1, 1e-5) << "a once clip holds its end inside the state";
    // Clearing both parameters returns the animator to no state; clearing "die" alone would let
    // walk match again.
    an->setBool("die", false);
    an->setBool("walk", false);
    step();
    EXPECT_EQ(an->currentState(), "");
}

TEST_F(AnimatorTest, AFloatParameterBlendsNeighbouringClipsInStep) {
    Object* sk = world.find("Skeleton");
    auto* an = sk->getComponent<Animator>();
    an->setFloat("Speed", 1.5f);  // halfway between SpiderWalk (1 s, 10 m) and Run (2 s, 20 m)
    step();
    step(45);  // blended length 1.5 s: 45 frames = half a cycle, both clips at normalised 0.5
    // At mid-cycle SpiderWalk gives 5 and Run gives 10, so equal weights read 7.5.
    EXPECT_NEAR(sk->localPosition().z, 0.5f * 5 + 0.5f * 10, 1e-2);
    EXPECT_FLOAT_EQ(an->getFloat("Speed"), 1.5f);
}

// --- Look-at ----------------------------------------------------------------------------------

class LookAtTest : public fmtest::WorldTest {
protected:
    // Adds the animation system but loads no scene text, since each test here builds the few
    // objects it needs.
    void SetUp() override {
        WorldTest::SetUp();
        world.addSubsystem(std::make_unique<AnimationSystem>());
    }
};

TEST_F(LookAtTest, WeightHalfTurnsHalfwayAndDoesNotCreep) {
    Object* head = world.createObject("Head");
    Object* target = world.createObject("Target");
    target->setPosition({10, 0, 0});  // 90° to the right of forward
    auto* c = head->addComponent<LookAtConstraint>();
    c->addSource(target, 1);
    c->weight = 0.5f;
    // The angle has to be the same in every frame. If the constraint took its own result as the
    // next starting pose, yaw would creep from 45 to 67.5 and on towards 90.
    for (int i = 0; i < 10; ++i) {
        step();
        EXPECT_NEAR(head->euler().y, 45, 0.05) << "frame " << i;
    }
    c->weight = 1;
    step();
    EXPECT_NEAR(head->euler().y, 90, 0.05);
    // Switching the constraint off gives back the pose the head had before it, not the last one it
    // was turned to.
    c->constraintActive = false;
    step();
    EXPECT_NEAR(angleBetween(head->localRotation(), quat(1, 0, 0, 0)), 0, 0.05) << "switched off, the pose comes back";
    // A pose written by others (a clip) is the new base.
    c->constraintActive = true;
    c->weight = 0.5f;
    // The new base faces -90 and the target lies at 90, so half weight ends at 0. Had the old base
    // been kept, the result would be 45 again.
    head->setLocalEuler({0, -90, 0});
    step();
    EXPECT_NEAR(head->euler().y, 0, 0.05);
}

// Seen from the head, A lies at 45 degrees and B at -45, so equal weights must look straight
// ahead.
TEST_F(LookAtTest, SourcesAreWeightedAndReplaceable) {
    Object* head = world.createObject("Head");
    Object* a = world.createObject("A");
    Object* b = world.createObject("B");
    a->setPosition({10, 0, 10});
    b->setPosition({-10, 0, 10});
    auto* c = head->addComponent<LookAtConstraint>();
    c->addSource(a, 1);
    c->addSource(b, 1);
    step();
    // Shifting by 180 before wrapping maps the angle to the range around zero, so a yaw of 359.99
    // reads as -0.01 and passes.
    EXPECT_NEAR(wrap360(head->euler().y + 180) - 180, 0, 0.05) << "midway between equal sources";
    // Removing index 0 moves B down into its place, and the next call then replaces B with A,
    // leaving A as the single source at 45 degrees.
    c->removeSource(0);
    c->setSource(0, a, 1);
    step();
    EXPECT_NEAR(head->euler().y, 45, 0.05);
    // Without a source the last pose stays, unlike switching the constraint off, which restores
    // the base pose.
    c->clearSources();
    step();
    EXPECT_NEAR(head->euler().y, 45, 0.05) << "no source: the pose stays";
}

// --- Particles --------------------------------------------------------------------------------

TEST_F(LookAtTest, ParticlesEmitFromActivationDeterministicallyAndStop) {
    // Each run has its own world and random seed and returns the particle heights, so two runs can
    // be compared value by value. The checks inside use EXPECT because gtest's ASSERT forms need a
    // function that returns nothing.
    auto run = [](uint64_t seed) {
        World w;
        w.addSubsystem(std::make_unique<AnimationSystem>());
        w.random().reseed(seed);
        Object* o = w.createObject("Smoke");
        // The object is inactive while the emitter is set up, so activation starts it with all its
        // settings in place.
        o->setActive(false);
        auto* p = o->addComponent<ParticleSystem>();
        p->rate = 60;
        p->lifetime = 1;
        p->startSpeed = 2;
        p->looping = false;
        p->duration = 0.5f;
        o->setActive(true);  // plays on activation
        EXPECT_TRUE(p->isPlaying());
        // 30 frames cover the 0.5 s of emission at one particle a frame, and with a 1 s lifetime
        // none has died yet; the check accepts 28 to 30.
        for (int i = 0; i < 30; ++i) w.runFrame(1.0 / 60);
        std::vector<float> ys;
        for (auto& q : p->particles()) ys.push_back(q.position.y);
        EXPECT_NEAR(float(p->particles().size()), 29, 1);
        for (auto& q : p->particles()) EXPECT_GT(q.position.y, 0.f) << "rises along the object's up";
        // Two more seconds outlast the 1 s lifetime of the last particle, so the system must
        // report that it has stopped.
        for (int i = 0; i < 120; ++i) w.runFrame(1.0 / 60);
        EXPECT_FALSE(p->isPlaying()) << "emitted its duration and its particles died";
        EXPECT_TRUE(p->particles().empty());
        return ys;
    };
    // The same seed must repeat every height exactly, while another seed must change at least one.
    EXPECT_EQ(run(5), run(5));
    EXPECT_NE(run(5), run(6));
}

}  // namespace

namespace {

// Two figures whose rules both play "walk" keep their own clips: each names its asset
// "Owner::walk" and plays it as "walk".
TEST(AnimOwnedClipTest, AnOwnerPrefixedClipPlaysUnderItsShortName) {
    World world;
    world.addSubsystem(std::make_unique<AnimationSystem>());
    SceneLoader loader(world);
    // The two clips move along different axes, A's up y and B's along x, so a figure that played
    // the other's clip would be caught by its position.
    world.enterScene(loader.loadText(R"({"assets": {"clip": {
        "walk": {"length": 1, "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 5, 0]]]}]},
        "蜘蛛::walk": {"length": 1, "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [1, [5, 0, 0]]]}]}}},
      "objects": [
        {"name": "A", "components": [{"type": "Animation", "clips": ["walk"], "playAutomatically": false}]},
        {"name": "B", "components": [{"type": "Animation", "clips": ["蜘蛛::walk"], "playAutomatically": false,
                                      "speeds": [{"clip": "walk", "speed": 2}]}]}]})", "owned"));
    auto* a = world.find("A")->getComponent<Animation>();
    auto* b = world.find("B")->getComponent<Animation>();
    // The owner's prefix serves to find the asset and is dropped afterwards; the player answers to
    // the short name and no longer to the full one.
    EXPECT_TRUE(b->hasClip("walk"));
    EXPECT_FALSE(b->hasClip("蜘蛛::walk"));
    EXPECT_EQ(b->defaultClipName(), "walk");
    EXPECT_FLOAT_EQ(b->speed("walk"), 2) << "speeds name the short name too";
    a->play("walk");
    b->play("walk");
    // Fifteen frames bring A to 14/60 s and y to about 1.17. B at speed 2 reaches x of about 2.33;
    // at normal speed it would stop near 1.17, below the 1.5 checked.
    for (int i = 0; i < 15; ++i) world.runFrame(1.0 / 60);
    EXPECT_GT(world.find("A")->position().y, 0.5f);
    EXPECT_NEAR(world.find("A")->position().x, 0, 1e-4);
    EXPECT_GT(world.find("B")->position().x, 1.5f) << "its own clip, at its own speed";
    EXPECT_NEAR(world.find("B")->position().y, 0, 1e-4);
}

}  // namespace
