// Morv妈AI: declared; only the look-at source update is built.
#include "game/enemies/spider_mother_ai.h"

#include "engine/core/flags.h"
#include "game/state/not_built.h"

void Morv妈AI::awake() { game::notBuilt("Morv妈AI"); }
void Morv妈AI::随机巡逻() { game::notBuilt("Morv妈AI::随机巡逻"); }

void Morv妈AI::更新看向源(engine::LookAtConstraint* 约束, engine::Object* 目标, float 权重) {
    if (!约束) return;
    if (约束->sourceCount() > 0) 约束->removeSource(0);
    约束->sources.insert(约束->sources.begin(), engine::LookAtSource{engine::Ref<engine::Object>(目标), 权重});
}

REGISTER_COMPONENT(Morv妈AI)
REGISTER_FLAGS(Morv妈AI, 激活)
