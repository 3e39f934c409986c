// 拾取's fixture rows, one table: each row's prompt, its refusal in both languages with an empty
// hand and with the wrong item, and its success with the right one (kept or used up, the fixture
// retired, what it shows, the main-door flag it sets).
#include <functional>

#include "game/escapes/main_door.h"
#include "game/fixtures/lock_fix.h"
#include "game/fixtures/show_planks.h"
#include "items_fixture_support.h"

using namespace engine;
using fmtest::InteractionTest;


namespace {

using fmtest::FixtureTest;

// What the fixture should look like once the right item has been used. Same keeps its tag,
// RetiredTag turns the tag into "Untagged", RetiredName does that to the object's name, Gone
// removes it within a frame, and Plank retags it "plankawalk" on layer 8. The switch at the end of
// the row test holds one check for each.
enum class After { Same, RetiredTag, RetiredName, Gone, Plank };

struct Row {
    const char* key;   // the tag, or the name for rows tested by name
    bool byName;
    bool 拾取::*need;  // null: the row always refuses
    // The value the item flag must have after use: true for a tool that stays in hand, false for
    // an item that is used up.
    bool keep;
    const char* en;
    const char* zh;
    const char* refuseEn;
    const char* refuseZh;
    After after;
    // Must be a name from wiredObjects(), since shownObject() looks it up under "/装置/".
    const char* shows = nullptr;  // a wired object the success shows
    // These flags are static and outlive a world. FixtureTest::SetUp clears them, so a true one
    // was set by this row.
    bool* flag = nullptr;         // a main-door lock flag the success sets
    const char* components = "";  // what the fixture carries besides its collider
};

// Lets GoogleTest print a failing row by its key; without it the parameter would be dumped as raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Row& r) { return os << r.key; }

// Starts with a comma because it is pasted after the collider in the component list. The body is
// held still, so a row can show that success lets it go.
const char* const kBody = R"(, {"type": "Rigidbody", "isKinematic": true, "useGravity": false})";

// Trailing fields left out take their defaults, and nullptr fills the gap when only a later one is
// needed: "hanglock" shows nothing but sets a flag. "plankaHighlight" reads: found by name, needs
// 有木板, uses it up, keeps its tag and shows "三楼木板". The position in the table also becomes the
// test's name.
const Row kRows[] = {
    {"plankavind", false, &拾取::有锤子, true, "Planka Vind", "木板", "I need a hammer.", "我需要一个锤子", After::Plank, nullptr, nullptr, kBody},
    {"plankaHighlight", true, &拾取::有木板, false, "Need planka", "木板放置位置", "I need a planka.", "我需要一个木板", After::Same, "三楼木板"},
    {"bookplace", false, &拾取::有书, false, "Book place", "书放置位置", "I need a book.", "我需要一本书", After::RetiredTag, "书架上的书"},
    {"LuckaVRclosed", true, &拾取::有隧道钥匙, false, "LuckaVRclosed", "隧道入口", "I need a Spider key.", "我需要一个隧道钥匙", After::RetiredName},
    {"bakluckaLocked", false, &拾取::有汽车钥匙, true, "Baklucka", "汽车后备箱", "I need a carkey.", "我需要一个汽车钥匙", After::RetiredTag},
    {"safedoor", false, &拾取::有保险柜钥匙, true, "Safe door", "保险柜门", "I need a safe key.", "我需要一个保险柜钥匙", After::RetiredTag},
    {"bluekabelcellar", false, &拾取::有钳子, true, "Bluekabelcellar", "电线", "I need a Chain cutter or Avbitare.", "我需要一个切链钳或者钳子", After::Gone, "上面的电灯1", &尝试通关::剪线1},
    {"bluekabel", false, &拾取::有大钳子, true, "bluekabel", "电线", "I need a Chain cutter or Avbitare.", "我需要一个切链钳或者钳子", After::Gone, "大门电线", &尝试通关::剪线2},
    {"CollKabelVind", true, &拾取::有钳子, true, "Kabel Fan", "风扇电线", "I need a Chain cutter or Avbitare.", "我需要一个切链钳或者钳子", After::Gone, "监控室电线"},
    {"拼抢面板", true, &拾取::有枪管, false, "Gun panle", "拼抢面板", "I need a part of the shotgun.", "我需要枪的一部分", After::Same, "枪零件1"},
    {"tavelbitar", false, &拾取::有画3, false, "tavelbitar panle", "画像", "I need a part of the painting.", "我需要画的一部分", After::Same, "拼画3"},
    {"hanglock", false, &拾取::有挂锁钥匙, true, "Hang Lock", "挂锁", "I need a hang lock key.", "我需要一个挂锁钥匙", After::RetiredTag, nullptr, &尝试通关::挂锁, kBody},
    {"hanglockgarage", false, &拾取::有挂锁钥匙, true, "Hang Lock", "挂锁", "I need a hang lock key.", "我需要一个挂锁钥匙", After::RetiredTag, nullptr, nullptr, kBody},
    {"WheelCrankCollider", true, &拾取::有旋轮, false, "Wheel crank collider", "旋轮放置位置", "I need a hang Wheel crank.", "我需要一个旋轮", After::RetiredName, "墙上的旋轮"},
    {"giljocutarea", false, &拾取::有西瓜, false, "Giljocut area", "断头台孔", "I need something.", "我需要放一些东西", After::RetiredTag, "断头台上的西瓜"},
    {"vind2lock", false, &拾取::有阁楼钥匙, false, "vind2 lock", "阁楼锁", "I need special key.", "我需要一个阁楼钥匙", After::RetiredTag},
    {"后院螺丝", false, &拾取::有螺丝刀, true, "Skruv spak", "后院螺丝", "I need a screwdriver.", "我需要一个螺丝刀", After::RetiredTag},
    {"brunn", false, &拾取::有井把手, false, "Brunn", "井摇杆", "I need a brunns vev.", "我需要一个井把手", After::RetiredTag, "井把手"},
    {"dpadlock", false, &拾取::有密码卡, true, "Dpadlock", "密码锁", "I need a dpadlock code.", "我需要一张密码卡", After::RetiredTag, nullptr, &尝试通关::密码卡, kBody},
    {"batteryholder", false, &拾取::有大门电池, false, "Battery holder", "大门电池锁", "I need a battery.", "我需要一个大门电池", After::RetiredTag, "安装大门电池", &尝试通关::电池解锁},
    {"lockmotor", false, nullptr, false, "Lock motor", "电匝锁", "I need to open it.", "我需要打开它", After::Same},
    {"exitdoor", false, &拾取::有大门钥匙, true, "Exit door", "大门", "I need a house key.", "我需要一个大门钥匙", After::Same},
    {"platevind", false, &拾取::有肉, false, "Plate", "盘子", "I need a meat.", "我需要放一块肉", After::RetiredTag, "蜘蛛肉"},
    {"birdseedplate", false, &拾取::有鸟食, true, "Bird seed plate", "鸟食盘子", "I need a bird seed.", "我需要一袋饲料", After::RetiredTag, "倒出来的饲料"},
    {"vapenskopdoor", false, &拾取::有武器库钥匙, true, "Vapenskop door", "武器箱门", "I need a vapennyc key.", "我需要一个武器箱钥匙", After::RetiredTag, "武器弩"},
    {"camera", false, &拾取::有锤子, true, "Camera", "摄像头", "I need a hammer.", "我需要一个锤子", After::RetiredTag, "损坏监控"},
    {"remoteLock", false, nullptr, false, "Remote lock", "遥控器锁", "I need to open it", "我需要打开它", After::Same},
    {"phpadlock", false, &拾取::有玩具屋钥匙, true, "Play house lock", "玩具屋门锁", "I need a play house key", "我需要一个玩具屋钥匙", After::RetiredTag, nullptr, nullptr, kBody},
    {"stortkugg", false, &拾取::有齿轮2, false, "Stort kugg", "齿轮安装位置", "I need a kugg", "我需要一个齿轮", After::Same, "齿轮2"},
    {"PadlockSpiderCellar", true, &拾取::有生锈钥匙, false, "Padlock", "挂锁", "I need a rusty padlock key", "我需要一个挂锁钥匙", After::RetiredName, nullptr, nullptr, kBody},
    {"ironDoorLock", true, &拾取::有木棒, false, "iron door lock", "铁门木棒锁", "I need a wooden stick", "我需要一个木棒", After::RetiredName},
    {"ChainCutCollider", true, &拾取::有大钳子, true, "iron door lock", "铁门锁链", "I need a chain cutter", "我需要一个切链钳", After::RetiredName},
    {"screw2", false, &拾取::有螺丝刀, true, "Skruv spak", "螺丝", "I need a screwdriver", "我需要一个螺丝刀", After::RetiredTag},
    {"carbatteryPlace", false, &拾取::有汽车电池, false, "car battery place", "汽车电池安装位置", "I need a car battery", "我需要一个汽车电池", After::RetiredTag, "车上的电池"},
    {"sparkplugPlace", false, &拾取::有火花塞, false, "sparkplug place", "火花塞安装位置", "I need a car sparkplug", "我需要一个火花塞", After::RetiredTag, "车上的火花塞"},
    {"screwspidercellar", false, &拾取::有螺丝刀, true, "Skruv spak", "螺丝", "I need a screwdriver", "我需要一个螺丝刀", After::RetiredTag},
    {"topplockPlace", false, &拾取::有汽车引擎, false, "topplock place", "汽车引擎安装位置", "I need a topplock", "我需要一个汽车引擎", After::RetiredTag, "车上的引擎"},
    {"topplocksskruv", false, &拾取::有扳手, true, "topplock's skruv", "汽车引擎的螺丝", "I need a wrench", "我需要一个扳手", After::RetiredTag},
    {"花瓶锁摆放1", true, &拾取::有花瓶, false, "Vas place", "花瓶摆放位置", "I need a Mauldra's vas", "我需要一个奶奶的花瓶", After::Gone, "奶奶花瓶额外锁"},
    {"花瓶锁摆放2", true, &拾取::有蓝色花瓶, false, "Vas place", "花瓶摆放位置", "I need a blue vas", "我需要一个蓝色的花瓶", After::Gone, "蓝色花瓶额外锁"},
    {"花瓶锁摆放3", true, &拾取::有爷爷花瓶, false, "Vas place", "花瓶摆放位置", "I need a Grandpa's vas", "我需要一个爷爷的花瓶", After::Gone, "爷爷花瓶额外锁"},
    {"花瓶锁石头", true, nullptr, false, "Vas lock", "石块锁", "Maybe i need some vases", "也许我需要一些花瓶", After::Same},
    {"厨房隧道入口", true, &拾取::有厨房钥匙, true, "Tunnel Lock", "厨房隧道入口", "I need a Tunnel key.", "我需要一个厨房隧道钥匙", After::RetiredName},
};

// Every row runs as a separate test with its own SetUp, so one row's retired fixture or raised
// flag can't reach the next.
class FixtureRowTest : public FixtureTest, public ::testing::WithParamInterface<Row> {};

// The phases share one world and their order matters. The refusals come first because they must
// leave the fixture usable, while the success may retag, rename or destroy it.
TEST_P(FixtureRowTest, RefusesEmptyAndWrongHandsInBothLanguagesAndWorksWithTheRightItem) {
    const Row& r = GetParam();
    // Only the key under test may match. "safedoor" gives an object named "装置物" with the tag
    // "safedoor"; "LuckaVRclosed" gives that name with the tag "Untagged".
    const std::string name = r.byName ? r.key : "装置物";
    const std::string tag = r.byName ? "Untagged" : r.key;
    buildWith(InteractionTest::thing(name, tag, 0, 3, r.components));
    // Kept for the whole test: it later proves that the object is still the same one, and it
    // reaches a fixture whose name has been changed.
    Object* fixture = world.find(name);
    ASSERT_NE(fixture, nullptr);
    look(0);
    step();
    EXPECT_EQ(text("/UI/物品名字"), r.en);
    EXPECT_TRUE(active("/UI/E"));

    // Empty hand.
    interact();
    EXPECT_EQ(text("/UI/需求"), r.refuseEn);
    EXPECT_TRUE(pickup->刷新需求);
    EXPECT_FALSE(active("/UI/E"));
    EXPECT_FALSE(pickup->准备拾取物品);
    runFor(1.1);  // the battery holder is deaf for a second after a refusal

    // Chinese.
    world.settings().setInt("语言", 1);
    step();
    EXPECT_EQ(text("/UI/物品名字"), r.zh);
    interact();
    EXPECT_EQ(text("/UI/需求"), r.refuseZh);
    // Back to English, because the wrong-item phase compares with refuseEn.
    world.settings().setInt("语言", 0);
    runFor(1.1);

    // The wrong item: refused, and still in hand.
    pickup->有字条 = true;
    // No row needs 有字条, so this one flag is a wrong item for the whole table.
    step();
    interact();
    EXPECT_EQ(text("/UI/需求"), r.refuseEn);
    EXPECT_TRUE(pickup->有字条);
    pickup->有字条 = false;
    runFor(1.1);
    // The wait above has to come first: the battery holder is "Untagged" during its deaf second
    // and would fail the tag check.
    EXPECT_EQ(world.find(name), fixture);
    EXPECT_EQ(fixture->tag(), tag);
    // The rows that always refuse end here; their keep and after values are not read, and a null
    // member pointer must not reach the lines below.
    if (!r.need) return;

    // The right item.
    pickup->*r.need = true;
    // A known label, so that an empty one afterwards proves that using up the item cleared it.
    world.find("丢弃")->getComponent<Text>()->setText("drop");
    step();
    interact();
    // interact() empties the line before pressing, so an empty text means this press wrote
    // nothing.
    EXPECT_EQ(text("/UI/需求"), "") << "no refusal with the right item";
    EXPECT_EQ(pickup->*r.need, r.keep);
    if (!r.keep) {
        EXPECT_EQ(text("/UI/丢弃"), "");
    }
    if (r.shows) {
        EXPECT_TRUE(shownObject(r.shows)) << r.shows;
    }
    if (r.flag) {
        EXPECT_TRUE(*r.flag);
    }
    // Null for a renamed fixture, which is why RetiredName checks the saved pointer instead.
    Object* after = world.scene()->findPath("/" + name);
    switch (r.after) {
        case After::Same: ASSERT_NE(after, nullptr); EXPECT_EQ(after->tag(), tag); break;
        case After::RetiredTag: ASSERT_NE(after, nullptr); EXPECT_EQ(after->tag(), "Untagged"); break;
        case After::RetiredName: EXPECT_EQ(fixture->name(), "Untagged"); break;
        // The extra frame lets a pending destruction finish before the lookup.
        case After::Gone: step(); EXPECT_EQ(world.find(name), nullptr); break;
        case After::Plank: ASSERT_NE(after, nullptr); EXPECT_EQ(after->tag(), "plankawalk"); EXPECT_EQ(after->layer(), 8); break;
    }
    // Compares the text, not the pointers. Gone rows are left out because their fixture may
    // already be destroyed.
    if (std::string(r.components) == kBody && r.after != After::Gone) {
        EXPECT_FALSE(fixture->getComponent<Rigidbody>()->isKinematic) << "the lock drops loose";
    }
}

// Named by index because GoogleTest accepts only ASCII letters, digits and underscores in these
// names, and the keys include Chinese ones. "row0" is "plankavind" and "row2" is "bookplace";
// inserting a row shifts the names after it.
INSTANTIATE_TEST_SUITE_P(Rows, FixtureRowTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& i) { return "row" + std::to_string(i.index); });

}  // namespace
