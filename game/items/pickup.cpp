// 拾取: the per-frame step of the pickup controller, its pickup and drop tables, the prompt,
// the message lines and the touch and gamepad entry points.
#include "game/items/pickup.h"

#include <string>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/fixtures/door_controller.h"
#include "game/items/links.h"
#include "game/state/button_edge.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"
#include "game/state/texts.h"
#include "game/frontend/controls.h"

// Lets the player take, hold and drop hand items by looking at them. Keys, gamepad and touch
// buttons raise request flags, and update() turns them into actions: drops first, then a ray from
// the eye whose hit 分派 sorts by tag, then the timers that clear the message lines. One table row
// ties a tag to its prompt texts, held flag, hand object and drop template. Taking a table item
// drops the held one first, so the hand carries one at a time, while the two lamps skip that step.
REGISTER_COMPONENT(拾取)

namespace {

// The last three columns are member pointers, which lets shared pickup and drop code serve the
// table. Position matters at the end: rows 49 and 50 are the two guns, indexed directly by 两把枪,
// and the loop in 分派 stops at 48. A new item belongs before them; the 51 here and in 种类表, the loop
// bound and both gun indices then move up together.
const 拾取::物品种类 kKinds[51] = {
    {"vas", "Mauldra's vas", "奶奶的花瓶", &拾取::有花瓶, &拾取::手上的花瓶, &拾取::丢弃花瓶},
    {"vas3", "Grandpa's vas", "爷爷的花瓶", &拾取::有爷爷花瓶, &拾取::手上的爷爷花瓶, &拾取::丢弃爷爷花瓶},
    {"vas2", "Blue vas", "蓝色的花瓶", &拾取::有蓝色花瓶, &拾取::手上的蓝色花瓶, &拾取::丢弃蓝色花瓶},
    {"tb1", "Mauldra's painting", "画碎片1", &拾取::有画1, &拾取::手上的画1, &拾取::丢弃画1},
    {"tb2", "Mauldra's painting", "画碎片2", &拾取::有画2, &拾取::手上的画2, &拾取::丢弃画2},
    {"tb3", "Mauldra's painting", "画碎片3", &拾取::有画3, &拾取::手上的画3, &拾取::丢弃画3},
    {"tb4", "Mauldra's painting", "画碎片4", &拾取::有画4, &拾取::手上的画4, &拾取::丢弃画4},
    {"avbitare", "Avbitare", "钳子", &拾取::有钳子, &拾取::手上的钳子, &拾取::丢弃钳子},
    {"chaincutter", "Chain cutter", "切链钳", &拾取::有大钳子, &拾取::手上的大钳子, &拾取::丢弃大钳子},
    {"woodenstick", "Wooden stick", "木棒", &拾取::有木棒, &拾取::手上的木棒, &拾取::丢弃木棒},
    {"rustypadlockkey", "Rusty padlock key", "生锈钥匙", &拾取::有生锈钥匙, &拾取::手上的生锈钥匙, &拾取::丢弃生锈钥匙},
    {"shotgunp2", "Buttstock", "枪托", &拾取::有枪托, &拾取::手上的枪托, &拾取::丢弃枪托},
    {"shotgunp1", "Trigger", "扳机", &拾取::有扳机, &拾取::手上的扳机, &拾取::丢弃扳机},
    {"shotgunp3", "Barrel", "枪管", &拾取::有枪管, &拾取::手上的枪管, &拾取::丢弃枪管},
    {"message", "Message", "字条", &拾取::有字条, &拾取::手上的字条, &拾取::丢弃字条},
    {"wheelcrank", "Wheel crank", "旋轮", &拾取::有旋轮, &拾取::手上的旋轮, &拾取::丢弃旋轮},
    {"spiderkey", "Spider key", "隧道钥匙", &拾取::有隧道钥匙, &拾取::手上的隧道钥匙, &拾取::丢弃隧道钥匙},
    {"melon", "Melon", "西瓜", &拾取::有西瓜, &拾取::手上的西瓜, &拾取::丢弃西瓜},
    {"book", "Book", "书", &拾取::有书, &拾取::手上的书, &拾取::丢弃书},
    {"armborst", "Armborst", "弩", &拾取::有弩, &拾取::手上的弩, &拾取::丢弃弩},
    {"kugg1", "Kugg1", "齿轮1", &拾取::有齿轮1, &拾取::手上的齿轮1, &拾取::丢弃齿轮1},
    {"kugg2", "Kugg2", "齿轮2", &拾取::有齿轮2, &拾取::手上的齿轮2, &拾取::丢弃齿轮2},
    {"brunnsvevpickup", "Brunns vev", "井把手", &拾取::有井把手, &拾取::手上的井把手, &拾取::丢弃井把手},
    {"teddy", "Teddy", "泰迪熊", &拾取::有泰迪, &拾取::手上的泰迪, &拾取::丢弃泰迪},
    {"hanglockkey", "Hang lock key", "挂锁钥匙", &拾取::有挂锁钥匙, &拾取::手上的挂锁钥匙, &拾取::丢弃挂锁钥匙},
    {"exitkey", "House key", "大门钥匙", &拾取::有大门钥匙, &拾取::手上的大门钥匙, &拾取::丢弃大门钥匙},
    {"safekey", "Safe key", "保险柜钥匙", &拾取::有保险柜钥匙, &拾取::手上的保险柜钥匙, &拾取::丢弃保险柜钥匙},
    {"weaponkey", "Vapennyc key", "武器库钥匙", &拾取::有武器库钥匙, &拾取::手上的武器库钥匙, &拾取::丢弃武器库钥匙},
    {"playhousekey", "Play house key", "玩具屋钥匙", &拾取::有玩具屋钥匙, &拾取::手上的玩具屋钥匙, &拾取::丢弃玩具屋钥匙},
    {"specialkey", "Special key", "阁楼钥匙", &拾取::有阁楼钥匙, &拾取::手上的阁楼钥匙, &拾取::丢弃阁楼钥匙},
    {"pepperspray", "Pepper spray", "防狼喷雾", &拾取::有防狼喷雾, &拾取::手上的防狼喷雾, &拾取::丢弃防狼喷雾},
    {"screwdriver", "Screwdriver", "螺丝刀", &拾取::有螺丝刀, &拾取::手上的螺丝刀, &拾取::丢弃螺丝刀},
    {"carkey", "Carkey", "汽车钥匙", &拾取::有汽车钥匙, &拾取::手上的汽车钥匙, &拾取::丢弃汽车钥匙},
    {"gascan", "Bensindunk", "油桶", &拾取::有油桶, &拾取::手上的油桶, &拾取::丢弃油桶},
    {"remotecontrol", "Remote control", "遥控器", &拾取::有遥控器, &拾取::手上的遥控器, &拾取::丢弃遥控器},
    {"battery", "Battery", "大门电池", &拾取::有大门电池, &拾取::手上的大门电池, &拾取::丢弃大门电池},
    {"hammer", "Hammer", "锤子", &拾取::有锤子, &拾取::手上的锤子, &拾取::丢弃锤子},
    {"plankawalk", "Planka walk", "木板", &拾取::有木板, &拾取::手上的木板, &拾取::丢弃木板},
    {"birdseed", "Bird Seed", "鸟饲料", &拾取::有鸟食, &拾取::手上的鸟食, &拾取::丢弃鸟食},
    {"freezetrap", "Freeze trap", "冰冻陷阱", &拾取::有冰冻陷阱, &拾取::手上的冰冻陷阱, &拾取::丢弃冰冻陷阱},
    {"topplock", "Topplock", "汽车引擎", &拾取::有汽车引擎, &拾取::手上的汽车引擎, &拾取::丢弃汽车引擎},
    {"wrench", "Wrench", "扳手", &拾取::有扳手, &拾取::手上的扳手, &拾取::丢弃扳手},
    {"carbattery", "Car battery", "汽车电池", &拾取::有汽车电池, &拾取::手上的汽车电池, &拾取::丢弃汽车电池},
    {"meat", "Meat", "肉", &拾取::有肉, &拾取::手上的肉, &拾取::丢弃肉},
    {"sparkplug", "Spark plug", "火花塞", &拾取::有火花塞, &拾取::手上的火花塞, &拾取::丢弃火花塞},
    {"dpadlockCode", "Dpadlock code", "密码卡", &拾取::有密码卡, &拾取::手上的密码卡, &拾取::丢弃密码卡},
    {"shedkey", "Tunnel Key", "厨房隧道钥匙", &拾取::有厨房钥匙, &拾取::手上的厨房钥匙, &拾取::丢弃厨房钥匙},
    {"deadrat", "Dead Mouse", "老鼠尸体", &拾取::有老鼠, &拾取::手上的老鼠, &拾取::丢弃老鼠},
    {"扫帚", "Witch Broom", "黑魔法扫帚", &拾取::有扫帚, &拾取::手上的扫帚, &拾取::丢弃扫帚},
    {"shotgun", "Shotgun", "猎枪", &拾取::有猎枪, &拾取::手上的猎枪, &拾取::丢弃猎枪},
    {"双管猎枪", "Grandpa's Shotgun", "双管猎枪", &拾取::有双管猎枪, &拾取::手上的双管猎枪, &拾取::丢弃双管猎枪},
};

// Object fields of the ray that clear the prompt when the ray rests on them.
bool clearsPrompt(const engine::Object& o) {
    static const char* const kTags[] = {"golv", "Untagged", "grus", "car", "water", "elevator", "桑拿房锁门"};
    for (const char* t : kTags)
        if (o.tag() == t) return true;
    return o.name() == "Untagged";
}

// The force follows the object's own forward axis, which a fresh copy takes from its drop point.
// Null is accepted because a drop may have made nothing.
void pushForward(engine::Object* o) {
    if (!o) return;
    if (auto* b = o->getComponent<engine::Rigidbody>()) b->addRelativeForce(engine::vec3(0, 0, 190));
}

}  // namespace

