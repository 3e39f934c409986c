// Maths conventions shared by every subsystem: +x right, +y up, +z forward (left-handed),
// Euler angles in degrees applied roll (z), then pitch (x), then yaw (y).
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using glm::mat4;
using Color = glm::vec4;

inline constexpr vec3 kRight{1, 0, 0};
inline constexpr vec3 kUp{0, 1, 0};
inline constexpr vec3 kForward{0, 0, 1};

// Rotation from Euler degrees: yaw about world up, then pitch about the turned right axis, then roll.
quat eulerToQuat(vec3 degrees);
// Euler degrees of a rotation, each in [0, 360).
vec3 quatToEuler(quat q);
// Wraps an angle in degrees into [0, 360).
float wrap360(float degrees);

// Rotation whose forward is `forward` and whose up is as close to `up` as possible; identity for a zero vector.
quat lookRotation(vec3 forward, vec3 up = kUp);
quat slerpClamped(quat a, quat b, float t);
quat lerpClamped(quat a, quat b, float t);
// Angle in degrees between two rotations.
float angleBetween(quat a, quat b);
vec3 normalizeSafe(vec3 v);  // zero for lengths below 1e-5
vec3 rotateTowards(vec3 from, vec3 to, float maxRadians, float maxMagnitude);
vec3 moveTowards(vec3 from, vec3 to, float maxDistance);
float moveTowards(float from, float to, float maxDelta);
float lerpClamped(float a, float b, float t);
float inverseLerp(float a, float b, float v);
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

// The game's left-handed view matrix (+z into the screen) for a camera pose.
mat4 viewMatrix(vec3 position, quat rotation);
// Perspective projection of the left-handed view onto GL clip space (fov in degrees, vertical).
mat4 perspective(float fovDegrees, float aspect, float near, float far);
mat4 trs(vec3 t, quat r, vec3 s);

}  // namespace engine
