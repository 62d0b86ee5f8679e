/*
 * Picks random numbers from a span and clamps values to one, each in a float and a whole-number
 * form, and offers both operations to scripts. A script call has its JSON arguments checked first,
 * and the number type then chooses the form: [1, 4] can give 1, 2 or 3, while [1.0, 4.0] gives a
 * float from 1 to 4. A bad argument goes to the load context's fail() and the call answers null.
 */
#include "korvex/Range.h"

#include "engine/math/Random.h"

namespace KorvexUtils {

float Range::GetRandom(float min, float max) {
    // next() / (2^32 - 1) reaches both 0 and 1.
    const double u = double(engine::Random::global().next()) / 4294967295.0;
    // The span is taken in double so that far-apart ends, such as -3e38 and 3e38, don't overflow
    // float. With max below min the difference is negative and the result still falls between the
    // two.
    return float(double(min) + (double(max) - double(min)) * u);
}

std::int32_t Range::GetRandom(std::int32_t min, std::int32_t max) {
    if (min == max) return min;
    // Mirrors the forward case, so the first argument stays possible and the second does not: (5,
    // 2) becomes range(3, 6), which gives 3, 4 or 5.
    if (max < min) return engine::Random::global().range(max + 1, min + 1);
    return engine::Random::global().range(min, max);
}

std::int32_t Range::Clamp(std::int32_t value, Range range) {
    // The limits are compared as floats and cut to whole numbers only when returned: 3 against a
    // max of 2.7 gives 2.
    if (float(value) > range.max) return static_cast<std::int32_t>(range.max);
    if (float(value) < range.min) return static_cast<std::int32_t>(range.min);
    return value;
}

// Max is tested first, which decides the outcome for a reversed range: with min 5 and max 2, a
// value of 3 gives 2 and a value of 1 gives 5. NaN fails both tests and comes back unchanged.
float Range::Clamp(float value, Range range) {
    if (value > range.max) return range.max;
    if (value < range.min) return range.min;
    return value;
}

}  // namespace KorvexUtils

// --- script access ---
#include <cmath>

#include "engine/core/StaticRegistry.h"

namespace KorvexUtils {
namespace {

bool isInt(const nlohmann::json& j) { return j.is_number_integer(); }

// A range in scripts: [min, max].
bool rangeArg(const nlohmann::json& j, Range& out, engine::LoadContext& ctx) {
    float f[2];
    if (!engine::detail::numbers(j, 2, f)) return ctx.fail("expected a range [min, max]");
    out = Range(f[0], f[1]);
    return true;
}

void registerStatics() {
    using R = engine::StaticRegistry;
    // Whole numbers pick the integer form, as overloads do in code.
    R::addOp("Range.GetRandom",
             {2, [](const nlohmann::json& a, engine::LoadContext& ctx) -> nlohmann::json {
                  if (!a.is_array() || a.size() != 2 || !a[0].is_number() || !a[1].is_number())
                      return ctx.fail("expected two numbers"), nullptr;
                  // Both ends must be whole for the integer form; a mixed pair such as [1, 4.5]
                  // takes the float one.
                  if (isInt(a[0]) && isInt(a[1]))
                      return Range::GetRandom(a[0].get<std::int32_t>(), a[1].get<std::int32_t>());
                  return Range::GetRandom(a[0].get<float>(), a[1].get<float>());
              }});
    R::addOp("Range.Clamp", {2, [](const nlohmann::json& a, engine::LoadContext& ctx) -> nlohmann::json {
                                 Range r;
                                 if (!a.is_array() || a.size() != 2 || !a[0].is_number())
                                     return ctx.fail("expected a number and a range [min, max]"), nullptr;
                                 // rangeArg has already reported the failure, so there is no
                                 // second message here.
                                 if (!rangeArg(a[1], r, ctx)) return nullptr;
                                 if (isInt(a[0])) return Range::Clamp(a[0].get<std::int32_t>(), r);
                                 return Range::Clamp(a[0].get<float>(), r);
                             }});
}

}  // namespace
TONVIA_STATICS(Range, registerStatics);
}  // namespace KorvexUtils
