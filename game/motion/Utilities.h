#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/progress/LevelDifficulty.h"
#include "game/progress/LevelName.h"

namespace engine {
class Behaviour;
class SceneObject;
class Transform;
}  // namespace engine

// Static helpers shared across the game. Each group below keeps to its own section.
class Utilities {
public:
    Utilities() = delete;

    // ---- Level names and keys -------------------------------------------------------------
    // Unknown names and values are logged as errors and fall back to the first level, so a
    // miswired scene still plays instead of failing.

    // "Game4" -> Beginning, "Game2" -> Garden, "Dream", "FairyTale", "Cube"; exact match.
    static LevelName ParseSceneNameToLevelName(std::string_view sceneName);
    static std::string ParseLevelNameToSceneName(LevelName levelName);
    // infoType 0: stars key "STRS"+level+difficulty; 1: percentage key "PRCT"+...; any other
    // value (callers pass -1): the current level key, level code + difficulty code.
    static std::string GenerateKey(int infoType, LevelName levelType, LevelDifficulty difficultyType);

    // ---- Tweens -----------------------------------------------------------------------------
    // Each entry point starts its routine on `behaviour` at once: the first step runs inside the
    // call, one step a frame after that, in scaled time. Only deactivating or destroying the
    // runner's object stops a tween early; the target keeps the last value written. A curve of
    // null means linear progress; curves are copied, callers need not keep them alive.

    static void LerpPos3DCurve(engine::Behaviour* behaviour, engine::Transform* Object,
                               engine::Vector3 startPos, engine::Vector3 destination, float timeInterval,
                               bool hide, const engine::AnimationCurve* curve, bool isLocal);
    // `Object` carries the follow camera; its offset is the property tweened.
    static void LerpPos3DSimple(engine::Behaviour* behaviour, engine::SceneObject* Object,
                                engine::Vector3 startPos, engine::Vector3 destination, float timeInterval);
    static void LerpRot3D(engine::Behaviour* behaviour, engine::Transform* Object,
                          engine::Quaternion startPos, engine::Quaternion destination, float timeInterval,
                          bool isLocal);
    static void LerpRot3DCurve(engine::Behaviour* behaviour, engine::Transform* Object,
                               engine::Quaternion startRot, engine::Quaternion destination,
                               float timeInterval, const engine::AnimationCurve* curve, bool isLocal);
    static void LerpScale3D(engine::Behaviour* behaviour, engine::Transform* Object,
                            engine::Vector3 startScale, engine::Vector3 destination, float timeInterval,
                            bool hide, const engine::AnimationCurve* curve, std::function<void()> onComplete);
    // Only the fog colour is tweened; `isFog` false writes nothing and `obj` is unused.
    static void LerpColor(engine::Behaviour* behaviour, engine::Color from, engine::Color to,
                          float timeInterval, bool isFog, engine::SceneObject* obj);
    // Fog end distance when `isFogEnd`, else the start distance, over `wait` seconds.
    static void LerpFog(engine::Behaviour* behaviour, float first, float second, float wait, bool isFogEnd);

    // The routines behind the entry points, not yet started, for callers that await one.

    // Position (local or world) at start + (destination - start) * q, with q the clamped linear
    // progress, or the clamped curve sampled at (T + p) / I: an eased tween arrives early.
    // `hide` deactivates the object on the step where T reaches the duration.
    [[nodiscard]] static engine::Routine LerpPos3D(engine::Transform* Object, engine::Vector3 startPos,
                                                   engine::Vector3 destination, float timeInterval, bool hide,
                                                   const engine::AnimationCurve* curve, bool isLocal);
    // Camera offset by spherical interpolation of the two vectors.
    [[nodiscard]] static engine::Routine LerpPos3D2(engine::SceneObject* Object, engine::Vector3 startPos,
                                                    engine::Vector3 destination, float timeInterval);
    [[nodiscard]] static engine::Routine LerpRotation3D(engine::Transform* Object,
                                                        engine::Quaternion startRot,
                                                        engine::Quaternion destination, float timeInterval,
                                                        const engine::AnimationCurve* curve, bool isLocal);
    // Steps only while T < I, samples the curve at T / I itself; then calls `onComplete` (if
    // any) one frame after the last write and ends a frame later. A zero duration writes
    // nothing and completes inside the starting call.
    [[nodiscard]] static engine::Routine LerpScale3D(engine::Transform* Object, engine::Vector3 startScale,
                                                     engine::Vector3 destination, float timeInterval,
                                                     bool hide, const engine::AnimationCurve* curve,
                                                     std::function<void()> onComplete);
    [[nodiscard]] static engine::Routine LerpColor(engine::Color from, engine::Color to, float timeInterval,
                                                   bool isFog, engine::SceneObject* obj);
    [[nodiscard]] static engine::Routine LerpFog(float first, float second, float wait, bool isFogEnd);
};
