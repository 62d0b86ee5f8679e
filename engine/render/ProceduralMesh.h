#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/MeshId.h"

namespace engine {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
};

// Triangles wind counter-clockwise seen from outside: cross(b - a, c - a) points along the
// face's outward normal.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    Vector3 boundsMin;
    Vector3 boundsMax;
    Vector3 sphereCenter;  // bounding sphere in mesh space, for culling
    float sphereRadius = 0;
};

// The low-poly shapes of the game, built once on the CPU and handed to the GPU by the renderer.
class ProceduralMesh {
public:
    static MeshData build(MeshId mesh);
    // Cached bounding sphere of a built-in mesh.
    static const MeshData& cached(MeshId mesh);

    static MeshData cube();
    static MeshData gem();    // octahedron, flat shaded
    static MeshData crown();  // zig-zag band of five points on a ring
    static MeshData cylinder(int segments = 16);
    static MeshData cone(int segments = 16);
    static MeshData sphere(int rings = 8, int segments = 12);
    static MeshData quad();  // XY plane, both sides

private:
    static void finish(MeshData& mesh);
};

}  // namespace engine
