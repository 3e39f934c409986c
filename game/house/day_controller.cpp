// 开始新一天: the house controller (opening, new mornings, hunters' reset, fades, frame step);
// CaptionText.
#include "game/house/day_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/anim/animation.h"
#include "engine/core/flags.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "game/ambience/chase_music.h"
#include "game/ambience/developer_mode.h"
#include "game/ambience/music_switch.h"
#include "game/ambience/rain_switch.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/enemies/skeleton_ai.h"
#include "game/enemies/spider_ai.h"
#include "game/enemies/spider_mother_ai.h"
#include "game/enemies/spider_mother_trigger.h"
#include "game/items/chest_item.h"
#include "game/items/hand_item.h"
#include "game/player/death_endings.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"
#include "game/state/button_edge.h"
#include "game/state/fade.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"
#include "game/state/texts.h"
#include "game/frontend/controls.h"

using engine::FadePanel;
using engine::Object;
using engine::Ref;
using engine::Sequence;
using engine::nextFrame;
using engine::seconds;
using engine::vec3;

namespace {

// The object must exist; one without an agent is passed over.
void enableAgent(Object* o, bool on) {
    if (auto* a = o->getComponent<engine::NavMeshAgent>()) a->setEnabled(on);
}

template <class T> void enableComponent(Object* o, bool on) {
    if (auto* c = o->getComponent<T>()) c->setEnabled(on);
}

void setCursor(engine::World& w, bool visible) {
    if (auto* in = w.subsystem<engine::Input>()) {
        in->setCursorVisible(visible);
        in->setCursorLocked(!visible);
    }
}

}  // namespace

// The order must match the switch on the drawn number in 新一天, which also draws from exactly six.
const char* const 开始新一天::处刑名字[6] = {"下水道处刑", "地下室处刑", "断头台处刑", "三楼处刑", "汽车处刑", "Pimsy死亡结局"};

// Works out the next day and what follows, without touching any state. Day 3 leads to 4 with 拼好画
// and to 5 without it, 4 leads to 6, and 5, 6 or 10 end in an execution on day 10. A day not
// covered comes back unchanged with 下一步::无, on which 新一天 stops.
开始新一天::天数变化 开始新一天::推进天数(int 天数, bool 拼好画) {
    if (天数 <= 2) return {天数 + 1, 下一步::新的早上};
    if (天数 == 3) return {拼好画 ? 4 : 5, 下一步::新的早上};
    if (天数 == 4) return {6, 下一步::第六天};
    if (天数 == 5 || 天数 == 6 || 天数 == 10) return {10, 下一步::处刑};
    return {天数, 下一步::无};
}

std::string 开始新一天::计时文本(float 秒) {
    // Each part is floored so that it never runs ahead of the time: 125.5 seconds gives 2, 5 and
    // 500, so "02:05:500". Hours are not split off; 3600 seconds reads "60:00:000".
    const int minutes = int(std::floor(秒 / 60));
    const int secs = int(std::floor(std::fmod(秒, 60.0f)));
    const int ms = int(std::floor((秒 - float(minutes) * 60 - float(secs)) * 1000));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%03d", minutes, secs, ms);
    return buf;
}

std::string 开始新一天::帧率文本(float 平滑帧时间) {
    // Before the first frame has been measured there is no rate to show.
    const double fps = 平滑帧时间 > 0 ? 1.0 / double(平滑帧时间) : 0.0;
    char buf[32];
    // The leading colon joins the label that update() puts in front: a frame time of 0.02 gives
    // ":50", shown as "FPS:50".
    std::snprintf(buf, sizeof buf, ":%.0f", std::floor(fps + 0.5));
    return buf;
}

// --- Opening ---------------------------------------------------------------------------------

void 开始新一天::start() { startSequence(开场()); }

