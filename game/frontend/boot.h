// 进入menu: the boot screen's one behaviour, a short wait and then the main menu.
#pragma once
#include "engine/core/component.h"
#include "engine/core/sequence.h"

class 进入menu : public engine::Component {
public:
    FIELDS(进入menu)

    void start() override;

private:
    engine::Sequence 进入菜单();
};
