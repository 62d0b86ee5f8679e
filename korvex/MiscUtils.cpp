/*
 * Builds coroutines for delayed, conditional and repeated actions and for moves, and adds small
 * conversions for children, circles, volume and letters. The public methods create a coroutine and
 * pass it to startOn, which gives it to the current scheduler with the behaviour as its runner.
 * The second half offers the same functions to scripts by name: references become raw pointers,
 * event lists become callable actions and routine handles become ids. Operations that need a
 * looser argument shape check their JSON by hand and report failure through the load context.
 */
#include "korvex/MiscUtils.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace KorvexUtils {

namespace {

using engine::Ref;
using engine::Routine;
using engine::Time;
using engine::Vector3;

// The margin both move loops test. The spring covers only part of the remaining distance in a
// step, so waiting for exact equality could keep a routine alive for very long.
constexpr float ArrivedX = 0.01f;
// Keeps 2 / smoothTime finite when a caller passes zero or a negative time.
constexpr float MinSmoothTime = 0.0001f;
constexpr float TwoPi = 6.2831855f;

// An empty action would throw out of the routine and take the whole game down with it; it does
// nothing instead, so a caller's mistake costs only that action.
void run(const std::function<void()>& code) {
    if (code) code();
}

// The parameters of these coroutines are taken by value because they must live in the coroutine
// frame: the caller's own objects may be gone when the routine resumes.
Routine doWithDelay(std::function<void()> code, float delay) {
    if (delay > 0)
        co_await engine::seconds(delay);
    else
        co_await engine::nextFrame();
    run(code);
}

// An empty predicate never comes true, so its action never runs.
Routine doWhenDone(std::function<void()> code, std::function<bool()> predicate) {
    co_await engine::until(std::move(predicate));
    run(code);
}

Routine doRepeating(std::function<void()> code, float delay) {
    for (;;) {
        // Acting before waiting gives the immediate first run. Each wait begins after the action
        // returns, so time spent in the action is not taken off the delay.
        run(code);
        co_await engine::seconds(delay);
    }
}

// A NaN x compares false here, which ends a move instead of looping on it.
bool farInX(float x, const Vector3& destination) { return std::fabs(x - destination.x) > ArrivedX; }

Routine moveToLocal(Ref<engine::Transform> target, Vector3 destination, float speed) {
    // The target can belong to another object than the runner, so it is tested again after each
    // wait. Nothing snaps it to the destination afterwards; it rests where the last step left it.
    while (target && farInX(target->localPosition().x, destination)) {
        target->setLocalPosition(
            Vector3::moveTowards(target->localPosition(), destination, speed * Time::deltaTime()));
        co_await engine::nextFrame();
    }
}

// One step of a critically damped spring towards `destination`, no speed limit.
Vector3 springStep(Vector3 current, Vector3 destination, Vector3& velocity, float smoothTime, float dt) {
    smoothTime = std::max(MinSmoothTime, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // c is the offset from the destination, not towards it. Going from 0 to 10 at rest with the
    // numbers above, c is -10 and t is -4, so next is 10 - 14 * 0.6703, about 0.62, and velocity
    // about 10.7.
    Vector3 c = current - destination;
    Vector3 t = (velocity + c * omega) * dt;
    velocity = (velocity - t * omega) * e;
    Vector3 next = destination + (c + t) * e;
    // A positive dot product means the step went past the destination: from 0 towards 10, a next
    // of 10.5 gives 10 * 0.5. Landing exactly and clearing the velocity prevents a swing back.
    if (Vector3::dot(destination - current, next - destination) > 0) {
        velocity = Vector3::zero();
        return destination;
    }
    return next;
}

Routine moveToWorld(Ref<engine::Transform> target, Vector3 destination, float smoothTime) {
    // Kept in the coroutine frame so that each step continues with the speed the previous one
    // left.
    Vector3 velocity;
    while (target && farInX(target->position().x, destination)) {
        target->setPosition(
            springStep(target->position(), destination, velocity, smoothTime, Time::deltaTime()));
        co_await engine::nextFrame();
    }
}

// No runner, no routine: nothing starts and the handle is empty.
engine::RoutineHandle startOn(engine::Behaviour* behaviour, Routine routine) {
    if (!behaviour) return {};
    return engine::RoutineScheduler::current().start(*behaviour, std::move(routine));
}

}  // namespace

engine::RoutineHandle MiscUtils::DoWithDelay(engine::Behaviour* behaviour, std::function<void()> code,
                                             float delay) {
    return startOn(behaviour, doWithDelay(std::move(code), delay));
}

engine::RoutineHandle MiscUtils::DoWhenDone(engine::Behaviour* behaviour, std::function<void()> code,
                                            std::function<bool()> predicate) {
    return startOn(behaviour, doWhenDone(std::move(code), std::move(predicate)));
}

engine::RoutineHandle MiscUtils::DoRepeating(engine::Behaviour* behaviour, std::function<void()> code,
                                             float delay) {
    return startOn(behaviour, doRepeating(std::move(code), delay));
}

// The handle is not passed on, so a caller cannot stop a single move. A second move on the same
// target does not cancel the first; both keep writing its position.
void MiscUtils::MoveTo(engine::Behaviour* behaviour, engine::Transform* objTransform, Vector3 destination,
                       float speed, bool isLocal) {
    if (isLocal)
        startOn(behaviour, moveToLocal(objTransform, destination, speed));
    else
        startOn(behaviour, moveToWorld(objTransform, destination, speed));
}

// The list is a snapshot holding plain pointers; it does not follow later changes to the
// hierarchy.
std::vector<engine::Transform*> MiscUtils::GetChildren(engine::Transform* parent) {
    if (!parent) return {};
    return parent->children();
}

std::vector<Vector3> MiscUtils::GetPositionsInCircle(std::int32_t numOfPoints, Vector3 centerPoint,
                                                     float radius) {
    std::vector<Vector3> points;
    // Also guards the division below and the cast to size_t, where a negative count would become
    // huge.
    if (numOfPoints <= 0) return points;
    points.reserve(static_cast<std::size_t>(numOfPoints));
    const float step = TwoPi / static_cast<float>(numOfPoints);
    for (std::int32_t i = 0; i < numOfPoints; ++i) {
        // Multiplying instead of adding up steps keeps rounding errors from accumulating. Four
        // points of radius 2 around (1, 1) are (3, 1), (1, 3), (-1, 1) and (1, -1); the first is
        // not repeated at the end.
        float angle = step * static_cast<float>(i);
        points.emplace_back(centerPoint.x + std::cos(angle) * radius,
                            centerPoint.y + std::sin(angle) * radius, centerPoint.z);
    }
    return points;
}

float MiscUtils::ValueToVolume(float value, float maxVolume) {
    // The floor keeps log10 away from zero and fixes the bottom of the scale: log10(0.0001) is -4,
    // times 0.25 is -1, which leaves -80 for any maxVolume. With maxVolume 0, a value of 0.1 gives
    // -20.
    float v = std::clamp(value, 0.0001f, 1.0f);
    return (maxVolume + 80.0f) * std::log10(v) * 0.25f + maxVolume;
}

std::uint8_t MiscUtils::CharToByte(char character) {
    // ASCII upper-casing only: the locale must not change what a letter is worth.
    auto code = static_cast<unsigned char>(character);
    if (code >= 'a' && code <= 'z') code = static_cast<unsigned char>(code - ('a' - 'A'));
    // 'c' is raised to 67 and gives 3; '0' is 48 and wraps to 240. '@' gives 0, the same result as
    // empty text.
    return static_cast<std::uint8_t>(code - 64);
}

std::uint8_t MiscUtils::CharToByte(std::string_view character) {
    return character.empty() ? 0 : CharToByte(character.front());
}

std::uint8_t MiscUtils::CharToByte(const char* character) {
    // A string_view must not be built from a null pointer, so the test comes first.
    return character ? CharToByte(std::string_view(character)) : 0;
}

char32_t MiscUtils::ByteToChar(std::uint8_t index) {
    // Undoes CharToByte for capitals: 3 gives 'C'. Small letters come back as capitals.
    return index == 0 ? U'\0' : static_cast<char32_t>(index + 64);
}

}  // namespace KorvexUtils

