// 主菜单控制, 主菜单夹子, cs, DemoExit: the main menu's controller, its clickable bear trap, the
// developer's shortcut to the demo room and the way back from it.
#include "game/frontend/main_menu.h"

#include <charconv>

#include "engine/anim/animation.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"
#include "game/state/texts.h"

using engine::Object;
using engine::Ref;
using engine::vec3;

namespace {

// Dresses the menu scene from the settings store and turns clicks into panel changes, scene loads
// and the quit request. awake wires the buttons to their handlers; update then reads the options
// again every frame and hands them to helpers for music, models, lights, texts and decorations, so
// a change in the options panel shows without any event passing between the two. The model and
// decoration helpers leave things as they are for a value they have no case for. The bear trap
// keeps a one-shot flag that a click sets on both of its sound objects, and two small key watchers
// load the demo room and the menu.
struct 难度文字 {
    const char* 名称;
    const char* 说明;
};

// Rows by "难度" 0..5; English then Chinese.
const 难度文字 英文难度[6] = {
    {"Difficulty: Unbreakable", "*Mauldra moves crazy faster than you.\n*Much craking floor."},
    {"Difficulty: Extreme", "*Mauldra moves faster than you.\n*More craking floor."},
    {"Difficulty: Hard", "*Mauldra moves a bit faster.\n*Some craking floor."},
    {"Difficulty: Normal", "*Opportunity to get a bonus day."},
    {"Difficulty: Easy", "*Mauldra moves a bit slower.\n*No creaking floors."},
    {"Difficulty: Practice", "*Mauldra is not home.\n*Now you can explore the house.\n*But not completely free from dangers."},
};
// Row order must match 英文难度: 难度() picks a table by language and then uses the same index in
// either.
const 难度文字 中文难度[6] = {
    {"难度: 绝望", "*奶奶速度远大于你.\n*有超级多坏掉的地板."},
    {"难度: 极限", "*奶奶速度大于你.\n*有许多坏掉的地板."},
    {"难度: 困难", "*奶奶速度稍微快点.\n*有一些坏掉的地板."},
    {"难度: 普通", "*想办法逃出去!"},
    {"难度: 简单", "*奶奶移速较慢.\n*没有坏掉的地板.\n*想办法逃出去!"},
    {"难度: 练习", "*奶奶不在家.\n*现在你可以探索这个房子.\n*但是并不是没有危险."},
};

}  // namespace

// --- 主菜单控制 -------------------------------------------------------------------------------

void 主菜单控制::awake() {
    // The menu may be reached from a paused house (time scale 0.001).
    world().time().setTimeScale(1);
    if (auto* in = world().subsystem<engine::Input>()) {
        in->setCursorVisible(true);
        in->setCursorLocked(false);
    }
    if (开始游戏) 开始游戏->addListener([this] { 进入游戏按钮加载(); }, this);
    if (进入Scene) 进入Scene->addListener([this] { 进入Scene按钮加载(); }, this);
    if (回到开始界面) 回到开始界面->addListener([this] { 回到主界面按钮加载(); }, this);
    if (退出游戏) 退出游戏->addListener([this] { 退出游戏按钮加载(); }, this);
    // A store never written means every option reads 0, which makes a first game an empty dark
    // house: say what is in force and where to change it.
    const auto& s = world().settings();
    bool neverWritten = s.floats().empty();
    // A store holding only the version key still counts as unwritten: {版本: 10} shows the notice,
    // while one more integer key, or any float, suppresses it. That makes the result the same
    // whether the picture options woke before or after this component.
    for (const auto& [key, value] : s.ints()) neverWritten = neverWritten && key == 设置::版本;  // the picture options stamp it
    if (消息 && neverWritten)
        消息->setText(std::string(game::按语言或英文(s,
                                      "First game: nobody hunts, the hardest difficulty, no light, the lowest quality and no music. "
                                      "Press Start to choose in the options.",
                                      "第一次游戏: 没有敌人, 最高难度, 没有灯光, 最低画质, 没有音乐. 点击开始在选项里选择.")));
}

