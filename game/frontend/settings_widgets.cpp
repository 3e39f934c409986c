// 下拉菜单模块, 复选框模块, 滑动条模块, OptionPages, SliderReadout and ShowOnStart.
#include "game/frontend/settings_widgets.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/state/settings_keys.h"
#include "game/state/texts.h"

using namespace engine;

// --- Dropdown -----------------------------------------------------------------------------------

int 下拉菜单模块::positionFor(int stored) const {
    // A list that is its own inverse, such as {0, 2, 1}, shows stored 2 at position 1, and
    // position 1 stores 2 again. With {1, 2, 0} the value would drift: position 0 stores 1, which
    // shows position 2, which stores 0.
    if (stored < 0 || stored >= int(当前下拉菜单列表.size())) return -1;
    return 当前下拉菜单列表[size_t(stored)];
}

// A stored value the list does not cover keeps the current selection (which the next frame then
// stores), rather than reading past the list.
void 下拉菜单模块::selectStored() {
    const int stored = world().settings().getInt(值);
    const int pos = positionFor(stored);
    if (pos < 0) {
        // Logged once because update() comes through here every frame.
        logOnce(LogLevel::Warn, "下拉菜单模块 ", object()->name(), ": stored ", 值, " = ", stored, " is outside its list");
        return;
    }
    当前下拉菜单->setValue(pos);
}

void 下拉菜单模块::awake() {
    当前下拉菜单 = object()->getComponent<Dropdown>();
    if (!当前下拉菜单) return;
    selectStored();
}

// The order matters: the widget's selection goes into the settings first and is read back last.
// Reading back first would overwrite the player's new choice with the old stored value.
void 下拉菜单模块::update() {
    if (!当前下拉菜单) return;
    Settings& s = world().settings();
    const int selected = 当前下拉菜单->value;
    if (selected >= 0 && selected < int(当前下拉菜单列表.size())) s.setInt(值, 当前下拉菜单列表[size_t(selected)]);
    if (const auto* options = game::按语言选(s, 下拉菜单列表, 下拉菜单列表中文)) 当前下拉菜单->setOptions(*options);
    selectStored();
}

// --- Toggle -------------------------------------------------------------------------------------

void 复选框模块::awake() {
    复选框 = object()->getComponent<Toggle>();
    if (!复选框) return;
    // A value the key cannot mean (a hand-edited 7) keeps the toggle as the scene configured it.
    选择 = 复选框->isOn;
    复选框->onValueChanged.addListener(
        [this](bool on) {
            选择 = on;
            world().settings().setInt(值, on ? 1 : 0);
        },
        this);
    // Only 选择 is set here; the next update() carries it to the widget.
    const int stored = world().settings().getInt(值);
    if (stored == 0) 选择 = false;
    else if (stored == 1) 选择 = true;
}

// 选择 is pushed into the toggle every frame, so it decides what is shown. A click lasts because the
// listener has already copied it into 选择.
void 复选框模块::update() {
    if (复选框) 复选框->setIsOn(选择);
}

// --- Slider -------------------------------------------------------------------------------------

void 滑动条模块::awake() {
    当前滑动条 = object()->getComponent<Slider>();
    if (!当前滑动条) return;
    // Set before the listener is added, so loading the value does not write it back to the
    // settings.
    当前滑动条->setValue(world().settings().getFloat(保存值));
    当前滑动条->onValueChanged.addListener([this](float v) { world().settings().setFloat(保存值, v); }, this);
}

// --- Tabs ---------------------------------------------------------------------------------------

void OptionPages::awake() {
    // Empty entries are skipped but keep their index, so tab 2 still opens page 2 when tab 1 is
    // missing.
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i]) tabs[i]->addListener([this, i] { show(int(i)); }, this);
    show(current);
}

void OptionPages::show(int page) {
    // Rejected before current changes, so the last valid page stays open.
    if (page < 0 || page >= int(pages.size())) return;
    current = page;
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i]) pages[i]->setActive(int(i) == page);
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (!tabs[i]) continue;
        const vec4 c = int(i) == page ? selectedColor : tabColor;
        if (auto* img = tabs[i]->object()->getComponent<Image>()) img->color = c;
        else tabs[i]->color = c;
    }
}

// --- Readout ------------------------------------------------------------------------------------

void SliderReadout::lateUpdate() {
    auto* text = object()->getComponent<Text>();
    if (!text || !slider) return;
    const float v = slider->value * scale;
    // The raw slider value is tested, not the printed one: 0.3 with no decimals prints "0" and
    // does not bring up zeroText.
    if (slider->value == 0 && !zeroText.empty()) {
        text->setText(game::按语言选或英文(world().settings(), zeroText, zeroTextChinese.empty() ? zeroText : zeroTextChinese));
        return;
    }
    char buf[32];
    // A slider at 0.75 with scale 100 and no decimals reads "75".
    std::snprintf(buf, sizeof buf, "%.*f", decimals, double(v));
    text->setText(buf);
}

void ShowOnStart::start() {
    for (auto& t : targets)
        if (t) t->setActive(true);
}

REGISTER_COMPONENT(下拉菜单模块)
REGISTER_COMPONENT(复选框模块)
REGISTER_COMPONENT(滑动条模块)
REGISTER_COMPONENT(OptionPages)
REGISTER_COMPONENT(SliderReadout)
REGISTER_COMPONENT(ShowOnStart)
