// 字幕显示.
#include "game/frontend/captions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "game/state/settings_keys.h"
#include "game/state/texts.h"

using namespace engine;

namespace {
// Within this gain at the listener a sound reads as near (within about seven units).
constexpr float kNearGain = 0.15f;
// A sound this far above or below the listener is on another floor.
constexpr float kFloorHeight = 3.0f;
}  // namespace

// Sounds without a position return the bare caption. For the others, height is tested first, so a
// sound on another floor gets no left or right, and near or far comes from the gain and not from
// the distance.
std::string 字幕显示::字幕行(const Settings& s, const HeardSound& h, vec3 listener, quat listenerRotation) {
    std::string text(game::按语言或英文(s, h.caption.english, h.caption.chinese));
    if (!h.positional) return text;
    const vec3 d = h.position - listener;
    // Undoing the listener's rotation makes x point right and z ahead, whichever way the listener
    // faces.
    const vec3 local = glm::inverse(listenerRotation) * d;
    game::双语 where{"ahead", "前方"};
    std::string arrow = "↑";
    if (d.y > kFloorHeight) {
        where = {"above", "楼上"};
        arrow = "↥";
    } else if (d.y < -kFloorHeight) {
        where = {"below", "楼下"};
        arrow = "↧";
    } else {
        // The angle is 0 straight ahead and grows to the right: local (1, 0, 0) gives 90, "right",
        // and (0, 0, -1) gives 180, "behind". Exactly 45 still reads as ahead.
        const float angle = glm::degrees(std::atan2(local.x, local.z));
        if (std::abs(angle) > 135) where = {"behind", "后方"}, arrow = "↓";
        else if (angle > 45) where = {"right", "右侧"}, arrow = "→";
        else if (angle < -45) where = {"left", "左侧"}, arrow = "←";
    }
    const bool near = h.gain >= kNearGain;
    const std::string 英文 = arrow + " " + text + " (" + std::string(where.英文) + (near ? ", near)" : ", far)");
    const std::string 中文 = arrow + " " + text + "（" + std::string(where.中文) + (near ? "，近）" : "，远）");
    return std::string(game::按语言或英文(s, 英文, 中文));
}

std::vector<std::string> 字幕显示::当前字幕() const {
    std::vector<std::string> out;
    World& w = const_cast<字幕显示*>(this)->world();
    const Settings& s = w.settings();
    Audio* audio = w.subsystem<Audio>();
    if (!audio || 设置::读整数(s, 设置::字幕) != 1) return out;
    vec3 lp;
    quat lr;
    audio->listenerPose(lp, lr);
    const auto& heard = audio->heard();
    // Keeps the last kLines sounds: with six heard, it starts at index 2. Comparing before
    // subtracting stops the unsigned size from wrapping when fewer are heard.
    const size_t from = heard.size() > size_t(kLines) ? heard.size() - size_t(kLines) : 0;
    for (size_t i = from; i < heard.size(); ++i) out.push_back(字幕行(s, heard[i], lp, lr));
    return out;
}

void 字幕显示::lateUpdate() {
    if (!文字) return;
    std::string joined;
    for (const std::string& line : 当前字幕()) {
        if (!joined.empty()) joined += "\n";
        joined += line;
    }
    // Runs every frame, so the text is set only when it changes; an empty list clears it.
    if (文字->text != joined) 文字->setText(joined);
}

REGISTER_COMPONENT(字幕显示)