Sequence 开始新一天::开场() {
    auto& s = world().settings();
    雨声切换::在室内 = true;
    if (post数值) {
        色差 = post数值->profile.tryGet<engine::ColorGrading>();
        // Setting 3 tints the picture; every other value puts the filter back to plain white.
        if (色差) 色差->colorFilter = s.getInt(设置::噩梦) == 3 ? 万圣节颜色 : engine::Color(1, 1, 1, 1);
    }
    const auto date = world().system().date;
    if (date.month == 3 && date.day == 12) setActive(树, true);

    // Values outside 0 to 2 leave the lights as the scene has them. With 0, the 画质 setting picks
    // which of two objects stands in for the torch.
    switch (s.getInt(设置::手电筒)) {
    case 1: setActive(手电筒, true); break;
    case 2: setActive(煤油灯, true); break;
    case 0:
        setActive(手电筒, false);
        setActive(s.getInt(设置::画质) > 3 ? 卓越无手电筒 : 玩家手电筒, true);
        break;
    default: break;
    }
    switch (s.getInt(设置::老鼠)) {
    case 0: setActive(老鼠, false); break;
    case 1: setActive(老鼠, true); break;
    default: break;
    }

    // The upper bound is exclusive, so this gives 1 or 2.
    随机数 = world().random().range(1, 3);
    {
        Ref<Object> shown = 随机数 == 1 ? 数字1 : 数字2;
        Ref<Object> hidden = 随机数 == 1 ? 数字2 : 数字1;
        setActive(shown, true);
        setActive(hidden, false);
        const int k = world().random().index(数字位置.size());
        // With no position to choose from, the shown number stays where the scene put it.
        if (shown && k >= 0 && 数字位置[size_t(k)]) shown->setPose(数字位置[size_t(k)]->position(), 数字位置[size_t(k)]->rotation());
    }
    箱子物品::设置位置 = true;
    暂停游戏 = false;
    if (s.getInt(设置::快速起床) == 1) world().time().setTimeScale(10);
    setCursor(world(), false);
    if (!天数显示.empty()) startSequence(天数模块(天数显示[0], 1));

    co_await seconds(1.5);
    // The hunters are put back while the panel still covers the view, and stay switched off until
    // 敌人激活 at the end of the sequence.
    敌人刷新();
    startSequence(淡出模块(黑幕, 0.5f));
    playClip(起床相机, "PlayerInBed");
    playSound(起床相机);

    co_await seconds(11);
    // The run's timer starts only now, so the bed scene is not counted.
    开始计时 = true;
    if (world().settings().getInt(设置::快速起床) == 1) world().time().setTimeScale(1);
    setActive(起床相机, false);
    setActive(玩家, true);
    setActive(准心, true);
    敌人激活();
    玩家死亡::玩家死亡判断 = false;
}

// --- New day ---------------------------------------------------------------------------------

void 开始新一天::重置音乐开关() {
    // Leaves the house music as the one switch that is up, whichever area the player was in when
    // the day ended.
    音乐切换::背景音乐切换 = true;
    音乐切换::未触发蜘蛛Morv妈背景音乐切换 = false;
    音乐切换::触发蜘蛛Morv妈背景音乐切换 = false;
    音乐切换::后院蝉鸣切换 = false;
    音乐切换::三楼风声切换 = false;
}

void 开始新一天::销毁尸体() {
    if (Object* corpse = world().find("玩家尸体(Clone)")) world().destroy(corpse);
}

void 开始新一天::起床复位() {
    auto* hand = 手上的物品 ? 手上的物品->getComponent<::手上的物品>() : nullptr;
    // The morning sequence lent the hand the bed camera; this gives it back the player's own.
    if (hand) hand->摄像机 = 摄像机;
    auto* control = 玩家 ? 玩家->getComponent<玩家控制>() : nullptr;
    auto* capsule = 玩家 ? 玩家->getComponent<engine::CharacterController>() : nullptr;
    if (玩家 && 玩家位置) 玩家->setPose(玩家位置->position(), 玩家位置->rotation());
    // The capsule's height and centre are put back together with the crouch flag and the walking
    // speed, so the body, its collision shape and its movement agree again.
    if (capsule) capsule->height = 2.45f;
    if (control) {
        control->蹲下 = false;
        control->竖直Y1 = 0;
        control->移动速度 = 6;
        control->死亡 = false;
    }
    if (滑动视角) {
        // The touch look keeps its own angles and applies them at the next swipe. Without new ones
        // here, that swipe would turn the player back to where he looked before.
        滑动视角->水平角度 = -90;
        滑动视角->垂直角度 = 0;
    }
    if (玩家旋转相机) 玩家旋转相机->setLocalRotation(engine::quat(1, 0, 0, 0));
    if (capsule) capsule->center = vec3(0, 0.63f, 0);
    if (手上的物品 && 摄像机) 手上的物品->setPose(摄像机->position(), engine::eulerToQuat(vec3(0, -90, 0)));
    // Ends the tenfold speed that the quick wake-up setting gave the bed scene.
    if (world().settings().getInt(设置::快速起床) == 1) world().time().setTimeScale(1);
    setActive(起床相机, false);
    setActive(玩家, true);
    // Found by name, so only once the player is active again.
    if (Object* o = world().find("CameraShakeAnim")) o->setLocalPosition(vec3(0, 1.794f, 0));
    if (Object* o = world().find("CheckResetFloor")) o->setLocalPosition(vec3(0, -0.424f, 0));
    if (Object* o = world().find("FollowPoint")) o->setLocalPosition(vec3(0, 1.102f, 0));
    setActive(准心, true);
    敌人激活();
    玩家死亡::玩家死亡判断 = false;
}

