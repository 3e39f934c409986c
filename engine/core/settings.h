// Settings: the persistent store of player options, integers and floats by string key.
// Absent keys read as 0 / 0.0; a key read as the other kind reads as the default.
// The file is JSON, written to a temporary file, flushed to disk and renamed into place. What the
// store cannot use is kept in the file as it was: keys outside "int" and "float", and values of the
// wrong type or out of range (those read as absent until the game writes the key).
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <memory>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Settings {
public:
    enum class Kind { Int, Float };

    Settings();
    ~Settings();
    Settings(Settings&&) noexcept;
    Settings& operator=(Settings&&) noexcept;
    // Loads `dir`/settings.json. A corrupt file is kept aside as a backup and the store starts empty;
    // the returned message (empty when all went well) says what happened. A file that can be
    // neither read nor moved aside (not a regular file, or in a folder the game cannot write) is
    // left alone and nothing is saved over it.
    std::string open(const std::string& dir);
    const std::string& file() const { return file_; }
    // One line for each stored value that reads as absent ("难度: "3" is not a whole number; read
    // as absent (0)"), found by the last open().
    const std::vector<std::string>& valueReports() const { return valueReports_; }
    // False when saving would overwrite something the player still has.
    bool writable() const { return writable_; }

    // Without a default, an absent key reads as the default it was declared with (else 0).
    int getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    int getInt(std::string_view key, int def) const;
    float getFloat(std::string_view key, float def) const;
    void setInt(std::string_view key, int v);
    // Not a finite number: ignored (the file could not hold it).
    void setFloat(std::string_view key, float v);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    // For this run only (the command line's --set): read like any value, never saved; the file
    // keeps what it held for the key. Setting the key to another value afterwards (the player
    // changing the option) ends the override, and that value is saved as usual.
    void overrideInt(std::string_view key, int v);
    void overrideFloat(std::string_view key, float v);
    bool overridden(std::string_view key) const { return beneath_.count(key) > 0; }

    // Writes the file if anything changed since the last save. Returns false (and logs) on failure.
    bool save();
    bool dirty() const { return dirty_; }
    // Changes with every change of a stored value (unique across stores), so a reader applying
    // settings each frame can skip the frames where nothing changed.
    uint64_t revision() const { return revision_; }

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
    // The file as read, less what the store holds: written back around the store's own values.
    std::unique_ptr<nlohmann::json> kept_;
    std::vector<std::string> valueReports_;
    std::string file_;
    // What each overridden key held before its override (absent: nothing), written in its place.
    struct Beneath {
        std::optional<int> i;
        std::optional<float> f;
    };
    std::map<std::string, Beneath, std::less<>> beneath_;
    bool dirty_ = false;
    bool writable_ = true;
    uint64_t revision_ = 0;
};

}  // namespace engine
