// Scene files: objects and fields, references by path, includes, prefabs with overrides, errors.
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <fstream>
#include <unistd.h>

#include "support/world_fixture.h"

using namespace engine;

namespace {

// Loads scene texts and scene files into a test world, then checks the objects, fields and
// references that result, or the SceneError thrown. The probe component carries fields of several
// kinds, so a test can write a definition in JSON, load it and read the members back. Failed loads
// are turned into their message text, which is searched for a fragment. Later tests load scenes by
// name to check what stays current after a failure, which folder wins and in which frame a switch
// happens. The last one records component definitions through a registered prefetcher.
class SceneProbe : public Component {
public:
    // Starts at 0, so the 1 expected from the lamp prefab cannot be this default.
    int count = 0;
    float speed = 1;
    std::string label;
    vec3 offset{0};
    Color tint{1, 1, 1, 1};
    ObjectRef target;
    Ref<SceneProbe> other;
    std::vector<ObjectRef> points;
    std::vector<int> numbers;
    // The names listed here are the keys a definition may set. A key that matches none, such as
    // "colour", is an error, so a new member must be added here before scene text can fill it.
    FIELDS(SceneProbe, count, speed, label, offset, tint, target, other, points, numbers)
};
REGISTER_COMPONENT(SceneProbe)

class SceneFileTest : public fmtest::WorldTest {
protected:
    // The error a scene text gives, or "" when it loads.
    std::string errorOf(const std::string& text) {
        // Catches SceneError alone; another exception escapes and fails the test that called.
        try {
            // "t.json" is the file name the messages carry, and the error cases look for it.
            SceneLoader(world).loadText(text, "t", "t.json");
        } catch (const SceneError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(SceneFileTest, FieldsAndReferencesAreSetBeforeCreationSteps) {
    // A leading slash starts a path at the scene's root and "../" climbs from the object holding
    // the component. An index such as p[1] tells siblings of one name apart, counting from 0.
    loadText(R"({"objects": [
      {"name": "玩家", "position": [1, 2, 3], "rotation": [0, 90, 0], "tag": "Player", "layer": 2, "children": [
        {"name": "摄像机", "position": [0, 1.5, 0]}]},
      {"name": "点", "children": [{"name": "p"}, {"name": "p"}]},
      {"name": "控制", "components": [
        {"type": "SceneProbe", "count": 3, "speed": 2.5, "label": "第一天", "offset": [1, 0, 0], "tint": [1, 0, 0],
         "target": "/玩家/摄像机", "other": "../控制2", "points": ["/点/p[0]", "/点/p[1]"], "numbers": [4, 5]}]},
      {"name": "控制2", "active": false, "components": [{"type": "SceneProbe", "enabled": false}]}
    ]})");
    auto* p = world.find("控制")->getComponent<SceneProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->label, "第一天");
    EXPECT_EQ(p->tint, Color(1, 0, 0, 1));
    ASSERT_TRUE(p->target);
    EXPECT_EQ(p->target->path(), "玩家/摄像机");
    // The parent stands at (1, 2, 3) and the child 1.5 above it. The 90 degree turn is about the y
    // axis, where that offset lies, so it moves nothing: y is 2 + 1.5 = 3.5. The tolerance absorbs
    // rounding in the rotation.
    EXPECT_NEAR(glm::distance(p->target->position(), vec3(1, 3.5f, 3)), 0.0f, 1e-5f);
    ASSERT_TRUE(p->other) << "a reference to a component on an inactive object";
    EXPECT_FALSE(p->other->enabled());
    ASSERT_EQ(p->points.size(), 2u);
    EXPECT_NE(p->points[0].get(), p->points[1].get());
    EXPECT_EQ(p->numbers, (std::vector<int>{4, 5}));
    EXPECT_EQ(world.find("玩家")->layer(), 2);
}

TEST_F(SceneFileTest, IncludesAndPrefabsWithOverrides) {
    loadText(R"({"objects": [
      {"include": "prefabs/test/room.json"},
      {"prefab": "prefabs/test/lamp.json", "name": "落地灯", "position": [5, 0, 0],
       "components": [{"type": "SceneProbe", "label": "override"}],
       "children": [{"name": "灯罩", "scale": [2, 2, 2]}, {"name": "开关"}]}
    ]})");
    ASSERT_NE(world.find("房间A"), nullptr);
    Object* desk = world.scene()->findPath("/房间B/台灯");
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->tag(), "lamp");
    EXPECT_EQ(desk->getComponent<SceneProbe>()->label, "base");
    Object* floor = world.find("落地灯");
    ASSERT_NE(floor, nullptr);
    auto* probe = floor->getComponent<SceneProbe>();
    EXPECT_EQ(probe->label, "override") << "instance fields win";
    EXPECT_EQ(probe->count, 1) << "fields it does not name stay as the prefab has them";
    // The instance's definition must merge into the prefab's component of the same type, not add a
    // second one.
    EXPECT_EQ(floor->getComponents<SceneProbe>().size(), 1u);
    EXPECT_EQ(floor->findChild("灯罩")->localScale(), vec3(2));
    // The scene text gives this child only a scale, so its position shows that children merge by
    // name and keep the prefab's other values.
    EXPECT_EQ(floor->findChild("灯罩")->localPosition(), vec3(0, 1, 0));
    EXPECT_NE(floor->findChild("开关"), nullptr);
}

