// The installed game: `cmake --install` lays out a tree that runs wherever it lies, on its own content,
// and the desktop entry and metainfo pass the desktop's own validators.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Shell {
    int code;
    std::string out;
};

Shell sh(const std::string& cmd) {
    Shell r{0, ""};
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool have(const char* tool) { return sh(std::string("command -v ") + tool + " >/dev/null").code == 0; }

}  // namespace

TEST(Install, TreeRunsOnItsOwnContentWhereverItLies) {
    const fs::path root = fs::temp_directory_path() / ("fm-install-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path build = fs::path(FM_GAME_BINARY).parent_path();
    Shell inst = sh(std::string(FM_CMAKE_COMMAND) + " --install " + build.string() + " --prefix " + (root / "a").string());
    ASSERT_EQ(inst.code, 0) << inst.out;
    for (const char* f : {"games/five-mornings", "share/games/five-mornings/scenes/Scene.json",
                          "share/applications/five-mornings.desktop",
                          "share/metainfo/org.fivemornings.FiveMornings.metainfo.xml", "share/man/man6/five-mornings.6",
                          "share/icons/hicolor/256x256/apps/five-mornings.png"})
        EXPECT_TRUE(fs::exists(root / "a" / f)) << f;
    // Moved elsewhere, as an unpacked package would be, it still finds its content beside it.
    fs::rename(root / "a", root / "moved");
    const fs::path game = root / "moved" / "games" / "five-mornings";
    Shell r = sh("env -u FIVE_MORNINGS_ASSETS " + game.string() + " --headless --scene Menu1 --frames 3 --trace --settings-dir " +
               (root / "settings").string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("assets " + fs::weakly_canonical(root / "moved/share/games/five-mornings").string()), std::string::npos)
        << r.out;
    // Without its content it says so instead of reaching back into the source tree.
    fs::remove_all(root / "moved" / "share" / "games");
    r = sh("env -u FIVE_MORNINGS_ASSETS " + game.string() + " --headless --frames 3 --settings-dir " + (root / "settings").string());
    EXPECT_EQ(r.code, 3) << r.out;
    EXPECT_NE(r.out.find("FIVE_MORNINGS_ASSETS"), std::string::npos) << r.out;
    fs::remove_all(root);
}

TEST(Install, DesktopEntryAndMetainfoValidate) {
    if (!have("desktop-file-validate") || !have("appstreamcli")) GTEST_SKIP() << "desktop-file-utils or appstream missing";
    const fs::path dist = fs::path(FM_SOURCE_DIR) / "dist";
    Shell d = sh("desktop-file-validate " + (dist / "five-mornings.desktop").string());
    EXPECT_EQ(d.code, 0) << d.out;
    Shell a = sh("appstreamcli validate --no-net " + (dist / "org.fivemornings.FiveMornings.metainfo.xml").string());
    EXPECT_EQ(a.code, 0) << a.out;
}
