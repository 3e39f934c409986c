// Settings: the persistent store of player options, integers and floats by string key.
// Absent keys read as 0 / 0.0; a key read as the other kind reads as the default.
// The file is JSON, written to a temporary file and renamed into place.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    enum class Kind { Int, Float };

    Settings() = default;
    // Loads `dir`/settings.json. A corrupt file is kept aside as a backup and the store starts empty;
    // the returned message (empty when all went well) says what happened.
    std::string open(const std::string& dir);
    const std::string& file() const { return file_; }

    // Without a default, an absent key reads as the default it was declared with (else 0).
    int getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    int getInt(std::string_view key, int def) const;
    float getFloat(std::string_view key, float def) const;
    void setInt(std::string_view key, int v);
    void setFloat(std::string_view key, float v);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);

    // Writes the file if anything changed since the last save. Returns false (and logs) on failure.
    bool save();
    bool dirty() const { return dirty_; }

    const std::map<std::string, int, std::less<>>& ints() const { return ints_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

    // The kinds and defaults of the keys the game uses, for `--set` from the command line.
    static void declareKey(std::string key, Kind kind, double def = 0);
    static std::optional<Kind> declaredKind(std::string_view key);
    static double declaredDefault(std::string_view key);

    // The platform's per-user data folder for this game.
    static std::string defaultDir();

private:
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, float, std::less<>> floats_;
    std::string file_;
    bool dirty_ = false;
};

}  // namespace engine