const 拾取::物品种类 (&拾取::种类表())[51] { return kKinds; }

void 拾取::awake() {
    // The pickup ray and the wall test share this mask.
    剔除图层 = engine::everyLayerExcept({3, 5, 7, 9, 10, 11, 13});
    固定装置初始化();
}

bool 拾取::暂停() const { return links::paused(); }

void 拾取::手机版拾取() {
    if (!暂停()) 按下拾取 = true;
}

void 拾取::手机版丢弃() {
    if (!暂停()) 丢弃物品 = true;
}

void 拾取::手柄适配() {
    auto* in = world().subsystem<engine::Input>();
    if (准备拾取物品 && !暂停() && buttonEdge(in, "左食指按键", 按下一次LB键)) 按下拾取 = true;
    if (!暂停() && buttonEdge(in, "A按键", 按下一次A键)) 丢弃物品 = true;
}

void 拾取::update() {
    // Repeated each frame, so a hunter that appears while the teddy is held is reached too.
    if (有泰迪) 安抚敌人(true);
    手柄适配();
    完成检查();

    auto* in = world().subsystem<engine::Input>();
    engine::Object* eye = 拾取物品.get();
    const engine::vec3 dir = eye ? eye->forward() : engine::vec3(0, 0, 1);

    if (准备拾取物品 && !暂停()) {
        setActive(拾取手, links::touchMode());
        if (in && in->getActionDown(engine::Action::Interact)) 按下拾取 = true;
    }
    if (in && in->getActionDown(engine::Action::Drop) && !暂停()) 丢弃物品 = true;

    auto* physics = world().subsystem<engine::Physics>();
    if (eye && physics) {
        // Something within 1 unit ahead of the eye blocks a drop; without an eye or physics the
        // previous answer stands.
        可以丢弃 = !physics->raycast(eye->position(), dir, 1.0f, nullptr, 剔除图层);
        if (丢弃文字)
            if (auto* b = 丢弃文字->getComponent<engine::Button>()) b->interactable = 可以丢弃;
    }

    if (丢弃物品) {
        if (可以丢弃) {
            丢弃();
        } else {
            // Clearing the request keeps it from firing later, once the player has stepped back
            // from the wall.
            丢弃物品 = false;
            显示需求("To close to the wall.", "靠墙太近了");
        }
    }
    // A forced drop skips the wall test.
    if (强行丢弃) {
        强行丢弃 = false;
        丢弃();
    }

    if (!可以拾取) return;
    if (!physics) engine::logOnce(engine::LogLevel::Warn, "拾取: no physics in this world, nothing can be picked up");
    if (!eye || !physics) return;
    engine::RaycastHit hit;
    分派(physics->raycast(eye->position(), dir, 5.0f, &hit, 剔除图层) ? hit.object : nullptr);
    解锁();
}

