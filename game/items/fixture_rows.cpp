// 拾取: the fixture rows (locks, sockets, panels) and the completion checks of the pickup
// controller's step, and the short timed steps the rows start.
#include <string>

#include "engine/anim/animation.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui.h"
#include "game/fixtures/lock_fix.h"
#include "game/fixtures/show_planks.h"
#include "game/items/links.h"
#include "game/items/pickup.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"

namespace {

// Tests the object's own active flag, and an empty reference counts as not shown. 完成检查 relies on
// this: a placed part is simply a scene object that a row has switched on.
bool shown(const engine::Ref<engine::Object>& o) { return o && o->activeSelf(); }
// Plays the clip over whatever the source is already playing. A missing object, clip or source
// makes it silently do nothing, so rows can pass a .get() result unchecked.
void oneShot(engine::Object* o, const engine::AssetRef<engine::AudioClip>& clip) {
    if (!o || !clip) return;
    if (auto* s = o->getComponent<engine::AudioSource>()) s->playOneShot(clip);
}
// The body stops being kinematic: the prop falls or swings.
void loose(engine::Object* o) {
    // Callers pass lookups and references that may be empty, and a prop without a Rigidbody is
    // left as it is.
    if (!o) return;
    if (auto* b = o->getComponent<engine::Rigidbody>()) b->isKinematic = false;
}

}  // namespace

// Decides whether the vase lock counts as a condition of the sewer doors. With the setting at 1
// the flag starts false and the three vases must be placed; with 0 it starts true, so the doors
// ignore the vases. Another value leaves the flag as it was.
void 拾取::固定装置初始化() {
    const int vase = world().settings().getInt(设置::花瓶额外锁);
    if (vase == 1) 解锁花瓶额外锁 = false;
    else if (vase == 0) 解锁花瓶额外锁 = true;
}

// The shared front half of a row. It shows the prompt on each call, but returns true only when the
// pickup press is pending, and it uses that press up. Clearing 按下拾取 here keeps one press from also
// acting on the next call, so a row's body runs once per press.
bool 拾取::行(std::string_view 英文, std::string_view 中文) {
    显示提示(英文, 中文, true);
    if (!按下拾取) return false;
    setActive(E, false);
    setActive(拾取手, false);
    准备拾取物品 = false;
    按下拾取 = false;
    return true;
}

// Takes the held item away after use. The two member pointers must belong to the same item: the
// first names its "has" flag, the second the model in the hand. A mismatched pair would leave a
// model in hand that no row accepts. Rows that skip this call let the player keep the item.
void 拾取::消耗(bool 拾取::*有, engine::Ref<engine::Object> 拾取::*手上) {
    setActive(this->*手上, false);
    this->*有 = false;
    setText(丢弃文字, "");
}

void 拾取::上锁声() { oneShot(上锁音频播放.get(), 上锁音频); }

