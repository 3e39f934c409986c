// Player options across scenes, the overlay, auto-pause and screenshots.
#include "game/frontend/player_options.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/app/app.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "game/ambience/chase_music.h"
#include "game/ambience/music_switch.h"
#include "game/frontend/captions.h"
#include "game/frontend/main_menu.h"
#include "game/house/day_controller.h"
#include "game/state/settings_keys.h"
#include "game/state/texts.h"

using namespace engine;

namespace {

// Keeps the player's options in force in whichever scene is loaded, and adds an overlay for
// captions and pause reasons. On a scene load the subsystem tags the music sources, builds the
// overlay and takes the input counters as its baseline; at the end of each frame it applies the
// options again, then looks for a reason to pause, then for the screenshot key. Stored numbers are
// limited on the way out, as unit does here: it swaps NaN and infinity for a default first,
// because a clamp alone would let NaN through.
float unit(float v, float def) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : def; }

void onMusic(const Ref<AudioSource>& s) {
    if (s) s->setBus(AudioBus::Music);
}
// The overload for components that refer to the whole object; an object without an AudioSource is
// passed over.
void onMusic(const Ref<Object>& o) {
    if (o)
        if (auto* s = o->getComponent<AudioSource>()) s->setBus(AudioBus::Music);
}

class 玩家选项 final : public Subsystem {
public:
    explicit 玩家选项(World& w) : world_(w) {}
    const char* name() const override { return "player options"; }

    void sceneLoaded(Scene&) override {
        game::标记音乐(world_);
        makeOverlay();
        if (auto* in = world_.subsystem<Input>()) {
            // What happened before this scene is no reason to pause it.
            focusLosses_ = in->focusLosses;
            padsLost_ = in->padsLost;
        }
        reason_.clear();
        game::应用玩家选项(world_);
    }
    // reasonText_ is a raw pointer into the scene being unloaded. Clearing it keeps autoPause from
    // writing to a dead text until makeOverlay sets a new one.
    void sceneUnloading(Scene&) override { reasonText_ = nullptr; }

    void phase(Phase p) override {
        // Waiting for the end of the frame means an option changed during the frame is applied in
        // that same frame.
        if (p != Phase::EndFrame) return;
        game::应用玩家选项(world_);
        autoPause();
        screenshot();
    }

    // Non-empty only while a pause made by autoPause lasts, so a pause the player chose shows no
    // reason.
    std::string reason_;

private:
    void makeOverlay() {
        // Over the pause panel and the prompts; it never takes the pointer.
        Object* root = world_.createObject("玩家选项画布");
        root->addComponent<Canvas>()->sortingOrder = 90;
        Object* lines = world_.createObject("字幕", root);
        auto* r = lines->addComponent<UiRect>();
        // The anchors span 0.1 to 0.9 of the width and sizeDelta adds 0 to it, so captions take
        // the middle 80%. With the pivot at the bottom, the box runs from 230 to 450 units above
        // the lower edge.
        r->anchorMin = vec2(0.1f, 0);
        r->anchorMax = vec2(0.9f, 0);
        r->pivot = vec2(0.5f, 0);
        r->anchoredPosition = vec2(0, 230);
        r->sizeDelta = vec2(0, 220);
        auto* t = lines->addComponent<Text>();
        t->fontSize = 30;
        t->alignment = TextAlignment::LowerCenter;
        t->color = vec4(1, 0.96f, 0.85f, 1);
        t->raycastTarget = false;
        lines->addComponent<字幕显示>()->文字.reset(t);

        Object* why = world_.createObject("暂停原因", root);
        auto* wr = why->addComponent<UiRect>();
        wr->anchorMin = vec2(0.2f, 1);
        wr->anchorMax = vec2(0.8f, 1);
        wr->pivot = vec2(0.5f, 1);
        wr->anchoredPosition = vec2(0, -40);
        wr->sizeDelta = vec2(0, 60);
        reasonText_ = why->addComponent<Text>();
        reasonText_->fontSize = 32;
        reasonText_->alignment = TextAlignment::MiddleCenter;
        reasonText_->color = vec4(1, 0.85f, 0.6f, 1);
        reasonText_->raycastTarget = false;
    }

    void autoPause() {
        auto* in = world_.subsystem<Input>();
        if (!in) return;
        // The counters are compared with the last ones seen and then stored, so one loss pauses
        // once; a player who resumes is not paused again until a counter moves.
        const bool focus = in->focusLosses != focusLosses_, pad = in->padsLost != padsLost_;
        focusLosses_ = in->focusLosses;
        padsLost_ = in->padsLost;
        const Settings& s = world_.settings();
        if (focus || pad) {
            auto days = world_.findComponents<开始新一天>();
            // 暂停切换 is a toggle: without the test for a game already paused, losing focus on the
            // pause panel would resume play.
            if (!days.empty() && !开始新一天::暂停游戏) {
                days.front()->暂停切换();
                reason_ = std::string(focus ? game::按语言或英文(s, "Paused: the game window lost focus", "已暂停：游戏窗口失去焦点")
                                            : game::按语言或英文(s, "Paused: the gamepad was disconnected", "已暂停：手柄已断开"));
                logInfo(reason_);
            }
        }
        // Also covers the player resuming by any other route, since the pause state is looked at
        // every frame.
        if (!开始新一天::暂停游戏) reason_.clear();
        // Playing by pad with none plugged in leaves some actions with no way to do them.
        std::string shown = reason_;
        // The gamepad hint gives way to a pause reason and appears only in scenes with a day
        // controller, so the menu, where the option can be changed, stays free of it.
        if (shown.empty() && s.getInt(设置::手柄) == 1 && in->padsConnected == 0 && !world_.findComponents<开始新一天>().empty())
            shown = game::按语言或英文(s, "No gamepad found: plug one in, or turn the gamepad off in the options",
                                       "未找到手柄：请连接手柄，或在选项中关闭手柄");
        // Text is set only when it differs, as this runs every frame.
        if (reasonText_ && reasonText_->text != shown) reasonText_->setText(shown);
    }

