// 视觉效果.
#include "game/frontend/picture_options.h"

#include <algorithm>
#include <cmath>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "game/state/settings_keys.h"

using namespace engine;

void 视觉效果::awake() {
    world().settings().setInt(设置::版本, 10);
    后处理();
}

// The menu reruns it so a change in the options panel shows at once; elsewhere once is enough.
void 视觉效果::update() {
    if (world().sceneName() == "Menu1") 后处理();
}

void 视觉效果::后处理() {
    if (!post数值) return;
    PostProcessProfile& p = post数值->profile;
    auto* ao = p.tryGet<AmbientOcclusion>();
    auto* grading = p.tryGet<ColorGrading>();
    auto* bloom = p.tryGet<Bloom>();
    auto* blur = p.tryGet<MotionBlur>();
    环境光遮挡 = ao != nullptr;
    色彩分级 = grading != nullptr;
    泛光效果 = bloom != nullptr;
    运动模糊 = blur != nullptr;

    const Settings& s = world().settings();
    if (s.getInt(设置::自定义) == 1) {
        if (ao) ao->enabled = s.getInt(设置::环境光遮挡) == 1;
        if (bloom) bloom->enabled = s.getInt(设置::泛光效果) == 1;
        if (grading) {
            grading->enabled = s.getInt(设置::色彩分级) == 1;
            grading->saturation = std::trunc(s.getFloat(设置::饱和度));
            grading->contrast = std::trunc(s.getFloat(设置::对比度));
            grading->temperature = std::trunc(s.getFloat(设置::色温度));
            grading->tint = std::trunc(s.getFloat(设置::色调值));
        }
    } else {
        if (ao) ao->enabled = true;
        if (bloom) bloom->enabled = true;
        if (grading) {
            grading->enabled = true;
            grading->saturation = 10;
            grading->contrast = 5;
            grading->temperature = 7;
            grading->tint = -5;
        }
    }
    if (blur) blur->enabled = s.getInt(设置::运动模糊) == 1;
}

REGISTER_COMPONENT(视觉效果)

void 亮度校准::update() {
    const float b = std::clamp(设置::读小数(world().settings(), 设置::亮度), 0.5f, 2.0f);
    const float mark = Renderer::brightened(kMark, b), ground = Renderer::brightened(0, b);
    if (标记) 标记->color = vec4(vec3(mark), 1);
    if (底色) 底色->color = vec4(vec3(ground), 1);
}

REGISTER_COMPONENT(亮度校准)

namespace {

// The menu hands the stored quality to the renderer every frame; a run that starts in another
// scene (`--scene`) never passes the menu, so every scene load hands it over too. Without a stored
// choice the renderer keeps its own default. Dynamic resolution, when chosen, holds 60 fps.
class 画质同步 final : public Subsystem {
public:
    explicit 画质同步(World& w) : world_(w) {}
    const char* name() const override { return "picture quality"; }
    void sceneLoaded(Scene&) override {
        const Settings& s = world_.settings();
        auto* r = world_.subsystem<Renderer>();
        if (!r) return;
        r->setDynamicResolution(设置::读整数(s, 设置::动态分辨率) == 1 ? 60 : 0);
        if (s.hasKey(设置::画质)) r->setQualityLevel(s.getInt(设置::画质));
    }

private:
    World& world_;
};

const GameInstallerRegistrar k画质同步("picture quality", [](World& w, const AppOptions&) {
    w.addSubsystem(std::make_unique<画质同步>(w));
});

}  // namespace
