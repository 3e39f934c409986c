// Settings store: defaults, kinds, persistence, the atomic write and the corrupt-file path.
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>

#include "engine/core/settings.h"

namespace fs = std::filesystem;
using engine::Settings;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fm-settings-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& text) {
        fs::create_directories(dir);
        std::ofstream(dir / "settings.json") << text;
    }
};

TEST_F(SettingsTest, AbsentKeysReadAsZeroAndKindsDoNotMix) {
    Settings s;
    EXPECT_EQ(s.open(dir.string()), "");
    EXPECT_EQ(s.getInt("语言"), 0);
    EXPECT_EQ(s.getFloat("音量"), 0.0f);
    EXPECT_EQ(s.getFloat("灵敏度", 0.0f), 0.0f);
    s.setFloat("帧率限制", 1.5f);
    EXPECT_EQ(s.getInt("帧率限制"), 0) << "a float key read as an integer gives the default";
    EXPECT_EQ(s.getFloat("帧率限制"), 1.5f);
}

// Readers that apply settings each frame skip unchanged frames by the revision: it must move on
// every real change, stay put otherwise, and never repeat between stores.
TEST_F(SettingsTest, TheRevisionMovesOnEveryChangeAndOnlyThen) {
    Settings s, other;
    s.open(dir.string());
    uint64_t r = s.revision();
    const auto changed = [&] {
        const bool moved = s.revision() != r;
        r = s.revision();
        return moved;
    };
    s.setInt("难度", 2);
    EXPECT_TRUE(changed());
    s.setInt("难度", 2);
    EXPECT_FALSE(changed()) << "the same value again";
    s.setFloat("音量", 0.5f);
    EXPECT_TRUE(changed());
    s.setFloat("音量", NAN);
    EXPECT_FALSE(changed()) << "a value not stored";
    s.deleteKey("难度");
    EXPECT_TRUE(changed());
    s.deleteKey("难度");
    EXPECT_FALSE(changed()) << "nothing left to delete";
    other.setInt("难度", 1);
    EXPECT_NE(other.revision(), s.revision());
}

TEST_F(SettingsTest, WritesPersistThroughATemporaryFileAndRename) {
    {
        Settings s;
        s.open(dir.string());
        s.setInt("难度", 3);
        s.setFloat("音量", 0.25f);
        EXPECT_TRUE(s.save());
    }
    EXPECT_FALSE(fs::exists(dir / "settings.json.tmp"));
    Settings again;
    EXPECT_EQ(again.open(dir.string()), "");
    EXPECT_EQ(again.getInt("难度"), 3);
    EXPECT_EQ(again.getFloat("音量"), 0.25f);
}

TEST_F(SettingsTest, ACorruptFileIsKeptAsideAndTheGameStartsOnDefaults) {
    for (const char* bad : {"{\"int\": {\"难度\": 3", "[1, 2]", "\xff\xfe garbage"}) {
        fs::remove_all(dir);
        write(bad);
        Settings s;
        const std::string msg = s.open(dir.string());
        EXPECT_NE(msg.find("settings.json.corrupt"), std::string::npos) << msg;
        EXPECT_NE(msg.find("default"), std::string::npos) << msg;
        EXPECT_EQ(s.getInt("难度"), 0);
        ASSERT_TRUE(fs::exists(dir / "settings.json.corrupt")) << "nothing the player stored is lost";
        std::ifstream in(dir / "settings.json.corrupt");
        std::string kept((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(kept, bad);
        s.setInt("难度", 2);
        EXPECT_TRUE(s.save());
        Settings again;
        EXPECT_EQ(again.open(dir.string()), "");
        EXPECT_EQ(again.getInt("难度"), 2);
    }
}

TEST_F(SettingsTest, EntriesOfTheWrongTypeAreSkipped) {
    write(R"({"int": {"难度": 2, "语言": "one"}, "float": {"音量": 0.5, "灵敏度": [1]}})");
    Settings s;
    EXPECT_EQ(s.open(dir.string()), "");
    EXPECT_EQ(s.getInt("难度"), 2);
    EXPECT_EQ(s.getInt("语言"), 0);
    EXPECT_EQ(s.getFloat("音量"), 0.5f);
}

// A run-only value (the command line's --set): read back, never saved in the player's place; the
// player setting the key to something else makes that the saved value; the same value again does not.
TEST_F(SettingsTest, ARunOnlyValueIsReadButNotSavedUntilThePlayerChangesIt) {
    write(R"({"int": {"难度": 1, "语言": "x"}, "float": {"音量": 0.25}})");
    {
        Settings s;
        s.open(dir.string());
        s.overrideInt("难度", 3);
        s.overrideInt("语言", 1);       // over a value the store could not read
        s.overrideFloat("亮度", 2.0f);  // a key the file never had
        s.overrideInt("奶奶", 2);
        EXPECT_EQ(s.getInt("难度"), 3);
        EXPECT_EQ(s.getInt("语言"), 1);
        EXPECT_EQ(s.getFloat("亮度"), 2.0f);
        s.setInt("奶奶", 2);             // written again as it stands: still run-only
        s.setFloat("音量", 0.5f);        // another key changed, so the file is written
        EXPECT_TRUE(s.save());
    }
    {
        Settings s;
        s.open(dir.string());
        EXPECT_EQ(s.getInt("难度"), 1) << "the player's own value stays in the file";
        EXPECT_FALSE(s.hasKey("亮度"));
        EXPECT_FALSE(s.hasKey("奶奶"));
        EXPECT_EQ(s.valueReports().size(), 1u) << "the unreadable value is kept as it was";
        EXPECT_EQ(s.getFloat("音量"), 0.5f);
        s.overrideInt("难度", 3);
        s.setInt("难度", 4);  // the player chooses in the options
        EXPECT_FALSE(s.overridden("难度"));
        EXPECT_TRUE(s.save());
    }
    Settings s;
    s.open(dir.string());
    EXPECT_EQ(s.getInt("难度"), 4);
}

}  // namespace
