// Settings store: JSON persistence with a durable atomic write, a backup of unreadable files, and
// what the store cannot use kept as it was.
#include "engine/core/settings.h"

#include <atomic>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/core/json_text.h"
#include "engine/core/log.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace engine {

namespace {
struct Declared {
    Settings::Kind kind;
    double def;
};
// Built on first use, so keys can be declared during static initialisation in any order.
// std::less<> allows lookup by string_view without making a string.
std::map<std::string, Declared, std::less<>>& declared() {
    static std::map<std::string, Declared, std::less<>> m;
    return m;
}
// Drops a kept (unreadable) value once the game writes or deletes the key.
bool forgetKept(json& kept, const char* section, std::string_view key) {
    auto sec = kept.find(section);
    if (sec == kept.end() || !sec->is_object()) return false;
    auto it = sec->find(key);
    if (it == sec->end()) return false;
    sec->erase(it);
    return true;
}

// The new file's bytes reach the disk before the rename makes it the settings file, so a crash or
// power cut leaves the old file or the new one, never an empty one.
bool writeDurably(const std::string& path, const std::string& text, std::string& error) {
    // O_TRUNC discards whatever an interrupted save left in the temporary file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A write interrupted by a signal is tried again. A short write goes on from where it
        // stopped: if 600 of 1000 bytes are taken, the next call offers the 400 from offset 600.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        done += size_t(n);
    }
    // A failed flush must count as a failed write, otherwise save() would rename a file whose
    // bytes may not be on disk.
    if (::fsync(fd) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

// The rename itself lives in the folder: flushed too.
void syncFolder(const std::string& dir) {
    // An empty dir is the parent of a bare file name, meaning the working folder. Failure here is
    // not reported, since the new file is already in place.
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// Declaring a key again replaces its kind and default.
void Settings::declareKey(std::string key, Kind kind, double def) { declared()[std::move(key)] = {kind, def}; }

std::optional<Settings::Kind> Settings::declaredKind(std::string_view key) {
    auto it = declared().find(key);
    if (it == declared().end()) return std::nullopt;
    return it->second.kind;
}

double Settings::declaredDefault(std::string_view key) {
    auto it = declared().find(key);
    return it == declared().end() ? 0.0 : it->second.def;
}

// The cast drops the fraction, so a default declared as 2.9 reads as 2; an undeclared key reads as
// 0.
int Settings::getInt(std::string_view key) const { return getInt(key, int(declaredDefault(key))); }
float Settings::getFloat(std::string_view key) const { return getFloat(key, float(declaredDefault(key))); }

std::string Settings::defaultDir() {
    // A variable that is set but empty counts as unset. With neither variable, the folder is
    // relative to the working directory.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/five-mornings";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/five-mornings";
    return "five-mornings-data";
}

Settings::Settings() : kept_(std::make_unique<json>(json::object())) {}
Settings::~Settings() = default;
// Moving takes kept_ from the source and leaves it null, so a moved-from store must be assigned to
// before it is used again.
Settings::Settings(Settings&&) noexcept = default;
Settings& Settings::operator=(Settings&&) noexcept = default;

namespace {

// How a stored value reads: into its kind, or not at all (with the reason).
std::optional<int> asInt(const json& v, std::string& why) {
    if (v.is_number_integer()) {
        // Unsigned values are compared as unsigned: 18446744073709551615 read as int64_t would
        // become -1 and pass the range test.
        const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                                                 : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                                       v.get<int64_t>() <= std::numeric_limits<int>::max();
        if (fits) return int(v.get<int64_t>());
        why = "is out of range for a whole number";
        return std::nullopt;
    }
    if (v.is_number_float()) {
        // 3.0 is a whole number written another way.
        const double d = v.get<double>();
        // The range is tested before the cast, because converting an out-of-range double to int is
        // undefined. 2.5 fails as not whole, 1e12 as out of range.
        if (d == std::floor(d) && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) return int(d);
        why = d == std::floor(d) ? "is out of range for a whole number" : "is not a whole number";
        return std::nullopt;
    }
    why = "is not a whole number";
    return std::nullopt;
}

// Whole numbers are accepted too, so 3 reads as 3.0. A finite double can still be too big for a
// float, as 1e39 is, and is refused.
std::optional<float> asFloat(const json& v, std::string& why) {
    if (!v.is_number()) {
        why = "is not a number";
        return std::nullopt;
    }
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<float>::max())) {
        why = "is out of range for a number the game reads";
        return std::nullopt;
    }
    return float(d);
}

std::string dumpShort(const json& v) {
    std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
    // 57 bytes plus the three dots keep the text within 60.
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

}  // namespace

// An empty result tells "nothing stored" from a stored 0, which save() needs when it puts back the
// values under an override.
template <class Map> static std::optional<typename Map::mapped_type> storedValue(const Map& m, std::string_view key) {
    auto it = m.find(key);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

// Drawn from one counter for every store, so a store moved into another's place never repeats a
// revision a reader has seen.
static uint64_t nextRevision() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

// Resets the store, then reads settings.json from the folder. Returns an empty string when the
// file was read or does not exist, otherwise a message for the player. Single values that cannot
// be used do not fail the load; they go to valueReports_ and stay in kept_.
std::string Settings::open(const std::string& dir) {
    // A new revision even if no file is found, so readers holding values from before the reset
    // notice.
    revision_ = nextRevision();
    ints_.clear();
    floats_.clear();
    beneath_.clear();
    *kept_ = json::object();
    valueReports_.clear();
    dirty_ = false;
    writable_ = true;
    std::error_code ec;
    fs::create_directories(dir, ec);
    file_ = (fs::path(dir) / "settings.json").string();
    // symlink_status does not follow links, so a dangling link counts as a file that is there
    // rather than as a first start.
    if (!fs::exists(fs::symlink_status(file_, ec)) && !fs::exists(file_, ec)) return {};

    std::string text, problem;
    bool regular = true;
    if (!readTextFile(file_, text, problem, size_t(4) << 20)) {
        // Decided by how the message begins, so these prefixes must stay in step with the wording
        // readTextFile uses. A file that is too large or could not be read goes on to be moved
        // aside below.
        regular = problem.rfind("is larger", 0) == 0 || problem.rfind("could not", 0) == 0;
        if (!regular) {
            // A FIFO, a device or a folder in the file's place: neither read nor replaced.
            writable_ = false;
            return "settings file " + file_ + " " + problem + "; it is left as it is, the game starts on default settings and keeps options for this run only";
        }
    }
    json j;
    if (problem.empty()) {
        std::string why;
        if (!parseJsonText(text, j, why, false)) problem = "is not valid JSON (" + why + ")";
        else if (!j.is_object()) problem = "is not valid JSON (expected an object with \"int\" and \"float\")";
    }
    if (problem.empty()) {
        const json empty = json::object();
        // A missing section is fine and counts as empty; one that is present but not an object
        // rejects the whole file.
        const json& ints = j.contains("int") ? j["int"] : empty;
        const json& floats = j.contains("float") ? j["float"] : empty;
        if (!ints.is_object() || !floats.is_object()) problem = "has an unexpected layout (\"int\" and \"float\" must be objects)";
    }
    if (problem.empty()) {
        *kept_ = std::move(j);
        // kept_ starts as the whole file and each usable value is moved out of it. From
        // {"int":{"a":1,"b":"x"},"v":2}, a goes to ints_, while b and v remain and are written
        // back by save().
        auto take = [&](const char* section, bool isInt) {
            json& kept = (*kept_)[section];
            // operator[] adds a null for a section the file lacks.
            if (kept.is_null()) kept = json::object();
            for (auto it = kept.begin(); it != kept.end();) {
                std::string why;
                bool used = false;
                if (isInt) {
                    if (auto v = asInt(*it, why)) { ints_[it.key()] = *v; used = true; }
                } else if (auto v = asFloat(*it, why)) {
                    floats_[it.key()] = *v;
                    used = true;
                }
                if (used) {
                    // erase() returns the next element, so the iterator is advanced by hand only
                    // when the value stays.
                    it = kept.erase(it);
                } else {
                    valueReports_.push_back(it.key() + ": " + dumpShort(*it) + " " + why + "; read as absent (" + (isInt ? "0" : "0.0") + ")");
                    ++it;
                }
            }
        };
        take("int", true);
        take("float", false);
        return {};
    }

    // Keep what the player had: move it aside rather than overwrite it.
    std::string backup = file_ + ".corrupt";
    // Takes the first free name, .corrupt, then .corrupt1, .corrupt2 and so on, so earlier backups
    // are not overwritten.
    for (int i = 1; fs::exists(backup, ec); ++i) backup = file_ + ".corrupt" + std::to_string(i);
    fs::rename(file_, backup, ec);
    if (ec) {
        // With the old file still in place, save() must refuse to write over it. After a
        // successful move the store stays writable and a later save creates a new file.
        writable_ = false;
        return "settings file " + file_ + " " + problem + "; it could not be kept aside (" + ec.message() +
               "), so it is left as it is, the game starts on default settings and keeps options for this run only";
    }
    return "settings file " + file_ + " " + problem + "; kept it as " + backup + " and started on default settings";
}

// Looks among the ints alone: a key stored as a float gives `def` here.
int Settings::getInt(std::string_view key, int def) const {
    auto it = ints_.find(key);
    return it == ints_.end() ? def : it->second;
}

float Settings::getFloat(std::string_view key, float def) const {
    auto it = floats_.find(key);
    return it == floats_.end() ? def : it->second;
}

void Settings::setInt(std::string_view key, int v) {
    auto it = ints_.find(key);
    // Writing the value already in force changes neither dirty_ nor the revision. If it is in
    // force through an override, the stored value beneath remains the one that is saved.
    if (it != ints_.end() && it->second == v) {
        if (!overridden(key)) forgetKept(*kept_, "int", key);
        return;
    }
    // A real write ends the override; if the entry stayed, save() would write the old stored value
    // instead of v.
    if (auto b = beneath_.find(key); b != beneath_.end()) beneath_.erase(b);
    forgetKept(*kept_, "int", key);
    ints_.insert_or_assign(std::string(key), v);
    dirty_ = true;
    revision_ = nextRevision();
}

void Settings::setFloat(std::string_view key, float v) {
    // JSON has no form for NaN or infinity. The previous value stays in force.
    if (!std::isfinite(v)) {
        logOnce(LogLevel::Warn, "settings: ", std::string(key), " = ", v, " is not a number the file can hold; not stored");
        return;
    }
    auto it = floats_.find(key);
    if (it != floats_.end() && it->second == v) {
        if (!overridden(key)) forgetKept(*kept_, "float", key);
        return;
    }
    if (auto b = beneath_.find(key); b != beneath_.end()) beneath_.erase(b);
    forgetKept(*kept_, "float", key);
    floats_.insert_or_assign(std::string(key), v);
    dirty_ = true;
    revision_ = nextRevision();
}

// Overridden values count as present; values left in kept_ because they could not be read do not.
bool Settings::hasKey(std::string_view key) const { return ints_.count(key) || floats_.count(key); }

void Settings::overrideInt(std::string_view key, int v) {
    // Only the first override records what was stored. With 3 stored, overriding with 5 and then 7
    // still leaves 3 beneath, and 3 is what save() writes. dirty_ is not set, so an override alone
    // causes no save.
    if (!overridden(key)) beneath_[std::string(key)] = {storedValue(ints_, key), storedValue(floats_, key)};
    ints_.insert_or_assign(std::string(key), v);
    revision_ = nextRevision();
}

void Settings::overrideFloat(std::string_view key, float v) {
    if (!std::isfinite(v)) return;
    if (!overridden(key)) beneath_[std::string(key)] = {storedValue(ints_, key), storedValue(floats_, key)};
    floats_.insert_or_assign(std::string(key), v);
    revision_ = nextRevision();
}

void Settings::deleteKey(std::string_view key) {
    // Dropped first, or save() would write the deleted value back from beneath_.
    if (auto b = beneath_.find(key); b != beneath_.end()) beneath_.erase(b);
    // Two separate calls, as joining them with || would skip the float section whenever the int
    // one had the key.
    const bool hadInt = forgetKept(*kept_, "int", key), hadFloat = forgetKept(*kept_, "float", key);
    if (hadInt || hadFloat) dirty_ = true;
    if (auto it = ints_.find(key); it != ints_.end()) { ints_.erase(it); dirty_ = true; revision_ = nextRevision(); }
    if (auto it = floats_.find(key); it != floats_.end()) { floats_.erase(it); dirty_ = true; revision_ = nextRevision(); }
}

// True means nothing is left to write, including when no file was opened. On failure dirty_ stays
// set, so the next call tries again.
bool Settings::save() {
    if (!dirty_ || file_.empty()) return true;
    if (!writable_) {
        logOnce(LogLevel::Warn, "settings are not saved over ", file_, ", which could not be read; options are kept for this run only");
        return false;
    }
    // Starting from kept_ carries over unreadable values and sections the store does not know.
    json j = *kept_;
    for (const char* section : {"int", "float"})
        if (!j.contains(section) || !j[section].is_object()) j[section] = json::object();
    for (auto& [k, v] : ints_)
        if (!overridden(k)) j["int"][k] = v;
    for (auto& [k, v] : floats_)
        if (!overridden(k)) j["float"][k] = v;
    // Puts back what was stored before the override. If nothing was, both are empty and the
    // override adds no key to the file.
    for (auto& [k, b] : beneath_) {
        if (b.i) j["int"][k] = *b.i;
        if (b.f) j["float"][k] = *b.f;
    }
    const std::string text = j.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    // Beside the target, so the rename stays within one file system and replaces the old file in a
    // single step.
    const std::string tmp = file_ + ".tmp";
    std::string error;
    if (!writeDurably(tmp, text, error)) {
        logOnce(LogLevel::Error, "could not write settings to " + tmp + " (" + error + "); options are kept for this run only");
        std::error_code ec;
        fs::remove(tmp, ec);
        return false;
    }
    std::error_code ec;
    fs::rename(tmp, file_, ec);
    if (ec) {
        logOnce(LogLevel::Error, "could not replace " + file_ + " (" + ec.message() + "); options are kept for this run only");
        fs::remove(tmp, ec);
        return false;
    }
    syncFolder(fs::path(file_).parent_path().string());
    // Cleared only once the new file is in place.
    dirty_ = false;
    return true;
}

}  // namespace engine
