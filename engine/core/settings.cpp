// Settings store: JSON persistence with an atomic write and a backup of unreadable files.
#include "engine/core/settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace engine {

namespace {
struct Declared {
    Settings::Kind kind;
    double def;
};
std::map<std::string, Declared, std::less<>>& declared() {
    static std::map<std::string, Declared, std::less<>> m;
    return m;
}
}  // namespace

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

int Settings::getInt(std::string_view key) const { return getInt(key, int(declaredDefault(key))); }
float Settings::getFloat(std::string_view key) const { return getFloat(key, float(declaredDefault(key))); }

std::string Settings::defaultDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/five-mornings";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/five-mornings";
    return "five-mornings-data";
}

std::string Settings::open(const std::string& dir) {
    ints_.clear();
    floats_.clear();
    dirty_ = false;
    std::error_code ec;
    fs::create_directories(dir, ec);
    file_ = (fs::path(dir) / "settings.json").string();
    if (!fs::exists(file_, ec)) return {};

    std::ifstream in(file_, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    std::string problem;
    if (!in.good() && !in.eof()) problem = "could not be read";
    json j;
    if (problem.empty()) {
        j = json::parse(buf.str(), nullptr, false);
        if (j.is_discarded() || !j.is_object()) problem = "is not valid JSON";
    }
    if (problem.empty()) {
        try {
            const json ints = j.value("int", json::object());
            const json floats = j.value("float", json::object());
            if (!ints.is_object() || !floats.is_object()) throw std::runtime_error("\"int\" and \"float\" must be objects");
            for (auto& [k, v] : ints.items())
                if (v.is_number_integer()) ints_[k] = v.get<int>();
            for (auto& [k, v] : floats.items())
                if (v.is_number()) floats_[k] = v.get<float>();
        } catch (const std::exception& e) {
            problem = std::string("has an unexpected layout (") + e.what() + ")";
            ints_.clear();
            floats_.clear();
        }
    }
    if (problem.empty()) return {};

    // Keep what the player had: move it aside rather than overwrite it.
    std::string backup = file_ + ".corrupt";
    for (int i = 1; fs::exists(backup, ec); ++i) backup = file_ + ".corrupt" + std::to_string(i);
    fs::rename(file_, backup, ec);
    return "settings file " + file_ + " " + problem + "; kept it as " + backup + " and started on default settings";
}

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
    if (it != ints_.end() && it->second == v) return;
    ints_.insert_or_assign(std::string(key), v);
    dirty_ = true;
}

void Settings::setFloat(std::string_view key, float v) {
    auto it = floats_.find(key);
    if (it != floats_.end() && it->second == v) return;
    floats_.insert_or_assign(std::string(key), v);
    dirty_ = true;
}

bool Settings::hasKey(std::string_view key) const { return ints_.count(key) || floats_.count(key); }

void Settings::deleteKey(std::string_view key) {
    if (auto it = ints_.find(key); it != ints_.end()) { ints_.erase(it); dirty_ = true; }
    if (auto it = floats_.find(key); it != floats_.end()) { floats_.erase(it); dirty_ = true; }
}

bool Settings::save() {
    if (!dirty_ || file_.empty()) return true;
    json j{{"int", json::object()}, {"float", json::object()}};
    for (auto& [k, v] : ints_) j["int"][k] = v;
    for (auto& [k, v] : floats_) j["float"][k] = v;
    const std::string tmp = file_ + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << j.dump(2) << '\n';
        out.flush();
        if (!out) {
            logOnce(LogLevel::Error, "could not write settings to " + tmp + "; options are kept for this run only");
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, file_, ec);
    if (ec) {
        logOnce(LogLevel::Error, "could not replace " + file_ + " (" + ec.message() + "); options are kept for this run only");
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace engine