// Matches the object under the ray against the rows from top to bottom, and the first match wins.
// It returns true as soon as a row claims the object, pressed or not and whether or not the player
// has the item; false means no row knows it. A row works in three steps: 行 shows the prompt and
// waits for the press, the item flag is tested, then the fixture changes or 显示需求 tells what is
// needed.
bool 拾取::固定装置(engine::Object* 命中) {
    // Tag and name are copied before a row runs, so retagging, renaming or destroying the object
    // inside a row cannot disturb the comparisons.
    const std::string tag = 命中->tag();
    const std::string name = 命中->name();
    // Retiring is what ends a fixture: "Untagged" matches no row, so the object stops offering its
    // prompt. A row found by tag must retire the tag and a row found by name the name; the wrong
    // one would leave the row live.
    auto retireTag = [&] { 命中->setTag("Untagged"); };
    auto retireName = [&] { 命中->setName("Untagged"); };
    // Changing the layer does not by itself end a row, since rows compare only tag and name. That
    // is why it is mostly paired with a retire call.
    auto used = [&] { 命中->setLayer(8); };
    // The cables accept either cutter. The chain on the sewer doors further down tests 有大钳子 alone.
    const bool 有剪钳 = 有钳子 || 有大钳子;

    if (tag == "plankavind") {
        if (行("Planka Vind", "木板")) {
            if (有锤子) {
                used();
                // The new tag takes the plank out of this row, so it is not retired to "Untagged"
                // like most others.
                命中->setTag("plankawalk");
                loose(命中);
                playSound(命中);
            } else {
                显示需求("I need a hammer.", "我需要一个锤子");
            }
        }
        return true;
    }
    if (name == "plankaHighlight") {
        if (行("Need planka", "木板放置位置")) {
            if (有木板) {
                // The carried plank is used up and a ready-made one in the scene is switched on in
                // its place. The same swap serves the book, the vases, the gears and the car
                // parts.
                消耗(&拾取::有木板, &拾取::手上的木板);
                显示木板::铺上木板 = true;
                setActive(三楼木板, true);
            } else {
                显示需求("I need a planka.", "我需要一个木板");
            }
        }
        return true;
    }
    if (tag == "bookplace") {
        if (行("Book place", "书放置位置")) {
            if (有书) {
                消耗(&拾取::有书, &拾取::手上的书);
                retireTag();
                setActive(书架上的书, true);
            } else {
                显示需求("I need a book.", "我需要一本书");
            }
        }
        return true;
    }
    if (name == "LuckaVRclosed") {
        if (行("LuckaVRclosed", "隧道入口")) {
            // A name row, so the name is retired after opening. The key is used up here, unlike
            // the car key and the safe key below, which stay in the hand.
            if (有隧道钥匙) {
                消耗(&拾取::有隧道钥匙, &拾取::手上的隧道钥匙);
                used();
                retireName();
                playClip(命中, "luckaVRopen");
            } else {
                显示需求("I need a Spider key.", "我需要一个隧道钥匙");
                上锁声();
            }
        }
        return true;
    }
    // Ammunition has its own method because the outcome depends on which gun is held and how full
    // it is.
    if (tag == "ammo") {
        弹药(命中);
        return true;
    }
    if (tag == "bakluckaLocked") {
        if (行("Baklucka", "汽车后备箱")) {
            if (有汽车钥匙) {
                used();
                retireTag();
                playClip(命中, "bakluckaOpen");
                playSound(命中);
            } else {
                上锁声();
                显示需求("I need a carkey.", "我需要一个汽车钥匙");
            }
        }
        return true;
    }
    if (tag == "safedoor") {
        if (行("Safe door", "保险柜门")) {
            if (有保险柜钥匙) {
                used();
                retireTag();
                playClip(命中, "safeDoorOpen");
                oneShot(上锁音频播放.get(), 打开保险柜);
            } else {
                显示需求("I need a safe key.", "我需要一个保险柜钥匙");
                上锁声();
            }
        }
        return true;
    }
    if (tag == "bluekabelcellar" || tag == "bluekabel") {
        // Two cables share this row, and the tag picks the set of objects. For "bluekabelcellar"
        // the 上面的电灯 pair swaps, 电匝电线 appears and cutCable gets 1; for "bluekabel" it is the 下面的电灯
        // pair, 大门电线 and 2.
        const bool cellar = tag == "bluekabelcellar";
        if (行(cellar ? "Bluekabelcellar" : "bluekabel", "电线")) {
            if (有剪钳) {
                world().destroy(命中);
                setActive(cellar ? 上面的电灯 : 下面的电灯, false);
                setActive(cellar ? 上面的电灯1 : 下面的电灯1, true);
                setActive(cellar ? 电匝电线 : 大门电线, true);
                links::cutCable(cellar ? 1 : 2);
            } else {
                显示需求("I need a Chain cutter or Avbitare.", "我需要一个切链钳或者钳子");
            }
        }
        return true;
    }
    if (name == "CollKabelVind") {
        if (行("Kabel Fan", "风扇电线")) {
            if (有剪钳) {
                // Destroying the cable ends the row, so there is no tag or name to retire.
                world().destroy(命中);
                setActive(监控室电线, true);
                setActive(风扇空气墙, false);
                if (风扇)
                    if (auto* a = 风扇->getComponent<engine::Animation>()) a->stop();
            } else {
                显示需求("I need a Chain cutter or Avbitare.", "我需要一个切链钳或者钳子");
            }
        }
        return true;
    }
    if (name == "拼抢面板") {
        if (行("Gun panle", "拼抢面板")) {
            // One part goes in per press, tried in the order barrel, trigger, stock. The panel
            // keeps its name so that the remaining parts can follow; 完成检查 renames it once the
            // three parts are shown.
            if (有枪管) {
                setActive(枪零件1, true);
                playSound(命中);
                消耗(&拾取::有枪管, &拾取::手上的枪管);
            } else if (有扳机) {
                setActive(枪零件2, true);
                playSound(命中);
                消耗(&拾取::有扳机, &拾取::手上的扳机);
            } else if (有枪托) {
                setActive(枪零件3, true);
                playSound(命中);
                消耗(&拾取::有枪托, &拾取::手上的枪托);
            } else {
                显示需求("I need a part of the shotgun.", "我需要枪的一部分");
            }
        }
        return true;
    }
    if (tag == "tavelbitar") {
        if (行("tavelbitar panle", "画像")) {
            // Ties one painting piece together: its "has" flag, the model in the hand and the
            // piece shown in the frame.
            struct 片 {
                bool 拾取::*有;
                engine::Ref<engine::Object> 拾取::*手上;
                engine::Ref<engine::Object> 拾取::*拼;
            };
            static const 片 kPieces[] = {{&拾取::有画1, &拾取::手上的画1, &拾取::拼画1},
                                         {&拾取::有画2, &拾取::手上的画2, &拾取::拼画2},
                                         {&拾取::有画3, &拾取::手上的画3, &拾取::拼画3},
                                         {&拾取::有画4, &拾取::手上的画4, &拾取::拼画4}};
            bool placed = false;
            for (const auto& p : kPieces)
                if (this->*p.有) {
                    playSound(命中);
                    setActive(this->*p.拼, true);
                    消耗(p.有, p.手上);
                    placed = true;
                    // Stops after one piece, so a press places a single piece even if several
                    // flags are set.
                    break;
                }
            // The refusal waits until the loop has tried the four pieces; inside the loop it would
            // appear for each piece the player lacks.
            if (!placed) 显示需求("I need a part of the painting.", "我需要画的一部分");
        }
        return true;
    }
    if (tag == "hanglock") {
        if (行("Hang Lock", "挂锁")) {
            // The padlock key is not used up, so the same key also opens the garage padlock in the
            // next row.
            if (有挂锁钥匙) {
                used();
                retireTag();
                loose(命中);
                loose(挂锁.get());
                links::padlockOff();
            } else {
                显示需求("I need a hang lock key.", "我需要一个挂锁钥匙");
            }
        }
        return true;
    }
    if (tag == "hanglockgarage") {
        if (行("Hang Lock", "挂锁")) {
            if (有挂锁钥匙) {
                used();
                retireTag();
                loose(命中);
                // The pull ring is recognised by name elsewhere than in these rows, so opening the
                // lock is passed on by renaming it. The lookup may find nothing, hence the test.
                if (auto* ring = world().find("车库门拉环")) ring->setName("车库门拉环1");
            } else {
                显示需求("I need a hang lock key.", "我需要一个挂锁钥匙");
            }
        }
        return true;
    }
    if (tag == "planka") {
        if (行("planka", "封锁木板")) {
            if (有锤子) {
                // The plank takes two blows. The first only frees its body while the hinge still
                // holds it, and the row stays live for the second.
                if (!敲一次) {
                    loose(命中);
                    playSound(命中);
                    敲一次 = true;
                } else {
                    used();
                    retireTag();
                    playSound(命中);
                    // The hinge has to go on the second blow, or the plank would keep hanging from
                    // it instead of falling.
                    if (auto* hinge = 命中->getComponent<engine::HingeJoint>()) world().destroy(hinge);
                    loose(命中);
                    links::plankOff();
                }
            } else {
                显示需求("I need a hammer.", "我需要一个锤子");
            }
        }
        return true;
    }
    if (name == "WheelCrankCollider") {
        if (行("Wheel crank collider", "旋轮放置位置")) {
            if (有旋轮) {
                消耗(&拾取::有旋轮, &拾取::手上的旋轮);
                setActive(墙上的旋轮, true);
                retireName();
                // The gate is a separate object found by name; placing the crank starts its
                // default animation.
                playDefault(world().find("蜘蛛隧道铁门动画"));
            } else {
                显示需求("I need a hang Wheel crank.", "我需要一个旋轮");
            }
        }
        return true;
    }
    if (tag == "giljocutarea") {
        if (行("Giljocut area", "断头台孔")) {
            if (有西瓜) {
                消耗(&拾取::有西瓜, &拾取::手上的西瓜);
                setActive(断头台上的西瓜, true);
                retireTag();
            } else {
                显示需求("I need something.", "我需要放一些东西");
            }
        }
        return true;
    }
    if (tag == "vind2lock") {
        if (行("vind2 lock", "阁楼锁")) {
            if (有阁楼钥匙) {
                消耗(&拾取::有阁楼钥匙, &拾取::手上的阁楼钥匙);
                retireTag();
                playDefault(命中);
                // The lock's own animation starts now and the door follows a second later, in
                // 阁楼开门.
                startSequence(阁楼开门());
            } else {
                显示需求("I need special key.", "我需要一个阁楼钥匙");
            }
        }
        return true;
    }
    // The four screw families: yard breaker cover, basement plate, sewer plate, car engine.
    struct 螺丝行 {
        const char* 标签;
        const char* 英文;
        const char* 中文;
        // The timed step as a pointer to a member, so one lambda can serve screws that raise
        // different counters. A step must take the screw's reference, even if it has no use for
        // it.
        engine::Sequence (拾取::*步骤)(engine::Ref<engine::Object>);
        bool 拾取::*工具;
        const char* 英文拒绝;
        const char* 中文拒绝;
    };
    static const 螺丝行 kScrews[] = {
        {"后院螺丝", "Skruv spak", "后院螺丝", &拾取::拧螺丝, &拾取::有螺丝刀, "I need a screwdriver.", "我需要一个螺丝刀"},
    };
    auto screw = [&](const 螺丝行& r) {
        if (行(r.英文, r.中文)) {
            if (this->*r.工具) {
                used();
                // The tag is retired at the press, before the step's one-second wait. Otherwise a
                // second press within that second would start another step and count the same
                // screw twice.
                retireTag();
                playDefault(命中);
                startSequence((this->*r.步骤)(engine::Ref<engine::Object>(命中)));
            } else {
                显示需求(r.英文拒绝, r.中文拒绝);
            }
        }
        return true;
    };
    // The tables are read by fixed index, so reordering their entries would pair a tag with the
    // wrong row.
    if (tag == kScrews[0].标签) return screw(kScrews[0]);
    if (tag == "brunn") {
        if (行("Brunn", "井摇杆")) {
            if (有井把手) {
                消耗(&拾取::有井把手, &拾取::手上的井把手);
                setActive(井把手, true);
                retireTag();
            } else {
                显示需求("I need a brunns vev.", "我需要一个井把手");
            }
        }
        return true;
    }
    if (tag == "dpadlock") {
        if (行("Dpadlock", "密码锁")) {
            if (有密码卡) {
                loose(命中);
                // The card is kept. The lock body drops, while the animation plays on a separate
                // object found by name.
                playDefault(world().find("密码卡锁"));
                retireTag();
                links::codeLockOff();
            } else {
                显示需求("I need a dpadlock code.", "我需要一张密码卡");
            }
        }
        return true;
    }
    if (tag == "batteryholder") {
        if (行("Battery holder", "大门电池锁")) {
            // The switch is looked up before the battery is tested because both outcomes animate
            // it, with different clips.
            engine::Object* 开关 = world().find("大门电池开关");
            if (有大门电池) {
                消耗(&拾取::有大门电池, &拾取::手上的大门电池);
                setActive(安装大门电池, true);
                playClip(开关, "BattSpakOK");
                retireTag();
                playSound(命中);
                playDefault(命中);
                links::batteryIn();
            } else {
                playClip(开关, "BattSpakNotOK");
                // Without a battery the tag is removed only for a second, which blocks further
                // presses while the refusal clip starts. 大门电池刷新 then puts it back so the player
                // can try again.
                retireTag();
                startSequence(大门电池刷新(engine::Ref<engine::Object>(命中)));
                显示需求("I need a battery.", "我需要一个大门电池");
            }
        }
        return true;
    }
    if (tag == "lockmotor") {
        // No item helps here, so a press only brings up the hint. The "remoteLock" row works the
        // same way.
        if (行("Lock motor", "电匝锁")) 显示需求("I need to open it.", "我需要打开它");
        return true;
    }
    if (tag == "exitdoor") {
        if (行("Exit door", "大门")) {
            // The key only gives the right to try: links::tryMainDoor handles the rest. The key is
            // kept and the tag stays, so the door can be tried again.
            if (有大门钥匙) links::tryMainDoor(游戏控制.get());
            else 显示需求("I need a house key.", "我需要一个大门钥匙");
        }
        return true;
    }
    if (tag == "platevind") {
        if (行("Plate", "盘子")) {
            if (有肉) {
                消耗(&拾取::有肉, &拾取::手上的肉);
                setActive(蜘蛛肉, true);
                retireTag();
            } else {
                显示需求("I need a meat.", "我需要放一块肉");
            }
        }
        return true;
    }
    if (tag == "arrow") {
        if (行("Arrow", "弩针")) {
            // The bolt can be taken only with an unloaded crossbow in possession. Without the
            // crossbow, or with a bolt already loaded, it stays in the world for later.
            if (!有弩) {
                显示需求("I need a armborst.", "我需要一把弩");
            } else if (!有弩针) {
                world().destroy(命中);
                有弩针 = true;
            } else {
                显示需求("The armborst is loaded.", "弩已经装上针了");
            }
        }
        return true;
    }
    if (tag == "birdseedplate") {
        if (行("Bird seed plate", "鸟食盘子")) {
            // The seed bag is not used up; retiring the plate's tag is what prevents a second
            // pouring.
            if (有鸟食) {
                setActive(倒出来的饲料, true);
                retireTag();
            } else {
                显示需求("I need a bird seed.", "我需要一袋饲料");
            }
        }
        return true;
    }
    if (tag == "vapenskopdoor") {
        if (行("Vapenskop door", "武器箱门")) {
            if (有武器库钥匙) {
                setActive(武器弩, true);
                playSound(命中);
                playDefault(命中);
                retireTag();
            } else {
                显示需求("I need a vapennyc key.", "我需要一个武器箱钥匙");
            }
        }
        return true;
    }
    if (tag == "camera") {
        if (行("Camera", "摄像头")) {
            if (有锤子) {
                setActive(正常监控, false);
                setActive(损坏监控, true);
                setActive(检测触发器, false);
                retireTag();
            } else {
                显示需求("I need a hammer.", "我需要一个锤子");
            }
        }
        return true;
    }
    if (tag == "remoteLock") {
        if (行("Remote lock", "遥控器锁")) 显示需求("I need to open it", "我需要打开它");
        return true;
    }
    if (tag == "phpadlock") {
        if (行("Play house lock", "玩具屋门锁")) {
            if (有玩具屋钥匙) {
                retireTag();
                loose(命中);
                // The lock body is freed as in the other lock rows, but here the lock's own
                // component must also be told it is open.
                if (auto* fix = 命中->getComponent<开锁修复>()) fix->开锁 = true;
            } else {
                显示需求("I need a play house key", "我需要一个玩具屋钥匙");
            }
        }
        return true;
    }
    if (tag == "stortkugg") {
        if (行("Stort kugg", "齿轮安装位置")) {
            // One gear per press, each shown as its own scene object. The tag is left alone
            // because the second gear goes in through this same row.
            if (有齿轮1) {
                setActive(齿轮1, true);
                消耗(&拾取::有齿轮1, &拾取::手上的齿轮1);
            } else if (有齿轮2) {
                setActive(齿轮2, true);
                消耗(&拾取::有齿轮2, &拾取::手上的齿轮2);
            } else {
                显示需求("I need a kugg", "我需要一个齿轮");
            }
        }
        return true;
    }
    if (name == "PadlockSpiderCellar") {
        if (行("Padlock", "挂锁")) {
            if (有生锈钥匙) {
                消耗(&拾取::有生锈钥匙, &拾取::手上的生锈钥匙);
                loose(命中);
                // One of the conditions the sewer doors test. The rusty lock, the wooden bar and
                // the chain each set a flag, in whatever order the player deals with them.
                生锈钥匙解锁 = true;
                retireName();
            } else {
                显示需求("I need a rusty padlock key", "我需要一个挂锁钥匙");
            }
        }
        return true;
    }
    if (name == "ironDoorLock") {
        if (行("iron door lock", "铁门木棒锁")) {
            if (有木棒) {
                消耗(&拾取::有木棒, &拾取::手上的木棒);
                playSound(命中);
                playClip(下水道大门.get(), "RotateSpinLock");
                木头解锁 = true;
                retireName();
            } else {
                显示需求("I need a wooden stick", "我需要一个木棒");
            }
        }
        return true;
    }
    if (name == "ChainCutCollider") {
        if (行("iron door lock", "铁门锁链")) {
            // Only the large cutter works on the chain, and it is kept afterwards.
            if (有大钳子) {
                playSound(命中);
                playClip(下水道大门.get(), "cutChain");
                钳子解锁 = true;
                retireName();
                used();
            } else {
                显示需求("I need a chain cutter", "我需要一个切链钳");
            }
        }
        return true;
    }
    if (name == "1_IronDoor_R" || name == "1_IronDoor_L") {
        if (下水道开门) {
            // Open for good: the leaves take the ray without offering anything.
            setActive(E, false);
            setActive(拾取手, false);
            准备拾取物品 = false;
            按下拾取 = false;
            setText(物品名字, "");
            // Returning before 行 matters: the prompt is never shown again and a pending press is
            // dropped instead of replaying the opening.
            return true;
        }
        if (行("iron door", "铁门")) {
            // The chain, the wooden bar, the rusty lock and the vase condition must be met
            // together. With the vase setting at 0 the last one is true from the start, so three
            // steps are enough; with 1 the vases are needed as well.
            if (钳子解锁 && 木头解锁 && 生锈钥匙解锁 && 解锁花瓶额外锁) {
                playSound(下水道大门.get());
                playClip(下水道大门.get(), "openIrondoors");
                下水道开门 = true;
            } else {
                显示需求("I can't open the door now", "我现在不能开门");
            }
        }
        return true;
    }
    static const 螺丝行 kMoreScrews[] = {
        {"screw2", "Skruv spak", "螺丝", &拾取::地下室拧螺丝, &拾取::有螺丝刀, "I need a screwdriver", "我需要一个螺丝刀"},
        {"screwspidercellar", "Skruv spak", "螺丝", &拾取::下水道拧螺丝, &拾取::有螺丝刀, "I need a screwdriver", "我需要一个螺丝刀"},
        {"topplocksskruv", "topplock's skruv", "汽车引擎的螺丝", &拾取::汽车引擎拧螺丝, &拾取::有扳手, "I need a wrench", "我需要一个扳手"},
    };
    // The remaining entries of this table are tested further down, between the car's sockets,
    // again by fixed index.
    if (tag == "screw2") return screw(kMoreScrews[0]);
    // The car's sockets.
    struct 安装行 {
        const char* 标签;
        const char* 英文;
        const char* 中文;
        bool 拾取::*有;
        engine::Ref<engine::Object> 拾取::*手上;
        // The part already standing in the car, hidden until it is fitted. It must match the item
        // in 有 and 手上, since the lambda uses the three pointers together.
        engine::Ref<engine::Object> 拾取::*装上;
        const char* 英文拒绝;
        const char* 中文拒绝;
    };
    static const 安装行 kSockets[] = {
        {"carbatteryPlace", "car battery place", "汽车电池安装位置", &拾取::有汽车电池, &拾取::手上的汽车电池, &拾取::车上的电池,
         "I need a car battery", "我需要一个汽车电池"},
        {"sparkplugPlace", "sparkplug place", "火花塞安装位置", &拾取::有火花塞, &拾取::手上的火花塞, &拾取::车上的火花塞,
         "I need a car sparkplug", "我需要一个火花塞"},
        {"topplockPlace", "topplock place", "汽车引擎安装位置", &拾取::有汽车引擎, &拾取::手上的汽车引擎, &拾取::车上的引擎,
         "I need a topplock", "我需要一个汽车引擎"},
    };
    // Unlike the vase stands, the socket object stays in the world after fitting, so its tag has
    // to be retired.
    auto socket = [&](const 安装行& r) {
        if (行(r.英文, r.中文)) {
            if (this->*r.有) {
                消耗(r.有, r.手上);
                used();
                retireTag();
                setActive(this->*r.装上, true);
            } else {
                显示需求(r.英文拒绝, r.中文拒绝);
            }
        }
        return true;
    };
    if (tag == kSockets[0].标签) return socket(kSockets[0]);
    if (tag == kSockets[1].标签) return socket(kSockets[1]);
    if (tag == kMoreScrews[1].标签) return screw(kMoreScrews[1]);
    if (tag == kSockets[2].标签) return socket(kSockets[2]);
    if (tag == kMoreScrews[2].标签) return screw(kMoreScrews[2]);
    // The vase lock before the tunnel: three stands, each for its own vase, and the stone.
    struct 花瓶行 {
        const char* 名字;
        bool 拾取::*有;
        engine::Ref<engine::Object> 拾取::*手上;
        engine::Ref<engine::Object> 拾取::*摆上;
        const char* 英文拒绝;
        const char* 中文拒绝;
    };
    static const 花瓶行 kVases[] = {
        {"花瓶锁摆放1", &拾取::有花瓶, &拾取::手上的花瓶, &拾取::奶奶花瓶额外锁, "I need a Mauldra's vas", "我需要一个奶奶的花瓶"},
        {"花瓶锁摆放2", &拾取::有蓝色花瓶, &拾取::手上的蓝色花瓶, &拾取::蓝色花瓶额外锁, "I need a blue vas", "我需要一个蓝色的花瓶"},
        {"花瓶锁摆放3", &拾取::有爷爷花瓶, &拾取::手上的爷爷花瓶, &拾取::爷爷花瓶额外锁, "I need a Grandpa's vas", "我需要一个爷爷的花瓶"},
    };
    // A stand accepts only its own vase: 花瓶锁摆放2 refuses while 有蓝色花瓶 is false, even if another vase
    // is held. Destroying the stand ends its row, and the vase shown in its place is what 完成检查
    // looks for.
    for (const auto& v : kVases)
        if (name == v.名字) {
            if (行("Vas place", "花瓶摆放位置")) {
                if (this->*v.有) {
                    消耗(v.有, v.手上);
                    world().destroy(命中);
                    setActive(this->*v.摆上, true);
                } else {
                    显示需求(v.英文拒绝, v.中文拒绝);
                }
            }
            return true;
        }
    // The stone gives only a hint. It goes away in 完成检查 once the three vases stand.
    if (name == "花瓶锁石头") {
        if (行("Vas lock", "石块锁")) 显示需求("Maybe i need some vases", "也许我需要一些花瓶");
        return true;
    }
    if (name == "厨房隧道入口") {
        if (行("Tunnel Lock", "厨房隧道入口")) {
            if (有厨房钥匙) {
                used();
                retireName();
                oneShot(上锁音频播放.get(), 打开保险柜);
                playClip(命中, "厨房隧道开锁");
            } else {
                显示需求("I need a Tunnel key.", "我需要一个厨房隧道钥匙");
                上锁声();
            }
        }
        return true;
    }
    // Reached only when no row matched the tag or the name; a refused press has already returned
    // true above.
    return false;
}