void 拾取::分派(engine::Object* 命中) {
    if (!命中) {
        清除提示();
        解除开门();
        return;
    }
    const std::string& tag = 命中->tag();
    // The lamps are carried beside the hand item: no 丢弃 and no held flag from the table. Passing
    // false leaves the door's state alone.
    if (tag == "flashlight" || tag == "lykta") {
        const bool torch = tag == "flashlight";
        显示提示(torch ? "flashlight" : "lykta", torch ? "手电筒" : "煤油灯", false);
        if (按下拾取) {
            按下拾取 = false;
            world().destroy(命中);
            setActive(torch ? 手上的手电筒 : 手上的煤油灯, true);
        }
        return;
    }
    if (tag == "shotgun" || tag == "双管猎枪") {
        两把枪(命中);
        return;
    }
    if (固定装置(命中)) return;
    for (int i = 0; i < 49; ++i)
        if (tag == kKinds[i].标签) {
            拾取模块(命中, kKinds[i]);
            return;
        }
    // An object that matched nothing above and is not accepted here leaves the previous prompt in
    // place.
    if (clearsPrompt(*命中)) {
        清除提示();
        解除开门();
    }
}

void 拾取::拾取模块(engine::Object* 命中, const 物品种类& 行) {
    显示提示(行.英文, 行.中文, true);
    if (!按下拾取) return;
    // The old item must go before the new flag is set, or 丢弃 would throw the new one out at once.
    // The drop text is written after it, since 丢弃模块 blanks that text.
    丢弃();
    写丢弃文字();
    按下拾取 = false;
    world().destroy(命中);
    setActive(this->*行.手上, true);
    this->*行.有 = true;
    清除提示();
}

