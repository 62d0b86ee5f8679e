/*
 * Builds the built-in shapes as vertex and index lists, each fitting a unit cube around the
 * origin. The builders pass a face's corners with a rough outward direction, and the helpers
 * settle the winding from that. Flat faces get vertices of their own, which keeps edges sharp,
 * while the sides of the cylinder and the sphere share vertices with smooth normals. Each builder
 * ends with finish(), which needs the complete vertex list to compute the bounds, and cached()
 * keeps one copy of each mesh for reuse.
 */
#include "engine/render/ProceduralMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// Flat triangle wound to face `outward`.
void flatTri(MeshData& m, Vector3 a, Vector3 b, Vector3 c, Vector3 outward) {
    // The cross product points to the side from which a, b, c run counter-clockwise. If that is
    // against `outward`, two corners are swapped and the normal is negated to match. `outward`
    // only picks the side, so it need not be exact or of unit length.
    Vector3 n = Vector3::cross(b - a, c - a);
    if (Vector3::dot(n, outward) < 0) {
        std::swap(b, c);
        n = -n;
    }
    n = n.normalized();
    // Indices count from the vertices already present, so faces can be appended to the same mesh
    // one after another.
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n});
    m.vertices.push_back({b, n});
    m.vertices.push_back({c, n});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// Planar quad a-b-c-d around its edge as two triangles over four shared vertices: a third
