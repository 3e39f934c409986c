// 下拉菜单模块, 复选框模块, 滑动条模块: the options panel's widgets, each bound to one settings key.
// OptionPages: the panel's tabs (one button per page). SliderReadout: a slider's value as text.
// ShowOnStart: shows objects that a scene keeps hidden (the panel in its own test scene).
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

// The stored value v shows the option at position 当前下拉菜单列表[v], and the option at position i
// stores 当前下拉菜单列表[i]: the list is its own inverse.
class 下拉菜单模块 : public engine::Component {
public:
    engine::Ref<engine::Dropdown> 当前下拉菜单;
    std::vector<int> 当前下拉菜单列表;
    std::string 值;
    std::vector<std::string> 下拉菜单列表, 下拉菜单列表中文;
    FIELDS(下拉菜单模块, 当前下拉菜单列表, 值, 下拉菜单列表, 下拉菜单列表中文)
    STATE(当前下拉菜单)

    void awake() override;
    void update() override;

    // The position shown for a stored value, or -1 when the list cannot show it.
    int positionFor(int stored) const;

private:
    void selectStored();
};

class 复选框模块 : public engine::Component {
public:
    engine::Ref<engine::Toggle> 复选框;
    std::string 值;
    bool 选择 = false;
    FIELDS(复选框模块, 值)
    STATE(复选框, 选择)

    void awake() override;
    void update() override;
};

class 滑动条模块 : public engine::Component {
public:
    engine::Ref<engine::Slider> 当前滑动条;
    std::string 保存值;
    FIELDS(滑动条模块, 保存值)
    STATE(当前滑动条)

    void awake() override;
};

// Tab i shows page i and hides the others; the chosen tab is drawn in `selectedColor`.
class OptionPages : public engine::Component {
public:
    std::vector<engine::Ref<engine::Button>> tabs;
    std::vector<engine::Ref<engine::Object>> pages;
    int current = 0;
    engine::vec4 tabColor{0.2f, 0.2f, 0.22f, 0.9f}, selectedColor{0.45f, 0.12f, 0.1f, 0.95f};
    FIELDS(OptionPages, tabs, pages, current, tabColor, selectedColor)

    void awake() override;
    void show(int page);
};

// Writes a slider's value into the Text on this object, after a fixed label.
class SliderReadout : public engine::Component {
public:
    engine::Ref<engine::Slider> slider;
    int decimals = 0;
    float scale = 1;         // shown value = slider value x scale
    std::string zeroText;    // shown instead of 0 when given ("default", "no limit")
    std::string zeroTextChinese;
    FIELDS(SliderReadout, slider, decimals, scale, zeroText, zeroTextChinese)

    void lateUpdate() override;
};

class ShowOnStart : public engine::Component {
public:
    std::vector<engine::Ref<engine::Object>> targets;
    FIELDS(ShowOnStart, targets)
    void start() override;
};