// Loads the gun the player has. It does not go through 行, so it clears the pending press itself.
// The ammunition is destroyed only when a shell really goes in; with a full gun or no gun it stays
// where it is. The single shotgun is tested before the double-barrelled one.
void 拾取::弹药(engine::Object* 命中) {
    显示提示("Ammo", "子弹", true);
    if (!按下拾取) return;
    按下拾取 = false;
    准备拾取物品 = false;
    setText(物品名字, "");
    auto* gun = links::shotgun(玩家开枪.get());
    if (有猎枪) {
        if (gun && !links::loaded(gun)) {
            world().destroy(命中);
            links::setLoaded(gun, true);
            oneShot(手上的猎枪.get(), 猎枪装填);
            playClip(猎枪动画.get(), "Load");
        } else {
            显示需求("The shotgun is loaded.", "这把枪装满了");
        }
    } else if (有双管猎枪) {
        // One shell per pickup, up to two. A gun with 0 shells goes to 1 and then to 2 with a
        // second pickup; a third is refused and left in the world.
        if (gun && links::doubleShells(gun) != 2) {
            world().destroy(命中);
            links::setDoubleShells(gun, links::doubleShells(gun) + 1);
            oneShot(手上的双管猎枪.get(), 双管猎枪装填);
            playClip(手上的双管猎枪.get(), "换弹");
        } else {
            显示需求("The shotgun is loaded.", "这把枪装满了");
        }
    } else {
        显示需求("I need a shotgun.", "我需要一把枪");
    }
}

