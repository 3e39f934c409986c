// OcclusionBuffer: a coarse depth picture of the big opaque boxes in a camera's view (walls,
// floors, ceilings, shut doors), so whatever lies wholly behind them is not sent to the GPU. On a
// software renderer every hidden draw still costs its vertices and its depth tests.
//
// Conservative by construction: a box face marks only the cells it covers whole, at the farthest
// depth it has inside the cell, and a sphere is hidden only if every cell its screen rectangle
// touches holds something nearer than the sphere's nearest point. A gap between two walls, a
// door ajar, anything thinner than a cell lets the view through.
#pragma once
#include <vector>

#include "engine/core/math.h"

namespace engine {

class OcclusionBuffer {
public:
    // Starts a picture for this perspective view-projection seen from `eye`.
    void begin(const mat4& viewProj, vec3 eye, int width = 256, int height = 144);
    // A unit box (-0.5..0.5 on each axis) placed by `model`, drawn opaque.
    void addBox(const mat4& model);
    // Call once after the last box, before the tests.
    void finish();
    // False only when the sphere is certainly behind the boxes added.
    bool sphereVisible(vec3 centre, float radius) const;
    // The part of a box (lo..hi placed by `model`) that can show: within its world bounds and no
    // deeper than the farthest box over its screen rectangle, as world bounds in outLo..outHi.
    // False when nothing bounds it more tightly (a cell under it is open); outLo..outHi are then
    // the box's own world bounds.
    bool visibleBounds(const mat4& model, vec3 lo, vec3 hi, vec3& outLo, vec3& outHi) const;
    // Whether every cell holds a box nearer than `depth` (clip w), so nothing farther can show.
    bool coveredNearerThan(float depth) const;
    // The cells (x0..x1, y0..y1, ends exclusive, y up as in GL's window) holding nothing nearer
    // than `depth`: where something farther could show. False when there are none.
    bool openRect(float depth, int& x0, int& y0, int& x1, int& y1) const;

    int width() const { return w_; }
    int height() const { return h_; }

private:
    void addFace(const vec4* clip);
    // Whether any level-0 cell of the rectangle under this cell holds nothing nearer than depth.
    bool anyFarther(size_t level, int x, int y, int x0, int y0, int x1, int y1, float depth) const;
    // Raises `best` to the farthest level-0 cell within the rectangle under this cell.
    void farthestIn(size_t level, int x, int y, int x0, int y0, int x1, int y1, float& best) const;

    mat4 viewProj_{1};
    mat4 invViewProj_{1};
    float zSlope_ = 0, zAtEye_ = 0;  // clip z as a function of clip w
    vec3 eye_{0};
    int w_ = 0, h_ = 0;
    // Per level: the farthest occluder depth (clip w) of each cell, +inf where nothing covers it.
    std::vector<std::vector<float>> levels_;
    std::vector<int> levelW_, levelH_;
    std::vector<uint8_t> rowA_, rowB_;
    std::vector<float> invA_, invB_;
};

}  // namespace engine
