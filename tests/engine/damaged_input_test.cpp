// Damaged content as a player's disk or a careless edit produces it: each case is refused with a
// message naming the file, the object or key and the field, and nothing is allocated from it first.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/clip.h"
#include "engine/audio/synth.h"
#include "engine/core/scene.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "support/world_fixture.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// --- Scene files ----------------------------------------------------------------------------------

class DamagedSceneTest : public fmtest::WorldTest {
protected:
    // Returns the message of a SceneError, or an empty string when the scene loads, so a damaged
    // scene that is accepted fails the caller's search for the expected text. Other exception
    // types are not caught and fail the test by themselves.
    std::string errorOf(const std::string& text) {
        try {
            SceneLoader(world).loadText(text, "t", "t.json");
        } catch (const SceneError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(DamagedSceneTest, EachDamageGetsAMessageNamingFileObjectAndField) {
    struct Case {
        std::string text;
        std::string expect;
    };
    // 300 nested arrays, well past the 128 levels the loader accepts. The brackets balance, so
    // depth is the one thing wrong with them.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    // Several cases sit just beyond a type's range. 1e39 fits a double but not a float, so the
    // field check reports it, while 1e400 overflows a double and the JSON parser refuses it. Layer
    // 4294967296 is 2^32, which would turn into a valid 0 if cut to 32 bits. The 90 s layer fits
    // inside its 100 s sound and so reaches the separate 60 s limit on layers.
    const Case cases[] = {
        {R"({"objects": [{"name": "a", "components": [{"type": "Camera", "enabled": "yes"}]}]})",
         "object \"a\", field \"Camera.enabled\": expected true or false"},
        {R"({"objects": [{"name": 5}]})", "field \"name\": expected a string, got 5"},
        {"{\"objects\": [\n", "t.json: not valid JSON at line 2 column 1 (syntax error while parsing value"},
        {R"({"objects": [{"name": "a", "position": [1e400, 0, 0]}]})", "t.json: not valid JSON"},
        {R"({"objects": [{"name": "a", "position": [1e39, 0, 0]}]})", "object \"a\", field \"position\": 1e+39 is out of range"},
        {R"({"objects": [{"name": "a", "layer": 4294967296}]})", "object \"a\", field \"layer\": expected a whole number from 0 to 31"},
        {R"({"objects": [{"name": "a", "layer": -1}]})", "field \"layer\""},
        {R"({"objects": [{"name": "a", "tag": 3}]})", "object \"a\", field \"tag\": expected a string"},
        {R"({"objects": [{"name": "a", "active": 1}]})", "object \"a\", field \"active\""},
        {R"({"objects": [{"name": "a", "components": [{"type": "Light", "lightType": 7}]}]})",
         "field \"Light.lightType\": 7 is not one of 0, 1, 2"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Camera", "depth": 1e39}]}]})", "field \"Camera.depth\": 1e+39 is out of range"},
        {R"({"objects": [{"prefab": "prefabs/test/lamp.json", "name": "l", "components": [3]}]})",
         "object \"l\", field \"components\": expected an object, got 3"},
        {R"({"objects": [{"prefab": "prefabs/test/lamp.json", "name": "l", "children": "none"}]})", "field \"children\""},
        {R"({"objects": [{"include": "scenes/Boot.json"}, 3]})", "expected an object, got 3"},
        {R"({"objects": )" + deep + "}", "t.json: nested deeper than 128 levels at line 1"},
        {R"({"settings": {"physics": {"gravity": [0, "down", 0]}}})", "field \"settings.physics.gravity\""},
        {R"({"settings": {"navigation": {"tileSize": 4}}})", "field \"settings.navigation.tileSize\""},
        {R"({"settings": {"navigation": {"cellSize": "fine"}}})", "field \"settings.navigation.cellSize\""},
        {R"({"settings": {"render": {"fog": {"mode": 9}}}})", "field \"settings.render.fog.mode\""},
        {R"({"settings": {"lighting": {}}})", "field \"settings.lighting\": unknown settings section"},
        {R"({"assets": {"sound": {"长音": {"length": 2, "layers": [{"type": "noise", "length": 100000}]}}}})",
         "field \"assets.sound.长音\": layers[0].length: 100000 s is longer than the sound (2 s)"},
        {R"({"assets": {"sound": {"长音": {"length": 100, "layers": [{"type": "noise", "length": 90}]}}}})",
         "layers[0].length: 90 s is longer than a layer may be (60 s)"},
        {R"({"assets": {"sound": {"音": {"length": 1, "seed": -1}}}})", "recipe.seed: -1 is outside"},
        {R"({"assets": {"clip": {"摆": {"events": [{"time": "soon", "function": "f"}]}}}})", "field \"assets.clip.摆\": events[0]: expected"},
    };
    for (const Case& c : cases) {
        const std::string e = errorOf(c.text);
        EXPECT_NE(e.find(c.expect), std::string::npos) << "got: " << e << "\nfor: " << c.text.substr(0, 200);
        // Messages from nlohmann::json begin with json.exception, so finding that text means the
        // library's error went through without the loader's own wording.
        EXPECT_EQ(e.find("json.exception"), std::string::npos) << "a bare library message: " << e;
    }
}

TEST_F(DamagedSceneTest, ABrokenLibrarySoundNamesItsFileTheSoundAndTheLength) {
    const fs::path lib = fs::temp_directory_path() / ("fm-sounds-" + std::to_string(::getpid()));
    fs::create_directories(lib);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // loader reads it. Its layer lasts 5 s in a 1 s sound, which is the damage the message must
    // explain.
    std::ofstream(lib / "broken.json") << R"({"太长": {"length": 1, "layers": [{"type": "tone", "length": 5}]}})";
    const std::string previous = SoundLibrary::directory();
    SoundLibrary::setDirectory(lib.string());
    const std::string e = errorOf(R"({"objects": [{"name": "钟", "components": [{"type": "AudioSource", "clip": "太长"}]}]})");
    // The directory is shared by the whole process, so it goes back to its former value before the
    // checks, and later tests don't look in the folder removed below.
    SoundLibrary::setDirectory(previous);
    fs::remove_all(lib);
    // The error has to join both ends of the chain: the scene object and field that asked for the
    // sound, then the library file, the sound and the recipe key at fault.
    EXPECT_NE(e.find("object \"钟\", field \"AudioSource.clip\""), std::string::npos) << e;
    EXPECT_NE(e.find("broken.json"), std::string::npos) << e;
    EXPECT_NE(e.find("太长"), std::string::npos) << e;
    EXPECT_NE(e.find("layers[0].length"), std::string::npos) << e;
}

TEST(DamagedSoundTest, RecipeNumbersAreBoundedBeforeAnythingIsMade) {
    struct Case {
        const char* recipe;
        const char* expect;
    };
    // A count of 1e300 fits no integer type, so it has to be compared with its limit while still a
    // floating-point number. A start of 5 lies beyond the end of a 1 s sound.
    const Case cases[] = {
        {R"({"length": 1, "layers": [{"type": "noise", "repeat": {"count": 1e300}}]})", "repeat.count: 1 to 1000"},
        {R"({"length": 1, "layers": [{"type": "tone", "freq": -5}]})", "layers[0].freq"},
        {R"({"length": 1, "layers": [{"type": "tone", "vibrato": {"rate": 5, "depth": 3}}]})", "vibrato.depth"},
        {R"({"length": 1, "layers": [{"type": "drone", "freqs": ["a"]}]})", "layers[0].freqs"},
        {R"({"length": 1, "layers": [{"type": "noise", "start": 5}]})", "layers[0].start"},
        {R"({"length": 1, "layers": [{"type": "noise", "repeat": {"count": 2, "every": -1}}]})", "repeat.every"},
    };
    for (const Case& c : cases) {
        try {
            synthesize(nlohmann::json::parse(c.recipe));
            ADD_FAILURE() << c.recipe;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
    }
}

TEST(DamagedTextureTest, APictureLargerThanATextureMayBeIsRefusedFromItsHeader) {
    // A PNG signature and a header claiming 9000 x 9000 pixels, and no pixels.
    std::string png("\x89PNG\r\n\x1a\n", 8);
    const unsigned char ihdr[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0x23, 0x28, 0, 0, 0x23, 0x28, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    png.append(reinterpret_cast<const char*>(ihdr), sizeof ihdr);
    const fs::path f = fs::temp_directory_path() / ("fm-huge-" + std::to_string(::getpid()) + ".png");
    std::ofstream(f, std::ios::binary) << png;
    std::string error;
    EXPECT_EQ(Texture::loadFile(f.string(), error), nullptr);
    // The size in the message can only have come from the header, as the file ends before any
    // picture data.
    EXPECT_NE(error.find("9000x9000 is larger than a texture may be"), std::string::npos) << error;
    fs::remove(f);
    // A folder can be opened like a file on some systems, so it is refused with a message of its
    // own instead of a decoding error.
    EXPECT_EQ(Texture::loadFile(fs::temp_directory_path().string(), error), nullptr);
    EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
}

// --- Settings file --------------------------------------------------------------------------------

class DamagedSettingsTest : public ::testing::Test {
protected:
    // The name holds the process id and the test's name, so tests running side by side don't share
    // a settings file.
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fm-damaged-settings-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Permissions come back first, because nothing can be deleted from a folder that is
        // read-only or immutable. The error_code form of remove_all keeps a failed clean-up from
        // throwing.
        makeWritable();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Root writes into any folder whatever its mode; an immutable folder stops even root.
    bool makeUnwritable() {
        if (::geteuid() != 0) {
            // Read and execute stay on, so the settings file can still be found and read; creating
            // or renaming entries in the folder is what fails.
            fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
            return true;
        }
        // The assignment after && runs only if chattr succeeded, so immutable_ records a flag that
        // really was set. Where chattr is missing or refused this returns false and the caller
        // skips.
        return std::system(("chattr +i " + dir.string() + " 2>/dev/null").c_str()) == 0 && (immutable_ = true);
    }
    // Undoes either form of makeUnwritable and may be called twice, as the last test and TearDown
    // do. The immutable flag has to go first, since the mode of an immutable folder cannot be
    // changed.
    void makeWritable() {
        if (immutable_ && std::system(("chattr -i " + dir.string() + " 2>/dev/null").c_str()) == 0) immutable_ = false;
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
    }
    bool immutable_ = false;
    // The stream is a temporary, so the text is flushed and the file closed by the time this
    // returns.
    void write(const std::string& text) { std::ofstream(dir / "settings.json", std::ios::binary) << text; }
    std::string read() {
        std::ifstream in(dir / "settings.json", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
};

TEST_F(DamagedSettingsTest, UnusableValuesReadAsAbsentAreReportedOnceAndKeptAsTheyWere) {
    struct Case {
        const char* section;
        const char* key;
        const char* stored;
        const char* report;
    };
    // The value 99999999999 is whole but above the 32-bit limit of 2147483647, and 1e+39 is above
    // the largest float, so both are reported as out of range and not as the wrong type.
    const Case cases[] = {
        {"int", "难度", R"("3")", R"(难度: "3" is not a whole number; read as absent (0))"},
        {"int", "画质", "2.5", "画质: 2.5 is not a whole number; read as absent (0)"},
        {"int", "噩梦", "99999999999", "噩梦: 99999999999 is out of range for a whole number; read as absent (0)"},
        {"int", "奶奶", "[1]", "奶奶: [1] is not a whole number; read as absent (0)"},
        {"float", "音量", "1e+39", "音量: 1e+39 is out of range for a number the game reads; read as absent (0.0)"},
        {"float", "灵敏度", R"("fast")", R"(灵敏度: "fast" is not a number; read as absent (0.0))"},
    };
    for (const Case& c : cases) {
        write(std::string(R"({"int": {"语言": 1}, "float": {}, "later": {"x": [1, 2]}})"));
        nlohmann::json j = nlohmann::json::parse(read());
        j[c.section][c.key] = nlohmann::json::parse(c.stored);
        write(j.dump());
        Settings s;
        EXPECT_EQ(s.open(dir.string()), "");
        // Stops the test unless there is exactly one report, which makes the index below valid. It
        // also shows that the healthy key and the unknown section raise no report.
        ASSERT_EQ(s.valueReports().size(), 1u) << c.key;
        EXPECT_EQ(s.valueReports()[0], c.report);
        EXPECT_FALSE(s.hasKey(c.key));
        EXPECT_EQ(s.getInt("语言"), 1);
        // Changing an unrelated key gives save something to write, so the checks below see what a
        // rewrite of the file does to the value that could not be read.
        s.setInt("手柄", 1);
        ASSERT_TRUE(s.save());
        const nlohmann::json saved = nlohmann::json::parse(read());
        EXPECT_EQ(saved[c.section][c.key], nlohmann::json::parse(c.stored)) << "kept as it was";
        EXPECT_EQ(saved["later"], nlohmann::json::parse(R"({"x": [1, 2]})")) << "unknown keys survive a save";
        EXPECT_EQ(saved["int"]["手柄"], 1);
        Settings again;
        again.open(dir.string());
        EXPECT_EQ(again.valueReports().size(), 1u) << "still reported: nothing changed it";
        // Once the game writes the key, the new value replaces the one it could not read.
        if (std::string(c.section) == "int") again.setInt(c.key, 2);
        else again.setFloat(c.key, 0.5f);
        ASSERT_TRUE(again.save());
        Settings third;
        // A fresh object reads the file from disk, so an empty report list shows that the
        // replacement was saved and not just held in memory.
        third.open(dir.string());
        EXPECT_TRUE(third.valueReports().empty());
    }
}

TEST_F(DamagedSettingsTest, AWholeNumberWrittenAsAFloatIsRead) {
    write(R"({"int": {"难度": 3.0}})");
    Settings s;
    s.open(dir.string());
    // 3.0 has no fractional part and converts exactly, unlike the 2.5 that the cases above reject.
    EXPECT_EQ(s.getInt("难度"), 3);
    EXPECT_TRUE(s.valueReports().empty());
}

TEST_F(DamagedSettingsTest, ValuesTheFileCannotHoldAreNotStored) {
    Settings s;
    s.open(dir.string());
    // JSON has no way to write NaN or infinity, so such a value is dropped when it is set and the
    // key stays absent.
    s.setFloat("音量", std::numeric_limits<float>::quiet_NaN());
    s.setFloat("灵敏度", std::numeric_limits<float>::infinity());
    EXPECT_FALSE(s.hasKey("音量"));
    EXPECT_FALSE(s.hasKey("灵敏度"));
}

TEST_F(DamagedSettingsTest, DeepNestingIsACorruptFileNotACrash) {
    // 400000 levels would be likely to exhaust the stack of a reader that recursed once per level,
    // so the depth has to be limited while reading.
    write(R"({"int": {"难度": )" + std::string(400000, '[') + std::string(400000, ']') + "}}");
    Settings s;
    const std::string msg = s.open(dir.string());
    EXPECT_NE(msg.find("nested deeper than"), std::string::npos) << msg.substr(0, 300);
    // Excessive depth is handled like broken syntax: the file is kept under the .corrupt name.
    EXPECT_TRUE(fs::exists(dir / "settings.json.corrupt"));
}

TEST_F(DamagedSettingsTest, AFifoInTheFilesPlaceNeitherHangsNorIsReplaced) {
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so
    // the file type has to be checked before an ordinary open.
    ASSERT_EQ(::mkfifo((dir / "settings.json").c_str(), 0600), 0);
    Settings s;
    const std::string msg = s.open(dir.string());
    EXPECT_NE(msg.find("is not a regular file"), std::string::npos) << msg;
    EXPECT_FALSE(s.writable());
    s.setInt("难度", 2);
    // Saving is refused too, because putting a regular file in its place would destroy the FIFO
    // that the next check looks for.
    EXPECT_FALSE(s.save());
    EXPECT_TRUE(fs::is_fifo(dir / "settings.json"));
}

TEST_F(DamagedSettingsTest, ACorruptFileInAFolderTheGameCannotWriteIsNotCalledKeptAside) {
    write("{ not json");
    // Comes after write, which needs to create the settings file while the folder still allows it.
    if (!makeUnwritable()) GTEST_SKIP() << "no way to make a folder root cannot write";
    Settings s;
    const std::string msg = s.open(dir.string());
    EXPECT_EQ(msg.find("kept it as"), std::string::npos) << msg;
    EXPECT_NE(msg.find("could not be kept aside"), std::string::npos) << msg;
    // With no copy kept aside, the damaged file is the player's sole record, so saving stays off
    // and the original text must still be there at the end.
    EXPECT_FALSE(s.writable());
    s.setInt("难度", 1);
    EXPECT_FALSE(s.save());
    makeWritable();
    EXPECT_EQ(read(), "{ not json");
}

}  // namespace
