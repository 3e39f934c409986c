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

    int width() const { return w_; }
    int height() const { return h_; }

private:
    void addFace(const vec4* clip);
    // Whether any level-0 cell of the rectangle under this cell holds nothing nearer than depth.
    bool anyFarther(size_t level, int x, int y, int x0, int y0, int x1, int y1, float depth) const;

    mat4 viewProj_{1};
    vec3 eye_{0};
    int w_ = 0, h_ = 0;
    // Per level: the farthest occluder depth (clip w) of each cell, +inf where nothing covers it.
    std::vector<std::vector<float>> levels_;
    std::vector<int> levelW_, levelH_;
    std::vector<uint8_t> rowA_, rowB_;
    std::vector<float> invA_, invB_;
};

}  // namespace engine
