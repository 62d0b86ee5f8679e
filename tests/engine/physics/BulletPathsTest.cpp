// The world's shortcuts (statics kept out of Bullet's object list, rays answered from an index of
// our own) must give what Bullet's own paths give, bit for bit: the same reports in the same
// order, the same poses, the same ray hits in the same order. Random worlds, driven the same way
// through both, are compared after every step.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/physics/backend/BulletWorld.h"

namespace engine {
namespace {

// Seconds per step, so 400 steps simulate eight seconds.
constexpr float kStep = 0.02f;
using Paths = BulletWorld::Paths;

// Two worlds that are given the same calls in the same order. A body is named by one id in both,
// so equal histories must hand out equal ids.
struct Pair {
    BulletWorld fast{Paths::Shortcuts};
    BulletWorld plain{Paths::Plain};

    // Runs f on both worlds and drops the plain world's result; callers use the id from fast for
    // both. Because f runs twice, it must not draw random numbers or advance a counter itself:
    // such values are made beforehand and captured.
    template <class F>
    auto both(F f) {
        f(plain);
        return f(fast);
    }
};

// a is the fast world's answer, b the plain one's. Hits are matched by index, so two hits at equal
// distance in swapped order count as a difference, and values are compared without a tolerance.
void expectSameHits(const std::vector<RayHit>& a, const std::vector<RayHit>& b, const std::string& what) {
    // The loop below indexes both lists by the size of a, so unequal sizes must stop here. The
    // ASSERT leaves this function but not its caller.
    ASSERT_EQ(a.size(), b.size()) << what
                                  << (b.empty() ? std::string()
                                                : " first plain hit body " + std::to_string(b[0].body.index) +
                                                      " d=" + std::to_string(b[0].distance) +
                                                      " p=" + std::to_string(b[0].point.x) + "," +
                                                      std::to_string(b[0].point.y) + "," +
                                                      std::to_string(b[0].point.z));
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].body, b[i].body) << what << " hit " << i;
        EXPECT_EQ(a[i].user, b[i].user) << what << " hit " << i;
        EXPECT_EQ(a[i].point, b[i].point) << what << " hit " << i;
        EXPECT_EQ(a[i].normal, b[i].normal) << what << " hit " << i;
        EXPECT_EQ(a[i].distance, b[i].distance) << what << " hit " << i;
    }
}

// Compares the reports of the last step by index, so order matters, and so does which body is
// named as a and which as b.
void expectSameEvents(const BulletWorld& fast, const BulletWorld& plain, int step) {
    const auto& a = fast.events();
    const auto& b = plain.events();
    ASSERT_EQ(a.size(), b.size()) << "step " << step;
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(step) + " report " + std::to_string(i));
        EXPECT_EQ(a[i].kind, b[i].kind);
        EXPECT_EQ(a[i].a, b[i].a);
        EXPECT_EQ(a[i].b, b[i].b);
        EXPECT_EQ(a[i].userA, b[i].userA);
        EXPECT_EQ(a[i].userB, b[i].userB);
        EXPECT_EQ(a[i].point, b[i].point);
        EXPECT_EQ(a[i].normal, b[i].normal);
        EXPECT_EQ(a[i].relativeVelocity, b[i].relativeVelocity);
    }
}

