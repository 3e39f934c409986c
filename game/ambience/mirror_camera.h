// MirrorCamera: the "镜像" setting's left-right mirrored view on the player camera.
#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/components.h"

class MirrorCamera : public engine::Component {
public:
    bool Horizontal = false;
    FIELDS(MirrorCamera, Horizontal)

    engine::Ref<engine::Camera> 摄像机;  // the camera on this object, taken on creation

    void awake() override;
    void update() override;
    void onPreCull(engine::Camera& camera) override;
    void onPreRender(engine::Camera& camera) override;
    void onPostRender(engine::Camera& camera) override;
};