// fewer vertices to shade than two loose triangles, which a software rasteriser feels.
void flatQuad(MeshData& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward) {
    Vector3 n = Vector3::cross(b - a, c - a);
    if (Vector3::dot(n, outward) < 0) {
        // Swapping the opposite corners b and d walks the same outline the other way, a-d-c-b.
        // Swapping neighbours such as b and c would make the quad cross itself.
        std::swap(b, d);
        n = -n;
    }
    n = n.normalized();
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (Vector3 p : {a, b, c, d}) m.vertices.push_back({p, n});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Triangle over shared vertices, wound to face `outward`.
void smoothTri(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, Vector3 outward) {
    Vector3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
    Vector3 n = Vector3::cross(pb - pa, pc - pa);
    if (n.sqrMagnitude() < 1e-14f) return;  // the poles' collapsed slivers
    // Only the index order changes here; the normals belong to the shared vertices and were set by
    // the caller.
    if (Vector3::dot(n, outward) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Point on a circle around the y axis: angle 0 lies on +z, a quarter turn on +x.
Vector3 ring(float angle, float radius, float y) {
    return {std::sin(angle) * radius, y, std::cos(angle) * radius};
}

}  // namespace

void ProceduralMesh::finish(MeshData& mesh) {
    // The limits start inside out so that the first vertex replaces both. A mesh without vertices
    // would keep these inverted values.
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const auto& v : mesh.vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    mesh.boundsMin = lo;
    mesh.boundsMax = hi;
    // The sphere is centred on the box and reaches the farthest vertex. For the cube that is the
    // origin and a radius of sqrt(0.75), about 0.87.
    mesh.sphereCenter = (lo + hi) * 0.5f;
    float r2 = 0;
    for (const auto& v : mesh.vertices) r2 = std::max(r2, (v.position - mesh.sphereCenter).sqrMagnitude());
    mesh.sphereRadius = std::sqrt(r2);
}

MeshData ProceduralMesh::build(MeshId mesh) {
    switch (mesh) {
        case MeshId::Cube:
            return cube();
        case MeshId::Gem:
            return gem();
        case MeshId::Crown:
            return crown();
        case MeshId::Cylinder:
            return cylinder();
        case MeshId::Cone:
            return cone();
        case MeshId::Sphere:
            return sphere();
        case MeshId::Quad:
            return quad();
        default:
            return cube();
    }
}

const MeshData& ProceduralMesh::cached(MeshId mesh) {
    // The first call builds every mesh below MeshId::Count, with default segment counts; later
    // calls only look one up. The array is static, so returned references stay valid between
    // calls.
    static const auto all = [] {
        std::array<MeshData, static_cast<std::size_t>(MeshId::Count)> a;
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = build(static_cast<MeshId>(i));
        return a;
    }();
    auto i = static_cast<std::size_t>(mesh);
    // An id beyond the array gets the mesh at index 0 instead of reading past the end.
    return all[i < all.size() ? i : 0];
}

MeshData ProceduralMesh::cube() {
    MeshData m;
    const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    for (int a = 0; a < 3; ++a) {
        // The two axes after `a`, wrapping round, span the face: for a = 1 (up) they are forward
        // and right. Both signs of s use the same corner pattern, and flatQuad turns the one that
        // comes out backwards. Six faces of four vertices give 24 vertices and 36 indices.
        Vector3 u = axes[(a + 1) % 3] * 0.5f, v = axes[(a + 2) % 3] * 0.5f;
        for (float s : {1.0f, -1.0f}) {
            Vector3 c = axes[a] * (0.5f * s);
            flatQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, axes[a] * s);
        }
    }
    finish(m);
    return m;
}

MeshData ProceduralMesh::gem() {
    MeshData m;
    const Vector3 top{0, 0.5f, 0}, bottom{0, -0.5f, 0};
    // Listed in order round the equator, so that each corner and the next one, wrapping at 4,
    // share an edge.
    const Vector3 eq[4] = {{0.5f, 0, 0}, {0, 0, 0.5f}, {-0.5f, 0, 0}, {0, 0, -0.5f}};
    for (int i = 0; i < 4; ++i) {
        Vector3 a = eq[i], b = eq[(i + 1) % 4];
        // The shape is convex around the origin, so the centre of a face, taken as a vector,
        // points outward.
        flatTri(m, top, a, b, (top + a + b) / 3.0f);
        flatTri(m, bottom, a, b, (bottom + a + b) / 3.0f);
    }
    finish(m);
    return m;
}

MeshData ProceduralMesh::crown() {
    MeshData m;
    constexpr int kPoints = 5;
    constexpr int kSteps = kPoints * 2;
    constexpr float kOuter = 0.5f, kInner = 0.4f, kBottom = -0.5f, kTip = 0.5f, kValley = 0.05f;
    // Even steps are tips and odd ones valleys, so five points take ten steps. Step 10 is even
    // like step 0, which closes the band without a jump.
    auto top = [](int i) { return i % 2 == 0 ? kTip : kValley; };
    for (int i = 0; i < kSteps; ++i) {
        float a0 = 2 * Mathf::PI * static_cast<float>(i) / kSteps;
        float a1 = 2 * Mathf::PI * static_cast<float>(i + 1) / kSteps;
        float mid = (a0 + a1) * 0.5f;
        // Radial direction at the middle of the step: the outer wall faces along it, the inner
        // wall against it.
        Vector3 out = ring(mid, 1, 0);
        float t0 = top(i), t1 = top(i + 1);
        flatQuad(m, ring(a0, kOuter, kBottom), ring(a1, kOuter, kBottom), ring(a1, kOuter, t1),
                 ring(a0, kOuter, t0), out);
        flatQuad(m, ring(a0, kInner, kBottom), ring(a1, kInner, kBottom), ring(a1, kInner, t1),
                 ring(a0, kInner, t0), -out);
        // This strip and the one below it bridge the gap between the outer radius 0.5 and the
        // inner 0.4, closing the band along its zig-zag rim and its underside.
        flatQuad(m, ring(a0, kOuter, t0), ring(a1, kOuter, t1), ring(a1, kInner, t1), ring(a0, kInner, t0),
                 Vector3::up());
        flatQuad(m, ring(a0, kOuter, kBottom), ring(a1, kOuter, kBottom), ring(a1, kInner, kBottom),
                 ring(a0, kInner, kBottom), Vector3::down());
    }
    finish(m);
    return m;
}

MeshData ProceduralMesh::cylinder(int segments) {
    // Fewer than three segments would enclose no area.
    segments = std::max(segments, 3);
    MeshData m;
    // Vertices go in pairs, bottom at 2i and top at 2i + 1, both with the radial normal so that
    // shading runs smoothly round the side. The index arithmetic below depends on this layout.
    for (int i = 0; i < segments; ++i) {
        float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        Vector3 n = ring(a, 1, 0);
        m.vertices.push_back({ring(a, 0.5f, -0.5f), n});
        m.vertices.push_back({ring(a, 0.5f, 0.5f), n});
    }
    for (int i = 0; i < segments; ++i) {
        // The modulo joins the last segment to the first: with 16 segments, i = 15 gives b0 = 30
        // and b1 = 0.
        auto b0 = static_cast<std::uint32_t>(i * 2),
             b1 = static_cast<std::uint32_t>(((i + 1) % segments) * 2);
        Vector3 out = m.vertices[b0].normal + m.vertices[b1].normal;
        smoothTri(m, b0, b1, b1 + 1, out);
        smoothTri(m, b0, b1 + 1, b0 + 1, out);
    }
    // The caps need vertices of their own, because their normals point up or down while the side's
    // point outward. The sign of y also serves as the outward direction.
    for (float y : {0.5f, -0.5f}) {
        Vector3 c{0, y, 0};
        for (int i = 0; i < segments; ++i) {
            float a0 = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
            float a1 = 2 * Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(segments);
            flatTri(m, c, ring(a0, 0.5f, y), ring(a1, 0.5f, y), Vector3{0, y, 0});
        }
    }
    finish(m);
    return m;
}

MeshData ProceduralMesh::cone(int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    const Vector3 apex{0, 0.5f, 0}, base{0, -0.5f, 0};
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 2 * Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(segments);
        Vector3 p0 = ring(a0, 0.5f, -0.5f), p1 = ring(a1, 0.5f, -0.5f);
        // The side rises 1 while the radius shrinks by 0.5, so radial 1 with height 0.5 is at
        // right angles to the slope. It only picks the side; flatTri works out the facet's own
        // normal.
        flatTri(m, apex, p0, p1, ring((a0 + a1) * 0.5f, 1, 0.5f));
        flatTri(m, base, p0, p1, Vector3::down());
    }
    finish(m);
    return m;
}