// --- script access ---
#include "engine/core/StaticRegistry.h"
#include "korvex/StaticArgs.h"

namespace KorvexUtils {
namespace {

using engine::EventList;
using engine::Ref;

void registerStatics() {
    using R = engine::StaticRegistry;
    R::op(
        "MiscUtils.DoWithDelay", +[](Ref<engine::Behaviour> b, EventList code, float delay) {
            return routineId(MiscUtils::DoWithDelay(b.get(), asAction(code), delay));
        });
    R::op(
        "MiscUtils.DoRepeating", +[](Ref<engine::Behaviour> b, EventList code, float delay) {
            return routineId(MiscUtils::DoRepeating(b.get(), asAction(code), delay));
        });
    // A script's condition is a field path and the value it waits for.
    R::addOp("MiscUtils.DoWhenDone",
             {3, [](const nlohmann::json& args, engine::LoadContext& ctx) -> nlohmann::json {
                  Ref<engine::Behaviour> b;
                  EventList code;
                  // The size is checked before args is indexed.
                  if (!args.is_array() || args.size() != 3)
                      return ctx.fail("expected 3 argument(s)"), nullptr;
                  if (!engine::FieldCodec<Ref<engine::Behaviour>>::fromJson(b, args[0], ctx) ||
                      !engine::FieldCodec<EventList>::fromJson(code, args[1], ctx))
                      return nullptr;
                  const nlohmann::json& cond = args[2];
                  if (!cond.is_object() || !cond.contains("field") || !cond["field"].is_string() ||
                      !cond.contains("equals"))
                      return ctx.fail("expected a condition {\"field\": \"Class.member\", \"equals\": v}"),
                             nullptr;
                  // Looked up once, so an unknown name fails here rather than in a routine that
                  // waits forever. The lambda keeps this pointer, so the field must stay
                  // registered while the routine waits.
                  const engine::StaticRegistry::Field* f = R::findField(cond["field"].get<std::string>());
                  if (!f)
                      return ctx.fail("unknown static field '" + cond["field"].get<std::string>() + "'"),
                             nullptr;
                  // Copied because the routine outlives this call and its arguments. The
                  // comparison is between JSON values, so the text "1" does not match the number
                  // 1.
                  nlohmann::json want = cond["equals"];
                  return routineId(
                      MiscUtils::DoWhenDone(b.get(), asAction(code), [f, want] { return f->get() == want; }));
              }});
    R::op(
        "MiscUtils.MoveTo",
        +[](Ref<engine::Behaviour> b, Ref<engine::Transform> t, engine::Vector3 to, float speed,
            bool isLocal) { MiscUtils::MoveTo(b.get(), t.get(), to, speed, isLocal); });
    R::op(
        "MiscUtils.GetChildren", +[](Ref<engine::Transform> parent) {
            // Scripts receive the children's objects, not their transforms.
            std::vector<Ref<engine::SceneObject>> out;
            for (engine::Transform* c : MiscUtils::GetChildren(parent.get()))
                out.emplace_back(&c->sceneObject());
            return out;
        });
    R::addOp("MiscUtils.ArrayToList",
             {1, [](const nlohmann::json& args, engine::LoadContext& ctx) -> nlohmann::json {
                  if (!args.is_array() || args.size() != 1 || !args[0].is_array())
                      return ctx.fail("expected one list"), nullptr;
                  return args[0];
              }});
    R::op("MiscUtils.GetPositionsInCircle", &MiscUtils::GetPositionsInCircle);
    R::op("MiscUtils.ValueToVolume", &MiscUtils::ValueToVolume);
    R::op(
        "MiscUtils.CharToByte", +[](std::string character) {
            return std::int32_t(MiscUtils::CharToByte(std::string_view(character)));
        });
    R::addOp("MiscUtils.ByteToChar",
             {1, [](const nlohmann::json& args, engine::LoadContext& ctx) -> nlohmann::json {
                  // The type test must precede get, and the range test keeps the cast to a byte
                  // from wrapping.
                  if (!args.is_array() || args.size() != 1 || !args[0].is_number_integer() ||
                      args[0].get<long long>() < 0 || args[0].get<long long>() > 255)
                      return ctx.fail("expected one index from 0 to 255"), nullptr;
                  const char32_t c = MiscUtils::ByteToChar(std::uint8_t(args[0].get<int>()));
                  // As text: one character, UTF-8 encoded.
                  std::string s;
                  if (c < 0x80) {
                      s += char(c);
                  } else {
                      // Two bytes are enough, as the highest code is 255 + 64 = 319. Index 136 is
                      // code 200, encoded as 0xC3 0x88.
                      s += char(0xC0 | (c >> 6));
                      s += char(0x80 | (c & 0x3F));
                  }
                  return s;
              }});
}

}  // namespace
TONVIA_STATICS(MiscUtils, registerStatics);
}  // namespace KorvexUtils
