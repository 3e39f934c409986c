// 噩梦加载, 天空切换, 雨天噩梦, 水面噩梦: choosing the texture, sky and colours for the nightmare and
// weather options, and loading the player's own pictures.
#include "game/frontend/nightmare_dressing.h"

#include "engine/anim/particles.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/components.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "game/state/settings_keys.h"

using engine::Color;
using engine::MeshRenderer;

namespace {

// Picks a texture, sky or colour from the nightmare and weather options and writes it to the
// renderer, particle system or material concerned. The texture, rain and water components choose
// in awake and the sky component in start; only the texture component chooses again, every frame
// while the menu scene is loaded. Rain and water share one colour rule, and texture and water
// share the renderer lookup below. A nightmare value outside 0 to 3 leaves the sky, the rain and
// the water as the scene set them.
constexpr const char* 噩梦键 = 设置::噩梦;
constexpr const char* 天气键 = 设置::天气;
constexpr const char* 外部贴图键 = 设置::外部贴图;

// The material in `slot` of the object's renderer; renderers carry one material, slot 0.
MeshRenderer* rendererWithSlot(engine::Component& c, int slot, const char* who) {
    auto* r = c.object()->getComponent<MeshRenderer>();
    if (!r) {
        // Logged once because 噩梦加载 comes through here every frame in the menu, and a plain warning
        // would fill the log.
        engine::logOnce(engine::LogLevel::Warn, who, ": \"", c.object()->name(), "\" has no MeshRenderer");
        return nullptr;
    }
    // The slot number is kept in scene data, but only 0 can be honoured; any other gives null, and
    // callers then change nothing instead of restyling the wrong material.
    if (slot != 0) {
        engine::logOnce(engine::LogLevel::Warn, who, ": \"", c.object()->name(), "\" has no material slot ", slot,
                        " (a renderer has one material, slot 0)");
        return nullptr;
    }
    return r;
}

}  // namespace

// --- 噩梦加载 --------------------------------------------------------------------------------

bool 噩梦加载::安全图片名(std::string_view name) {
    // ".." is refused anywhere in the name, so even "a..b" fails.
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    // The bytes must be unsigned: as signed char, the UTF-8 bytes of a Chinese name would be
    // negative, fall below 0x20 and be refused.
    for (unsigned char ch : name)
        if (ch == '/' || ch == '\\' || ch == ':' || ch < 0x20 || ch == 0x7f) return false;
    return true;
}

void 噩梦加载::awake() {
    const std::string& streaming = world().system().streamingAssetsDir;
    // Must be set before 换贴图(true), whose picture load builds its file name from it. This replaces
    // any value the scene stored in the field.
    路径 = streaming + "/材质";
    换贴图(true);
}

void 噩梦加载::update() {
    // The menu follows the option as it changes; elsewhere the choice made on creation stays.
    if (world().sceneName() == "Menu1") 换贴图(false);
}

void 噩梦加载::换贴图(bool 开始加载) {
    auto& s = world().settings();
    std::string 名字;
    std::shared_ptr<engine::Texture> 图片;
    bool 用图片 = false;
    if (s.getInt(外部贴图键) != 0) {
        if (开始加载 && !名字被拒 && !安全图片名(object()->name())) {
            // The refusal is remembered, so the per-frame calls, which pass false, settle on the
            // normal texture without testing the name or warning again.
            名字被拒 = true;
            engine::logWarn("噩梦加载: the object name \"", object()->name(),
                            "\" cannot name a picture inside the textures folder; keeping the normal texture");
        }
        if (名字被拒) {
            名字 = 正常贴图;
        } else {
            if (开始加载) startSequence(加载图片携程());
            图片 = 外部贴图;
            用图片 = true;
        }
    } else {
        switch (s.getInt(噩梦键)) {
        case 0: 名字 = 正常贴图; break;
        case 1: 名字 = 噩梦贴图; break;
        case 2: 名字 = 旧噩梦贴图; break;
        // Halloween is the only choice with a fallback, since its texture may be left unnamed.
        case 3: 名字 = 万圣节贴图.empty() ? 正常贴图 : 万圣节贴图; break;
        default: return;
        }
    }
    auto* r = rendererWithSlot(*this, 选项, "噩梦加载");
    if (!r) return;
    r->material().metallic = 1;
    r->material().glossiness = 0;
    if (用图片) r->setTexture(图片);
    else r->setTexture(名字);
}

