/*
 * Covers the small helpers that mostly need no running scene: ranges, random picks, distance
 * checks, log messages and the table that reaches static functions by name. Random results are
 * tested by their bounds over many draws, since no seed is set here. Only the vector tests use the
 * engine fixture, because they create scene objects. The last test calls a few operations through
 * the registry, passing arguments as JSON-like values and reading failures from the context.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "engine/core/LoadContext.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StaticRegistry.h"
#include "korvex/LogData.h"
#include "korvex/Randoms.h"
#include "korvex/Range.h"
#include "korvex/Vectors.h"
#include "support/EngineFixture.h"

using namespace KorvexUtils;
using engine::Vector2;
using engine::Vector3;
using KorvexUtils::TwoDimesional::Vectors;

TEST(Range, ClampsByKind) {
    struct Case {
        float value;
        bool integer;
        float min, max, expected;
    };
    // The integer form drops the fraction of each bound towards zero, so 10.7 becomes 10 and -1.5
    // becomes -1. In the reversed case 5 is above the maximum 0 and comes out as 0, before the
    // minimum of 10 has a say.
    const Case cases[] = {
        {12, true, 0, 10.7f, 10}, {12, false, 0, 10.7f, 10.7f},
        {-3, true, -1.5f, 4, -1}, {-3, false, -1.5f, 4, -1.5f},
        {2, true, 0, 10, 2},      {5, true, 10, 0, 0},  // reversed: above max first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + (c.integer ? " int" : " float"));
        // The type of the first argument selects the overload, hence the cast to int for the
        // integer cases.
        const float got = c.integer ? float(Range::Clamp(int(c.value), Range(c.min, c.max)))
                                    : Range::Clamp(c.value, Range(c.min, c.max));
        EXPECT_EQ(got, c.expected);
    }
    Range r(1, 2);
    EXPECT_EQ(r.Min(), 1);
    EXPECT_EQ(r.Max(), 2);
}

TEST(Range, RandomPicksStayInsideEvenForOddRanges) {
    std::set<int> ints;
    for (int i = 0; i < 400; ++i) {
        // The integer form leaves out its second bound: 3 to 6 can give 3, 4 or 5.
        ints.insert(Range::GetRandom(3, 6));
        const float f = Range::GetRandom(-1.0f, 1.0f);
        EXPECT_GE(f, -1);
        EXPECT_LE(f, 1);
        // With the bounds reversed the second one is still the one left out, so 6 to 3 gives 4, 5
        // or 6.
        const int rev = Range::GetRandom(6, 3);
        EXPECT_GE(rev, 4);
        EXPECT_LE(rev, 6);
    }
    // Also requires that each of the three values turned up, which 400 draws make practically
    // certain.
    EXPECT_EQ(ints, (std::set<int>{3, 4, 5}));
    // An empty range returns its bound instead of failing.
    EXPECT_EQ(Range::GetRandom(7, 7), 7);
}

TEST(Randoms, LettersDigitsAndPoints) {
    const std::string w = Randoms::RandomWord(4, false);
    ASSERT_EQ(w.size(), 4u);
    for (char c : w) EXPECT_TRUE(c >= 'a' && c <= 'z') << w;
    for (char c : Randoms::RandomWord(6, true)) EXPECT_TRUE(c >= 'A' && c <= 'Z');
    // A negative length counts as zero and gives an empty word.
    EXPECT_TRUE(Randoms::RandomWord(-2, true).empty());
    bool leadingZero = false;
    for (int i = 0; i < 200; ++i) {
        const std::string n = Randoms::RandomNumbers(3);
        ASSERT_EQ(n.size(), 3u);
        // The cast matters because std::isdigit is undefined for negative values, which a plain
        // char can hold.
        for (char c : n) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)));
        leadingZero |= n[0] == '0';
    }
    // With evenly drawn digits, 200 strings without a leading zero would have a chance of 0.9 to
    // the power 200, less than one in a billion.
    EXPECT_TRUE(leadingZero) << "digit strings keep their leading zeros";
    const std::string c = Randoms::RandomChar(false);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_TRUE(c[0] >= 'a' && c[0] <= 'z');
    // The arguments are the low and the high corner, not one range per axis: x lies in 0 to 1 and
    // y in 10 to 20.
    const Vector2 p = Randoms::RandomVector2({0, 10}, {1, 20});
    EXPECT_TRUE(p.x >= 0 && p.x <= 1 && p.y >= 10 && p.y <= 20);
}

// Scene objects need a running engine, which the base fixture provides.
class VectorsTest : public EngineFixture {};

TEST_F(VectorsTest, DistancesAndArrival) {
    EXPECT_EQ(Vectors::GetSquaredVelocity({0, 0, 0}, {3, 4, 0}), 25);
    EXPECT_EQ(Vectors::GetVelocity({0, 0, 0}, {3, 4, 0}), 5);
    EXPECT_EQ(Vectors::GetNormalizedVelocity({0, 0, 0}, {3, 4, 0}), 1);
    // An offset this short has no usable direction, so the result is 0 instead of the length 1
    // that normalising gives elsewhere.
    EXPECT_EQ(Vectors::GetNormalizedVelocity({0, 0, 0}, {0, 0, 1e-6f}), 0);
    EXPECT_EQ(Vectors::Flip2D({2, 3, 4}), Vector3(-2, 3, 4));
    EXPECT_TRUE(Vectors::HasReached(Vector2{0, 0}, Vector2{0.5f, 0}, 1));
    // The comparison is strict: a distance of exactly 1 has not reached a threshold of 1.
    EXPECT_FALSE(Vectors::HasReached(Vector2{0, 0}, Vector2{1, 0}, 1));
    auto* a = engine::SceneObject::create("A");
    auto* b = engine::SceneObject::create("B");
    a->transform().setPosition({0, 0, -50});
    // The objects are 0.2 apart in x but 100 apart in z, so counting z would make the check below
    // fail.
    b->transform().setPosition({0.2f, 0, 50});
    EXPECT_TRUE(Vectors::HasReached(&a->transform(), &b->transform(), 0.5f)) << "z does not count";
    EXPECT_TRUE(Vectors::HasReached(&a->transform(), Vector2{0, 0.3f}, 0.5f));
    // A null transform means not reached; it is not an error.
    EXPECT_FALSE(Vectors::HasReached(nullptr, Vector2{0, 0}, 0.5f));
}

TEST(LogData, MessagesWithAndWithoutStack) {
    LogData d("boom", "at Foo()", LogType::Error, 3);
    EXPECT_EQ(d.fullMessage, "Error: boom\nStack: at Foo()");
    EXPECT_EQ(d.GetDiplayMessage(true, false), "Error: boom\nStack: at Foo()");
    // The first flag adds the stack and the second puts the count in front. Without the stack the
    // text still ends in a newline, whereas the form with the stack has none after it.
    EXPECT_EQ(d.GetDiplayMessage(false, true), "(3) Error: boom\n");
    EXPECT_EQ(d.Output(), "boom");
    EXPECT_EQ(d.Count(), 3);
    EXPECT_EQ(d.GetLogType(), LogType::Error);
    EXPECT_TRUE(d.isLast);
    // An empty stack keeps its heading, so the layout of the full message does not vary.
    EXPECT_EQ(LogData("w", "", LogType::Warning, 1).fullMessage, "Warning: w\nStack: ");
}

// The names are plain strings, so renaming or dropping a registration would still compile; this
// list is what catches it. A new static belongs here too.
TEST(ToolkitStatics, EveryNamedStaticIsReachable) {
    for (const char* op : {"MiscUtils.DoWithDelay",
                           "MiscUtils.DoWhenDone",
                           "MiscUtils.DoRepeating",
                           "MiscUtils.MoveTo",
                           "MiscUtils.GetChildren",
                           "MiscUtils.ArrayToList",
                           "MiscUtils.GetPositionsInCircle",
                           "MiscUtils.ValueToVolume",
                           "MiscUtils.CharToByte",
                           "MiscUtils.ByteToChar",
                           "UIUtils.FadeTransition",
                           "UIUtils.TypeText",
                           "UIUtils.MoveTowardsUI",
                           "UIUtils.ScaleToUI",
                           "UIUtils.CenterAnchoredPos",
                           "Range.GetRandom",
                           "Range.Clamp",
                           "Randoms.RandomChar",
                           "Randoms.RandomWord",
                           "Randoms.RandomNumbers",
                           "Randoms.RandomVector2",
                           "Vectors.GetSquaredVelocity",
                           "Vectors.GetVelocity",
                           "Vectors.GetNormalizedVelocity",
                           "Vectors.HasReached",
                           "Vectors.Flip2D",
                           "TextureEditor.CropSqauredTexture",
                           "TextureEditor.Point",
                           "TextureEditor.Bilinear",
                           "TextureEditor.ColorLerpUnclamped"})
        EXPECT_NE(engine::StaticRegistry::findOp(op), nullptr) << op;
    for (const char* f : {"PlayerPrefKeys.DATA_USERNAME", "PlayerPrefKeys.GUEST_USERNAME",
                          "PlayerPrefKeys.MATCH_TYPE", "ScrollSnapper._currentPage"})
        EXPECT_NE(engine::StaticRegistry::findField(f), nullptr) << f;
    // One context serves the calls below. Its error is checked to be empty just before the bad
    // call, so the later error can only come from that call.
    engine::PlainContext ctx;
    EXPECT_EQ(engine::StaticRegistry::findOp("MiscUtils.ByteToChar")->call({1}, ctx), "A");
    // Letters count from 1 and lower case is accepted: A is 1 and z is 26.
    EXPECT_EQ(engine::StaticRegistry::findOp("MiscUtils.CharToByte")->call({"z"}, ctx), 26);
    // The range is passed as a pair. The whole number 12 selects the integer clamp, so the result
    // is 10 and not 10.7.
    EXPECT_EQ(engine::StaticRegistry::findOp("Range.Clamp")->call({12, {0, 10.7}}, ctx), 10);
    EXPECT_TRUE(ctx.error().empty());
    // 256 is one more than a byte can hold. The call returns null and leaves the reason in the
    // context instead of wrapping round to 0.
    EXPECT_TRUE(engine::StaticRegistry::findOp("MiscUtils.ByteToChar")->call({256}, ctx).is_null());
    EXPECT_FALSE(ctx.error().empty());
}