Sequence 开始新一天::新一天() {
    雨声切换::在室内 = true;
    // The day is advanced before anything else, so the code below, 敌人刷新 included, sees the new
    // number.
    const 天数变化 next = 推进天数(天数, 拼好画);
    天数 = next.天数;
    auto& s = world().settings();
    auto* endings = object()->getComponent<死亡结局>();

    switch (next.接下来) {
    case 下一步::无: co_return;

    case 下一步::新的早上: {
        // A panel that is already black is not faded again, since the fade starts from alpha 0 and
        // would uncover the scene for a moment.
        if (!黑幕 || 黑幕->alpha() != 1.0f) startSequence(淡入模块(黑幕, 0.5f));
        // Gives the panel time to cover the view before hunters, corpse and props are changed.
        co_await seconds(2);
        敌人刷新();
        if (天数 == 3) setActive(第四天血, true);
        if (s.getInt(设置::快速起床) == 1) world().time().setTimeScale(10);
        auto* control = 玩家 ? 玩家->getComponent<玩家控制>() : nullptr;
        if (control) control->被诅咒 = false;
        setActive(床上的血, true);
        setActive(准心, false);
        setActive(手上的物品, false);
        销毁尸体();
        // A pulse: the flag stays up for the 1.5 seconds until the wait below has ended.
        关门 = true;
        setActive(起床相机, true);
        setActive(手上的物品, true);
        if (control) control->被夹住 = false;
        for (Object* o : world().findAllWithTag("解开夹子")) world().destroy(o);
        // While the player lies in bed his own camera is not the one in use, so the held item
        // follows the bed camera until 起床复位.
        if (手上的物品)
            if (auto* hand = 手上的物品->getComponent<::手上的物品>()) hand->摄像机 = 起床相机;
        重置音乐开关();
        // The new day's number is the index into the list, and a day without a panel shows none.
        if (天数 >= 0 && size_t(天数) < 天数显示.size()) startSequence(天数模块(天数显示[size_t(天数)], 1));
        co_await seconds(1.5);

        关门 = false;
        if (蜘蛛)
            if (auto* spider = 蜘蛛->getComponent<蜘蛛AI>()) spider->刷新 = true;
        startSequence(淡出模块(黑幕, 0.5f));
        playClip(起床相机, "PlayerInBed");
        playSound(起床相机);
        co_await seconds(11);

        // Runs only after the bed scene: it brings the player back at his starting place and sets
        // the hunters going.
        起床复位();
        co_return;
    }

    case 下一步::第六天: {
        setActive(准心, false);
        startSequence(淡入模块(黑幕, 0.5f));
        co_await seconds(2);
        敌人刷新();
        setActive(床上的血, true);
        setActive(准心, false);
        销毁尸体();
        关门 = true;
        setActive(手上的物品, true);
        重置音乐开关();
        startSequence(淡出模块(黑幕, 0.5f));
        // Started on the endings component, so it runs beside this sequence instead of being
        // awaited. The waits here must therefore keep step with it by time alone.
        if (endings) endings->startSequence(endings->地下室第六天());
        co_await seconds(1.5);
        关门 = false;
        co_await seconds(14.5);
        // The caption comes 16 seconds after the ending sequence began (1.5 + 14.5), and the
        // hunters start 6 seconds later, at 22.
        if (天数显示.size() > 6) startSequence(天数模块(天数显示[6], 1));
        co_await seconds(6);
        setActive(准心, true);
        敌人激活();
        玩家死亡::玩家死亡判断 = false;
        co_return;
    }

    case 下一步::处刑: {
        setActive(准心, false);
        startSequence(淡入模块(黑幕, 0.5f));
        co_await seconds(2);
        销毁尸体();
        重置音乐开关();
        startSequence(淡出模块(黑幕, 0.5f));
        // The upper bound is exclusive, so r is 0 to 5 and fits both the name table and the switch
        // below.
        const int r = world().random().range(0, 6);
        // The name is recorded before the check for the endings component, so it is set even when
        // no scene can play.
        处刑 = 处刑名字[r];
        engine::logInfo("开始新一天: execution drawn: ", 处刑);
        if (!endings) co_return;
        switch (r) {
        case 0: endings->startSequence(endings->下水道处刑()); break;
        case 1: endings->startSequence(endings->地下室处刑()); break;
        case 2: endings->startSequence(endings->断头台处刑()); break;
        case 3: endings->startSequence(endings->三楼处刑()); break;
        case 4: endings->startSequence(endings->汽车处刑()); break;
        default: endings->startSequence(endings->Pimsy死亡结局()); break;
        }
        co_return;
    }
    }
}

