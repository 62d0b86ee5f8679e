/*
 * Feeds hand-made instances through DrawBatcher and checks what is culled, how the rest is grouped
 * and in which order it is drawn. Each batching test runs the same sequence: begin with a frustum,
 * an eye position and a fog end, then add, then finish, after which the counters, batches and
 * packed instances are read. The last test calls the bounding sphere helper directly, without a
 * batcher. No GL context is needed.
 */
#include <gtest/gtest.h>

#include "engine/render/DrawBatcher.h"

namespace engine {
namespace {

// Camera at the origin looking down +Z, 60 degrees, 4:3, far clip 100.
Frustum viewFrustum() {
    Matrix4x4 view = Matrix4x4::lookTo(Vector3::zero(), Vector3::forward(), Vector3::up());
    return Frustum(Matrix4x4::perspective(60, 4.0f / 3.0f, 0.3f, 100) * view);
}

// The defaults give a white, opaque unit cube. An alpha below 1 turns the instance into a blended
// one, and 0 makes the batcher skip it.
MeshInstance at(Vector3 p, float size = 1, MeshId mesh = MeshId::Cube, float alpha = 1) {
    MeshInstance m;
    m.mesh = mesh;
    m.material.color = {1, 1, 1, alpha};
    m.model = Matrix4x4::trs(p, Quaternion::identity(), Vector3(size, size, size));
    return m;
}

struct CullCase {
    const char* name;
    Vector3 position;
    float size;
    float fogEnd;  // 0: no fog
    bool drawn;
    // Expected only when the fog alone hides the instance. One that is outside the view as well
    // counts as plainly culled, as in the last case.
    bool byFog;
};

// Culling must go by the instance's extent, not its centre. At z 10 the view's half width is 10 *
// tan(30) * 4/3 = 7.7, so a unit cube centred at x 8 is outside by its centre but has corners at
// 7.5. The fog works alike: a cube of size 30 at z 60 starts at 45, before the fog's end at 50.
TEST(DrawBatcher, CullsByViewAndFogDistance) {
    const CullCase cases[] = {
        {"straight ahead", {0, 0, 10}, 1, 0, true, false},
        {"behind the camera", {0, 0, -10}, 1, 0, false, false},
        {"behind but big enough to reach into view", {0, 0, -3}, 8, 0, true, false},
        {"far off to the side", {40, 0, 10}, 1, 0, false, false},
        {"centre just outside the side plane, corner inside", {8.0f, 0, 10}, 1, 0, true, false},
        {"beyond the far clip", {0, 0, 150}, 1, 0, false, false},
        {"ahead, inside the fog", {0, 0, 40}, 1, 50, true, false},
        {"ahead, past the fog's end", {0, 0, 60}, 1, 50, false, true},
        {"centre past the end, near face inside", {0, 0, 60}, 30, 50, true, false},
        {"behind and past the fog's end", {0, 0, -60}, 1, 50, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawBatcher b;
        b.begin(viewFrustum(), Vector3::zero(), c.fogEnd);
        MeshInstance m = at(c.position, c.size);
        b.add({&m, 1});
        b.finish();
        EXPECT_EQ(b.drawn(), c.drawn ? 1 : 0);
        EXPECT_EQ(b.culled(), c.drawn ? 0 : 1);
        EXPECT_EQ(b.culledByFog(), c.byFog ? 1 : 0);
    }
}

// Colours differ between instances and must not split a batch. Every third of the 3000 is a gem,
// which leaves 2000 cubes; the gems' range therefore starts at instance 2000, right behind the
// cubes.
TEST(DrawBatcher, OneBatchPerMeshWhateverTheOrderAndCount) {
    std::vector<MeshInstance> list;
    for (int i = 0; i < 3000; ++i) {
        MeshInstance m =
            at({static_cast<float>(i % 10) - 5, 0, 20}, 0.2f, i % 3 == 0 ? MeshId::Gem : MeshId::Cube);
        m.material.color = {static_cast<float>(i % 17) / 17.0f, 0.5f, 0.5f, 1};
        list.push_back(m);
    }
    DrawBatcher b;
    b.begin(viewFrustum(), Vector3::zero(), 0);
    b.add(list);
    b.finish();
    ASSERT_EQ(b.batches().size(), 2u);
    EXPECT_EQ(b.batches()[0].mesh, MeshId::Cube);
    EXPECT_EQ(b.batches()[0].count, 2000);
    EXPECT_EQ(b.batches()[1].mesh, MeshId::Gem);
    EXPECT_EQ(b.batches()[1].first, 2000);
    EXPECT_EQ(b.batches()[1].count, 1000);
    EXPECT_EQ(b.drawn(), 3000);
}

// Blending needs far to near order, so blended instances can't be gathered by mesh: the gem at z
// 20 stands between the cubes at 30 and 5 and splits them into two batches. With the opaque cube
// at z 10 in front, that makes four.
TEST(DrawBatcher, BlendedInstancesComeLastFarthestFirst) {
    std::vector<MeshInstance> list = {
        at({0, 0, 5}, 1, MeshId::Cube, 0.5f), at({0, 0, 30}, 1, MeshId::Cube, 0.5f),
        at({0, 0, 10}, 1, MeshId::Cube, 1), at({0, 0, 20}, 1, MeshId::Gem, 0.5f)};
    DrawBatcher b;
    b.begin(viewFrustum(), Vector3::zero(), 0);
    b.add(list);
    b.finish();
    ASSERT_EQ(b.batches().size(), 4u);
    EXPECT_FALSE(b.batches()[0].transparent);
    // Far to near: z 30 (cube), 20 (gem), 5 (cube): the mesh changes twice.
    const float wantZ[] = {10, 30, 20, 5};
    // Element 14 of the packed matrix is the z translation, which tells the instances apart.
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(b.instances()[static_cast<std::size_t>(i)].model[14], wantZ[i]);
    EXPECT_TRUE(b.batches()[1].transparent);
    EXPECT_EQ(b.batches()[2].mesh, MeshId::Gem);
    EXPECT_EQ(b.batches()[3].mesh, MeshId::Cube);
}

// An instance with alpha 0 still counts as submitted, though it is not drawn.
TEST(DrawBatcher, FullyTransparentInstancesAreSkipped) {
    MeshInstance m = at({0, 0, 10}, 1, MeshId::Cube, 0);
    DrawBatcher b;
    b.begin(viewFrustum(), Vector3::zero(), 0);
    b.add({&m, 1});
    b.finish();
    EXPECT_EQ(b.drawn(), 0);
    EXPECT_EQ(b.submitted(), 1);
}

// Unlike the alpha 0 case, instances left out by this mode do not count as submitted either: three
// go in and one is counted.
TEST(DrawBatcher, ShadowCastersLeaveOutBlendedAndNonCasters) {
    std::vector<MeshInstance> list = {at({0, 0, 10}), at({1, 0, 10}, 1, MeshId::Cube, 0.5f), at({2, 0, 10})};
    list[2].castsShadows = false;
    DrawBatcher b;
    b.begin(viewFrustum(), Vector3::zero(), 0, DrawBatcher::Mode::ShadowCasters);
    b.add(list);
    b.finish();
    EXPECT_EQ(b.drawn(), 1);
    EXPECT_EQ(b.submitted(), 1);
}

TEST(DrawBatcher, PacksColourEmissionAndTheLitFlag) {
    MeshInstance m = at({0, 0, 10});
    m.material.color = {0.1f, 0.2f, 0.3f, 1};
    m.material.emission = {0.4f, 0.5f, 0.6f, 1};
    m.material.lit = false;
    DrawBatcher b;
    b.begin(viewFrustum(), Vector3::zero(), 0);
    b.add({&m, 1});
    b.finish();
    ASSERT_EQ(b.instances().size(), 1u);
    const GpuInstance& g = b.instances()[0];
    EXPECT_FLOAT_EQ(g.color[2], 0.3f);
    EXPECT_FLOAT_EQ(g.emission[1], 0.5f);
    // The fourth emission component carries the lit flag, so the material's emission alpha of 1
    // must not show up here.
    EXPECT_FLOAT_EQ(g.emission[3], 0.0f);
}

// Scales of 1, 4 and 2 give a radius of 4 * 0.866 = 3.46. Taking the largest axis keeps the sphere
// big enough under any rotation, and the turn about y leaves the centre at the translation.
TEST(DrawBatcher, WorldSphereFollowsTheLargestScale) {
    MeshInstance m;
    m.model = Matrix4x4::trs({1, 2, 3}, Quaternion::euler(0, 45, 0), {1, 4, 2});
    Vector3 c;
    float r;
    DrawBatcher::worldSphere(m, c, r);
    EXPECT_NEAR(c.x, 1, 1e-5f);
    EXPECT_NEAR(c.y, 2, 1e-5f);
    EXPECT_NEAR(c.z, 3, 1e-5f);
    EXPECT_NEAR(r, 4 * std::sqrt(3.0f) * 0.5f, 1e-4f);
}

}  // namespace
}  // namespace engine