TEST_F(SceneFileTest, ErrorsNameTheFileTheObjectAndTheField) {
    struct Case {
        const char* text;
        const char* expect;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "a", "components": [{"type": "SceneProbe", "count": "three"}]}]})", "object \"a\", field \"SceneProbe.count\""},
        {R"({"objects": [{"name": "a", "children": [{"name": "b", "components": [{"type": "SceneProbe", "target": "/nowhere"}]}]}]})",
         "object \"a/b\", field \"SceneProbe.target\": no object at path \"/nowhere\""},
        {R"({"objects": [{"name": "a", "components": [{"type": "SceneProbe", "colour": 1}]}]})", "field \"SceneProbe.colour\": unknown field"},
        {R"({"objects": [{"name": "a", "components": [{"type": "NoSuchThing"}]}]})", "field \"NoSuchThing\": unknown component type"},
        {R"({"objects": [{"name": "a", "components": [{"type": "SceneProbe", "points": ["/a", 3]}]}]})", "SceneProbe.points[1]"},
        {R"({"objects": [{"name": "a", "position": [1, 2]}]})", "field \"position\""},
        {R"({"objects": [{"include": "../secrets.json"}]})", "must be a path inside the assets folder"},
        {R"({"objects": [{"include": "prefabs/none.json"}]})", "does not exist"},
        {"{\"objects\": [\n  {\"name\": \"a\",}\n]}", "t.json: not valid JSON at line 2"},
        {R"({"objects": [{"tag": "x"}]})", "every object needs a name"},
    };
    for (const Case& c : cases) {
        // A text that loads by mistake gives "", which contains no fragment, so the case fails.
        const std::string e = errorOf(c.text);
        EXPECT_NE(e.find(c.expect), std::string::npos) << "got: " << e << "\nfor: " << c.text;
        EXPECT_NE(e.find("t.json"), std::string::npos) << e;
    }
}

// Included files are read ahead, once each: a file included in many places still makes objects of
// its own in each, and a broken one is reported where the walk reaches it, with its own name.
TEST_F(SceneFileTest, AFileIncludedManyTimesAndABrokenOneReadAhead) {
    const auto dir = std::filesystem::temp_directory_path() / ("fm_includes_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "parts");
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // the load reads them. This one is a bare array and room.json an object with "objects"; an
    // include takes either form.
    std::ofstream(dir / "parts" / "door.json") << R"([{"name": "门", "components": [{"type": "SceneProbe", "count": 2}]}])";
    std::ofstream(dir / "parts" / "room.json") << R"({"objects": [{"name": "房", "children": [{"include": "parts/door.json"}]}]})";
    std::ofstream(dir / "parts" / "broken.json") << "[\n  {\"name\": \"x\",}\n]";
    world.setAssetsDir(dir.string());
    loadText(R"({"objects": [
      {"include": "parts/room.json"},
      {"name": "B", "children": [{"include": "parts/door.json"}, {"include": "parts/door.json"}, {"include": "parts/room.json"}]}
    ]})");
    Object* a = world.scene()->findPath("/房/门");
    // B includes the door twice, so [1] is its second copy.
    Object* b = world.scene()->findPath("/B/门[1]");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(world.scene()->findPath("/B/房/门"), nullptr);
    // Changing one copy to 7 must leave the other at the file's 2, which proves they share no
    // component.
    a->getComponent<SceneProbe>()->count = 7;
    EXPECT_EQ(b->getComponent<SceneProbe>()->count, 2);
    const std::string e = errorOf(R"({"objects": [{"include": "parts/door.json"}, {"name": "c", "children": [{"include": "parts/broken.json"}]}]})");
    EXPECT_NE(e.find("broken.json: not valid JSON at line 2"), std::string::npos) << e;
    std::filesystem::remove_all(dir);
}

