// Dump: flags by owner, fields with references as paths, settings by kind.
#include "engine/core/dump.h"
#include "engine/core/flags.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

class FlagOwner {
public:
    // Static members belong to no world or component, so the dump reaches them through
    // REGISTER_FLAGS and files each one under "FlagOwner." plus its name.
    static inline bool 暂停 = false;
    static inline int 随机 = 0;
    static inline vec2 方位{0};
};
REGISTER_FLAGS(FlagOwner, 暂停, 随机, 方位)

class Pointing : public Component {
public:
    ObjectRef 目标;
    Ref<Pointing> 另一个;
    float 速度 = 2;
    FIELDS(Pointing, 目标, 另一个)
    STATE(速度)
};
REGISTER_COMPONENT(Pointing)

class DumpTest : public fmtest::WorldTest {};

TEST_F(DumpTest, ShowsFlagsFieldsAndSettings) {
    FlagOwner::暂停 = true;
    FlagOwner::随机 = 2;
    FlagOwner::方位 = {1, -1};
    Object* a = world.createObject("甲");
    Object* b = world.createObject("乙", a);
    auto* p = a->addComponent<Pointing>();
    p->目标 = b;
    // A component that refers to itself. The dump has to write the reference as an object path and
    // a type, since writing out the component it points at would never end.
    p->另一个 = p;
    world.settings().setInt("难度", 4);
    world.settings().setFloat("音量", 0.5f);
    auto j = dumpWorld(world);
    EXPECT_EQ(j["flags"]["FlagOwner.暂停"], true);
    EXPECT_EQ(j["flags"]["FlagOwner.随机"], 2);
    EXPECT_EQ(j["flags"]["FlagOwner.方位"], nlohmann::json::array({1.0, -1.0}));
    auto& comp = j["objects"][0]["components"][0];
    EXPECT_EQ(comp["type"], "Pointing");
    EXPECT_EQ(comp["fields"]["目标"], "甲/乙");
    EXPECT_EQ(comp["fields"]["另一个"]["object"], "甲");
    EXPECT_EQ(comp["fields"]["另一个"]["type"], "Pointing");
    EXPECT_EQ(comp["fields"]["速度"], 2.0) << "state fields are dumped too";
    EXPECT_EQ(j["settings"]["int"]["难度"], 4);
    EXPECT_EQ(j["settings"]["float"]["音量"], 0.5);
    world.destroy(b);
    step();
    EXPECT_TRUE(dumpWorld(world)["objects"][0]["components"][0]["fields"]["目标"].is_null()) << "a destroyed target dumps as null";
    // The flag is static and outlives this test's world, so left true it would still be set for
    // whatever runs next in the same process.
    FlagOwner::暂停 = false;
}

}  // namespace
