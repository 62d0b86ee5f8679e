#include "engine/physics/backend/BoxTouch.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// How far from the slop's edge an answer must lie before it is taken without Bullet. Bullet's
// distances are good to far better than this; a few millimetres only ever send a graze or the
// last step of a crossing to Bullet.
constexpr double kBand = 0.005;

struct Box {
    double center[3];
    double axis[3][3];  // axis[i]: the box's local axis i in world space
    double half[3];
};

Box boxOf(const btCollisionObject& object) {
    const auto& shape = static_cast<const btBoxShape&>(*object.getCollisionShape());
    const btTransform& frame = object.getWorldTransform();
    btVector3 half = shape.getHalfExtentsWithMargin();
    Box box;
    for (int i = 0; i < 3; ++i) {
        box.center[i] = frame.getOrigin()[i];
        btVector3 column = frame.getBasis().getColumn(i);
        for (int k = 0; k < 3; ++k) box.axis[i][k] = column[k];
        box.half[i] = half[i];
    }
    return box;
}

double dot(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

// The separating-axis test over the 15 axes of two boxes, each grown (or shrunk, when
// negative) by its own amount on every side.
bool intersect(const Box& a, double growA, const Box& b, double growB) {
    double ea[3], eb[3];
    for (int i = 0; i < 3; ++i) {
        ea[i] = a.half[i] + growA;
        eb[i] = b.half[i] + growB;
    }
    // Rotation of b into a's frame; the epsilon keeps near-parallel edges from producing
    // a cross product of nothing that would separate everything.
    double r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = dot(a.axis[i], b.axis[j]);
            absR[i][j] = std::fabs(r[i][j]) + 1e-9;
        }
    }
    double d[3] = {b.center[0] - a.center[0], b.center[1] - a.center[1], b.center[2] - a.center[2]};
    double t[3] = {dot(d, a.axis[0]), dot(d, a.axis[1]), dot(d, a.axis[2])};

    for (int i = 0; i < 3; ++i) {
        double rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        double ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            double ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            double rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

double smallest(const double* v) { return std::min(v[0], std::min(v[1], v[2])); }

}  // namespace

BoxTouch boxTouch(const btCollisionObject& a, const btCollisionObject& b, btScalar slop) {
    Box boxA = boxOf(a), boxB = boxOf(b);
    // Grown together by the slop and the band, boxes that still miss are further apart than
    // slop + band; Bullet's rounded boxes are smaller still.
    double grow = (static_cast<double>(slop) + kBand) / 2;
    if (!intersect(boxA, grow, boxB, grow)) return BoxTouch::No;
    // Shrunk by at least their margins (Bullet's boxes are exact only up to the rounding of
    // their edges) and by the band between them, boxes that still meet go at least that deep
    // into each other, and Bullet finds them inside.
    double marginA = a.getCollisionShape()->getMargin();
    double marginB = b.getCollisionShape()->getMargin();
    double shrinkA = std::max(marginA, kBand);
    double shrinkB = marginB;
    if (shrinkA >= smallest(boxA.half)) {
        shrinkA = marginA;
        shrinkB = std::max(marginB, kBand - marginA);
    }
    if (shrinkA >= smallest(boxA.half) || shrinkB >= smallest(boxB.half)) return BoxTouch::Unsure;
    if (intersect(boxA, -shrinkA, boxB, -shrinkB)) return BoxTouch::Yes;
    return BoxTouch::Unsure;
}

}  // namespace engine