// --- Hunters ---------------------------------------------------------------------------------

void 开始新一天::敌人刷新() {
    // Returns the hunters to their starting state between days and leaves their AI switched off;
    // 敌人激活 switches it on once the player is up. The two test the same settings for the
    // grandparents and the skeleton, so a change to one block belongs in the other as well.
    auto& w = world();
    auto& s = w.settings();
    setAlpha(Morv姐血雾, 0);
    // A kill by the ghost girl's stare leaves the player no frame to let her go in (he is gone at
    // once), so her stare's overlay would stay up over the next day.
    if (auto* control = 玩家 ? 玩家->getComponent<玩家控制>() : nullptr) setAlpha(control->Morv姐发现幕布, 0);

    // If she was not active, nothing with this tag is moved or changed here.
    if (Morv妈AI::激活) {
        for (Object* o : w.findAllWithTag("spiderMom")) {
            auto* ai = o->getComponent<Morv妈AI>();
            if (!ai) continue;
            ai->追击时间 = -1;
            ai->可以看到玩家 = ai->叫一次 = ai->追击玩家 = ai->愤怒 = ai->愤怒开始计时 = false;
            ai->随机巡逻();
            ai->更新看向源(ai->头部, 摄像机, 1);
            setActive(ai->红眼, false);
            ai->setEnabled(false);
            // The agent goes off before the object is moved by hand, so that navigation does not
            // work against the new position.
            enableAgent(o, false);
            if (auto* p = w.random().pick(ai->巡逻点); p && *p) o->setPosition((*p)->position());
            if (ai->头部) ai->头部->weight = 0;
            setActive(ai->玩家被吃相机, false);
        }
        Morv妈AI::激活 = false;
        追击音::被Morv妈发现 = false;
    }

    const int grandmother = s.getInt(设置::奶奶);
    if (grandmother == 1 || grandmother == 2) {
        for (Object* o : w.findAllWithTag("奶奶")) {
            enableAgent(o, false);
            auto* ai = o->getComponent<奶奶AI>();
            if (ai) ai->复活();
            // Day 6 uses its own starting points. Entry 0 is never drawn: with four entries k is 1
            // to 3, and with fewer than two she is not moved here.
            if (天数 == 6 && 奶奶出生点.size() > 1) {
                const int k = w.random().range(1, int(奶奶出生点.size()));
                if (奶奶出生点[size_t(k)]) o->setPosition(奶奶出生点[size_t(k)]->position());
                enableAgent(o, true);
            }
            if (ai) ai->setEnabled(false);
            // Setting 2 is setting 1 plus the broom, handed back each new day. The object and the
            // flag are set together so that what is seen matches what the AI believes.
            if (grandmother == 2 && ai) {
                setActive(ai->扫帚, true);
                ai->有扫帚 = true;
            }
        }
    }

    const int grandfather = s.getInt(设置::爷爷);
    if (grandfather == 1 || grandfather == 2) {
        for (Object* o : w.findAllWithTag("爷爷")) {
            auto* ai = o->getComponent<爷爷AI>();
            if (!ai) continue;
            // A ghost is neither revived nor switched off here. One that is active runs its own
            // shot sequence instead, and 敌人激活 passes ghosts over.
            if (!ai->幽魂) {
                enableAgent(o, false);
                ai->复活();
                ai->setEnabled(false);
                if (grandfather == 2) {
                    setActive(ai->猎枪, true);
                    ai->有猎枪 = true;
                }
            } else if (ai->enabled()) {
                ai->startSequence(ai->被枪打模块());
            }
        }
        for (Object* o : w.findAllWithTag("双管猎枪")) w.destroy(o);
        for (Object* o : w.findAllWithTag("扫帚")) w.destroy(o);
    }

    if (s.getInt(设置::骷髅) == 1) {
        for (Object* o : w.findAllWithTag("骷髅")) {
            enableAgent(o, false);
            // All skeletons share one starting point; without it they stay where they are.
            if (骷髅出生点) o->setPosition(骷髅出生点->position());
            enableComponent<骷髅AI>(o, false);
        }
    }
}