void 主菜单控制::进入游戏按钮加载() {
    setActive(进入游戏, false);
    setActive(选项菜单, true);
}

void 主菜单控制::回到主界面按钮加载() {
    setActive(进入游戏, true);
    setActive(选项菜单, false);
}

// Only raises a flag; the handler returns and the current frame carries on.
void 主菜单控制::退出游戏按钮加载() { world().system().quitRequested = true; }

void 主菜单控制::跳转Tizo主页() { 打开主页(Tizo主页); }
void 主菜单控制::跳转Marn主页() { 打开主页(Marn主页); }
void 主菜单控制::跳转Zeppa主页() { 打开主页(Zeppa主页); }

void 主菜单控制::打开主页(const char* 地址) {
    // The message line is shared with the first-game notice from awake, so a failed link replaces
    // that notice.
    if (world().system().openUrl(地址)) return;
    // Nothing opened it: say so, with the address to type in elsewhere.
    if (消息) 消息->setText(std::string(game::按语言或英文(world().settings(), "No web browser to open ", "没有可以打开的浏览器: ")) + 地址);
}

void 主菜单控制::进入Scene按钮加载() { startSequence(进入Scene按钮加载协程()); }

// A sequence rather than a plain method, so frames go on during the one-second wait and the
// loading panel can be drawn before the scene load begins. The intro option is read after the
// wait; 0, which is also what an unwritten store gives, goes straight to the house scene.
engine::Sequence 主菜单控制::进入Scene按钮加载协程() {
    setActive(进入游戏, false);
    setActive(选项菜单, false);
    setActive(加载中, true);
    co_await engine::seconds(1);
    const int intro = world().settings().getInt(设置::入场动画);
    if (intro == 0) world().loadScene("Scene");
    else if (intro == 1) world().loadScene("ForestScene");
}

// Null both when no volume is assigned and when its profile has no grading, so callers need a
// single test.
engine::ColorGrading* 主菜单控制::色差() const { return post数值 ? post数值->profile.tryGet<engine::ColorGrading>() : nullptr; }

std::string 主菜单控制::帧率数字(float 帧率限制) {
    char buf[32];
    // to_chars gives the shortest text that reads back as the same float, with no trailing zeros
    // and no locale comma: a step of 0.5 becomes "15". It writes no terminating zero, hence the
    // string built from the two pointers.
    const auto r = std::to_chars(buf, buf + sizeof buf, 帧率限制 * 30.0f);
    return std::string(buf, r.ptr);
}

void 主菜单控制::难度() {
    auto& s = world().settings();
    // rows points at a whole table, so it is dereferenced before indexing. When it is null, the
    // frame-rate text is left alone as well as the difficulty texts.
    const auto* rows = game::按语言选(s, 英文难度, 中文难度);
    if (!rows) return;
    if (帧率限制) {
        const float limit = s.getFloat(设置::帧率限制);
        // A stored limit of 0 means unlimited; any other value is a step, so 2 shows as "FPS
        // Limit:60".
        if (limit != 0) 帧率限制->setText(std::string(game::按语言或英文(s, "FPS Limit:", "帧率限制:")) + 帧率数字(limit));
        else 帧率限制->setText(std::string(game::按语言或英文(s, "FPS Limit:No limit", "帧率限制:无限制")));
    }
    const int d = s.getInt(设置::难度);
    // Guards the index into the six-row tables; a stored value outside them keeps the last text
    // shown.
    if (d < 0 || d > 5) return;
    const 难度文字& row = (*rows)[d];
    if (难度名称) 难度名称->setText(row.名称);
    if (难度说明) 难度说明->setText(row.说明);
}

