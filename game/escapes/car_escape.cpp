// 尝试开车逃离: the seat, the engine request, the two drives, the rams and the ending. 汽车加油: the
// fuelling.
#include "game/escapes/car_escape.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/core/flags.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/fixtures/door_controller.h"
#include "game/house/day_controller.h"
#include "game/items/hand_item.h"
#include "game/items/pickup.h"
#include "game/state/button_edge.h"
#include "game/state/fade.h"
#include "game/state/new_game.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"
#include "game/state/texts.h"
#include "game/frontend/long_press.h"
#include "game/frontend/controls.h"

using engine::FadePanel;
using engine::Object;
using engine::Ref;
using engine::Sequence;
using engine::seconds;

namespace {

// Runs the getaway car and the filling of its tank. Keyboard, pad and touch input only raise
// request flags; update consumes them, checks the seat, key and parts, and starts a drive sequence
// only while 汽车运行中 is clear. Drives alternate between the front and back positions, and after two
// rams with the garage door open the next forward drive leads to the ending. 汽车加油 fills the gauge
// whose fillAmount the engine check reads.
void play(const Ref<engine::AudioSource>& a) {
    if (a) a->play();
}
void stop(const Ref<engine::AudioSource>& a) {
    if (a) a->stop();
}
void playClip(const Ref<Object>& o, const char* clip) {
    if (auto* a = o ? o->getComponent<engine::Animation>() : nullptr) a->play(clip);
}
bool paused() { return 开始新一天::暂停游戏; }

}  // namespace

// --- 尝试开车逃离 -----------------------------------------------------------------------------

void 尝试开车逃离::awake() { 可以开车 = false; }

void 尝试开车逃离::手机版尝试开车() {
    if (!paused()) 尝试开车 = true;
}
void 尝试开车逃离::手机版前进() {
    if (开车 && !paused()) 车辆前进 = true;
}
void 尝试开车逃离::手机版后退() {
    if (开车 && !paused()) 车辆后退 = true;
}

std::string_view 尝试开车逃离::说明(int 情况, int 语言, int 手柄) {
    static constexpr std::string_view table[3][2][2] = {
        {{"Start the car", "Press (LB) to start the car"}, {"启动汽车", "按(LB)来启动汽车"}},
        {{"Reversing", "Pull down the left stick to forwarding"}, {"后退", "往后拉左摇杆后退"}},
        {{"Forwarding", "Pull up the left stick to forwarding"}, {"前进", "往前拉左摇杆前进"}},
    };
    // Any index out of range gives an empty view instead of reading outside the table.
    if (情况 < 0 || 情况 > 2 || 语言 < 0 || 语言 > 1 || 手柄 < 0 || 手柄 > 1) return {};
    return table[情况][语言][手柄];
}

void 尝试开车逃离::写说明(int 情况) {
    auto& s = world().settings();
    const int lang = s.getInt(设置::语言), pad = s.getInt(设置::手柄);
    // Other values of either setting leave the line as it is.
    if (开车逃离文字 && lang >= 0 && lang <= 1 && pad >= 0 && pad <= 1)
        开车逃离文字->text = game::手柄提示(world(), 说明(情况, lang, pad));
}

void 尝试开车逃离::消息(std::string_view 英文, std::string_view 中文) {
    if (auto* p = 拾取 ? 拾取->getComponent<::拾取>() : nullptr) p->显示需求(英文, 中文);
}

void 尝试开车逃离::手柄适配() {
    auto* in = world().subsystem<engine::Input>();
    if (!in) return;
    if (可以开车 && !paused() && buttonEdge(in, "左食指按键", 按下一次A键)) 尝试开车 = true;
    if (开车 && !paused()) {
        const float v = in->getAxis("Vertical");
        if (v > 0) {
            // The latch turns a held stick into one request. Axis values 0.4, 0.9, 0, 0.3 raise
            // two: at 0.4, and again at 0.3 after the return to 0.
            if (!按下一次W键) {
                按下一次W键 = true;
                车辆前进 = true;
            }
        } else {
            按下一次W键 = false;
        }
        if (v < 0) {
            if (!按下一次S键) {
                按下一次S键 = true;
                车辆后退 = true;
            }
        } else {
            按下一次S键 = false;
        }
        // S always drives toward the other end.
        if (in->getActionDown(engine::Action::Back)) {
            if (车载前面) 车辆后退 = true;
            else if (车在后面) 车辆前进 = true;
        }
    }
}

