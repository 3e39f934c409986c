// 字幕显示: the captions of the sounds the player hears, at the bottom of the screen with where
// each came from (ahead, behind, left, right, above, below) and whether it was near. On with the
// "字幕" option. The words come with each sound (its recipe's caption); this only lays them out.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

class 字幕显示 : public engine::Component {
public:
    static constexpr int kLines = 4;
    engine::Ref<engine::Text> 文字;
    FIELDS(字幕显示, 文字)

    void lateUpdate() override;

    // One caption line as the player reads it, for a sound heard from the listener's pose.
    static std::string 字幕行(const engine::Settings& s, const engine::HeardSound& h, engine::vec3 listener,
                             engine::quat listenerRotation);
    // The lines shown now, oldest first.
    std::vector<std::string> 当前字幕() const;
};
