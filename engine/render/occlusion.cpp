/*
 * Rasterises the eye-facing sides of opaque boxes into a small depth grid, then answers what could
 * still be seen past them. Starting a picture clears the finest grid and keeps the camera; each
 * box adds its faces; finishing stacks halved grids on top, each cell holding the farthest depth
 * under it. The queries start at a level where their rectangle touches at most two by two cells
 * and go down only where that is undecided. Depth is clip w throughout, growing away from the eye,
 * with infinity for an open cell. The order must be begin, addBox, finish, then the tests.
 */
#include "engine/render/occlusion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Keeping w at or above this also keeps the divisions by w finite.
constexpr float kNearW = 1e-3f;  // faces are cut where they pass this close to the eye plane

float cross2(vec2 a, vec2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

void OcclusionBuffer::begin(const mat4& viewProj, vec3 eye, int width, int height) {
    viewProj_ = viewProj;
    eye_ = eye;
    invViewProj_ = glm::inverse(viewProj);
    {
        // A perspective view's clip z depends on the view depth alone: fit it along w's gradient.
        const vec4 zRow(viewProj[0][2], viewProj[1][2], viewProj[2][2], viewProj[3][2]);
        // GLM indexes columns first, so a row of the matrix is gathered across its four columns.
        const vec4 wRow(viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]);
        const vec3 g(wRow);
        const float gg = std::max(glm::dot(g, g), 1e-12f);
        // Gives the line z = zSlope_ * w + zAtEye_, from which visibleBounds rebuilds clip points
        // at a chosen depth. If the matrix made z = 2w - 3, the slope would be 2 and the offset
        // -3.
        zSlope_ = glm::dot(vec3(zRow), g) / gg;
        const float wEye = glm::dot(vec3(wRow), eye) + wRow.w, zEye = glm::dot(vec3(zRow), eye) + zRow.w;
        zAtEye_ = zEye - zSlope_ * wEye;
    }
    w_ = std::max(width, 1);
    h_ = std::max(height, 1);
    // Drops the coarser levels of an earlier picture, which finish would otherwise build upon,
    // while the finest level can reuse its storage.
    levels_.resize(1);
    levelW_.assign(1, w_);
    levelH_.assign(1, h_);
    levels_[0].assign(size_t(w_) * size_t(h_), kInf);
}

// The columns of the matrix are the full edge vectors of the unit box, so a face centre lies half
// a column from the box centre and its corners half an edge from there.
void OcclusionBuffer::addBox(const mat4& model) {
    const vec3 centre(model[3]);
    const glm::mat3 m(model);
    for (int axis = 0; axis < 3; ++axis) {
        const vec3 e1 = m[(axis + 1) % 3], e2 = m[(axis + 2) % 3];
        vec3 n = glm::cross(e1, e2);
        if (glm::dot(n, n) < 1e-12f) continue;  // a face with no area
        for (float side : {-0.5f, 0.5f}) {
            const vec3 fc = centre + m[axis] * side;
            // The cross product points inwards on one of the two sides, and its sense flips under
            // a mirroring matrix. Comparing with the direction from the box centre settles it in
            // both cases.
            vec3 out = glm::dot(n, fc - centre) < 0 ? -n : n;
            if (glm::dot(out, eye_ - fc) <= 0) continue;  // faces away: the near face covers it
            const vec3 corners[4] = {fc - 0.5f * e1 - 0.5f * e2, fc + 0.5f * e1 - 0.5f * e2, fc + 0.5f * e1 + 0.5f * e2,
                                     fc - 0.5f * e1 + 0.5f * e2};
            vec4 clip[4];
            for (int i = 0; i < 4; ++i) clip[i] = viewProj_ * vec4(corners[i], 1);
            addFace(clip);
        }
    }
}

