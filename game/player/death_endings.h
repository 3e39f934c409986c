// 死亡结局: the executions and the basement sixth day. The cinematics come later; the day
// controller already starts them.
#pragma once
#include "engine/core/component.h"
#include "engine/core/sequence.h"

class 死亡结局 : public engine::Component {
public:
    FIELDS(死亡结局)

    virtual engine::Sequence 地下室处刑();
    virtual engine::Sequence 断头台处刑();
    virtual engine::Sequence 汽车处刑();
    virtual engine::Sequence 三楼处刑();
    virtual engine::Sequence 下水道处刑();
    virtual engine::Sequence 地下室第六天();
    virtual engine::Sequence Pimsy死亡结局();
};
