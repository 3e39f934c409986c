// What a weapon does to the creatures and props it hits, in one place for the shotgun, the
// crossbow and the pepper spray: the requests written into each target and the house's anger.
#pragma once
#include <string_view>

#include "engine/core/math.h"

namespace engine {
class Input;
class Object;
class World;
}  // namespace engine

namespace combat {

// The gamepad's right shoulder: true on the frame it first reads exactly 1 (held, it fires once).
bool 右肩键(const engine::Input* in, bool& latch);

// The grandparent whose tagged root is above a hit collider ("mauldra" → "奶奶", "granpa" → "爷爷").
void 枪杀奶奶(engine::Object* hit);
void 枪杀爷爷(engine::Object* hit);

// Anger on the residents that a shot spider or crow upsets: the grandmother when "奶奶" is exactly
// 1, the spider-mother when "Morv妈" is 1, the grandfather when "爷爷" is 1 or 2; `爷爷先` puts him first.
void 激怒(engine::World& w, bool 爷爷先);

// A shot's noise at `位置`: both markers replaced, every grandparent in play alerted.
void 枪声(engine::World& w, engine::Object* 噪声, engine::Object* 爷爷噪声, engine::vec3 位置);

// The creatures' own requests. Each writes the field its creature reads (or reports the creature
// as not built yet).
void 蜘蛛死亡(engine::Object* spider);
void 蜘蛛被关(engine::Object* spider);
bool 蜘蛛在窝里(engine::Object* spider);
void 乌鸦死亡(engine::Object* crow);
void Morv妈受伤(engine::Object* spiderMother);
void 骷髅被枪打(engine::Object* hit);  // a disguise collider; the skeleton is its "骷髅" ancestor

// The 18 props that fall when shot or hit by a bolt: a name from the list, or it followed by "Clone".
bool 会掉落(std::string_view name);
// Lets such a prop fall (its body stops being kinematic); false when the name is not on the list.
bool 碰掉(engine::Object* o);

// Plays an object's own audio source and its default clip (the shutters and locks of the nest and
// the sewer door).
void 播放声音和动画(engine::Object* o);

}  // namespace combat