void OcclusionBuffer::addFace(const vec4* clip) {
    // Cut the face where it passes behind the eye plane (a wall beside the player reaches behind).
    vec4 poly[8];
    // One plane cuts a convex four-sided face into at most five corners, so the arrays of eight
    // have room.
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        const vec4 a = clip[i], b = clip[(i + 1) % 4];
        const bool ina = a.w >= kNearW, inb = b.w >= kNearW;
        if (ina) poly[n++] = a;
        // Adds the point where the edge crosses w = kNearW. With a.w = -1 and b.w = 1 the fraction
        // is 1.001 / 2 = 0.5005. The ends lie on different sides, so the divisor is not zero.
        if (ina != inb) poly[n++] = a + (b - a) * ((kNearW - a.w) / (b.w - a.w));
    }
    if (n < 3) return;
    vec2 s[8];
    float iw[8];
    vec2 lo(kInf), hi(-kInf);
    for (int i = 0; i < n; ++i) {
        iw[i] = 1 / poly[i].w;
        // Maps -1..1 to cell units: with 256 columns, -1 lands on 0, 0 on 128 and 1 on 256.
        s[i] = vec2((poly[i].x * iw[i] * 0.5f + 0.5f) * float(w_), (poly[i].y * iw[i] * 0.5f + 0.5f) * float(h_));
        lo = glm::min(lo, s[i]);
        hi = glm::max(hi, s[i]);
    }
    // 1/w is affine across a flat face on screen: fit it on the widest triangle of the polygon.
    int best = 1;
    float bestArea = 0, area = 0;
    // Walks the fan of triangles from corner 0. The largest gives the steadiest fit, as a sliver
    // left by the cut would magnify rounding; the signed sum tells which way the outline winds.
    for (int i = 1; i + 1 < n; ++i) {
        const float a = cross2(s[i] - s[0], s[i + 1] - s[0]);
        area += a;
        if (std::abs(a) > std::abs(bestArea)) bestArea = a, best = i;
    }
    // A face seen edge-on covers no cell, and this area is the divisor of the fit below.
    if (std::abs(bestArea) < 1e-6f) return;
    const vec2 d1 = s[best] - s[0], d2 = s[best + 1] - s[0];
    const float f1 = iw[best] - iw[0], f2 = iw[best + 1] - iw[0];
    // Cramer's rule for the two slopes: ga and gb must reproduce the change f1 along d1 and f2
    // along d2, with bestArea as the determinant.
    const float ga = (f1 * d2.y - f2 * d1.y) / bestArea, gb = (d1.x * f2 - d2.x * f1) / bestArea;
    const float gc = iw[0] - ga * s[0].x - gb * s[0].y;
    const float orient = area > 0 ? 1.0f : -1.0f;

    // Cell (x, y) spans corners x..x+1, y..y+1; it is covered whole when its four corners are in.
    const int cx0 = std::max(0, int(std::ceil(lo.x))), cx1 = std::min(w_, int(std::floor(hi.x)));
    const int cy0 = std::max(0, int(std::ceil(lo.y))), cy1 = std::min(h_, int(std::floor(hi.y)));
    if (cx1 <= cx0 || cy1 <= cy0) return;
    const int cols = cx1 - cx0 + 1;
    rowA_.resize(size_t(cols)), rowB_.resize(size_t(cols)), invA_.resize(size_t(cols)), invB_.resize(size_t(cols));
    std::vector<float>& cells = levels_[0];
    // Goes over rows of corners, not cells. Each cell needs the row below and the row above it, so
    // the previous row is kept and a corner is worked out once per face.
    for (int y = cy0; y <= cy1; ++y) {
        for (int i = 0; i < cols; ++i) {
            const vec2 q(float(cx0 + i), float(y));
            bool in = true;
            // The outline is convex, so a corner is inside when it lies on the inner side of each
            // edge. Points exactly on an edge count as inside.
            for (int k = 0; k < n && in; ++k) in = orient * cross2(s[(k + 1) % n] - s[k], q - s[k]) >= 0;
            rowB_[size_t(i)] = in;
            invB_[size_t(i)] = ga * q.x + gb * q.y + gc;
        }
        if (y > cy0) {
            float* row = cells.data() + size_t(y - 1) * size_t(w_);
            for (int i = 0; i + 1 < cols; ++i) {
                const size_t a = size_t(i), b = size_t(i + 1);
                if (!(rowA_[a] && rowA_[b] && rowB_[a] && rowB_[b])) continue;
                // The smallest 1/w is the farthest point, and an affine function takes its
                // extremes over a cell at the corners. Corners of 0.5, 0.5, 0.25 and 0.25 store a
                // depth of 4.
                const float far = std::min({invA_[a], invA_[b], invB_[a], invB_[b]});
                if (far <= 0) continue;
                float& cell = row[cx0 + i];
                // Where boxes overlap on screen the nearer one wins, since it hides more.
                cell = std::min(cell, 1 / far);
            }
        }
        std::swap(rowA_, rowB_);
        std::swap(invA_, invB_);
    }
}