void 主菜单控制::音乐和滤镜(int 噩梦值) {
    const int music = world().settings().getInt(设置::音乐);
    if (music == 0) {
        setActive(主菜单音乐, false);
        setActive(主菜单音乐噩梦, false);
        setActive(主菜单音乐万圣节, false);
        return;
    }
    if (music != 1) return;
    engine::ColorGrading* grading = 色差();
    if (噩梦值 == 0 || 噩梦值 == 1 || 噩梦值 == 2) {
        // Nightmare values 1 and 2 share one track. Each branch writes all three music objects, so
        // exactly one is left on however the option moved since the last frame.
        const bool nightmare = 噩梦值 != 0;
        // White is the neutral filter. It has to be written back here, or the Halloween tint would
        // stay after the player leaves value 3 with the menu open.
        if (grading) grading->colorFilter = engine::Color(1, 1, 1, 1);
        setActive(南瓜, false);
        setActive(主菜单音乐万圣节, false);
        setActive(主菜单音乐噩梦, nightmare);
        setActive(主菜单音乐, !nightmare);
    } else if (噩梦值 == 3) {
        if (grading) grading->colorFilter = 万圣节颜色;
        setActive(南瓜, true);
        setActive(主菜单音乐万圣节, true);
        setActive(主菜单音乐噩梦, false);
        setActive(主菜单音乐, false);
    }
}

void 主菜单控制::敌人模型() {
    auto& s = world().settings();
    // The plain choices: 0 hides the model by scale 0, 1 shows it at its size.
    const auto onOff = [&](const char* key, const Ref<Object>& model, float shown) {
        const int v = s.getInt(key);
        if (v == 0) setScale(model, vec3(0));
        else if (v == 1) setScale(model, vec3(shown));
    };
    // Both props are written in cases 1 and 2, so going from 1 to 2 while the menu is open takes
    // the stick away as the broom appears.
    switch (s.getInt(设置::奶奶)) {
    case 0: setScale(奶奶, vec3(0)); break;
    case 1:
        setScale(奶奶, vec3(1));
        setActive(奶奶棍子, true);
        setActive(奶奶扫帚, false);
        break;
    case 2:
        setScale(奶奶, vec3(1));
        setActive(奶奶棍子, false);
        setActive(奶奶扫帚, true);
        break;
    default: break;
    }
    onOff(设置::Morv妈, Morv妈, 1);
    onOff(设置::老鼠, 老鼠, 1);
    onOff(设置::Morv姐, Morv姐, 1);
    onOff(设置::骷髅, 骷髅, 1);
    // The one model here whose shown size is not 1, which is why onOff takes the size as a
    // parameter.
    onOff(设置::NOS, NOS, 1.5f);
    switch (s.getInt(设置::爷爷)) {
    case 0:
        setScale(爷爷, vec3(0));
        setActive(爷爷的拐杖, false);
        setActive(爷爷的枪, false);
        break;
    case 1:
        setScale(爷爷, vec3(1));
        setActive(爷爷的拐杖, true);
        setActive(爷爷的枪, false);
        break;
    case 2:
        setScale(爷爷, vec3(1));
        setActive(爷爷的拐杖, false);
        setActive(爷爷的枪, true);
        break;
    default: break;
    }
}

void 主菜单控制::光源() {
    auto& s = world().settings();
    // For a value in range, exactly one of the six objects ends up active. Light 2 shows only 煤油灯;
    // light 0 chooses among the three no-torch variants by quality, so light 0 with quality 4
    // shows only 无手电筒超高, and any quality other than 4 or 5 falls to 无手电筒.
    const int light = s.getInt(设置::手电筒);
    if (light < 0 || light > 3) return;
    setActive(手电筒, light == 1);
    setActive(煤油灯, light == 2);
    setActive(迷雾, light == 3);
    const int quality = s.getInt(设置::画质);
    setActive(无手电筒卓越, light == 0 && quality == 5);
    setActive(无手电筒超高, light == 0 && quality == 4);
    setActive(无手电筒, light == 0 && quality != 5 && quality != 4);
}

void 主菜单控制::噩梦装饰(int 噩梦值) {
    // Halloween shares the normal trap and portraits. The unwanted trap is shrunk to nothing
    // instead of being deactivated, so each trap has its full size written back when its turn
    // comes.
    if (噩梦值 == 0 || 噩梦值 == 3) {
        setScale(普通夹子, vec3(0.4725406f));
        setScale(噩梦夹子, vec3(0));
        setSprite(marn图片, 正常marn);
        setSprite(zeppa图片, 正常zeppa);
        setSprite(tizo图片, 正常tizo);
    } else if (噩梦值 == 1 || 噩梦值 == 2) {
        setScale(普通夹子, vec3(0));
        setScale(噩梦夹子, vec3(0.79097f, 1, 1.434225f));
        setSprite(marn图片, 噩梦marn);
        setSprite(zeppa图片, 噩梦zeppa);
        setSprite(tizo图片, 噩梦tizo);
    }
}