void 拾取::两把枪(engine::Object* 命中) {
    const bool single = 命中->tag() == "shotgun";
    const 物品种类& 行 = kKinds[single ? 49 : 50];
    显示提示(行.英文, 行.中文, true);
    if (!按下拾取) return;
    丢弃();
    写丢弃文字();
    auto* gun = links::shotgun(玩家开枪.get());
    // Runs after 丢弃, which stores and zeroes the held gun's count, and before the world gun is
    // destroyed. Holding a double gun with 2 shells and taking one with 1, the dropped copy gets
    // 2, the count falls to 0 and then becomes 1. In the other order the dropped copy would get 1
    // and the hand 0.
    if (!single && gun) links::setDoubleShells(gun, links::storedShells(命中));
    按下拾取 = false;
    world().destroy(命中);
    setActive(this->*行.手上, true);
    this->*行.有 = true;
    准备拾取物品 = false;
    setText(物品名字, "");
    if (single) {
        // Dropping or taking the single gun does not touch its loaded flag here, so that flag
        // alone picks the animation.
        if (猎枪动画 && gun)
            if (auto* a = 猎枪动画->getComponent<engine::Animation>()) a->play(links::loaded(gun) ? "Load" : "OpenEmpty");
    } else if (手上的双管猎枪) {
        if (auto* a = 手上的双管猎枪->getComponent<engine::Animation>())
            a->play(gun && links::doubleShells(gun) > 0 ? "拾取有弹药" : "拾取无弹药");
    }
    setActive(E, false);
    setActive(拾取手, false);
}

void 拾取::丢弃() {
    // Must precede the loop, which clears 有泰迪.
    if (有泰迪) 安抚敌人(false);
    // Walks the whole table; rows not held just clear the text and the request. The plank has a
    // drop point of its own.
    for (const auto& k : kKinds) 丢弃模块(k.有 == &拾取::有木板 ? 丢弃木板位置.get() : 丢弃位置.get(), k);
}

