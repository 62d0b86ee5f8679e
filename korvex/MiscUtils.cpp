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

constexpr float ArrivedX = 0.01f;
constexpr float MinSmoothTime = 0.0001f;
constexpr float TwoPi = 6.2831855f;

// An empty action would throw out of the routine and take the whole game down with it; it does
// nothing instead, so a caller's mistake costs only that action.
void run(const std::function<void()>& code) {
    if (code) code();
}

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
        run(code);
        co_await engine::seconds(delay);
    }
}

bool farInX(float x, const Vector3& destination) { return std::fabs(x - destination.x) > ArrivedX; }

Routine moveToLocal(Ref<engine::Transform> target, Vector3 destination, float speed) {
    while (target && farInX(target->localPosition().x, destination)) {
        target->setLocalPosition(Vector3::moveTowards(target->localPosition(), destination, speed * Time::deltaTime()));
        co_await engine::nextFrame();
    }
}

// One step of a critically damped spring towards `destination`, no speed limit.
Vector3 springStep(Vector3 current, Vector3 destination, Vector3& velocity, float smoothTime, float dt) {
    smoothTime = std::max(MinSmoothTime, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 c = current - destination;
    Vector3 t = (velocity + c * omega) * dt;
    velocity = (velocity - t * omega) * e;
    Vector3 next = destination + (c + t) * e;
    if (Vector3::dot(destination - current, next - destination) > 0) {
        velocity = Vector3::zero();
        return destination;
    }
    return next;
}

Routine moveToWorld(Ref<engine::Transform> target, Vector3 destination, float smoothTime) {
    Vector3 velocity;
    while (target && farInX(target->position().x, destination)) {
        target->setPosition(springStep(target->position(), destination, velocity, smoothTime, Time::deltaTime()));
        co_await engine::nextFrame();
    }
}

// No runner, no routine: nothing starts and the handle is empty.
engine::RoutineHandle startOn(engine::Behaviour* behaviour, Routine routine) {
    if (!behaviour) return {};
    return engine::RoutineScheduler::current().start(*behaviour, std::move(routine));
}

}  // namespace

engine::RoutineHandle MiscUtils::DoWithDelay(engine::Behaviour* behaviour, std::function<void()> code, float delay) {
    return startOn(behaviour, doWithDelay(std::move(code), delay));
}

engine::RoutineHandle MiscUtils::DoWhenDone(engine::Behaviour* behaviour, std::function<void()> code,
                                            std::function<bool()> predicate) {
    return startOn(behaviour, doWhenDone(std::move(code), std::move(predicate)));
}

engine::RoutineHandle MiscUtils::DoRepeating(engine::Behaviour* behaviour, std::function<void()> code, float delay) {
    return startOn(behaviour, doRepeating(std::move(code), delay));
}

void MiscUtils::MoveTo(engine::Behaviour* behaviour, engine::Transform* objTransform, Vector3 destination, float speed,
                       bool isLocal) {
    if (isLocal)
        startOn(behaviour, moveToLocal(objTransform, destination, speed));
    else
        startOn(behaviour, moveToWorld(objTransform, destination, speed));
}

std::vector<engine::Transform*> MiscUtils::GetChildren(engine::Transform* parent) {
    if (!parent) return {};
    return parent->children();
}

std::vector<Vector3> MiscUtils::GetPositionsInCircle(std::int32_t numOfPoints, Vector3 centerPoint, float radius) {
    std::vector<Vector3> points;
    if (numOfPoints <= 0) return points;
    points.reserve(static_cast<std::size_t>(numOfPoints));
    const float step = TwoPi / static_cast<float>(numOfPoints);
    for (std::int32_t i = 0; i < numOfPoints; ++i) {
        float angle = step * static_cast<float>(i);
        points.emplace_back(centerPoint.x + std::cos(angle) * radius, centerPoint.y + std::sin(angle) * radius,
                            centerPoint.z);
    }
    return points;
}

float MiscUtils::ValueToVolume(float value, float maxVolume) {
    float v = std::clamp(value, 0.0001f, 1.0f);
    return (maxVolume + 80.0f) * std::log10(v) * 0.25f + maxVolume;
}

std::uint8_t MiscUtils::CharToByte(char character) {
    // ASCII upper-casing only: the locale must not change what a letter is worth.
    auto code = static_cast<unsigned char>(character);
    if (code >= 'a' && code <= 'z') code = static_cast<unsigned char>(code - ('a' - 'A'));
    return static_cast<std::uint8_t>(code - 64);
}

std::uint8_t MiscUtils::CharToByte(std::string_view character) {
    return character.empty() ? 0 : CharToByte(character.front());
}

std::uint8_t MiscUtils::CharToByte(const char* character) {
    return character ? CharToByte(std::string_view(character)) : 0;
}

char32_t MiscUtils::ByteToChar(std::uint8_t index) {
    return index == 0 ? U'\0' : static_cast<char32_t>(index + 64);
}

}  // namespace KorvexUtils