// Turns finished sets of parts into their result. It reads only what the rows and screw steps left
// behind, namely shown objects and counters. Since the conditions can stay true from one call to
// the next, each block needs something that stops it from firing again.
void 拾取::完成检查() {
    if (shown(枪零件1) && shown(枪零件2) && shown(枪零件3)) {
        // The new name takes the panel out of its row, so no more parts can be offered to it.
        if (auto* panel = world().find("拼抢面板")) panel->setName("拼抢面板完成");
        // Hiding the parts makes way for the whole gun and also makes the condition false, so this
        // block needs no flag.
        setActive(枪零件1, false);
        setActive(枪零件2, false);
        setActive(枪零件3, false);
        setActive(枪, true);
    }
    // The vases stay on their stands, so the condition remains true. Without 解锁一次花瓶额外锁 the stone's
    // sound would start again on each call.
    if (shown(蓝色花瓶额外锁) && shown(爷爷花瓶额外锁) && shown(奶奶花瓶额外锁) && !解锁一次花瓶额外锁) {
        解锁花瓶额外锁 = true;
        解锁一次花瓶额外锁 = true;
        if (隧道挡门石头) {
            // The stone is shrunk to nothing rather than switched off, so that the object is still
            // active to play its sound.
            隧道挡门石头->setLocalScale(engine::vec3(0));
            playSound(隧道挡门石头.get());
        }
    }
    // The frame's tag serves as the latch: once it is "Untagged" the lookup no longer finds it,
    // and the extra day is not granted again. It also closes the row that places the pieces.
    if (shown(拼画1) && shown(拼画2) && shown(拼画3) && shown(拼画4))
        if (auto* frame = world().findWithTag("tavelbitar")) {
            frame->setTag("Untagged");
            显示奖励日("Okay, mauldra gave you an extra day!", "干得好，奶奶会多给你一天机会!");
            links::paintingDone(游戏控制.get());
        }
    // Both gears remain visible, so 齿轮触发 keeps the machine's animation from restarting.
    if (shown(齿轮1) && shown(齿轮2) && !齿轮触发) {
        齿轮触发 = true;
        if (齿轮触发器) 齿轮触发器->setTag("Untagged");
        playDefault(齿轮主物体.get());
    }
    // The counter rises a second after the press on a screw, so the cover comes loose only when
    // the fourth screw has finished turning. The basement plate needs two screws and the sewer
    // plate four.
    if (后院螺丝 == 4 && !盖板掉落) {
        盖板掉落 = true;
        loose(后院电匝盖板.get());
    }
    if (地下室螺丝计数 == 2 && !地下室盖板掉落) {
        地下室盖板掉落 = true;
        loose(地下室铁板.get());
    }
    if (下水道螺丝计数 == 4 && !下水道盖板掉落) {
        下水道盖板掉落 = true;
        // This plate is moved by its animation, whereas the yard cover and the basement plate are
        // released to physics.
        playDefault(下水道铁板.get());
    }
}