void 开始新一天::敌人激活() {
    auto& w = world();
    auto& s = w.settings();
    // Tied to no setting: a scene without her simply yields an empty list.
    for (Object* o : w.findAllWithTag("spiderMom")) {
        enableComponent<Morv妈AI>(o, true);
        enableAgent(o, true);
        激活Morv妈::激活 = false;
    }
    const int grandmother = s.getInt(设置::奶奶);
    if (grandmother == 1 || grandmother == 2)
        for (Object* o : w.findAllWithTag("奶奶")) enableComponent<奶奶AI>(o, true);
    // Ghosts are left out below, so waking up does not switch one on.
    const int grandfather = s.getInt(设置::爷爷);
    if (grandfather == 1 || grandfather == 2)
        for (Object* o : w.findAllWithTag("爷爷"))
            if (auto* ai = o->getComponent<爷爷AI>(); ai && !ai->幽魂) ai->setEnabled(true);
    if (s.getInt(设置::骷髅) == 1)
        for (Object* o : w.findAllWithTag("骷髅")) {
            enableComponent<骷髅AI>(o, true);
            enableAgent(o, true);
        }
}

// --- Fades -----------------------------------------------------------------------------------

Sequence 开始新一天::淡入模块(Ref<FadePanel> 面板, float 速率) { co_await game::淡变(时钟(), 面板, 0, 1, 速率); }

// The names speak of the panel, not the picture: 淡入 takes alpha from 0 to 1 and covers the view,
// while this one uncovers it.
Sequence 开始新一天::淡出模块(Ref<FadePanel> 面板, float 速率) { co_await game::淡变(时钟(), 面板, 1, 0, 速率); }

Sequence 开始新一天::天数模块(Ref<FadePanel> 面板, float 速率) {
    if (天数播放声音) 天数播放声音->play();
    // The day number holds at its last step for a second before it settles and fades out.
    co_await game::淡变(时钟(), 面板, 0, 1, 速率, false);
    co_await seconds(1);
    setAlpha(面板, 1);
    // Awaited, so the sequence ends only when the number has gone.
    co_await 淡出模块(面板, 速率);
}

// --- Frame step ------------------------------------------------------------------------------

void 开始新一天::暂停切换() {
    if (暂停游戏) {
        setCursor(world(), false);
        暂停游戏 = false;
        world().time().setTimeScale(1);
        setActive(暂停菜单, false);
    } else {
        setCursor(world(), true);
        暂停游戏 = true;
        // Time is slowed to a thousandth rather than stopped: a real minute of pause moves scaled
        // time on by 0.06 seconds.
        world().time().setTimeScale(0.001f);
        setActive(暂停菜单, true);
    }
}

void 开始新一天::手机版暂停() { 暂停切换(); }

void 开始新一天::手机版重开() { world().loadScene("Scene"); }

void 开始新一天::手柄适配() {
    auto& s = world().settings();
    // Comes before the check for the hint text, so the gamepad can pause even in a scene without
    // one. 按下一次LB键 carries the button's state from one frame to the next.
    if (buttonEdge(world().subsystem<engine::Input>(), "菜单按键", 按下一次LB键)) 暂停切换();
    if (!提示文字) return;
    const int pad = s.getInt(设置::手柄);
    // Setting 0 clears the hint and 1 fills it; any other value leaves the text alone.
    if (pad == 0) {
        提示文字->setText("");
    } else if (pad == 1) {
        const game::双语 keys{
            "(Left Stick) = Move\r\n(LB) = Pick up/ Interact\r\n(A) = Drop\r\n(X) = Cronch\r\n(B) = Hide\r\n(RB) = "
            "Shoot\r\n(LT) = Increased sensitivity\r\n(RT) = Reduce sensitivity",
            "(左摇杆) = 移动\r\n(LB) = 拾取/互动\r\n(A) = 丢弃\r\n(X) = 蹲下\r\n(B) = 躲藏\r\n(RB) = 射击\r\n(LT) = "
            "增加灵敏度\r\n(RT) = 减小灵敏度"};
        if (auto t = game::按语言(s, keys)) 提示文字->setText(game::手柄提示(world(), *t));
    }
}

