// Log: stderr sink, level filter and the once-only set.
#include "engine/core/log.h"

#include <cstdio>
#include <unordered_set>

namespace engine {
namespace {
// Filters messages by one process-wide level and writes those that pass to stderr, or to a string
// while one is set as the sink. The level, the sink and the set of messages already seen last for
// the whole run.
LogLevel gLevel = LogLevel::Info;
std::string* gSink = nullptr;
std::unordered_set<std::string>& onceSet() {
    static std::unordered_set<std::string> s;
    return s;
}
const char* prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "debug: ";
        case LogLevel::Info: return "";
        case LogLevel::Warn: return "warning: ";
        case LogLevel::Error: return "error: ";
        default: return "";
    }
}
}  // namespace

void Log::setLevel(LogLevel l) { gLevel = l; }
LogLevel Log::level() { return gLevel; }

bool Log::parseLevel(std::string_view s, LogLevel& out) {
    if (s == "debug") out = LogLevel::Debug;
    else if (s == "info") out = LogLevel::Info;
    else if (s == "warn" || s == "warning") out = LogLevel::Warn;
    else if (s == "error") out = LogLevel::Error;
    else if (s == "off") out = LogLevel::Off;
    else return false;
    return true;
}

void Log::write(LogLevel l, std::string_view msg) {
    // Off is the highest value, so at that level even Error (3 < 4) is dropped.
    if (l < gLevel) return;
    if (gSink) {
        gSink->append(prefix(l)).append(msg).push_back('\n');
        return;
    }
    std::fprintf(stderr, "%s%.*s\n", prefix(l), int(msg.size()), msg.data());
}

// The message enters the set before the level is checked, so one that was filtered out counts as
// seen and stays silent after the level is lowered.
void Log::once(LogLevel l, const std::string& msg) {
    if (onceSet().insert(msg).second) write(l, msg);
}

void Log::capture(std::string* sink) { gSink = sink; }

}  // namespace engine
