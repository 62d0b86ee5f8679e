/*
 * Checks how animation clips are read from JSON and applied to a transform. One test parses a clip
 * in memory and samples it onto an object at chosen times. The other writes clip files into a
 * temporary content folder and loads them through the shared asset cache, which must point at that
 * folder before the load and is set back afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/core/SceneObject.h"
#include "engine/data/AssetCache.h"
#include "support/EngineFixture.h"

using engine::AnimationClip;

namespace {

class AnimationClips : public EngineFixture {};

TEST_F(AnimationClips, SampleWritesOnlyTheKeyedValues) {
    std::string error;
    auto clip = AnimationClip::fromJson(nlohmann::json::parse(R"({"length": 2, "curves": [
        {"property": "localScale.y", "keys": [[0, 1], [2, 3]], "linear": true},
        {"property": "localRotation.y", "keys": [[0, 0], [2, 90]], "linear": true}]})"),
                                        "Grow", error);
    ASSERT_TRUE(clip) << error;
    auto* obj = engine::SceneObject::create("Gem");
    obj->transform().setLocalPosition({4, 5, 6});
    // No curve names x or z, so a sample that wrote the whole vector would change the 7 or the 9.
    obj->transform().setLocalScale({7, 1, 9});
    // 1 s is halfway between the keys at 0 and 2: scale y is 1 + (3 - 1) / 2 = 2 and the angle is
    // 90 / 2 = 45.
    clip->sample(obj->transform(), 1);
    EXPECT_EQ(obj->transform().localPosition(), engine::Vector3(4, 5, 6));
    const engine::Vector3 s = obj->transform().localScale();
    EXPECT_FLOAT_EQ(s.x, 7);
    EXPECT_FLOAT_EQ(s.y, 2);
    EXPECT_FLOAT_EQ(s.z, 9);
    EXPECT_NEAR(obj->transform().localEulerAngles().y, 45, 1e-3);
    clip->sample(obj->transform(), -1);
    EXPECT_FLOAT_EQ(obj->transform().localScale().y, 1) << "times before 0 read the first frame";
}

TEST_F(AnimationClips, LoadFromContentNamedAfterTheFile) {
    const auto root = std::filesystem::temp_directory_path() / ("tonvia_clips_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "animations");
    // The stream is a temporary, closed at the end of its statement, so the file is complete
    // before the load.
    std::ofstream(root / "animations" / "Checkpoint1.json")
        << R"({"loop": true, "curves": [{"property": "localPosition.z", "keys": [[0, 0], [4, 8]]}]})";
    std::ofstream(root / "animations" / "Broken.json")
        << R"({"curves": [{"property": "colour", "keys": []}]})";
    auto& cache = engine::AssetCache::instance();
    const auto before = cache.contentRoot();
    cache.setContentRoot(root);

    std::string error;
    auto clip = cache.load<AnimationClip>("animations/Checkpoint1", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, "Checkpoint1");
    EXPECT_TRUE(clip->loop);
    // The file gives no length, so the last key, at 4, sets it.
    EXPECT_FLOAT_EQ(clip->length, 4);
    EXPECT_EQ(clip->assetPath(), "animations/Checkpoint1");

    EXPECT_FALSE(cache.load<AnimationClip>("animations/Broken", error));
    EXPECT_NE(error.find("animations/Broken.json: curve 0: unknown property 'colour'"), std::string::npos)
        << error;

    cache.setContentRoot(before);
    std::filesystem::remove_all(root);
}

}  // namespace
