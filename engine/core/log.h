// Log: the one diagnostic channel (stderr), with a level set from the command line.
#pragma once
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

class Log {
public:
    static void setLevel(LogLevel l);
    static LogLevel level();
    static bool parseLevel(std::string_view s, LogLevel& out);
    static void write(LogLevel l, std::string_view msg);
    // Once per distinct message for the whole run: for faults that would otherwise flood every frame.
    static void once(LogLevel l, const std::string& msg);
    // Tests capture output instead of stderr.
    static void capture(std::string* sink);
};

namespace detail {
template <class... A> std::string cat(const A&... a) {
    std::ostringstream s;
    (s << ... << a);
    return s.str();
}
}  // namespace detail

template <class... A> void logDebug(const A&... a) { if (Log::level() <= LogLevel::Debug) Log::write(LogLevel::Debug, detail::cat(a...)); }
template <class... A> void logInfo(const A&... a) { if (Log::level() <= LogLevel::Info) Log::write(LogLevel::Info, detail::cat(a...)); }
template <class... A> void logWarn(const A&... a) { if (Log::level() <= LogLevel::Warn) Log::write(LogLevel::Warn, detail::cat(a...)); }
template <class... A> void logError(const A&... a) { if (Log::level() <= LogLevel::Error) Log::write(LogLevel::Error, detail::cat(a...)); }
template <class... A> void logOnce(LogLevel l, const A&... a) { Log::once(l, detail::cat(a...)); }

}  // namespace engine
