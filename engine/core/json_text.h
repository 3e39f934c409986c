// Reading the text files the game is given (scenes, prefabs, settings, sound recipes, input
// scripts): a regular file of bounded size, and JSON parsed with a bound on nesting, so a damaged
// or hostile file ends in a message instead of a hang, a huge allocation or a stack overflow.
#pragma once
#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Far deeper than any file of ours (the menu's options nest 18 levels) and far shallower than
// what the recursive copies and dumps of a value can take.
constexpr int kMaxJsonDepth = 128;
// Larger than any content file by two orders of magnitude.
constexpr std::size_t kMaxTextFileBytes = std::size_t(64) << 20;

// Reads a whole regular file (no FIFO, device or folder) of at most `maxBytes`. On failure returns
// false and says why in `error` ("is a directory", "is not a regular file", "is larger than ...").
bool readTextFile(const std::string& path, std::string& out, std::string& error, std::size_t maxBytes = kMaxTextFileBytes);

// Parses JSON (with // and /* */ comments when `comments`). On failure returns false and sets
// `error`: "not valid JSON at line L column C (...)" or "nested deeper than N levels at line L".
bool parseJsonText(std::string_view text, nlohmann::json& out, std::string& error, bool comments = true,
                   int maxDepth = kMaxJsonDepth);

// An exception's message without the JSON library's id ("[json.exception.type_error.302] "), which
// means nothing to whoever wrote the file.
std::string plainMessage(const std::exception& e);

// "line L column C" of a byte offset (columns count characters, not bytes).
std::string textPosition(std::string_view text, std::size_t byte);

}  // namespace engine
