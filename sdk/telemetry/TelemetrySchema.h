/*
 * Declares the plain values that telemetry calls pass around: the annotation that labels a
 * measurement and the metadata that describes a loading. Zero is the unset value of each
 * enumeration and the default of the fields, so a default-constructed record reads as unset. The
 * batch codec casts the enumerations to and from the wire by number, so renumbering a member
 * changes what stored batches mean.
 */
#pragma once

#include <cstdint>

namespace sdk {

// The game's telemetry messages, as plain values; telemetry/tonvia_telemetry.proto is their
// wire form. Enumeration values are named as the generated code names them.
enum class Scene : std::int32_t {
    Invalid = 0,
    AssetsScenesLoadgame = 1,
    AssetsScenesAndroidMenu2 = 2,
    AssetsScenesAndroidGame4 = 3,
    AssetsScenesAndroidGame2 = 4,
    AssetsScenesAndroidCube = 5,
    AssetsScenesAndroidFairytale = 6,
    AssetsScenesAndroidDream = 7,
};
enum class Difficulty : std::int32_t { Invalid = 0, Easy = 1, Normal = 2, Hard = 3 };
enum class Graphic : std::int32_t { Invalid = 0, Low = 1, Medium = 2, High = 3, Ultra = 4 };

struct Annotation {
    Scene scene = Scene::Invalid;
    Difficulty game_difficulty = Difficulty::Invalid;
    Graphic graphic_level = Graphic::Invalid;
    bool operator==(const Annotation&) const = default;
};

struct FidelityParams {
    std::int32_t level = 0;
};

// The SDK's own loading record.
enum class LoadingState : std::int32_t {
    Unknown = 0,
    FirstRun = 1,
    ColdStart = 2,
    WarmStart = 3,
    HotStart = 4,
    InterLevel = 5
};
// The fixed underlying type lets this hold numbers without a name, so a 3 read from a batch stays
// 3.
enum class LoadingSource : std::int32_t { Unknown = 0 };
enum class NetworkConnectivity : std::int32_t { Unknown = 0 };

struct LoadingTimeMetadata {
    LoadingState state = LoadingState::Unknown;
    LoadingSource source = LoadingSource::Unknown;
    std::int32_t compression_level = 0;
    NetworkConnectivity network_connectivity = NetworkConnectivity::Unknown;
    std::uint64_t network_transfer_speed_bps = 0;
    std::uint64_t network_latency_ns = 0;
    bool operator==(const LoadingTimeMetadata&) const = default;
};

}  // namespace sdk
