// 文字语言切换: a UI text shown in English or Chinese, with a gamepad variant. 手柄模式文字: a UI
// text or image that swaps between its normal and gamepad look (and optionally by language).
#pragma once
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

class 文字语言切换 : public engine::Component {
public:
    std::string 语言, 语言中文, 手柄语言, 手柄语言中文;
    engine::Ref<engine::Text> 文字;
    bool 手柄 = false;
    std::string 初始字体;
    FIELDS(文字语言切换, 语言, 语言中文, 手柄语言, 手柄语言中文, 手柄)
    STATE(文字, 初始字体)

    void awake() override;
    void update() override;

    // "[换行]" marks a line break in the configured texts.
    static std::string withLineBreaks(std::string_view s);
    // "Hide [R]" without its trailing key hint: "Hide".
    static std::string withoutKeyHint(std::string s);
};

class 手柄模式文字 : public engine::Component {
public:
    bool 切换图片 = false;
    std::string 正常文字, 手柄文字;
    std::string 正常贴图, 手柄贴图;
    bool 语言切换 = false;
    std::string 正常贴图中文, 手柄贴图中文, 正常文字中文, 手柄文字中文;
    FIELDS(手柄模式文字, 切换图片, 正常文字, 手柄文字, 正常贴图, 手柄贴图, 语言切换, 正常贴图中文, 手柄贴图中文, 正常文字中文,
           手柄文字中文)

    void update() override;
};
