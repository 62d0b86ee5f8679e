/*
 * Checks the geometry of the built-in meshes and the names that stand for them. The parameterised
 * tests hold every mesh id to the same rules: unit size, a bounding sphere that fits, outward
 * winding and a closed surface. Plain tests then pin down the counts of single shapes, the lower
 * limit on segments and the mapping between names and ids.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/ProceduralMesh.h"

namespace engine {
namespace {

// Relies on the ids running from 0 without gaps and on Count coming last. A mesh added before
// Count is then tested without further changes here.
std::vector<MeshId> allMeshes() {
    std::vector<MeshId> v;
    for (int i = 0; i < static_cast<int>(MeshId::Count); ++i) v.push_back(static_cast<MeshId>(i));
    return v;
}

class EveryMesh : public testing::TestWithParam<MeshId> {};

TEST_P(EveryMesh, FitsTheUnitCubeAndTouchesIt) {
    MeshData m = ProceduralMesh::build(GetParam());
    ASSERT_FALSE(m.vertices.empty());
    for (const auto& v : m.vertices) {
        EXPECT_LE(std::fabs(v.position.x), 0.5f + 1e-5f);
        EXPECT_LE(std::fabs(v.position.y), 0.5f + 1e-5f);
        EXPECT_LE(std::fabs(v.position.z), 0.5f + 1e-5f);
    }
    // Scale is size: every shape spans the full unit along at least two axes.
    Vector3 extent = m.boundsMax - m.boundsMin;
    // Two axes and not three, since a flat shape such as the quad has no depth.
    int full = (extent.x > 0.99f) + (extent.y > 0.99f) + (extent.z > 0.99f);
    EXPECT_GE(full, 2);
}

TEST_P(EveryMesh, BoundingSphereHoldsEveryVertex) {
    const MeshData& m = ProceduralMesh::cached(GetParam());
    for (const auto& v : m.vertices)
        EXPECT_LE((v.position - m.sphereCenter).magnitude(), m.sphereRadius + 1e-5f);
    // 0.866 is the distance from the centre of the unit cube to a corner, so no shape that fits
    // the cube needs a larger sphere.
    EXPECT_LE(m.sphereRadius, std::sqrt(3.0f) * 0.5f + 1e-5f);
}

// The cross product of two sides points to where the winding faces, and it must agree with the sum
// of the three vertex normals. Its length is twice the triangle's area, so a value near zero means
// a collapsed triangle without a direction.
TEST_P(EveryMesh, TrianglesFaceTheirNormals) {
    MeshData m = ProceduralMesh::build(GetParam());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        // These stop the test before a bad index is used to read the vertices below.
        ASSERT_LT(m.indices[t], m.vertices.size());
        ASSERT_LT(m.indices[t + 1], m.vertices.size());
        ASSERT_LT(m.indices[t + 2], m.vertices.size());
        const auto& a = m.vertices[m.indices[t]];
        const auto& b = m.vertices[m.indices[t + 1]];
        const auto& c = m.vertices[m.indices[t + 2]];
        Vector3 face = Vector3::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(face.magnitude(), 1e-7f) << "degenerate triangle " << t / 3;
        Vector3 avg = a.normal + b.normal + c.normal;
        EXPECT_GT(Vector3::dot(face, avg), 0) << "triangle " << t / 3 << " winds against its normals";
    }
    for (const auto& v : m.vertices) EXPECT_NEAR(v.normal.magnitude(), 1.0f, 1e-4f);
}

// No cracks: every edge, matched by position, is shared by exactly two triangles that run it
// in opposite directions. The quad passes too, its two sides sharing each edge.
TEST_P(EveryMesh, SurfaceIsClosedWithConsistentWinding) {
    MeshData m = ProceduralMesh::build(GetParam());
    // Vertices at one place may be separate entries with different normals, so edges are matched
    // by position. Rounding to steps of 0.0001 makes 0.5 and 0.500001 the same key, 5000.
    auto key = [](Vector3 p) {
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    };
    using Key = decltype(key(Vector3{}));
    std::map<std::pair<Key, Key>, int> directed;
    for (std::size_t t = 0; t < m.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            Key from = key(m.vertices[m.indices[t + e]].position);
            Key to = key(m.vertices[m.indices[t + (e + 1) % 3]].position);
            ++directed[{from, to}];
        }
    // Both directions must be run equally often, not just once: 2 against 2 passes, 2 against 1
    // fails.
    for (const auto& [edge, count] : directed) {
        auto reverse = directed.find({edge.second, edge.first});
        ASSERT_NE(reverse, directed.end()) << "open edge";
        EXPECT_EQ(count, reverse->second) << "edge run more often one way than the other";
    }
}

INSTANTIATE_TEST_SUITE_P(Builtins, EveryMesh, testing::ValuesIn(allMeshes()),
                         [](const testing::TestParamInfo<MeshId>& info) {
                             // The mesh name becomes part of the test name, so it must be unique
                             // and made of letters and digits.
                             return std::string(meshName(info.param));
                         });

// Flat shading needs its own four vertices on each face: 6 * 4 = 24, and 6 faces * 2 triangles * 3
// = 36 indices.
TEST(ProceduralMesh, CubeIsFlatShadedWithSixFaces) {
    MeshData m = ProceduralMesh::cube();
    EXPECT_EQ(m.vertices.size(), 24u);
    EXPECT_EQ(m.indices.size(), 36u);
    EXPECT_NEAR(m.sphereRadius, std::sqrt(3.0f) * 0.5f, 1e-5f);
}

TEST(ProceduralMesh, GemIsAnOctahedron) {
    MeshData m = ProceduralMesh::gem();
    EXPECT_EQ(m.indices.size(), 8u * 3u);
    EXPECT_NEAR(m.sphereRadius, 0.5f, 1e-5f);
}

TEST(ProceduralMesh, SegmentCountsBelowThreeAreRaised) {
    EXPECT_EQ(ProceduralMesh::cylinder(0).indices.size(), ProceduralMesh::cylinder(3).indices.size());
    EXPECT_EQ(ProceduralMesh::cone(-4).indices.size(), ProceduralMesh::cone(3).indices.size());
}

struct NameCase {
    const char* name;
    std::optional<MeshId> mesh;
};

// Names are case sensitive, and Count is a marker rather than a mesh, so it has no name to look
// up. Names that do resolve must also survive the way back.
TEST(MeshId, NamesAsSceneFilesWriteThem) {
    const NameCase cases[] = {{"Cube", MeshId::Cube},   {"Gem", MeshId::Gem},
                              {"Crown", MeshId::Crown}, {"Cylinder", MeshId::Cylinder},
                              {"Cone", MeshId::Cone},   {"Sphere", MeshId::Sphere},
                              {"Quad", MeshId::Quad},   {"cube", std::nullopt},
                              {"", std::nullopt},       {"Count", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(meshFromName(c.name), c.mesh);
        if (c.mesh) {
            EXPECT_EQ(meshName(*c.mesh), c.name);
        }
    }
    // An id without a mesh falls back to the cube's name.
    EXPECT_EQ(meshName(MeshId::Count), "Cube");
}

}  // namespace
}  // namespace engine
