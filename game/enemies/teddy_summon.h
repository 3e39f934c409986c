// 泰迪熊召唤Morv姐: the thrown teddy that summons the ghost girl. Only its flag exists yet.
#pragma once
#include "engine/core/component.h"

class 泰迪熊召唤Morv姐 : public engine::Component {
public:
    static inline bool 扔泰迪熊 = false;  // selects the good main-door ending
    FIELDS(泰迪熊召唤Morv姐)
    void awake() override;
};