    void screenshot() {
        auto* in = world_.subsystem<Input>();
        auto* r = world_.subsystem<Renderer>();
        if (!in || !r || !in->getActionDown(Action::Screenshot)) return;
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        const std::string folder = game::截图文件夹();
        std::error_code ec;
        // The error code is not looked at here; if the folder could not be made, the write below
        // reports the failure.
        std::filesystem::create_directories(folder, ec);
        const std::string file = game::截图文件(folder, local);
        std::string error;
        if (r->writeScreenshot(file, error)) logInfo("screenshot: ", file);
        else logWarn("screenshot not written: ", error);
    }

    World& world_;
    Text* reasonText_ = nullptr;
    int focusLosses_ = 0, padsLost_ = 0;
};

// The class sits in an unnamed namespace, so this installer is the only way it gets into a world.
const GameInstallerRegistrar k玩家选项("player options", [](World& w, const AppOptions&) {
    w.addSubsystem(std::make_unique<玩家选项>(w));
});

}  // namespace

namespace game {

void 标记音乐(World& w) {
    // The inner braced lists need one pointer type each, so sources and objects cannot be mixed in
    // a list; onMusic is then picked by overload. Only sources held in these fields at the time of
    // the call are tagged.
    for (auto* m : w.findComponents<音乐切换>(true))
        for (auto* r : {&m->未触发蜘蛛Morv妈背景音乐, &m->触发蜘蛛Morv妈背景音乐, &m->正常背景音乐, &m->噩梦背景音乐}) onMusic(*r);
    for (auto* c : w.findComponents<追击音>(true))
        for (auto* r : {&c->Morv妈追击音, &c->正常追击音, &c->噩梦追击音, &c->万圣节追击音}) onMusic(*r);
    for (auto* d : w.findComponents<开始新一天>(true))
        for (auto* r : {&d->背景音乐普通, &d->背景音乐万圣节, &d->背景音乐噩梦, &d->触发Morv妈音乐, &d->未触发Morv妈音乐}) onMusic(*r);
    for (auto* m : w.findComponents<主菜单控制>(true))
        for (auto* r : {&m->主菜单音乐, &m->主菜单音乐噩梦, &m->主菜单音乐万圣节}) onMusic(*r);
}

void 应用玩家选项(World& w) {
    const Settings& s = w.settings();
    if (auto* r = w.subsystem<Renderer>()) {
        const float b = 设置::读小数(s, 设置::亮度);
        // A stored 3 becomes 2 and a stored 0.1 becomes 0.5, while a value that is not finite
        // gives the neutral 1.
        r->playerPicture().brightness = std::isfinite(b) ? std::clamp(b, 0.5f, 2.0f) : 1.0f;
        r->playerPicture().chromaticFlash = 设置::读整数(s, 设置::色差闪光) != 0;
    }
    // Damaged volumes fall back to 1, full volume, rather than to silence.
    if (auto* a = w.subsystem<Audio>()) a->setVolumes(unit(设置::读小数(s, 设置::主音量), 1), unit(设置::读小数(s, 设置::音效音量), 1));
    // Only a choice made in the options: otherwise the command line's --fullscreen stands.
    if (auto* in = w.subsystem<Input>(); in && s.hasKey(设置::全屏)) in->fullscreenWanted = s.getInt(设置::全屏) == 1 ? 1 : 0;
}

std::string 截图文件(const std::string& folder, const std::tm& t) {
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &t);
    const std::filesystem::path dir(folder);
    std::filesystem::path file = dir / ("five-mornings-" + std::string(stamp) + ".png");
    // The stamp is only as fine as a second, so a second picture within it gets "-2" and a third
    // "-3". The bound ends the search after suffix 999.
    for (int n = 2; std::filesystem::exists(file) && n < 1000; ++n)
        file = dir / ("five-mornings-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
    return file.string();
}

// Only names the folder; screenshot() creates it. An empty HOME counts as unset, and is_directory
// with an error code answers false on failure instead of throwing, so both cases end at the
// settings folder.
std::string 截图文件夹() {
    if (const char* h = std::getenv("HOME"); h && *h) {
        const std::filesystem::path pictures = std::filesystem::path(h) / "Pictures";
        std::error_code ec;
        if (std::filesystem::is_directory(pictures, ec)) return (pictures / "Five Mornings").string();
    }
    return Settings::defaultDir() + "/screenshots";
}

}  // namespace game
