// 玩家控制: the first-person player (look, walking, gravity, jump, landings, crouch, frost, the
// locked view, pushing bodies, mobile buttons).
#include "game/player/player_control.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/flags.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "game/ambience/developer_mode.h"
#include "game/frontend/controls.h"
#include "game/frontend/touch_stick.h"
#include "game/house/day_controller.h"
#include "game/player/hiding.h"
#include "game/player/player_death.h"
#include "game/player/zone_check.h"
#include "game/state/button_edge.h"
#include "game/state/fade.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"

using engine::FadePanel;
using engine::Object;
using engine::Ref;
using engine::Sequence;
using engine::vec3;

namespace {

// Turns an angle of 0 to 360 into one of -180 to 180, so 350 becomes -10. The locked view clamps
// pitch to ±90 and would otherwise read a slight upward tilt as the lower limit.
float signedAngle(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

}  // namespace

// Tests the longest fall first, so each threshold includes its lower bound: 0.7 s stuns, 0.69 s is
// a plain landing. A negative time, as right after a jump, gives 无.
玩家控制::落地结果 玩家控制::落地判断(float t) {
    if (t >= 1) return 落地结果::摔死;
    if (t >= 0.7f) return 落地结果::摔伤;
    if (t >= 0.4f) return 落地结果::普通;
    return 落地结果::无;
}

// A stored 0, also the default when nothing is stored, means 50 times the trigger factor: with the
// factor at 2 the result is 100, while a setting of 30 gives 60.
float 玩家控制::计算灵敏度(float 设置灵敏度, float 手柄) { return 设置灵敏度 != 0 ? 设置灵敏度 * 手柄 : 手柄 * 50; }

engine::Animation* 玩家控制::动画(Object* o) const { return o ? o->getComponent<engine::Animation>() : nullptr; }

void 玩家控制::awake() {
    // These flags are static and outlive the component, so a new player must not start with the
    // last one's values.
    在冰冻陷阱内 = false;
    禁止起立 = false;
    剔除图层 = engine::everyLayerExcept({3, 5, 7, 8, 9});
}

// --- Frame step ------------------------------------------------------------------------------

void 玩家控制::update() {
    auto& w = world();
    const float dt = time().deltaTime();
    auto* in = w.subsystem<engine::Input>();
    const bool paused = 开始新一天::暂停游戏;

    在地下室 = 位置判断::在地下室;
    在三楼 = 位置判断::在三楼;
    在二楼 = 位置判断::在二楼;
    在1楼 = 位置判断::在1楼;
    在隐藏房间 = 位置判断::在隐藏房间;
    // fixedUpdate returns early for a dead player and would leave the last walking input standing.
    if (死亡) {
        水平 = 竖直 = 0;
        正在移动 = false;
    }

    if (auto* cam = 摄像机 ? 摄像机->getComponent<engine::Camera>() : nullptr) {
        const float fov = 设置::读小数(w.settings(), 设置::视野);
        // clamp lets a NaN through, so a value that is not finite is replaced before it reaches
        // the camera.
        cam->fieldOfView = std::isfinite(fov) ? std::clamp(fov, 60.0f, 100.0f) : 65.0f;
    }

    // Axis 0 gives 2, 1 gives 3 and -1 gives 1. 视角 uses the factor later in this same frame.
    手柄加减速 = ((in ? in->getAxis("扳机") : 0) * 0.5f + 1) * 2;
    if (!paused && !正在摔伤 && !死亡 && !躲藏模块::躲藏) {
        if (buttonEdge(in, "X按键", 按下一次LB键)) 玩家下蹲();
        else if (!in) 按下一次LB键 = false;
    }

    if (冰冻) {
        // Switched off, the frost still slows the player; only its picture goes.
        冰冻->setEnabled(设置::读整数(w.settings(), 设置::屏幕冰霜) != 0);
        const float a = 冰冻->alpha();
        // Frost fills in about one second inside the trap and takes about five to clear outside
        // it.
        float next = a;
        if (在冰冻陷阱内 && a < 1) next = a + dt;
        else if (!在冰冻陷阱内 && a > 0) next = a - 0.2f * dt;
        if (next != a) {
            冰冻->setAlpha(next);
            // Maps the alpha to a divisor of 1 to 10 for the free look, so 0.5 gives 5.5. The step
            // can overshoot either end; the clamp keeps the divisor at 1 or above.
            移速减慢 = std::clamp(next, 0.0f, 1.0f) * 9 + 1;
        }
    }

    手机版按钮();

    if (摄像机) {
        auto* physics = w.subsystem<engine::Physics>();
        // 可以起立 relies on this ray, which starts at the camera and reaches 2.5 units up.
        头顶有物品 = physics && physics->raycast(摄像机->position(), engine::kUp, 2.5f, nullptr, 剔除图层);
    }

    // The falling sound starts at the same 0.4 s at which 落地判断 first reacts, and swells or fades
    // in about an eighth of a second.
    if (腾空时间 >= 0.4f && 下落音频音量 <= 1) 下落音频音量 += 8 * dt;
    else if (腾空时间 < 0.4f && 下落音频音量 > 0) 下落音频音量 -= 8 * dt;
    if (下落音频) 下落音频->setVolume(下落音频音量);

    // A new run starts each frame to count air time or judge a landing. Only a bad landing waits;
    // it clears 腾空时间 first, so runs started during the wait do not judge the same fall again.
    startSequence(摔伤());

    if (!paused && !正在摔伤 && !死亡 && !玩家死亡::玩家死亡判断) {
        视角();
        if (in && in->getActionDown(engine::Action::Crouch) && !躲藏模块::躲藏 && !被夹住) 玩家下蹲();
    }
    // Held until the next physics step, so a press in a frame without one is not lost.
    if (in && in->getActionDown(engine::Action::Jump)) 跳跃键 = true;

    if (正在摔伤) {
        // Levels the camera from the pitch saved at the landing, in about 3.3 s, which fits inside
        // the 3.85 s stun. From 60 degrees it stands at 42 after one second. 视角 is not called
        // meanwhile, so nothing else here writes the pitch.
        上抬速度 += 0.3f * dt;
        竖直Y1 = 摄像机视角 * (1 - std::clamp(上抬速度, 0.0f, 1.0f));
        if (摄像机) 摄像机->setLocalEuler(vec3(竖直Y1, 0, 0));
    } else {
        上抬速度 = 0;
    }

    if (蹲起冷却) {
        蹲起冷却倒计时 += dt;
        if (蹲起冷却倒计时 >= 0.25f) {
            蹲起冷却 = false;
            蹲起冷却倒计时 = 0;
            // Chosen from the current stance, because the player may have crouched again within
            // the 0.25 s.
            移动速度 = 蹲下 ? 2.5f : 6;
        }
    }
}

void 玩家控制::手机版按钮() {
    if (!开发者模式::手机版b) {
        setActive(手机版设置, false);
        setActive(手机版摇杆, false);
        setActive(手机版蹲下, false);
        setActive(手机版起立, false);
        return;
    }
    setActive(手机版设置, true);
    // The settings button stays visible here, so it can still be reached while the game is paused
    // or the player is held.
    if (开始新一天::暂停游戏 || 死亡 || 被夹住 || 正在摔伤 || 躲藏模块::躲藏) {
        setActive(手机版摇杆, false);
        setActive(手机版蹲下, false);
        setActive(手机版起立, false);
        return;
    }
    setActive(手机版摇杆, true);
    setActive(手机版起立, 蹲下);
    setActive(手机版蹲下, !蹲下);
    if (手机版起立)
        if (auto* b = 手机版起立->getComponent<engine::Button>()) b->interactable = 可以起立();
}

void 玩家控制::视角() {
    auto& s = world().settings();
    auto* in = world().subsystem<engine::Input>();
    // The right stick looks as the mouse does, at the rate of a brisk mouse sweep.
    constexpr float kStickLook = 2.0f;
    const engine::vec2 look = game::视角输入(s, in ? engine::vec2(in->getAxis("Mouse X") + in->getAxis("RightStickX") * kStickLook,
                                                                in->getAxis("Mouse Y") + in->getAxis("RightStickY") * kStickLook)
                                                : engine::vec2(0));
    const float mx = look.x, my = look.y;
    const int mirror = s.getInt(设置::镜像);
    const bool touch = 开发者模式::手机版b;
    灵敏度 = 计算灵敏度(s.getFloat(设置::灵敏度, 0.0f), 手柄加减速);

    // The free look turns the body for yaw and the camera for pitch. The first free frame after a
    // stare also undoes the stare's sounds, overlay and animation, once, guarded by 被Morv姐看刷新.
    if (!被锁视角) {
        if (被Morv姐看刷新) {
            被Morv姐看刷新 = false;
            if (被Morv姐发现音频) 被Morv姐发现音频->stop();
            if (看到Morv姐音频) 看到Morv姐音频->stop();
            if (Morv姐离开音频) Morv姐离开音频->play();
            startSequence(淡出模块(Morv姐发现幕布, 1));
            if (auto* a = 动画(看Morv姐相机动画)) a->crossFade("idle");
        }
        // Makes the next stare read the pose afresh instead of jumping to angles kept from the
        // last one.
        视角矫正刷新 = false;
        if (mirror == 0) {
            水平X = mx;
            竖直Y = my;
        } else if (mirror == 1) {
            水平X = -mx;
            竖直Y = my;
        }
        if (!touch) {
            // The constant physics step serves as a scale, so an input value turns the view
            // equally whatever the frame length. With a 0.02 s step and sensitivity 100, an input
            // of 1 turns 2 degrees, or 0.2 under full frost.
            const float step = time().fixedDeltaTime();
            if (玩家身体) 玩家身体->rotate(engine::kUp, 水平X * 灵敏度 * step / 移速减慢);
            竖直Y1 = std::clamp(竖直Y1 - 竖直Y * 灵敏度 * step / 移速减慢, -90.0f, 90.0f);
            if (摄像机) 摄像机->setLocalEuler(vec3(竖直Y1, 0, 0));
        }
        return;
    }

    // The ghost girl's stare holds the view.
    if (auto* a = 动画(看Morv姐相机动画)) a->setSpeed("LookAtMorv", 开始新一天::暂停游戏 ? 0.0f : 1.0f);
    if (!被Morv姐看刷新) {
        被Morv姐看刷新 = true;
        if (被Morv姐发现音频) 被Morv姐发现音频->play();
        if (看到Morv姐音频) 看到Morv姐音频->play();
        startSequence(淡入模块(Morv姐发现幕布, 2));
        if (auto* a = 动画(看Morv姐相机动画)) a->crossFade("LookAtMorv");
    }
    // Ignores look input for 0.2 s and then clears itself, so each request has to set it again.
    if (禁用旋转视角锁视角) {
        禁用锁视角旋转视角时长 += time().deltaTime();
        if (禁用锁视角旋转视角时长 >= 0.2f) {
            禁用旋转视角锁视角 = false;
            禁用锁视角旋转视角时长 = 0;
        }
        return;
    }
    auto takePose = [&] {
        if (玩家身体) 被锁视角X旋转 = 玩家身体->localEuler().y;
        if (摄像机) 被锁视角Y旋转 = signedAngle(摄像机->localEuler().x);
    };
    // The first frame that gets here only records the pose, so the held view starts from where the
    // player was looking.
    if (!视角矫正刷新) {
        视角矫正刷新 = true;
        takePose();
        return;
    }
    // This path uses neither the step nor the frost divisor: sensitivity 100 turns a quarter
    // degree per unit of input.
    被锁视角X旋转 += (mirror == 1 ? -mx : mx) * 灵敏度 / 400;
    被锁视角Y旋转 -= my * 灵敏度 / 400;
    被锁视角Y旋转1 = std::clamp(被锁视角Y旋转, -90.0f, 90.0f);
    if (touch) return;
    if (mx != 0 || my != 0) {
        if (玩家身体) 玩家身体->setEuler(vec3(0, 被锁视角X旋转, 0));
        if (摄像机) 摄像机->setEuler(vec3(被锁视角Y旋转1, 被锁视角X旋转, 0));
    } else {
        // Without input the angles follow the actual pose, so the next movement continues from
        // wherever the body and camera have been turned since.
        takePose();
    }
}

// --- Physics step ----------------------------------------------------------------------------

void 玩家控制::fixedUpdate() {
    auto& w = world();
    auto& s = w.settings();
    auto* in = w.subsystem<engine::Input>();
    setActive(魔法阵, 被诅咒);
    if (被夹住) 正在移动 = false;
    // Taken before the early return, so a jump pressed while paused, stunned or hidden is dropped
    // and does not fire afterwards.
    const bool jumpPressed = std::exchange(跳跃键, false);
    if (开始新一天::暂停游戏 || 正在摔伤 || 躲藏模块::躲藏 || 死亡 || 被夹住 || 玩家死亡::玩家死亡判断) return;

    engine::CharacterController* cc = 玩家组件;
    const float step = time().fixedDeltaTime();
    const bool grounded = cc && cc->isGrounded();

    // In the air a standing player keeps both flags, so one who walked off an edge can still jump
    // once.
    if (蹲下) {
        可以跳跃 = false;
    } else if (grounded) {
        正在跳跃 = false;
        可以跳跃 = true;
    }
    在地面上 = grounded;

    const int mirror = s.getInt(设置::镜像);
    const float curse = 被诅咒 ? -1.0f : 1.0f;
    if (!开发者模式::手机版b) {
        const float h = in ? in->getAxis("Horizontal") : 0;
        const float v = in ? in->getAxis("Vertical") : 0;
        if (s.getInt(设置::平滑移动) == 1) {
            if (mirror == 0) {
                水平 = h * curse;
                竖直 = v * curse;
            } else if (mirror == 1) {
                水平 = -h * curse;
                竖直 = v * curse;
            }
        } else if (mirror == 0 || mirror == 1) {
            // A key is ignored while its axis sits at the opposite extreme, and opposite keys held
            // together cancel to 0.
            const bool d = in && in->getAction(engine::Action::Right) && h > -1;
            const bool a = in && in->getAction(engine::Action::Left) && h < 1;
            const bool wk = in && in->getAction(engine::Action::Forward) && v > -1;
            const bool sk = in && in->getAction(engine::Action::Back) && v < 1;
            水平 = float(int(d) - int(a)) * (mirror == 1 ? -1.0f : 1.0f) * curse;
            竖直 = float(int(wk) - int(sk)) * curse;
        }
    } else if (mirror == 0 || mirror == 1) {
        const engine::vec2 stick = 摇杆滑动::最终方位;
        // Scales the stick offset so that 150 is full speed and 75 is half. The curse is ±1, so
        // dividing by it flips the sign just as multiplying does.
        竖直 = stick.y / (150 * curse);
        水平 = stick.x / ((mirror == 1 ? -150.0f : 150.0f) * curse);
    }

    if (水平 != 0 || 竖直 != 0) {
        正在移动 = true;
        移动位置 = (object()->forward() * 竖直 + object()->right() * 水平) * step * 移动速度;
        if (cc) cc->move(移动位置);
    } else {
        正在移动 = false;
        移动位置 = vec3(0);
    }

    // Asked again because the walking move above may have carried the player off the ground or
    // onto it.
    const bool groundedNow = cc && cc->isGrounded();
    if (groundedNow && !正在跳跃) {
        // A steady downward speed keeps the player pressed to slopes and steps. A jump is exempt,
        // or its lift would be lost.
        重力.y = -10;
    } else if (!groundedNow) {
        if (!重力刷新 && !正在跳跃 && 玩家身体) {
            auto* physics = w.subsystem<engine::Physics>();
            // Walking off a real drop starts the fall from rest instead of at -10. Ground within 2
            // units, such as the next stair, keeps the downward speed. 重力刷新 limits this to once
            // per fall, until 摔伤 clears it on landing.
            if (physics && !physics->raycast(玩家身体->position(), -engine::kUp, 2, nullptr, 剔除图层)) {
                重力刷新 = true;
                重力.y = 0;
            }
        }
    }
    if (auto* physics = w.subsystem<engine::Physics>()) 重力 += physics->gravity() * 重力加速度 * step;

    if (开启跳跃) {
        if (可以跳跃 && !正在跳跃 && jumpPressed) {
            跳跃移动位置 = 移动位置;
            跳跃 = 正在跳跃 = true;
            // The head start keeps ordinary jumps from counting as falls: about 1.0 s in the air
            // makes a plain landing, 1.3 s a stun and 1.6 s a death.
            腾空时间 = -0.6f;
        }
        if (正在跳跃) 可以跳跃 = false;
        if (跳跃) {
            跳跃 = false;
            // Set after this step's gravity was added, so each jump leaves at exactly 7.
            重力.y = 7;
        }
    }

    if (!禁用重力 && cc) cc->move(重力 * step);
}

void 玩家控制::onControllerColliderHit(const engine::ControllerColliderHit& hit) {
    engine::Rigidbody* body = hit.body;
    // Downward contacts are skipped, so standing on a loose body does not shove it.
    if (!body || body->isKinematic || hit.moveDirection.y < -0.3f) return;
    body->setVelocity(vec3(hit.moveDirection.x * 力度, 0, hit.moveDirection.z * 力度));
}

// --- Crouch and landings ---------------------------------------------------------------------

void 玩家控制::起立(bool 冷却) {
    蹲下 = false;
    if (蹲下音频播放器 && 起立音频) 蹲下音频播放器->playOneShot(起立音频);
    if (auto* a = 动画(玩家身体)) a->play("PlayerReserSig");
    移动速度 = 6;
    if (冷却) {
        蹲起冷却 = true;
        蹲起冷却倒计时 = 0;
    }
}

// Only standing up can be refused. Pause, hiding and stun are checked by the callers in update,
// not here.
void 玩家控制::玩家下蹲() {
    if (蹲下) {
        if (!可以起立()) return;
        起立(true);
        return;
    }
    蹲下 = true;
    if (蹲下音频播放器 && 蹲下音频) 蹲下音频播放器->playOneShot(蹲下音频);
    if (auto* a = 动画(玩家身体)) a->play("PlayerHukarSig");
    移动速度 = 2.5f;
}

Sequence 玩家控制::摔伤() {
    engine::CharacterController* cc = 玩家组件;
    const bool grounded = cc && cc->isGrounded();
    // With gravity off the count stops, and the time gathered so far is judged as a landing even
    // in mid-air.
    if (!grounded && !禁用重力) {
        腾空时间 += time().deltaTime();
        co_return;
    }
    switch (落地判断(腾空时间)) {
    case 落地结果::摔死: {
        腾空时间 = 0;
        重力刷新 = false;
        if (落地音频 && 摔伤音频) 落地音频->playOneShot(摔伤音频);
        auto* death = 游戏控制 ? 游戏控制->getComponent<玩家死亡>() : nullptr;
        if (death) death->摔死模块();
        co_return;
    }
    case 落地结果::摔伤: {
        // Saved before the stun begins, as the starting pitch that update eases back to level.
        摄像机视角 = 竖直Y1;
        if (auto* a = 动画(摔倒动画); a && 设置::读整数(world().settings(), 设置::镜头震动) != 0) a->play("playerLandBad");
        if (落地音频 && 摔伤音频) 落地音频->playOneShot(摔伤音频);
        if (滑动视角) 滑动视角->垂直角度 = 0;
        正在摔伤 = true;
        水平 = 竖直 = 0;
        正在移动 = 重力刷新 = false;
        腾空时间 = 0;
        co_await engine::seconds(3.85);
        正在摔伤 = false;
        // The stun ends standing whatever the stance before it, so capsule, speed and the three
        // helper objects return to fixed standing values.
        if (cc) cc->height = 2.45f;
        蹲下 = false;
        移动速度 = 6;
        if (cc) cc->center = vec3(0, 0.63f, 0);
        if (Object* o = world().find("CameraShakeAnim")) o->setLocalPosition(vec3(0, 1.794f, 0));
        if (Object* o = world().find("CheckResetFloor")) o->setLocalPosition(vec3(0, -0.424f, 0));
        if (Object* o = world().find("FollowPoint")) o->setLocalPosition(vec3(0, 1.102f, 0));
        co_return;
    }
    case 落地结果::普通:
        // Under a low ceiling the plain landing has no sound or animation and a crouched player
        // stays down, but the timer below is still cleared.
        if (可以起立()) {
            if (蹲下) 起立(false);
            if (auto* a = 动画(摔倒动画); a && 设置::读整数(world().settings(), 设置::镜头震动) != 0) a->play("playerLand");
            if (落地音频 && 落地) 落地音频->playOneShot(落地);
        }
        break;
    case 落地结果::无: break;
    }
    // Runs on every grounded frame without a stun or death, so short hops never add up to a fall
    // and the next ledge gets its fresh start.
    腾空时间 = 0;
    重力刷新 = false;
}

// --- Fades of the stare overlay --------------------------------------------------------------

Sequence 玩家控制::淡入模块(Ref<FadePanel> 面板, float 速率) { co_await game::淡变(time(), 面板, 0, 1, 速率); }

// From wherever the panel stands now.
Sequence 玩家控制::淡出模块(Ref<FadePanel> 面板, float 速率) {
    // A null panel counts as already at 0.
    co_await game::淡变(time(), 面板, 面板 ? 面板->alpha() : 0, 0, 速率);
}

REGISTER_COMPONENT(玩家控制)
REGISTER_FLAGS(玩家控制, 禁止起立, 在冰冻陷阱内)