// Lets the screw's animation run for a second before counting and removing it. The reference is
// tested after the wait because the screw may have gone in the meantime; the count rises either
// way.
engine::Sequence 拾取::拧螺丝(engine::Ref<engine::Object> 螺丝) {
    co_await engine::seconds(1);
    后院螺丝 += 1;
    if (螺丝) world().destroy(螺丝.get());
}

engine::Sequence 拾取::地下室拧螺丝(engine::Ref<engine::Object> 螺丝) {
    co_await engine::seconds(1);
    地下室螺丝计数 += 1;
    if (螺丝) world().destroy(螺丝.get());
}

engine::Sequence 拾取::下水道拧螺丝(engine::Ref<engine::Object> 螺丝) {
    co_await engine::seconds(1);
    下水道螺丝计数 += 1;
    if (螺丝) world().destroy(螺丝.get());
}

// The engine's screws are counted but left in place. The unused parameter keeps the signature that
// the 步骤 pointer requires.
engine::Sequence 拾取::汽车引擎拧螺丝(engine::Ref<engine::Object>) {
    co_await engine::seconds(1);
    汽车引擎计数 += 1;
}

engine::Sequence 拾取::阁楼开门() {
    co_await engine::seconds(1);
    // The door is looked up after the wait, so no pointer to it is held across the suspension.
    if (auto* door = world().find("阁楼门")) {
        playDefault(door);
        playSound(door);
    }
}

engine::Sequence 拾取::大门电池刷新(engine::Ref<engine::Object> 大门电池) {
    co_await engine::seconds(1);
    // Must restore exactly the tag that the battery row compares, or the holder could not be used
    // again. The test covers a holder destroyed during the wait.
    if (大门电池) 大门电池->setTag("batteryholder");
}