MeshData ProceduralMesh::sphere(int rings, int segments) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    MeshData m;
    // Both poles get a full ring of coinciding vertices, so one index formula fits every ring.
    // With 8 rings and 12 segments that makes 9 * 12 = 108 vertices.
    for (int r = 0; r <= rings; ++r) {
        float polar = Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s < segments; ++s) {
            float a = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            // polar runs from 0 at the top to pi at the bottom, so its sine is the ring's radius
            // and its cosine the height. The result has unit length and serves as the normal; half
            // of it is the position.
            Vector3 n = ring(a, std::sin(polar), std::cos(polar));
            m.vertices.push_back({n * 0.5f, n});
        }
    }
    // s wraps so that the last segment reuses the ring's first vertices; r must stay within 0 to
    // rings.
    auto at = [segments](int r, int s) { return static_cast<std::uint32_t>(r * segments + (s % segments)); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            std::uint32_t a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
            // Around the origin the sum of the corners points outward. At a pole two of the four
            // corners coincide, so one of the two triangles has no area and smoothTri drops it.
            Vector3 out = m.vertices[a].position + m.vertices[b].position + m.vertices[c].position +
                          m.vertices[d].position;
            smoothTri(m, a, b, c, out);
            smoothTri(m, a, c, d, out);
        }
    finish(m);
    return m;
}

MeshData ProceduralMesh::quad() {
    MeshData m;
    const Vector3 a{-0.5f, -0.5f, 0}, b{0.5f, -0.5f, 0}, c{0.5f, 0.5f, 0}, d{-0.5f, 0.5f, 0};
    flatQuad(m, a, b, c, d, Vector3::back());     // the face a camera behind it sees
    flatQuad(m, a, b, c, d, Vector3::forward());  // and its back, so it shows from both sides
    finish(m);
    return m;
}

}  // namespace engine
