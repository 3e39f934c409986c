// Fuzz harness entries: the scene loader, the settings store, the input script and the nav cache.
#include "fuzz/fuzz_entries.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/dump.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/geom/nav_geometry.h"
#include "engine/input/input.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/navigation.h"

namespace fs = std::filesystem;

namespace fmfuzz {

namespace {

// Feeds raw bytes to four loaders and reports a broken promise as text, with an empty string for a
// good run or a clean refusal. The scene and script entries work in memory. The settings and nav
// entries write the bytes to a scratch folder, let the engine open them and check what it leaves
// behind. The nav entry and the sample maker share one geometry, one set of settings and one file
// name rule, so a sample made here is a valid input there.
std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// One folder per process, emptied for each input.
const fs::path& scratch(const char* what) {
    // A std::map keeps its elements in place, so the returned reference stays good when another
    // name is added later.
    static std::map<std::string, fs::path> dirs;
    auto& d = dirs[what];
    if (d.empty()) {
        d = fs::temp_directory_path() / ("fm-fuzz-" + std::string(what) + "-" + std::to_string(::getpid()));
        // With an error_code these calls do not throw when the folder is missing. Removing first
        // clears what an earlier process with the same id left behind.
        std::error_code ec;
        fs::remove_all(d, ec);
        fs::create_directories(d, ec);
    }
    return d;
}

// Removes the contents but keeps the folder itself, because scratch() creates it just once per
// name.
void emptyFolder(const fs::path& d) {
    std::error_code ec;
    for (auto& e : fs::directory_iterator(d, ec)) fs::remove_all(e.path(), ec);
}

// Holds the log capture for one scope. The destructor ends it before the sink string is destroyed,
// so the log is not left with a dangling pointer.
struct QuietLog {
    std::string sink;
    QuietLog() { engine::Log::capture(&sink); }
    ~QuietLog() { engine::Log::capture(nullptr); }
};

}  // namespace

// --- Scene loader -------------------------------------------------------------------------------

std::string sceneEntry(const uint8_t* data, size_t size) {
    // Declared before the world so that it is destroyed after it, and messages logged during
    // teardown are captured too.
    QuietLog quiet;
    engine::World world;
    world.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
    try {
        auto scene = engine::SceneLoader(world).loadText(text(data, size), "fuzz", "fuzz.json");
        // What loaded can be shown as the dump shows it.
        for (auto& o : scene->objects())
            for (auto& c : o->components()) engine::dumpComponentFields(*c).dump();
    } catch (const engine::SceneError& e) {
        // A scene error is a clean refusal only if it names a file.
        if (e.file.empty()) return std::string("a scene error names no file: ") + e.what();
    } catch (const std::exception& e) {
        // This covers the field dump as well: nlohmann's dump() throws on a string that is not
        // valid UTF-8, so a loaded scene holding one is reported here.
        return std::string("escaped the loader: ") + e.what();
    }
    return {};
}

// --- Settings store -----------------------------------------------------------------------------

std::string settingsEntry(const uint8_t* data, size_t size) {
    QuietLog quiet;
    const fs::path& dir = scratch("settings");
    emptyFolder(dir);
    // Kept for the byte comparison below. The block around the stream closes the file before
    // Settings opens it.
    const std::string original = text(data, size);
    { std::ofstream(dir / "settings.json", std::ios::binary) << original; }

    engine::Settings s;
    const std::string msg = s.open(dir.string());
    // A message from open() means the file was refused. Its bytes must then be in the .corrupt
    // file unchanged.
    const bool setAside = !msg.empty();
    if (setAside && !fs::exists(dir / "settings.json.corrupt")) return "a refused file was not kept aside: " + msg;
    if (setAside) {
        std::ifstream in(dir / "settings.json.corrupt", std::ios::binary);
        std::string kept((std::istreambuf_iterator<char>(in)), {});
        if (kept != original) return "the file kept aside differs from the player's file";
    }
    // What was readable and not touched below must come back as it was.
    std::map<std::string, int> ints(s.ints().begin(), s.ints().end());
    std::map<std::string, float> floats(s.floats().begin(), s.floats().end());
    std::set<std::string> topKeys;
    if (!setAside) {
        // Parsed here separately from Settings, so that top-level keys the store has no use for
        // are known and can be looked for after the save.
        nlohmann::json j;
        std::string error;
        if (engine::parseJsonText(original, j, error, false) && j.is_object())
            for (auto& [k, v] : j.items()) topKeys.insert(k);
    }
    // Counted before the two writes. The reopened store may report fewer, since a write can
    // replace an unreadable value, but not more.
    const size_t reports = s.valueReports().size();
    s.setInt("难度", 4);
    s.setFloat("音量", 0.5f);
    // The expected maps get the same two changes as the store, so the comparison after reopening
    // covers both new and old entries.
    ints["难度"] = 4;
    floats["音量"] = 0.5f;
    if (!s.save()) return "saving failed in a writable folder";

    engine::Settings again;
    if (const std::string m = again.open(dir.string()); !m.empty()) return "the saved file does not read back: " + m;
    if (std::map<std::string, int>(again.ints().begin(), again.ints().end()) != ints) return "integer settings changed on the way through a save";
    if (std::map<std::string, float>(again.floats().begin(), again.floats().end()) != floats) return "float settings changed on the way through a save";
    if (again.valueReports().size() > reports) return "a save made new unreadable values";
    std::string back, error;
    nlohmann::json j;
    if (!engine::readTextFile(again.file(), back, error) || !engine::parseJsonText(back, j, error, false)) return "the saved file is not JSON";
    // The set is empty when the file was set aside, so nothing is required of the new file then.
    for (auto& k : topKeys)
        if (!j.contains(k)) return "the key \"" + k + "\" was lost in a save";
    return {};
}

// --- Input script -------------------------------------------------------------------------------

std::string inputScriptEntry(const uint8_t* data, size_t size) {
    QuietLog quiet;
    std::vector<engine::ScriptedInput::Event> events;
    try {
        events = engine::ScriptedInput::parse(text(data, size), "fuzz.txt", 1.0 / 60.0);
    } catch (const std::runtime_error& e) {
        // rfind with position 0 matches only at the start, so "fuzz.txt:3: ..." passes and a
        // message with the name further in does not.
        if (std::string(e.what()).rfind("fuzz.txt:", 0) != 0) return std::string("a refusal names no file and line: ") + e.what();
        return {};
    }
    // What parses must play: a second of it.
    try {
        engine::World world;
        auto* input = static_cast<engine::Input*>(world.addSubsystem(std::make_unique<engine::Input>()));
        input->attach(&world);
        // The events are moved into the source, so the vector must not be used after this line.
        input->addSource(std::make_unique<engine::ScriptedInput>(std::move(events), world.time()));
        for (int f = 0; f < 60; ++f) {
            world.runFrame(1.0 / 60.0);
            for (const char* axis : {"Mouse X", "Mouse Y", "Horizontal", "Vertical"})
                if (!std::isfinite(input->getAxis(axis))) return std::string("axis ") + axis + " is not finite";
        }
    } catch (const std::exception& e) {
        return std::string("a parsed script failed to play: ") + e.what();
    }
    return {};
}

// --- Navigation cache ---------------------------------------------------------------------------

namespace {

engine::NavGeometry cacheGeometry() {
    engine::NavGeometry g;
    // A floor with one wall across most of it: a few tiles, a few layers.
    auto quad = [&](engine::vec3 a, engine::vec3 b, engine::vec3 c, engine::vec3 d) {
        g.addTriangle(a, b, c);
        g.addTriangle(a, c, d);
    };
    quad({-6, 0, -6}, {-6, 0, 6}, {6, 0, 6}, {6, 0, -6});
    // Two sides and a top, 0.4 thick and 2 high, from z -4 to 4. The floor runs from -6 to 6,
    // which leaves a gap of 2 at each end for a path to go round.
    quad({-0.2f, 0, -4}, {-0.2f, 2, -4}, {-0.2f, 2, 4}, {-0.2f, 0, 4});
    quad({0.2f, 0, -4}, {0.2f, 2, -4}, {0.2f, 2, 4}, {0.2f, 0, 4});
    quad({-0.2f, 2, -4}, {-0.2f, 2, 4}, {0.2f, 2, 4}, {0.2f, 2, -4});
    return g;
}

// The key is computed from these settings and the geometry together, so the sample and the entry
// must both take them from here.
engine::NavSettings cacheSettings() {
    engine::NavSettings s;
    s.tileSize = 16;
    return s;
}

// FNV-1a: xor a byte, then multiply. The running hash comes in as h, so several layers can be
// chained into one sum.
uint64_t fnv(uint64_t h, const unsigned char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

}  // namespace

// Gives a crafted file the key of the harness's geometry, so the fuzzer reaches past that cheap
// check to the header and layer bounds; with `checksum` also the checksum of the layers it holds,
// which is more than damage can do (that is a file written on purpose, see the corpus test).
void makePlausible(std::string& f, uint64_t key, bool checksum) {
    // Too short to hold the key at bytes 8 to 15. Such a file goes to the loader as it is.
    if (f.size() < 16) return;
    std::memcpy(f.data() + 8, &key, 8);
    if (!checksum) return;
    const size_t headerBytes = 56;
    if (f.size() < headerBytes) return;
    uint32_t count = 0;
    // The layer count fills the last 4 of the 56 header bytes. Each layer follows as a 4-byte
    // length and its data, and the checksum comes after the last one.
    std::memcpy(&count, f.data() + 52, 4);
    size_t at = headerBytes;
    uint64_t sum = 14695981039346656037ull;
    for (uint32_t i = 0; i < count && i < 4096; ++i) {
        uint32_t n = 0;
        if (at + 4 > f.size()) return;
        std::memcpy(&n, f.data() + at, 4);
        // Subtracting on the right avoids an overflow with a huge n. In a file of 100 bytes with
        // at = 56, n may be at most 40.
        if (n > f.size() - at - 4) return;
        sum = fnv(sum, reinterpret_cast<const unsigned char*>(f.data() + at + 4), n);
        at += 4 + n;
    }
    if (at + 8 > f.size()) return;
    std::memcpy(f.data() + at, &sum, 8);
}

namespace {

std::string cacheFileName(uint64_t key) {
    // 16 hex digits, 8 characters of ".navbake" and the terminator make 25 bytes, which fits.
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.navbake", static_cast<unsigned long long>(key));
    return name;
}

}  // namespace

std::string navCacheEntry(const uint8_t* data, size_t size) {
    QuietLog quiet;
    static const engine::NavGeometry geometry = cacheGeometry();
    const engine::NavSettings settings = cacheSettings();
    const uint64_t key = engine::navBakeKey(geometry, settings);
    const fs::path& dir = scratch("navcache");
    emptyFolder(dir);
    std::string file = text(data, size);
    // The key is corrected but the checksum is left as the input had it.
    makePlausible(file, key, false);
    { std::ofstream(dir / cacheFileName(key), std::ios::binary) << file; }

    engine::World world;
    engine::Navigation nav(world);
    nav.setCacheDir(dir.string());
    // Whether the cache was loaded or refused, the bake must end with a mesh.
    if (!nav.bake(geometry, settings) || !nav.hasMesh()) return "no mesh after a bake over a damaged cache";
    if (!nav.bakeStats().fromCache) {
        // Rebuilt: the cache now holds a good bake again.
        engine::NavBake b;
        if (!engine::readNavBake((dir / cacheFileName(key)).string(), key, b)) return "the rebuilt cache does not read back";
    }
    std::vector<engine::vec3> corners;
    // The result is not checked. The query is there to walk the mesh, from one side of the wall to
    // the other.
    nav.calculatePath({-4, 0, 0}, {4, 0, 0}, corners);
    return {};
}

std::string navCacheSample() {
    QuietLog quiet;
    const engine::NavGeometry geometry = cacheGeometry();
    const engine::NavSettings settings = cacheSettings();
    const uint64_t key = engine::navBakeKey(geometry, settings);
    // A folder apart from the entry's, emptied first, so the bake finds no cache and has to write
    // a new file.
    const fs::path& dir = scratch("navsample");
    emptyFolder(dir);
    engine::World world;
    engine::Navigation nav(world);
    nav.setCacheDir(dir.string());
    nav.bake(geometry, settings);
    std::string out, error;
    engine::readTextFile((dir / cacheFileName(key)).string(), out, error);
    return out;
}

}  // namespace fmfuzz