void 开始新一天::update() {
    auto& w = world();
    auto& s = w.settings();
    auto* in = w.subsystem<engine::Input>();

    // Uses scaled time, so the timer all but stands still during a pause.
    if (开始计时) time += 时钟().deltaTime();
    计时器显示 = 计时文本(time);

    手柄适配();

    // Repeated every frame because the opening and the end of a pause both hide the cursor.
    if (开发者模式::手机版b) setCursor(w, true);

    const std::string fps = 帧率文本(deltaTime);
    // A running average that takes in 2% of each new frame, which keeps the number readable: from
    // 0.020, one frame of 0.030 moves it to 0.0202. Unscaled time keeps the rate true while
    // paused.
    deltaTime += (时钟().unscaledDeltaTime() - deltaTime) * 0.02f;

    if (s.getInt(设置::按B重开) == 1) {
        setActive(按B重开手机版, true);
        if (in && in->getActionDown(engine::Action::Restart)) w.loadScene("Scene");
    } else {
        setActive(按B重开手机版, false);
    }

    if (帧率显示) {
        const int shown = s.getInt(设置::帧率);
        if (shown == 1) {
            if (auto t = game::按语言(s, {"FPS", "帧率"})) 帧率显示->setText(std::string(*t) + fps);
        } else if (shown == 0) {
            帧率显示->setText("");
        }
    }
    if (计时器文本) {
        const int shown = s.getInt(设置::计时器);
        if (shown == 1) 计时器文本->setText(计时器显示);
        else if (shown == 0) 计时器文本->setText("");
    }

    if (auto* r = w.subsystem<engine::Renderer>()) {
        // The setting counts in steps of 30 frames: 2 gives 60, and 1.5 gives 45.
        r->setTargetFrameRate(int(s.getFloat(设置::帧率限制) * 30));
        r->setVSyncCount(s.getInt(设置::垂直同步));
    }

    if (in && in->getActionDown(engine::Action::Pause)) 暂停切换();

    auto setVolume = [&](const Ref<Object>& o) {
        if (!o) return;
        if (auto* a = o->getComponent<engine::AudioSource>()) a->setVolume(s.getFloat(设置::音量, 0.0f));
    };
    // The volume is written only while both switches are up; otherwise the sources keep the volume
    // they have.
    if (音乐切换::背景音乐切换 && 音乐切换::系统调节) {
        setVolume(背景音乐普通);
        setVolume(背景音乐万圣节);
        setVolume(背景音乐噩梦);
    }
    if (音乐切换::触发蜘蛛Morv妈背景音乐切换 && 音乐切换::下水道触发系统调节) setVolume(触发Morv妈音乐);
    if (音乐切换::未触发蜘蛛Morv妈背景音乐切换 && 音乐切换::下水道系统调节) setVolume(未触发Morv妈音乐);

    // Nightmare settings 1 and 2 share a track. An unknown value leaves update() altogether, so a
    // step that must run every frame belongs above this switch.
    Ref<Object> track;
    switch (s.getInt(设置::噩梦)) {
    case 0: track = 背景音乐普通; break;
    case 1:
    case 2: track = 背景音乐噩梦; break;
    case 3: track = 背景音乐万圣节; break;
    default: return;
    }
    const int music = s.getInt(设置::音乐);
    // Only 0 and 1 act; with any other value the tracks stay as they are.
    if (music == 1 || music == 0) {
        setActive(track, music == 1);
        setActive(触发Morv妈音乐, music == 1);
        setActive(未触发Morv妈音乐, music == 1);
    }
}

void CaptionText::lateUpdate() {
    auto* text = object()->getComponent<engine::Text>();
    if (!text) return;
    // The search starts at the text's own object and climbs to the nearest panel, whose alpha it
    // copies so that the caption fades along with it. With no panel above, the colour is not
    // touched.
    for (Object* o = object(); o; o = o->parent())
        if (auto* panel = o->getComponent<FadePanel>()) {
            text->color.w = panel->alpha();
            return;
        }
}

// The registrations come last, after the members they rely on have been defined.
REGISTER_COMPONENT(开始新一天)
REGISTER_COMPONENT(CaptionText)
REGISTER_FLAGS(开始新一天, 随机数, 暂停游戏, 关门)
