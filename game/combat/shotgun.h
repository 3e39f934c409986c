// 玩家开枪: the two shotguns in the player's hands. Firing comes later; the pickup already reads
// and writes the ammunition.
#pragma once
#include "engine/core/component.h"

class 玩家开枪 : public engine::Component {
public:
    FIELDS(玩家开枪)
    bool 有子弹 = false;      // the single-barrelled shotgun is loaded
    int 双管猎枪子弹 = 0;     // shells in the double-barrelled shotgun
    STATE(有子弹, 双管猎枪子弹)
    void awake() override;
};
