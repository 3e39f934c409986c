// 爷爷AI: the grandfather. His behaviour comes later; this holds the fields and operations the day
// controller, the pickup and the doors already use.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

class 爷爷AI : public engine::Component {
public:
    engine::Ref<engine::Object> 猎枪;  // the shotgun he carries when "爷爷" is 2
    bool 幽魂 = false;                 // a ghost grandfather (never reset, knocked out instead)
    FIELDS(爷爷AI, 猎枪, 幽魂)

    bool 听到声音 = false;
    bool 愤怒 = false;
    bool 有猎枪 = false;
    float 在桑拿房时间 = 0;
    bool 在桑拿房内 = false;  // locked in the sauna with the plank down
    bool 被枪杀 = false;      // shot or run over: knocked out as if shot
    STATE(听到声音, 愤怒, 有猎枪, 在桑拿房时间, 在桑拿房内, 被枪杀)

    void awake() override;
    void 复活();
    engine::Sequence 被枪打模块();
};
