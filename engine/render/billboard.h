// BillboardSource: anything that hands the renderer camera-facing sprites and trails each frame
// (particle systems). Sources register with Renderer::addBillboardSource.
#pragma once
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Billboard {
    vec3 position{0};
    vec2 size{0.1f};
    float rotation = 0;  // degrees about the view axis
    Color color{1};
    bool additive = false;  // glows (sparks, embers) instead of covering (smoke)
};

// A ribbon through `points`, facing the camera.
struct Trail {
    std::vector<vec3> points;
    Color color{1};
    Color emission{0, 0, 0, 1};
    float width = 0.05f;
    bool additive = false;
};

struct BillboardBatch {
    std::vector<Billboard> billboards;
    std::vector<Trail> trails;
    void clear() {
        billboards.clear();
        trails.clear();
    }
};

class BillboardSource {
public:
    virtual ~BillboardSource() = default;
    // Appends this frame's sprites; called once per drawing camera.
    virtual void collectBillboards(BillboardBatch& out) = 0;
};

}  // namespace engine