engine::Sequence 噩梦加载::加载图片携程() {
    // A second start within the five-second wait below ends here without touching the disk; the
    // flag drops only after that wait.
    if (检测) co_return;
    检测 = true;
    if (world().system().streamingAssetsDir.empty()) {
        engine::logOnce(engine::LogLevel::Warn, "噩梦加载: no streaming-assets folder is known; external pictures are off");
    } else {
        // A file read completes at once, so the picture is in hand before the caller chooses.
        std::string error;
        if (auto picture = engine::Texture::loadFile(路径 + "/" + object()->name() + ".png", error)) 外部贴图 = std::move(picture);
        else engine::logDebug("噩梦加载: ", error);
    }
    co_await engine::seconds(5);
    检测 = false;
}

// --- 天空切换 --------------------------------------------------------------------------------

void 天空切换::start() {
    auto& s = world().settings();
    const bool 乌云 = s.getInt(天气键) != 0;
    const std::string* sky = nullptr;
    bool 噩梦 = false;
    // Values 1 and 2 share their skies, and Halloween has its own only in clear weather: value 3
    // with weather 1 gives the ordinary 乌云天空盒. Every case that goes on sets sky, so the pointer is
    // valid below.
    switch (s.getInt(噩梦键)) {
    case 0: sky = 乌云 ? &乌云天空盒 : &正常天空盒; break;
    case 1:
    case 2: sky = 乌云 ? &噩梦乌云天空盒 : &梦魇天空盒; 噩梦 = true; break;
    case 3: sky = 乌云 ? &乌云天空盒 : &万圣节天空盒; break;
    default: return;
    }
    // Done before the empty-name test, so the props follow the option even where the scene names
    // no sky.
    if (噩梦东西) 噩梦东西->setActive(噩梦);
    if (sky->empty()) return;
    if (auto* r = world().subsystem<engine::Renderer>()) r->setSky(*sky);
    else engine::logOnce(engine::LogLevel::Warn, "天空切换: no renderer; the sky stays as the scene set it");
}

// --- 雨天噩梦 / 水面噩梦 ---------------------------------------------------------------------

std::optional<Color> 噩梦选色(int 噩梦值, Color 正常, Color 噩梦) {
    if (噩梦值 == 0 || 噩梦值 == 3) return 正常;
    if (噩梦值 == 1 || 噩梦值 == 2) return 噩梦;
    return std::nullopt;
}

void 雨天噩梦::awake() {
    const auto c = 噩梦选色(world().settings().getInt(噩梦键), 正常颜色, 噩梦颜色);
    if (!c) return;
    auto* rain = object()->getComponent<engine::ParticleSystem>();
    if (!rain) {
        engine::logOnce(engine::LogLevel::Warn, "雨天噩梦: \"", object()->name(), "\" has no ParticleSystem");
        return;
    }
    rain->trailEmission = *c;
}

void 水面噩梦::awake() {
    // The colour is chosen before the renderer is looked up, so an unknown option value returns
    // without a warning about the object.
    const auto c = 噩梦选色(world().settings().getInt(噩梦键), 正常颜色, 噩梦颜色);
    if (!c) return;
    if (auto* r = rendererWithSlot(*this, 选项, "水面噩梦")) r->material().setColor("_watercolor", *c);
}

REGISTER_COMPONENT(噩梦加载)
REGISTER_COMPONENT(天空切换)
REGISTER_COMPONENT(雨天噩梦)
REGISTER_COMPONENT(水面噩梦)
