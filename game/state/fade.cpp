// 淡变: the shared fade sequence.
#include "game/state/fade.h"

#include <algorithm>

namespace game {

engine::Sequence 淡变(const engine::Time& 时钟, engine::Ref<engine::FadePanel> 面板, float 从, float 到, float 速率, bool 落定) {
    for (float n = 0; n < 1; n += 时钟.deltaTime() * 速率) {
        const float t = std::clamp(n, 0.0f, 1.0f);
        // Written so that 0→1 gives t and 1→0 gives 1 − t exactly.
        if (面板) 面板->setAlpha(从 * (1 - t) + 到 * t);
        co_await engine::nextFrame();
    }
    if (落定 && 面板) 面板->setAlpha(到);
}

}  // namespace game
