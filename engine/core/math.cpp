// Maths helpers: Euler conversions in the game's convention, look rotations, blends.
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Converts between Euler degrees, quaternions and matrices, and supplies the clamped blends and
// steps used to move values towards a target. eulerToQuat and quatToEuler share one order, Ry * Rx
// * Rz, so a change to either must be made in both. The functions keep no state; smoothDamp leaves
// its velocity with the caller between calls.
quat eulerToQuat(vec3 d) {
    const vec3 r = glm::radians(d);
    const quat yaw = glm::angleAxis(r.y, kUp);
    const quat pitch = glm::angleAxis(r.x, kRight);
    const quat roll = glm::angleAxis(r.z, kForward);
    return glm::normalize(yaw * pitch * roll);
}

float wrap360(float a) {
    // fmod keeps the sign of its input: -90 stays -90 here and becomes 270 on the next line.
    float w = std::fmod(a, 360.0f);
    if (w < 0) w += 360.0f;
    // A tiny negative such as -1e-9 rounds to exactly 360 when 360 is added, which would break the
    // half-open range; this turns it into 0.
    if (w >= 360.0f) w -= 360.0f;
    return w;
}

vec3 quatToEuler(quat q) {
    q = glm::normalize(q);
    // R = Ry(yaw) * Rx(pitch) * Rz(roll); read the angles back from the matrix.
    const glm::mat3 m = glm::mat3_cast(q);
    // glm matrices are column-major: m[col][row].
    const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    // asin only gives -90 to 90 degrees, so Euler (100, 0, 0) comes back as (80, 180, 180), the
    // same rotation written differently.
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    // Near a pitch of 90 degrees its cosine nears zero, and with it both arguments of each atan2
    // below, so yaw and roll can no longer be told apart.
    if (std::abs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: fold roll into yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0;
    }
    return {wrap360(glm::degrees(pitch)), wrap360(glm::degrees(yaw)), wrap360(glm::degrees(roll))};
}

quat lookRotation(vec3 forward, vec3 up) {
    if (glm::length(forward) < 1e-6f) return quat(1, 0, 0, 0);
    const vec3 f = glm::normalize(forward);
    vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: pick any perpendicular right.
        r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kForward, f);
    }
    // The order of the cross products fixes the handedness: up +y and forward +z give right +x,
    // and forward cross right gives +y again.
    r = glm::normalize(r);
    const vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

quat slerpClamped(quat a, quat b, float t) { return glm::normalize(glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f))); }

quat lerpClamped(quat a, quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // q and -q are the same rotation; flipping one when the dot product is negative blends along
    // the shorter way round.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
}

float angleBetween(quat a, quat b) {
    // The absolute value treats q and -q as equal, and the cap at 1 keeps rounding from handing
    // acos a value that yields NaN.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

vec3 normalizeSafe(vec3 v) {
    const float l = glm::length(v);
    return l < 1e-5f ? vec3(0) : v / l;
}

// Direction and length change separately, each within its own limit. If either vector has almost
// no length there is no direction to turn, so it moves in a straight line instead.
vec3 rotateTowards(vec3 from, vec3 to, float maxRadians, float maxMagnitude) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-6f || lt < 1e-6f) return moveTowards(from, to, maxMagnitude);
    const vec3 a = from / lf, b = to / lt;
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    const float len = moveTowards(lf, lt, maxMagnitude);
    if (angle < 1e-6f) return b * len;
    vec3 axis = glm::cross(a, b);
    // Opposite vectors have no cross product to turn about, so any axis perpendicular to the start
    // will do.
    if (glm::length(axis) < 1e-6f) axis = glm::cross(a, std::abs(a.y) < 0.9f ? kUp : kRight);
    const float step = std::min(angle, maxRadians);
    return glm::angleAxis(step, glm::normalize(axis)) * a * len;
}

vec3 moveTowards(vec3 from, vec3 to, float maxDistance) {
    const vec3 d = to - from;
    const float l = glm::length(d);
    // Returning the target itself prevents overshoot and ends exactly on it; the second test
    // avoids dividing by a zero length.
    if (l <= maxDistance || l < 1e-9f) return to;
    return from + d / l * maxDistance;
}

float moveTowards(float from, float to, float maxDelta) {
    if (std::abs(to - from) <= maxDelta) return to;
    return from + (to > from ? maxDelta : -maxDelta);
}

float lerpClamped(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : std::clamp((v - a) / (b - a), 0.0f, 1.0f); }

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) for a critically damped spring. From 0 towards 10 at rest, with
    // smoothTime 1 and dt 0.5, x is 1 and e about 0.368, so the result is about 2.63 and the
    // velocity about 7.37.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    return target + (change + temp) * e;
}

mat4 trs(vec3 t, quat r, vec3 s) {
    // Scaling the rotation's columns and then setting the last one gives translation * rotation *
    // scale without two matrix products.
    mat4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = vec4(t, 1);
    return m;
}

mat4 viewMatrix(vec3 position, quat rotation) {
    // World to camera in the game's left-handed axes, then flip z for GL's right-handed eye space.
    const mat4 worldToCam = glm::inverse(trs(position, rotation, vec3(1)));
    mat4 flip(1);
    flip[2][2] = -1;
    return flip * worldToCam;
}

mat4 perspective(float fovDegrees, float aspect, float near, float far) {
    return glm::perspective(glm::radians(fovDegrees), aspect, near, far);
}

}  // namespace engine
