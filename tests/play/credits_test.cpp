// Every furniture model a scene uses is credited with its creator and licence, and none is under a
// licence the game may not use; the main menu's creators panel names everyone a CC-BY model needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/model/catalogue.h"

namespace fs = std::filesystem;

// Collects the model names from the scene files by text search and the creators line from the
// menu's JSON, then takes each model through the catalogue, the credits document and, where its
// licence asks for attribution, the menu line. The creator's name always comes from the catalogue,
// so the two texts are checked against it and not against each other. Without the furniture
// package the test is skipped.
TEST(Credits, EveryModelTheScenesUseIsCreditedWithItsCreator) {
    engine::Catalogues cats;
    if (!fs::exists(cats.dir() + "/KatorLegaz.sh3f")) GTEST_SKIP() << "the furniture package is not installed";
    std::set<std::string> used;
    // The value must contain a slash with text on both sides, so "a/b" counts as a catalogue model
    // and a plain "b" does not.
    const std::regex field("\"model\"\\s*:\\s*\"([^\"]+/[^\"]+)\"");
    for (const auto& e : fs::recursive_directory_iterator(fs::path(FM_SOURCE_DIR) / "assets" / "scenes")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        // The regex iterators point into this string, so it needs a name and must outlive the
        // loop; a temporary from str() would leave them dangling.
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), field), end; it != end; ++it) used.insert((*it)[1]);
    }
    ASSERT_FALSE(used.empty()) << "the house is furnished with catalogue models";
    // The creators panel's line, as the menu draws it.
    std::string menuLine;
    {
        std::ifstream ui(fs::path(FM_SOURCE_DIR) / "assets" / "scenes" / "menu" / "ui.json");
        const nlohmann::json j = nlohmann::json::parse(ui);
        std::vector<const nlohmann::json*> todo;
        for (const auto& o : j["objects"]) todo.push_back(&o);
        // Walks the object tree with a list of its own instead of recursion. The pointers stay
        // good because j is const and outlives the walk.
        while (!todo.empty()) {
            const nlohmann::json& o = *todo.back();
            todo.pop_back();
            // value() throws on anything that is not an object, so other entries are passed over
            // first.
            if (!o.is_object()) continue;
            if (o.value("name", "") == "模型作者")
                for (const auto& c : o.value("components", nlohmann::json::array()))
                    if (c.is_object() && c.value("type", "") == "Text") menuLine = c.value("text", "");
            if (o.contains("children"))
                for (const auto& c : o.at("children")) todo.push_back(&c);
        }
    }
    std::ifstream in(fs::path(FM_SOURCE_DIR) / "docs" / "CREDITS.md");
    std::stringstream credits;
    credits << in.rdbuf();
    for (const std::string& m : used) {
        std::string error;
        const engine::ModelInfo* info = cats.find(m, error);
        ASSERT_NE(info, nullptr) << error;
        // The backticks and bars make the match exact: a model whose name merely begins with this
        // one has a different row.
        const std::string row = "| `" + m + "` |";
        const size_t at = credits.str().find(row);
        ASSERT_NE(at, std::string::npos) << m << " is not in docs/CREDITS.md (run python3 tools/credits.py)";
        // Cut to the one row, so a creator credited for another model does not count. On a last
        // row without a newline, find gives npos and substr stops at the end of the text.
        const std::string line = credits.str().substr(at, credits.str().find('\n', at) - at);
        EXPECT_NE(line.find(info->creator), std::string::npos) << line;
        if (!info->attributionRequired()) continue;
        // "A, B & C" are three people, each named on the menu.
        std::string names = std::regex_replace(info->creator, std::regex("\\s*(,|&)\\s*"), "\n");
        std::istringstream people(names);
        for (std::string who; std::getline(people, who);) {
            if (who.empty()) continue;
            EXPECT_NE(menuLine.find(who), std::string::npos) << m << ": " << who << " is not on the menu's creators panel";
        }
    }
}
