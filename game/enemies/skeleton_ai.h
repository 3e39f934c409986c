// 骷髅AI: the skeleton. Its behaviour comes later; the day controller only switches it on and off.
#pragma once
#include "engine/core/component.h"

class 骷髅AI : public engine::Component {
public:
    FIELDS(骷髅AI)
    void awake() override;
};