void 尝试开车逃离::update() {
    手柄适配();
    auto* in = world().subsystem<engine::Input>();

    // The seat.
    if (可以开车) {
        if (!paused() && !开车) {
            setActive(手机版启动汽车, true);
            写说明(0);
            if (in && in->getActionDown(engine::Action::Interact)) 尝试开车 = true;
        }
    } else if (!paused()) {
        // Runs in every unpaused frame out of the seat, so what driving changed is put back here:
        // the items, the player's parent, the lights and the trigger.
        setActive(物品, true);
        if (玩家 && 主角 && 玩家->parent() != 主角.get()) 玩家->setParent(主角.get());
        开车 = false;
        setActive(撞死奶奶触发器, false);
        if (开车逃离文字) 开车逃离文字->text.clear();
        setActive(车灯, false);
        // 启动一次 is set when the engine starts and cleared here, so the shut-off sound plays once.
        if (启动一次) {
            // Leaving the seat turns the engine off.
            setActive(手机版前进按钮, false);
            setActive(手机版后退按钮, false);
            启动一次 = false;
            stop(汽车运行);
            play(汽车引擎关闭);
        }
    }

    // The engine request.
    if (尝试开车) {
        尝试开车 = false;
        auto* pickup = 拾取 ? 拾取->getComponent<::拾取>() : nullptr;
        const bool key = pickup && pickup->有汽车钥匙;
        // Full means the gauge has reached 1. A missing reference counts as not full, and a
        // missing pickup as no key.
        const bool full = 油桶 && 油桶->油桶进度 && 油桶->油桶进度->fillAmount >= 1;
        const bool screws = pickup && pickup->汽车引擎计数 == 6;
        if (!key) {
            消息("I need a car key.", "我需要一个汽车钥匙.");
            setActive(车灯, false);
        } else if (汽车电池 && 汽车电池->activeSelf() && full && 火花塞 && 火花塞->activeSelf() && screws) {
            setActive(车灯, true);
            // A repeated request with the engine already on changes nothing but the lights, which
            // are set again.
            if (!启动一次) {
                setActive(手机版启动汽车, false);
                play(汽车启动);
                启动一次 = true;
                play(汽车运行);
                开车 = true;
            }
        } else {
            消息("I can't start the car now.", "我现在不能开车.");
            setActive(车灯, false);
        }
    }

    // Driving.
    if (!paused() && 开车) {
        setActive(物品, false);
        // A reverse clears 车载前面 at its start and sets 车在后面 at its end, and a ram does the
        // opposite, so the prompt follows the end where the car stands.
        if (车载前面 && !汽车运行中) {
            setActive(手机版后退按钮, true);
            写说明(1);
            if (车辆后退) startSequence(汽车后退模块());
        } else if (车在后面 && !汽车运行中) {
            setActive(手机版前进按钮, true);
            写说明(2);
            if (车辆前进) startSequence(汽车前进模块());
        }
    }

    // The player rides along, and the car kills what it hits.
    if (汽车运行中) {
        setActive(手机版前进按钮, false);
        setActive(手机版后退按钮, false);
        if (开车逃离文字) 开车逃离文字->text.clear();
        // The compare skips needless setParent calls; the player goes back under 主角 once the seat
        // is left.
        if (玩家 && 玩家躲藏位置 && 玩家->parent() != 玩家躲藏位置.get()) 玩家->setParent(玩家躲藏位置.get());
        setActive(撞死奶奶触发器, true);
    }
}

Sequence 尝试开车逃离::汽车后退模块() {
    // Requests are dropped at the start and again at the end, so a press made during the drive
    // does not launch the next one.
    车辆前进 = 车辆后退 = false;
    汽车运行中 = true;
    if (auto* a = object()->getComponent<engine::Animation>()) {
        // Plays CarReverse until 首次倒车 is set, then CarReverse2 on later drives.
        a->play(首次倒车 ? "CarReverse2" : "CarReverse");
        首次倒车 = true;
    }
    play(汽车后退);
    车载前面 = false;
    co_await seconds(2);
    playClip(玩家头部, "HeadBackward");
    co_await seconds(0.7);
    车在后面 = true;
    汽车运行中 = 车辆前进 = 车辆后退 = false;
}

Sequence 尝试开车逃离::汽车前进模块() {
    车辆前进 = 车辆后退 = false;
    汽车运行中 = true;
    auto* doors = 玩家开关门 ? 玩家开关门->getComponent<::玩家开关门>() : nullptr;
    auto* car = object()->getComponent<engine::Animation>();
    if (撞击次数 < 2) {
        // The door is read once at the start, so the count and the smoke agree even if it moves
        // during the run.
        const bool open = doors && doors->车库门打开;
        // Rams against the closed garage door do not count.
        if (open) 撞击次数 += 1;
        if (car) car->play("CarForward");
        play(汽车前行);
        车在后面 = false;
        co_await seconds(0.75);
        play(撞击音);
        playClip(玩家头部, "HeadForward");
        stop(汽车前行);
        if (open) {
            setActive(石墙烟雾1, true);
            setActive(石墙烟雾2, true);
        } else {
            消息("I need to open the door.", "我需要先把车库门打开.");
        }
        co_await seconds(0.75);
        汽车运行中 = false;
        车载前面 = true;
        车辆前进 = 车辆后退 = false;
    } else if (撞击次数 == 2) {
        // Two counted rams lead here: 0 to 1, 1 to 2, then this branch. 汽车运行中 is left set, so
        // update starts no further drive.
        if (car) car->play("CarEscape");
        play(汽车前行);
        co_await seconds(0.75);
        play(撞击音);
        setActive(石墙, false);
        setActive(石墙破碎, true);
        startSequence(汽车通关结局());
    }
}