void 主菜单控制::update() {
    auto& s = world().settings();
    const int nightmare = s.getInt(设置::噩梦);
    const bool halloween = nightmare == 3;
    setActive(Morv姐手里的灯笼, halloween);
    setActive(奶奶鼻子, halloween);
    setActive(奶奶巫师帽, halloween);

    const int vsync = s.getInt(设置::垂直同步);
    if (帧率限制) {
        // With vertical sync on, the frame-rate text is hidden; 难度() still keeps its wording
        // current below.
        if (vsync == 1) 帧率限制->object()->setActive(false);
        else if (vsync == 0) 帧率限制->object()->setActive(true);
    }

    音乐和滤镜(nightmare);
    敌人模型();
    光源();

    auto* renderer = world().subsystem<engine::Renderer>();
    if (renderer) renderer->setQualityLevel(s.getInt(设置::画质));
    难度();
    if (renderer) renderer->setVSyncCount(vsync);

    const float volume = s.getFloat(设置::音量);
    // Inactive tracks get the volume too, so switching the nightmare option brings in a track
    // already at the chosen level.
    for (const Ref<Object>* music : {&主菜单音乐, &主菜单音乐噩梦, &主菜单音乐万圣节})
        if (*music)
            if (auto* src = (*music)->getComponent<engine::AudioSource>()) src->setVolume(volume);

    噩梦装饰(nightmare);
}

// --- 主菜单夹子 -------------------------------------------------------------------------------

void 主菜单夹子::onMouseDown() {
    if (触发) return;
    // The flag is set on the trap component of each sound object, so a click on either trap uses
    // up both.
    for (const Ref<engine::AudioSource>* src : {&夹子触发, &噩梦夹子触发})
        if (*src)
            if (auto* trap = (*src)->object()->getComponent<主菜单夹子>()) trap->触发 = true;
    // Also this one, should the scene have left it off both sound objects.
    触发 = true;

    // Both traps play the snap, including the one scaled to nothing, so they stay in step if the
    // nightmare option changes later. Only the sound further down is chosen by the option.
    if (夹子动画)
        if (auto* a = 夹子动画->getComponent<engine::Animation>()) a->play("Beartrap");
    if (噩梦夹子触发)
        if (auto* a = 噩梦夹子触发->object()->getComponent<engine::Animation>()) a->play("Beartrap");
    if (奶奶动画)
        if (auto* a = 奶奶动画->getComponent<engine::Animation>()) a->crossFade("Look");

    const int nightmare = world().settings().getInt(设置::噩梦);
    if (nightmare == 1 || nightmare == 2) {
        if (噩梦夹子触发) 噩梦夹子触发->play();
    } else if (nightmare == 0 || nightmare == 3) {
        if (夹子触发) 夹子触发->play();
    }
}

// --- cs ---------------------------------------------------------------------------------------

void cs::update() {
    auto* in = world().subsystem<engine::Input>();
    if (in && in->getKeyDown(engine::Key::K)) world().loadSceneAsync("demo");
}

// --- DemoExit ---------------------------------------------------------------------------------

void DemoExit::update() {
    auto* in = world().subsystem<engine::Input>();
    if (in && in->getActionDown(engine::Action::Pause)) 回到菜单();
}

// This scene name is also compared in 噩梦加载::update and 视觉效果::update to decide whether options are
// followed live, so a rename has to reach those places too.
void DemoExit::回到菜单() { world().loadSceneAsync("Menu1"); }

REGISTER_COMPONENT(主菜单控制)
REGISTER_COMPONENT(主菜单夹子)
REGISTER_COMPONENT(cs)
REGISTER_COMPONENT(DemoExit)
