// The nightmare dressing, each restyling its object once when it is created from the settings
// "噩梦" (0 normal, 1 nightmare, 2 old nightmare, 3 Halloween) and "天气" (0 clear): 噩梦加载 (a
// model's texture, or a picture of the player's own from the streaming folder), 天空切换 (the sky
// and the nightmare-only props), 雨天噩梦 (the rain's glow) and 水面噩梦 (the water's colour).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace engine {
struct Texture;
class MeshRenderer;
}  // namespace engine

class 噩梦加载 : public engine::Component {
public:
    // Named textures (see Renderer::findTexture); 万圣节贴图 may stay empty.
    std::string 正常贴图, 噩梦贴图, 旧噩梦贴图, 万圣节贴图;
    int 选项 = 0;       // material slot on the object's renderer
    std::string 路径;   // folder of the player's pictures, set on creation
    bool 检测 = false;  // a picture load is under way
    std::shared_ptr<engine::Texture> 外部贴图;  // the player's picture once loaded
    FIELDS(噩梦加载, 正常贴图, 噩梦贴图, 旧噩梦贴图, 万圣节贴图, 选项, 路径)
    STATE(检测)

    void awake() override;
    void update() override;

    engine::Sequence 加载图片携程();

    // The object's name becomes a file name inside 路径: true only for a plain name that cannot
    // reach outside that folder (no separators, "..", drive letters, control characters).
    static bool 安全图片名(std::string_view name);

private:
    void 换贴图(bool 开始加载);
    bool 名字被拒 = false;
};

class 天空切换 : public engine::Component {
public:
    // Names of skies in the scene's settings.render.skies.
    std::string 正常天空盒, 梦魇天空盒, 乌云天空盒, 噩梦乌云天空盒, 万圣节天空盒;
    engine::Ref<engine::Object> 噩梦东西;
    FIELDS(天空切换, 正常天空盒, 梦魇天空盒, 乌云天空盒, 噩梦乌云天空盒, 万圣节天空盒, 噩梦东西)

    // On start rather than awake: the renderer takes the scene's own sky after the creation steps.
    void start() override;
};

// The colour 雨天噩梦 and 水面噩梦 use for a "噩梦" value: normal for 0 and 3, nightmare for 1 and 2,
// none (leave everything as it is) otherwise.
std::optional<engine::Color> 噩梦选色(int 噩梦值, engine::Color 正常, engine::Color 噩梦);

class 雨天噩梦 : public engine::Component {
public:
    engine::Color 正常颜色{1}, 噩梦颜色{1};
    int 选项 = 0;
    FIELDS(雨天噩梦, 正常颜色, 噩梦颜色, 选项)
    void awake() override;
};

class 水面噩梦 : public engine::Component {
public:
    engine::Color 正常颜色{1}, 噩梦颜色{1};
    int 选项 = 0;  // material slot on the object's renderer
    FIELDS(水面噩梦, 正常颜色, 噩梦颜色, 选项)
    void awake() override;
};