void OcclusionBuffer::finish() {
    // Each coarser level holds the farthest of the cells under it, for quick tests of big rectangles.
    while (levelW_.back() > 1 || levelH_.back() > 1) {
        // Sizes round up so that an odd last row or column keeps a parent: 9 rows become 5. A 256
        // x 144 picture ends with nine levels, the last a single cell.
        const int pw = levelW_.back(), ph = levelH_.back(), cw = (pw + 1) / 2, ch = (ph + 1) / 2;
        std::vector<float> next(size_t(cw) * size_t(ch), -kInf);
        const std::vector<float>& prev = levels_.back();
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) {
                float& c = next[size_t(y / 2) * size_t(cw) + size_t(x / 2)];
                c = std::max(c, prev[size_t(y) * size_t(pw) + size_t(x)]);
            }
        // The reference prev may dangle after this push, so it must not be used below.
        levels_.push_back(std::move(next));
        levelW_.push_back(cw);
        levelH_.push_back(ch);
    }
}

bool OcclusionBuffer::anyFarther(size_t level, int x, int y, int x0, int y0, int x1, int y1, float depth) const {
    // The cell holds the farthest depth under it, so if that is near enough, nothing beneath needs
    // a look.
    if (levels_[level][size_t(y) * size_t(levelW_[level]) + size_t(x)] <= depth) return false;
    if (level == 0) return true;
    // Only the children inside the rectangle: a coarse cell reaches past its edges.
    const int s = int(level) - 1;
    for (int cy = std::max(2 * y, y0 >> s); cy <= std::min(2 * y + 1, y1 >> s); ++cy)
        for (int cx = std::max(2 * x, x0 >> s); cx <= std::min(2 * x + 1, x1 >> s); ++cx)
            if (cx < levelW_[size_t(s)] && cy < levelH_[size_t(s)] && anyFarther(size_t(s), cx, cy, x0, y0, x1, y1, depth))
                return true;
    return false;
}