Sequence 尝试开车逃离::汽车通关结局() {
    setActive(玩家, false);
    setActive(汽车通关, true);
    if (auto* hand = 手上的物品 ? 手上的物品->getComponent<::手上的物品>() : nullptr) hand->摄像机 = 结局摄像机;
    setActive(奶奶, false);
    if (auto* t = 物品名字 ? 物品名字->getComponent<engine::Text>() : nullptr) t->text.clear();
    setActive(E, false);
    setActive(UI, false);
    // From here to the main menu takes 12.5 seconds: 8.5 of the ending view, 1 for the fade, 3
    // with 游戏结束 shown.
    co_await seconds(8.5);
    startSequence(淡入模块(黑幕, 1));
    co_await seconds(1);
    setActive(游戏结束, true);
    co_await seconds(3);
    game::回到主菜单(world());
}

Sequence 尝试开车逃离::淡入模块(Ref<FadePanel> 面板, float 速率) { return game::淡变(time(), 面板, 0, 1, 速率); }

Sequence 尝试开车逃离::淡出模块(Ref<FadePanel> 面板, float 速率) { return game::淡变(time(), 面板, 1, 0, 速率); }

// --- 汽车加油 ---------------------------------------------------------------------------------

void 汽车加油::awake() { 剔除图层 = engine::everyLayerExcept({3, 5, 7, 9, 10, 11}); }

void 汽车加油::停止倒油声() {
    // 播放一次 marks that the sound is running, so this can be called every frame without repeated
    // stops.
    if (!播放一次) return;
    播放一次 = false;
    stop(倒汽油);
}

void 汽车加油::关盖() {
    // Undoes the opening block in update; clearing 刷新 lets the next look open the cap again.
    刷新 = false;
    playClip(油桶盖, "tanklockClose");
    if (给汽车加油) 给汽车加油->text.clear();
    setActive(进度条, false);
    停止倒油声();
}

void 汽车加油::update() {
    auto& w = world();
    auto* in = w.subsystem<engine::Input>();
    const int pad = w.settings().getInt(设置::手柄);
    // Setting 0 reads the touch press and 1 the pad axis, which must be exactly 1. Other values
    // leave 按住F as it was.
    if (paused()) {
        按住F = false;
    } else if (pad == 0) {
        auto* press = 长按检测 ? 长按检测->getComponent<::长按检测>() : nullptr;
        按住F = press && press->isPressing;
    } else if (pad == 1) {
        按住F = in && in->getAxis("左食指按键") == 1.0f;
    }

    auto* physics = w.subsystem<engine::Physics>();
    engine::RaycastHit hit;
    const bool any = physics && 摄像机 && physics->raycast(摄像机->position(), 摄像机->forward(), 5, &hit, 剔除图层);
    if (any && hit.object && hit.object->compareTag("fueltankPlace")) {
        setActive(倒油, true);
        auto* pickup = 拾取 ? 拾取->getComponent<::拾取>() : nullptr;
        if (按住F) {
            // 进度 counts held seconds, so 4 seconds give a fill of 0.4. The last step passes 10,
            // which takes the gauge to the full 1 the engine check needs; letting go keeps what
            // was added.
            if (进度 <= 10) {
                if (pickup && pickup->有油桶) {
                    进度 += time().deltaTime();
                    if (油桶进度) 油桶进度->fillAmount = 进度 / 10;
                    if (!播放一次) {
                        播放一次 = true;
                        play(倒汽油);
                    }
                } else if (pickup) {
                    pickup->显示需求("I need a gascan.", "我需要一个油桶.");
                }
            } else {
                // Full: the filler is never targeted again.
                hit.object->setTag("Untagged");
                停止倒油声();
            }
        } else {
            停止倒油声();
        }
        if (!刷新) {
            刷新 = true;
            playClip(油桶盖, "tanklockOpen");
            if (给汽车加油) {
                if (pad != 1) 给汽车加油->text.clear();
                else if (auto t = game::按语言(w.settings(), {"Hold (LB) to add gasoline", "长按(LB)给汽车加油"})) 给汽车加油->text = game::手柄提示(w, *t);
            }
            setActive(进度条, true);
        }
    } else if (刷新) {
        if (any) setActive(倒油, false);
        // Also reached one frame after the tank is found full, since the removed tag fails the
        // test above.
        关盖();
    }
}

REGISTER_COMPONENT(尝试开车逃离)
REGISTER_COMPONENT(汽车加油)
REGISTER_FLAGS(尝试开车逃离, 可以开车)
