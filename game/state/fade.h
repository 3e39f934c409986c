// 淡变: the one fade of a panel. Every class's named fade (淡入模块, 淡出模块, ...) awaits it.
#pragma once
#include "engine/core/handle.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"

namespace game {

// The panel's alpha goes from `从` to `到`, `速率` of the way per second of game time, one step a
// frame starting with `从` at once; it ends on `到` unless `落定` is false (then it stops at its
// last step). An empty panel keeps the timing and draws nothing.
engine::Sequence 淡变(const engine::Time& 时钟, engine::Ref<engine::FadePanel> 面板, float 从, float 到, float 速率,
                      bool 落定 = true);

}  // namespace game