// A track of unit tiles with scenery, markers and a few bodies on it, changed at random while
// the bodies run along it. Everything sits on a half-unit grid, so rays along faces and boxes
// at equal distances are common.
void runRandomWorld(std::uint32_t seed, int steps) {
    // One generator drives all choices, so an added or moved draw changes everything after it. The
    // standard leaves the distributions' algorithms open, so a seed may give another run with
    // another library; the comparison still holds, since both worlds get the same values.
    std::mt19937 rng(seed);
    auto chance = [&rng](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    // Bounds count half units: grid(-2, 2) gives -1, -0.5, 0, 0.5 or 1. Halves are exact in a
    // float, so faces can coincide exactly.
    auto grid = [&rng](int lo, int hi) {
        return 0.5f * static_cast<float>(std::uniform_int_distribution<int>(lo, hi)(rng));
    };
    // n must not be 0, or n - 1 wraps round. The body lists are tested for empty before they are
    // picked from.
    auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };

    Pair w;
    std::vector<BodyId> statics, movers;
    // Each body gets its own number, so a hit or report that carries another body's user value
    // shows up.
    std::uint64_t user = 1;
    auto makeStatic = [&](Vector3 at, Vector3 size, bool trigger, Quaternion turn) {
        BodyDesc d;
        d.position = at;
        d.size = size;
        d.rotation = turn;
        d.isTrigger = trigger;
        // Solid statics go mostly to layer 8, which the ground rays ask for; the rest go to 3, so
        // that the mask has something to leave out.
        d.layer = trigger ? 0 : (chance(0.7) ? 8 : 3);
        d.user = user++;
        statics.push_back(w.both([&](BulletWorld& x) { return x.create(d); }));
    };
    auto randomTurn = [&] {
        int k = std::uniform_int_distribution<int>(0, 3)(rng);
        // Two of the four values give no turn. At 45 degrees a box no longer fills its
        // axis-aligned bounds, so a ray can enter the bounds and still miss the box.
        return k == 0   ? Quaternion::euler(0, 45, 0)
               : k == 1 ? Quaternion::euler(0, 90, 0)
                        : Quaternion::identity();
    };
    auto makeMover = [&](Vector3 at, bool kinematic, bool trigger) {
        BodyDesc d;
        d.position = at;
        d.size = chance(0.5) ? Vector3{1, 1, 1} : Vector3{0.5f, 0.5f, 0.5f};
        d.hasRigidBody = true;
        d.isKinematic = kinematic;
        d.isTrigger = trigger;
        d.freezeRotation = chance(0.7);
        d.user = user++;
        movers.push_back(w.both([&](BulletWorld& x) { return x.create(d); }));
    };

    // Each tile is centred at i + 0.5 and one unit long, so they cover z from 0 to 120. With the
    // centre at -0.5 and height 1, their tops lie at y = 0.
    for (int i = 0; i < 120; ++i)
        makeStatic({grid(-2, 2), -0.5f, i + 0.5f}, {chance(0.3) ? 2.f : 1.f, 1, 1}, false,
                   Quaternion::identity());
    for (int i = 0; i < 80; ++i)
        makeStatic({grid(-20, 20), grid(-2, 6), grid(0, 240)}, {grid(1, 6), grid(1, 6), grid(1, 6)},
                   chance(0.3), randomTurn());
    // At height 0.5 a unit box starts exactly on the tile tops, while a half-size one starts 0.25
    // above them. The last of the four is kinematic.
    for (int i = 0; i < 4; ++i) makeMover({grid(-2, 2), 0.5f, grid(2, 40)}, i == 3, false);

    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
        // Changes made between steps, as game code makes them.
        for (std::size_t m = 0; m < movers.size(); ++m) {
            BodyId id = movers[m];
            // Destroyed ids stay in movers. Asking one world is enough, since validity is compared
            // after the steps.
            if (!w.fast.valid(id)) continue;
            Vector3 p = w.fast.position(id);
            bool teleport = chance(0.02);
            // An ordinary move goes 0 or 0.5 along z, on top of what the simulation does; 0.5 in
            // one step is 25 units a second.
            Vector3 next =
                teleport ? Vector3{grid(-2, 2), 1, grid(0, 100)} : Vector3{p.x, p.y, p.z + grid(0, 1)};
            if (chance(0.8)) w.both([&](BulletWorld& x) { x.setPose(id, next, x.rotation(id), teleport); });
        }
        if (chance(0.2))
            makeStatic({grid(-6, 6), grid(-1, 4), grid(0, 120)}, {grid(1, 4), grid(1, 4), grid(1, 4)},
                       chance(0.5), randomTurn());
        if (chance(0.05)) {
            // A run of statics, as a scene's wake makes them.
            int n = std::uniform_int_distribution<int>(2, 40)(rng);
            for (int i = 0; i < n; ++i)
                makeStatic({grid(-6, 6), grid(-2, 2), grid(0, 240)}, {grid(1, 4), 1, grid(1, 4)}, chance(0.3),
                           randomTurn());
        }
        if (!statics.empty()) {
            // Destroyed statics are not removed from the list, so a pick can name a body that is
            // gone. Both worlds then get the same calls with the stale id.
            BodyId id = statics[pick(statics.size())];
            // Eight of the 41 values change something, so about one step in five alters a static.
            int what = std::uniform_int_distribution<int>(0, 40)(rng);
            if (what == 0) w.both([&](BulletWorld& x) { x.destroy(id); });
            // The flag is read from each world itself, so states that had drifted apart would stay
            // apart.
            if (what == 1) w.both([&](BulletWorld& x) { x.setEnabled(id, !x.describe(id).enabled); });
            if (what == 2) w.both([&](BulletWorld& x) { x.setTrigger(id, !x.describe(id).isTrigger); });
            // Drawn once for both worlds.
            Vector3 to{grid(-4, 4), grid(-1, 2), grid(0, 100)};
            Vector3 scale{grid(1, 4), grid(1, 3), grid(1, 4)};
            Quaternion turn = randomTurn();
            bool teleport = chance(0.5);
            if (what == 3) w.both([&](BulletWorld& x) { x.setPose(id, to, turn, teleport); });
            if (what == 4) w.both([&](BulletWorld& x) { x.setScale(id, scale); });
            if (what == 6 || what == 7) {
                // Resized while switched off, as a trail segment is, then back in the world.
                w.both([&](BulletWorld& x) {
                    x.setEnabled(id, false);
                    x.setScale(id, scale);
                    if (what == 6) x.setEnabled(id, true);
                    // No enable call comes first: the rigid body is added to a body that has just
                    // been switched off.
                    if (what == 7) x.setRigidBody(id, true);
                });
                if (what == 7) movers.push_back(id);
            }
            if (what == 5) {
                w.both([&](BulletWorld& x) { x.setRigidBody(id, true); });
                // The id stays in statics too, so later static changes can hit a moving body. A
                // second promotion enters it in movers twice, which just drives and compares it
                // again.
                movers.push_back(id);
            }
        }
        if (!movers.empty() && chance(0.03)) {
            BodyId id = movers[pick(movers.size())];
            int what = std::uniform_int_distribution<int>(0, 3)(rng);
            if (what == 0) w.both([&](BulletWorld& x) { x.destroy(id); });
            if (what == 1) w.both([&](BulletWorld& x) { x.setKinematic(id, !x.describe(id).isKinematic); });
            // It stays in movers, so the loop above goes on calling setPose on a body that no
            // longer has a rigid body.
            if (what == 2) w.both([&](BulletWorld& x) { x.setRigidBody(id, false); });
            if (what == 3) w.both([&](BulletWorld& x) { x.setTrigger(id, !x.describe(id).isTrigger); });
        }
        if (chance(0.05)) makeMover({grid(-4, 4), grid(1, 6), grid(0, 100)}, chance(0.2), chance(0.2));

        // Compared before the step as well, which tells a difference caused by the changes above
        // from one caused by stepping. ASSERT ends the run, because worlds that have parted would
        // differ in everything that follows.
        ASSERT_EQ(w.fast.broadphaseFingerprint(), w.plain.broadphaseFingerprint()) << "before the step";
        w.both([](BulletWorld& x) { x.step(kStep); });
        expectSameEvents(w.fast, w.plain, step);
        ASSERT_EQ(w.fast.broadphaseFingerprint(), w.plain.broadphaseFingerprint()) << "after the step";
        for (BodyId id : movers) {
            ASSERT_EQ(w.fast.valid(id), w.plain.valid(id));
            if (!w.fast.valid(id)) continue;
            ASSERT_EQ(w.fast.position(id), w.plain.position(id));
            ASSERT_EQ(w.fast.rotation(id), w.plain.rotation(id));
            ASSERT_EQ(w.fast.velocity(id), w.plain.velocity(id));
        }

        // Rays: down from the bodies as the game tests the ground, and from grid points in the
        // axis directions and a few others.
        for (BodyId id : movers) {
            if (!w.fast.valid(id)) continue;
            Vector3 p = w.fast.position(id);
            LayerMask ground = LayerMask::layer(8);
            // From the centre of an upright unit box, 0.6 reaches 0.1 below its underside; from a
            // half-size box it reaches 0.35 below.
            expectSameHits(w.fast.raycast(p, {0, -1, 0}, 0.6f, ground, true, false),
                           w.plain.raycast(p, {0, -1, 0}, 0.6f, ground, true, false), "ground ray");
        }
        for (int r = 0; r < 6; ++r) {
            // Starts lie on the same half-unit grid as the bodies, so a ray can begin on a face or
            // inside a box. In z they run from -1 to 122, a little past both ends of the track.
            Vector3 from{grid(-8, 8), grid(-2, 8), grid(-2, 244)};
            // The last two directions are not unit length, (1, -1, 0.5) being 1.5 long, so the two
            // paths must also agree on how that affects reach and distance.
            static const Vector3 dirs[] = {{0, -1, 0}, {0, 1, 0},  {1, 0, 0},     {-1, 0, 0},
                                           {0, 0, 1},  {0, 0, -1}, {1, -1, 0.5f}, {-0.3f, -1, 0.2f}};
            Vector3 dir = dirs[pick(std::size(dirs))];
            // Half the rays are short, 0.5 to 2 units; the others reach up to 60, half the track.
            float length = chance(0.5) ? grid(1, 4) : grid(1, 120);
            LayerMask mask = chance(0.5) ? LayerMask::all() : LayerMask::layer(8);
            bool triggers = chance(0.5);
            bool all = chance(0.5);
            expectSameHits(w.fast.raycast(from, dir, length, mask, triggers, all),
                           w.plain.raycast(from, dir, length, mask, triggers, all),
                           "grid ray from " + std::to_string(from.x) + "," + std::to_string(from.y) + "," +
                               std::to_string(from.z) + " dir " + std::to_string(dir.x) + "," +
                               std::to_string(dir.y) + "," + std::to_string(dir.z) + " length " +
                               std::to_string(length));
        }
        // A failed ASSERT in the comparing functions returns from them alone, so the run is ended
        // here. Failed EXPECTs are not fatal and let it go on.
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(PhysicsWorldShortcuts, RandomWorldsGiveWhatBulletsOwnPathsGive) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        runRandomWorld(seed, 400);
        // HasFailure counts EXPECT failures too, so the first bad seed ends the test and its
        // messages are not buried under those of later seeds.
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace engine
