// Bounded reading of text files and JSON.
#include "engine/core/json_text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

bool readTextFile(const std::string& path, std::string& out, std::string& error, std::size_t maxBytes) {
    out.clear();
    // Opened without blocking so that a FIFO in a file's place cannot hold up the start; what was
    // opened is then looked at, not the name, so nothing can be swapped in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENOENT ? "does not exist" : std::string("cannot be opened (") + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) error = std::string("cannot be examined (") + std::strerror(errno) + ")";
    else if (S_ISDIR(st.st_mode)) { error = "is a directory, not a file"; ok = false; }
    else if (!S_ISREG(st.st_mode)) { error = "is not a regular file"; ok = false; }
    else if (std::size_t(st.st_size) > maxBytes) {
        error = "is larger than " + std::to_string(maxBytes >> 20) + " MB";
        ok = false;
    }
    if (ok) {
        out.resize(std::size_t(st.st_size));
        std::size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = std::string("could not be read (") + std::strerror(errno) + ")";
                ok = false;
                break;
            }
            if (n == 0) break;  // shrank while we read: take what is there
            got += std::size_t(n);
        }
        out.resize(got);
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

std::string plainMessage(const std::exception& e) {
    std::string m = e.what();
    if (m.rfind("[json.exception.", 0) == 0)
        if (auto end = m.find("] "); end != std::string::npos) m = m.substr(end + 2);
    return m;
}

std::string textPosition(std::string_view text, std::size_t byte) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') { ++line; col = 1; }
        else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++col;
    }
    return "line " + std::to_string(line) + " column " + std::to_string(col);
}

namespace {

// The deepest bracket outside strings and comments, found before the parser builds anything.
// Where the text is malformed the parser stops at the same place or earlier, so the bound holds.
bool depthWithin(std::string_view t, int maxDepth, bool comments, std::size_t& at) {
    int depth = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '"') {
            for (++i; i < t.size() && t[i] != '"'; ++i)
                if (t[i] == '\\') ++i;
        } else if (comments && c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
            while (i < t.size() && t[i] != '\n') ++i;
        } else if (comments && c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
            const auto end = t.find("*/", i + 2);
            if (end == std::string_view::npos) return true;
            i = end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                at = i;
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

struct TooDeep {};

}  // namespace

bool parseJsonText(std::string_view text, nlohmann::json& out, std::string& error, bool comments, int maxDepth) {
    std::size_t at = 0;
    if (!depthWithin(text, maxDepth, comments, at)) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels at " + textPosition(text, at);
        return false;
    }
    // The parser's own depth count as a second guard.
    const nlohmann::json::parser_callback_t guard = [maxDepth](int depth, nlohmann::json::parse_event_t e, nlohmann::json&) {
        if ((e == nlohmann::json::parse_event_t::object_start || e == nlohmann::json::parse_event_t::array_start) && depth >= maxDepth)
            throw TooDeep{};
        return true;
    };
    try {
        out = nlohmann::json::parse(text.begin(), text.end(), guard, true, comments);
        return true;
    } catch (const TooDeep&) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    } catch (const nlohmann::json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 2, column 1: syntax error ...": the
        // position is given our way, the library's id is no use to a player.
        std::string msg = e.what();
        if (auto pos = msg.find("] "); msg.rfind("[json.exception", 0) == 0 && pos != std::string::npos) msg = msg.substr(pos + 2);
        if (msg.rfind("parse error", 0) == 0)
            if (auto pos = msg.find(": "); pos != std::string::npos) msg = msg.substr(pos + 2);
        error = "not valid JSON at " + textPosition(text, e.byte > 0 ? e.byte - 1 : 0) + " (" + msg + ")";
    } catch (const nlohmann::json::exception& e) {
        // Numbers too large for a double ("1e400") end here.
        std::string msg = e.what();
        const auto pos = msg.find("] ");
        error = "not valid JSON (" + (pos == std::string::npos ? msg : msg.substr(pos + 2)) + ")";
    }
    out = nlohmann::json();
    return false;
}

}  // namespace engine
