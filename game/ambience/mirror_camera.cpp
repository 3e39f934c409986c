// MirrorCamera: flips the projection left to right; the flipped triangles wind the other way, so
// culling turns round for this camera's drawing only.
#include "game/ambience/mirror_camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/state/settings_keys.h"

void MirrorCamera::awake() { 摄像机 = object()->getComponent<engine::Camera>(); }

void MirrorCamera::update() {
    // Only the two known values count: anything else keeps the mirror as it was.
    const int mode = world().settings().getInt(设置::镜像);
    if (mode == 0) Horizontal = false;
    else if (mode == 1) Horizontal = true;
}

void MirrorCamera::onPreCull(engine::Camera& camera) {
    if (摄像机 && 摄像机.get() != &camera) return;
    camera.resetWorldToCameraMatrix();
    camera.resetProjectionMatrix();
    camera.setProjectionOverride(camera.projectionMatrix() * glm::scale(engine::mat4(1), engine::vec3(Horizontal ? -1.f : 1.f, 1, 1)));
}

void MirrorCamera::onPreRender(engine::Camera& camera) {
    if (Horizontal && (!摄像机 || 摄像机.get() == &camera)) camera.setInvertCulling(true);
}

void MirrorCamera::onPostRender(engine::Camera& camera) {
    if (!摄像机 || 摄像机.get() == &camera) camera.setInvertCulling(false);
}

REGISTER_COMPONENT(MirrorCamera)