bool OcclusionBuffer::sphereVisible(vec3 c, float r) const {
    if (levels_.empty()) return true;
    const vec3 wRow(viewProj_[0][3], viewProj_[1][3], viewProj_[2][3]);
    // Clip w changes fastest along this row's direction, at a rate equal to its length. With a
    // length of 1, a sphere of radius 2 whose centre has w = 10 comes as near as w = 8.
    const float nearW = (viewProj_ * vec4(c, 1)).w - r * glm::length(wRow);
    if (nearW <= kNearW) return true;  // reaches the eye plane
    vec2 lo(kInf), hi(-kInf);
    for (int i = 0; i < 8; ++i) {
        // Projects the corners of the cube round the sphere. The rectangle may be larger than the
        // sphere's outline but not smaller, so the error is towards visible.
        const vec3 p = c + r * vec3((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1);
        const vec4 q = viewProj_ * vec4(p, 1);
        if (q.w <= kNearW) return true;
        const vec2 s((q.x / q.w * 0.5f + 0.5f) * float(w_), (q.y / q.w * 0.5f + 0.5f) * float(h_));
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    // An edge exactly on a cell border does not touch the next cell: hi.x = 6 ends at cell 5,
    // while 6.2 ends at cell 6.
    const int x0 = std::max(0, int(std::floor(lo.x))), x1 = std::min(w_ - 1, int(std::ceil(hi.x)) - 1);
    const int y0 = std::max(0, int(std::floor(lo.y))), y1 = std::min(h_ - 1, int(std::ceil(hi.y)) - 1);
    if (x1 < x0 || y1 < y0) return true;  // off the picture: the frustum test decides
    // Climbs until the rectangle spans at most two cells each way. Columns 5 to 18 stop at level
    // 4, where they are cells 0 and 1.
    size_t level = 0;
    while (level + 1 < levels_.size() && ((x1 >> level) - (x0 >> level) > 1 || (y1 >> level) - (y0 >> level) > 1)) ++level;
    // A margin for the rounding of the fitted depths.
    const float depth = (nearW - 1e-3f) / 1.001f;
    for (int y = y0 >> level; y <= (y1 >> level); ++y)
        for (int x = x0 >> level; x <= (x1 >> level); ++x)
            if (anyFarther(level, x, y, x0, y0, x1, y1, depth)) return true;
    return false;
}

void OcclusionBuffer::farthestIn(size_t level, int x, int y, int x0, int y0, int x1, int y1, float& best) const {
    const float v = levels_[level][size_t(y) * size_t(levelW_[level]) + size_t(x)];
    if (v <= best) return;  // nothing under it is farther
    // The finest cells under this one: at level 3, x = 2 covers columns 16 to 23, trimmed at the
    // picture's edge.
    const int cx0 = x << level, cy0 = y << level;
    const int cx1 = std::min(w_ - 1, ((x + 1) << level) - 1), cy1 = std::min(h_ - 1, ((y + 1) << level) - 1);
    // The stored maximum can be taken as it stands only if the whole cell lies in the rectangle;
    // otherwise it may come from a cell outside.
    if (level == 0 || (cx0 >= x0 && cx1 <= x1 && cy0 >= y0 && cy1 <= y1)) {
        best = v;
        return;
    }
    const int s = int(level) - 1;
    for (int cy = std::max(2 * y, y0 >> s); cy <= std::min(2 * y + 1, y1 >> s); ++cy)
        for (int cx = std::max(2 * x, x0 >> s); cx <= std::min(2 * x + 1, x1 >> s); ++cx)
            if (cx < levelW_[size_t(s)] && cy < levelH_[size_t(s)]) {
                farthestIn(size_t(s), cx, cy, x0, y0, x1, y1, best);
                if (best == kInf) return;
            }
}

bool OcclusionBuffer::visibleBounds(const mat4& model, vec3 lo, vec3 hi, vec3& outLo, vec3& outHi) const {
    vec3 world[8];
    vec4 clip[8];
    outLo = vec3(kInf), outHi = vec3(-kInf);
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose lo or hi on x, y and z, so corners joined by an edge
        // differ in one bit.
        world[i] = vec3(model * vec4((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1));
        clip[i] = viewProj_ * vec4(world[i], 1);
        outLo = glm::min(outLo, world[i]);
        outHi = glm::max(outHi, world[i]);
    }
    if (levels_.empty()) return false;
    // The screen rectangle of the box's part in front of the eye plane.
    vec2 slo(kInf), shi(-kInf);
    auto add = [&](const vec4& q) {
        const vec2 s((q.x / q.w * 0.5f + 0.5f) * float(w_), (q.y / q.w * 0.5f + 0.5f) * float(h_));
        slo = glm::min(slo, s);
        shi = glm::max(shi, s);
    };
    for (int i = 0; i < 8; ++i) {
        if (clip[i].w >= kNearW) add(clip[i]);
        for (int bit : {1, 2, 4}) {
            // Starting only from the end whose bit is clear visits each of the twelve edges once.
            if (i & bit) continue;
            const vec4 a = clip[i], b = clip[i | bit];
            if ((a.w >= kNearW) != (b.w >= kNearW)) add(a + (b - a) * ((kNearW - a.w) / (b.w - a.w)));
        }
    }
    if (!(slo.x <= shi.x)) return false;  // wholly behind the eye
    // Points near the eye plane can project extremely far out, and converting a float too large
    // for int is undefined.
    slo = glm::clamp(slo, vec2(-1e6f), vec2(1e6f));
    shi = glm::clamp(shi, vec2(-1e6f), vec2(1e6f));
    const int x0 = std::max(0, int(std::floor(slo.x))), x1 = std::min(w_ - 1, int(std::ceil(shi.x)) - 1);
    const int y0 = std::max(0, int(std::floor(slo.y))), y1 = std::min(h_ - 1, int(std::ceil(shi.y)) - 1);
    if (x1 < x0 || y1 < y0) return false;
    size_t level = 0;
    while (level + 1 < levels_.size() && ((x1 >> level) - (x0 >> level) > 1 || (y1 >> level) - (y0 >> level) > 1)) ++level;
    float farthest = -kInf;
    for (int y = y0 >> level; y <= (y1 >> level) && farthest < kInf; ++y)
        for (int x = x0 >> level; x <= (x1 >> level) && farthest < kInf; ++x) farthestIn(level, x, y, x0, y0, x1, y1, farthest);
    if (!std::isfinite(farthest)) return false;
    // The rectangle's frustum from the eye to past that depth (a margin for the fitted depths).
    const float d = farthest * 1.01f + 0.01f;
    vec3 flo(kInf), fhi(-kInf);
    for (int i = 0; i < 8; ++i) {
        const float w = (i & 4) ? d : kNearW;
        const float nx = float((i & 1) ? x1 + 1 : x0) / float(w_) * 2 - 1, ny = float((i & 2) ? y1 + 1 : y0) / float(h_) * 2 - 1;
        // Multiplying by w undoes the perspective division, and the fitted line supplies the
        // matching clip z, so the inverse matrix returns the world point at exactly that depth.
        const vec4 p = invViewProj_ * vec4(nx * w, ny * w, zSlope_ * w + zAtEye_, w);
        if (std::abs(p.w) < 1e-12f) return false;
        const vec3 q = vec3(p) / p.w;
        flo = glm::min(flo, q);
        fhi = glm::max(fhi, q);
    }
    const vec3 tlo = glm::max(outLo, flo - vec3(0.01f)), thi = glm::min(outHi, fhi + vec3(0.01f));
    // Leaves before the outputs are overwritten, so the caller still gets the box's own world
    // bounds.
    if (glm::any(glm::greaterThan(tlo, thi))) return false;
    outLo = tlo, outHi = thi;
    return true;
}

// After finish the last level is one cell with the farthest depth of the whole picture, so one
// comparison answers. An open cell makes it infinite and the answer false.
bool OcclusionBuffer::coveredNearerThan(float depth) const { return !levels_.empty() && levels_.back()[0] < depth; }

bool OcclusionBuffer::openRect(float depth, int& x0, int& y0, int& x1, int& y1) const {
    // Starts inside out so that the first open row sets all four bounds; x1 stays 0 if none is
    // found.
    x0 = w_, y0 = h_, x1 = 0, y1 = 0;
    if (levels_.empty()) {
        x0 = y0 = 0, x1 = w_, y1 = h_;
        return w_ > 0 && h_ > 0;
    }
    const std::vector<float>& cells = levels_[0];
    for (int y = 0; y < h_; ++y) {
        const float* row = cells.data() + size_t(y) * size_t(w_);
        int first = -1, last = -1;
        for (int x = 0; x < w_; ++x)
            if (!(row[x] < depth)) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        x0 = std::min(x0, first), x1 = std::max(x1, last + 1);
        // Rows are visited in rising order, so the latest open row is also the highest.
        y0 = std::min(y0, y), y1 = y + 1;
    }
    return x1 > x0;
}

}  // namespace engine