void 拾取::丢弃模块(engine::Object* 位置, const 物品种类& 行) {
    setText(丢弃文字, "");
    丢弃物品 = false;
    if (!(this->*行.有)) return;
    setActive(this->*行.手上, false);
    engine::Object* made = nullptr;
    engine::Object* tmpl = (this->*行.丢弃模板).get();
    if (tmpl && 位置) made = world().instantiate(*tmpl, 位置->position(), 位置->rotation());
    if (行.有 == &拾取::有双管猎枪)
        if (auto* gun = links::shotgun(玩家开枪.get())) {
            // Shells move to the copy, then the hand count is zeroed so they are not counted
            // twice.
            if (made) links::storeShells(made, links::doubleShells(gun));
            links::setDoubleShells(gun, 0);
        }
    this->*行.有 = false;
    // Goes with the first held row, not with one particular item; clearing the flag limits it to
    // one copy.
    if (有弩针) {
        有弩针 = false;
        if (丢弃弩针 && 位置) pushForward(world().instantiate(*丢弃弩针, 位置->position(), 位置->rotation()));
    }
    pushForward(made);
}

// 解除 withdraws a pending door request, so a press meant for the item does not also open the door.
void 拾取::显示提示(std::string_view 英文, std::string_view 中文, bool 解除) {
    if (解除) {
        if (auto* door = 开门主物体 ? 开门主物体->getComponent<玩家开关门>() : nullptr) {
            door->准备按下开门 = false;
            door->按下开门 = false;
        }
    }
    准备拾取物品 = true;
    if (auto t = game::按语言(world().settings(), {英文, 中文})) setText(物品名字, *t);
    setActive(E, true);
}

void 拾取::清除提示() {
    准备拾取物品 = false;
    setText(物品名字, "");
    setActive(E, false);
    setActive(拾取手, false);
}

void 拾取::解除开门() {
    auto* door = 开门主物体 ? 开门主物体->getComponent<玩家开关门>() : nullptr;
    if (!door) return;
    setActive(door->开门手, false);
    door->按下开门 = false;
    door->准备按下开门 = false;
}

void 拾取::写丢弃文字() {
    const int pad = world().settings().getInt(设置::手柄);
    // Pad setting 0 gives the plain text, 1 the one naming the (A) button; with other values the
    // line stays as 丢弃 left it, blank.
    if (pad != 0 && pad != 1) return;
    const game::双语 text = pad == 0 ? game::双语{"drop", "丢弃"} : game::双语{"(A) to drop", "(A) 丢弃"};
    if (auto t = game::按语言(world().settings(), text)) setText(丢弃文字, game::手柄提示(world(), *t));
}

void 拾取::显示需求(std::string_view 英文, std::string_view 中文) {
    if (auto t = game::按语言(world().settings(), {英文, 中文})) setText(需求, *t);
    刷新需求 = true;
    // Restarting the count gives a new message its full 5 seconds: one shown 3 seconds after
    // another goes at second 8, not 5.
    刷新需求计时器 = 0;
}

void 拾取::显示奖励日(std::string_view 英文, std::string_view 中文) {
    if (auto t = game::按语言(world().settings(), {英文, 中文})) setText(奖励日, *t);
    奖励日刷新需求 = true;
    奖励日刷新需求计时器 = 0;
}

void 拾取::不能大门通关() { 显示需求("I can't go out now.", "我现在不能逃走"); }

// The two message lines count separately, so clearing one leaves the other up.
void 拾取::解锁() {
    const float dt = time().deltaTime();
    if (刷新需求) {
        刷新需求计时器 += dt;
        if (刷新需求计时器 >= 5) {
            刷新需求计时器 = 0;
            刷新需求 = false;
            setText(需求, "");
        }
    }
    if (奖励日刷新需求) {
        奖励日刷新需求计时器 += dt;
        if (奖励日刷新需求计时器 >= 5) {
            奖励日刷新需求计时器 = 0;
            奖励日刷新需求 = false;
            setText(奖励日, "");
        }
    }
}

// The argument is the new anger value: true angers the hunters, as while the teddy is held, and
// false calms them.
void 拾取::安抚敌人(bool 愤怒) { links::setAnger(world(), 愤怒); }
