// The hunters' view: each hunter's state read from the words of its fields, and the developer
// panel's button that shows it.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/ui_system.h"
#include "game/ambience/ai_view.h"
#include "game/ambience/developer_mode.h"
#include "game/scene_helpers.h"
#include "support/input_feed.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// A hunter with the words the view reads; its type ends in "AI" as every hunter's brain does.
class 测试AI : public Component {
public:
    FIELDS(测试AI)
    bool 追击玩家 = false, 看见玩家 = false, 听到声音 = false, 被枪杀 = false, 被固定 = false, 发现玩家躲藏 = false;
    // The chase clock starts at 8, so a hunter with the chase flag up reads as chasing; the case
    // that sets it to -0.5 reads as searching.
    float 追击时间 = 8, 搜索时间 = 0;
    Ref<Object> 目标;
    STATE(追击玩家, 看见玩家, 听到声音, 被枪杀, 被固定, 发现玩家躲藏, 追击时间, 搜索时间, 目标)
    void reset() {
        // Puts back only what the state cases change. The hiding-place flag keeps its value, and
        // the target is set again by each case.
        追击玩家 = 看见玩家 = 听到声音 = 被枪杀 = 被固定 = false;
        追击时间 = 8;
        搜索时间 = 0;
    }
};
REGISTER_COMPONENT(测试AI)

class AiViewTest : public fmtest::WorldTest {
protected:
    Input* input = nullptr;
    fmtest::Feed* feed = nullptr;
    game::猎人视角* view = nullptr;
    void SetUp() override {
        WorldTest::SetUp();
        feed = fmtest::addFeed(world, input);
        world.addSubsystem(std::make_unique<UiSystem>(world));
        // The world owns the view once it is added; this pointer is borrowed and good only while
        // the world lives.
        view = static_cast<game::猎人视角*>(world.addSubsystem(std::make_unique<game::猎人视角>(world)));
    }
};

}  // namespace

TEST_F(AiViewTest, StateComesFromTheHuntersFields) {
    loadText(R"({"name": "t", "objects": [
      {"name": "点", "position": [3, 0, 0]},
      {"name": "她", "tag": "奶奶", "components": [{"type": "测试AI"}]},
      {"name": "不是猎人", "tag": "奶奶"}]})");
    auto* ai = world.find("她")->getComponent<测试AI>();
    using S = game::猎人视角::状态;
    // Where two flags are up at once, the table fixes which one wins: pinned and shot both beat
    // the chase flag, and a search time above zero turns going to a noise into searching.
    struct Case {
        const char* what;
        std::function<void(测试AI&)> set;
        S state;
    } cases[] = {
        {"nothing heard", [](测试AI&) {}, S::巡逻},
        {"a noise", [](测试AI& a) { a.听到声音 = true; }, S::去声音处},
        {"at the noise, looking",
         [](测试AI& a) {
             a.听到声音 = true;
             a.搜索时间 = 1;
         },
         S::搜索},
        {"chasing", [](测试AI& a) { a.追击玩家 = true; }, S::追击},
        {"lost the player",
         [](测试AI& a) {
             a.追击玩家 = true;
             a.追击时间 = -0.5f;
         },
         S::搜索},
        {"pinned",
         [](测试AI& a) {
             a.追击玩家 = true;
             a.被固定 = true;
         },
         S::被固定},
        {"shot while chasing",
         [](测试AI& a) {
             a.追击玩家 = true;
             a.被枪杀 = true;
         },
         S::被击倒},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        ai->reset();
        c.set(*ai);
        ai->目标.reset(world.find("点"));
        // No step runs between setting the fields and this call, so the view has to read them at
        // the moment it is asked.
        const auto hunters = view->猎人们();
        // Ends the test on a wrong count, because the lines below index the first hunter.
        ASSERT_EQ(hunters.size(), 1u) << "an object with the tag but no brain is no hunter";
        EXPECT_EQ(hunters[0].state, c.state) << game::猎人视角::状态名(hunters[0].state);
        EXPECT_EQ(hunters[0].target, world.find("点"));
    }
}

TEST_F(AiViewTest, RemembersEachHidingPlaceAHunterCaughtThePlayerIn) {
    loadText(R"({"name": "t", "objects": [
      {"name": "Player", "position": [1, 0, 2]},
      {"name": "她", "tag": "奶奶", "components": [{"type": "测试AI"}]}]})");
    auto* ai = world.find("她")->getComponent<测试AI>();
    step(3);
    EXPECT_TRUE(view->记住的躲藏.empty());
    ai->发现玩家躲藏 = true;
    // The flag stays up for three frames while the player stands still, and the repeats must fold
    // into one entry.
    step(3);
    ASSERT_EQ(view->记住的躲藏.size(), 1u) << "one place, however long she stands there";
    // The remembered place is the player's position; the hunter is kept beside it as a reference.
    EXPECT_EQ(view->记住的躲藏[0].position, vec3(1, 0, 2));
    EXPECT_EQ(view->记住的躲藏[0].hunter.get(), world.find("她"));
    // Moves the player 5 units with the flag still up; a single frame is enough for the second
    // entry.
    world.find("Player")->setPosition({6, 0, 2});
    step();
    EXPECT_EQ(view->记住的躲藏.size(), 2u) << "another place is another memory";
}

TEST_F(AiViewTest, TheDeveloperPanelsButtonShowsAndHidesIt) {
    loadText(R"({"name": "t", "objects": [{"name": "dev", "components": [{"type": "开发者模式", "游戏内UI": true}]}]})");
    // clickAt is handed a callback that steps the world, so frames pass during the click and the
    // UI can react before the next check.
    auto click = [&](float xPercent, float yPercent) { fmtest::clickAt(*feed, [&] { step(); }, xPercent, yPercent); };
    step();
    EXPECT_FALSE(view->显示);
    click(84, 13.5f);
    EXPECT_TRUE(view->显示);
    // The same spot a second time: the button is a toggle and has to stay in place while the view
    // is shown.
    click(84, 13.5f);
    EXPECT_FALSE(view->显示);
}
