// The hunters' view in the real house: it reads the grandmother's chase from her fields, and
// looking changes nothing a replay's hash could see.
#include <gtest/gtest.h>

#include "engine/core/state_hash.h"
#include "engine/input/input.h"
#include "game/ambience/ai_view.h"
#include "support/house_support.h"

using namespace engine;

namespace {

// The replay test's minute, cut short after her chase: wake, turn, walk out of the bedroom.
const char* kWalk = "13.5 mouse 200 0\n";

struct Watched {
    std::vector<game::猎人视角::状态> states;
    std::string hash;
};

Watched play(bool shown) {
    World world;
    world.settings().setInt("奶奶", 1);
    world.settings().setInt("难度", 3);
    world.random().reseed(2);
    fmtest::openHouse(world, std::make_unique<ScriptedInput>(ScriptedInput::parse(kWalk, "walk", 1.0 / 60), world.time()));
    auto* view = world.subsystem<game::猎人视角>();
    EXPECT_NE(view, nullptr) << "every run has the view, off unless asked";
    if (!view) return {};
    view->显示 = shown;
    Watched r;
    // A player who stands where he woke is found within a couple of minutes.
    for (int f = 0; f < 60 * 150; ++f) {
        world.runFrame(1.0 / 60);
        for (auto& h : view->猎人们())
            if (h.tag == "奶奶" && (r.states.empty() || r.states.back() != h.state)) r.states.push_back(h.state);
    }
    r.hash = hashHex(stateHash(world));
    return r;
}

}  // namespace

TEST(AiViewHouse, ReadsTheChaseAndChangesNothing) {
    const Watched off = play(false), on = play(true);
    ASSERT_FALSE(on.states.empty());
    EXPECT_EQ(on.states.front(), game::猎人视角::状态::巡逻);
    EXPECT_NE(std::find(on.states.begin(), on.states.end(), game::猎人视角::状态::追击), on.states.end())
        << "she chases in this minute; the view never said so";
    EXPECT_EQ(on.hash, off.hash);
}