TEST_F(SceneFileTest, ASceneThatFailsToLoadIsNotStarted) {
    world.loadSceneNow("demo");
    // Counted before the failing load, so a scene cleared or partly replaced by it would show.
    const size_t before = world.scene()->objects().size();
    EXPECT_THROW(world.loadSceneNow("no_such_scene"), SceneError);
    EXPECT_EQ(world.sceneName(), "demo");
    EXPECT_EQ(world.scene()->objects().size(), before);
    EXPECT_THROW(world.loadSceneNow("../etc/passwd"), SceneError) << "scene names are not paths";
}

// Test-only scenes live outside the game's content; the game's own scene of a name comes first.
TEST_F(SceneFileTest, MoreSceneFoldersAreSearchedAfterTheAssets) {
    EXPECT_THROW(world.loadSceneNow("render_test"), SceneError);
    world.addSceneDir(std::string(FM_SOURCE_DIR) + "/tests/scenes");
    world.loadSceneNow("render_test");
    EXPECT_EQ(world.sceneName(), "render_test");
    EXPECT_NE(world.scene()->file().find("tests/scenes"), std::string::npos);
    const auto dir = std::filesystem::temp_directory_path() / "fm_scene_dirs";
    std::filesystem::create_directories(dir);
    // An empty scene under a name the assets also have: if the added folder were searched first,
    // the object list below would be empty.
    std::ofstream(dir / "demo.json") << R"({"objects": []})";
    world.addSceneDir(dir.string());
    world.loadSceneNow("demo");
    EXPECT_FALSE(world.scene()->objects().empty()) << "the assets' demo, not the empty one";
    EXPECT_THROW(world.loadSceneNow("no_such_scene"), SceneError);
}

TEST_F(SceneFileTest, SceneLoadsSwitchAtTheEndOfTheFrameOrTheNext) {
    world.loadSceneNow("demo");
    // Only requests the switch; the scene changes during the step that follows.
    world.loadScene("Boot");
    step();
    EXPECT_EQ(world.sceneName(), "Boot") << "an immediate load switches at the end of the frame";
    world.loadSceneAsync("demo");
    step();
    EXPECT_EQ(world.sceneName(), "Boot");
    step();
    EXPECT_EQ(world.sceneName(), "demo") << "a background load switches at the end of the next frame";
    EXPECT_EQ(world.sceneStartFrame(), world.time().frameCount());
}

}  // namespace

// The prefetchers are shown every component definition of the expanded scene (children, includes
// and prefabs too) before any field is read, off the loading thread.
TEST_F(SceneFileTest, PrefetchersSeeEveryDefinitionBeforeTheFieldsAreRead) {
    struct Seen {
        std::mutex m;
        bool armed = false;
        std::vector<std::string> labels;
    };
    // Static because the registered callback captures nothing and stays registered after this test
    // returns. The mutex is needed as the callback runs off the loading thread, and armed keeps
    // loads by other tests out of the list.
    static Seen seen;
    // A static initialiser runs once per process, so repeating the test does not register a second
    // callback and double the labels.
    static const bool registered = [] {
        registerScenePrefetch([](const std::vector<const nlohmann::json*>& defs) {
            std::lock_guard lock(seen.m);
            if (!seen.armed) return;
            for (const nlohmann::json* d : defs)
                if (d->value("type", "") == "SceneProbe") seen.labels.push_back(d->value("label", std::string("-")));
        });
        return true;
    }();
    (void)registered;
    {
        // The inner scope releases the lock before loadText. The callback takes the same mutex and
        // could not proceed while it was held here.
        std::lock_guard lock(seen.m);
        seen.armed = true;
        seen.labels.clear();
    }
    loadText(R"({"objects": [
      {"name": "上", "components": [{"type": "SceneProbe", "label": "top"}],
       "children": [{"name": "中", "children": [{"name": "下", "components": [{"type": "SceneProbe", "label": "deep"}]}]}]},
      {"prefab": "prefabs/test/lamp.json", "name": "落地灯", "components": [{"type": "SceneProbe", "label": "override"}]}
    ]})");
    std::lock_guard lock(seen.m);
    seen.armed = false;
    // Sorted so that the check does not depend on the order in which definitions are handed over.
    std::sort(seen.labels.begin(), seen.labels.end());
    // The lamp appears once, as "override": the prefetcher sees the definition after the
    // instance's fields are merged in, not the prefab's own "base".
    EXPECT_EQ(seen.labels, (std::vector<std::string>{"deep", "override", "top"}));
    EXPECT_EQ(world.find("下")->getComponent<SceneProbe>()->label, "deep");
}
