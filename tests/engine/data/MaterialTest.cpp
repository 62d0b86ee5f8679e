/*
 * Checks how a material's JSON becomes a colour and an emission, and which message a malformed one
 * gives. Each test parses its text with the library first, so only the shape of the data is judged
 * here.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/data/Material.h"

using engine::Color;
using engine::Material;

namespace {

// Compares channel by channel with a few rounding steps of tolerance, so a failure names the
// channel that differs.
void expectColor(Color got, Color want) {
    EXPECT_FLOAT_EQ(got.r, want.r);
    EXPECT_FLOAT_EQ(got.g, want.g);
    EXPECT_FLOAT_EQ(got.b, want.b);
    EXPECT_FLOAT_EQ(got.a, want.a);
}

TEST(AssetMaterial, AnEmptyFileIsOpaqueWhiteThatGivesNoLight) {
    std::string error;
    auto m = Material::fromJson(nlohmann::json::object(), "materials/M.json", error);
    ASSERT_TRUE(m) << error;
    expectColor(m->color, Color::white());
    expectColor(m->emission, Color::black());
}

TEST(AssetMaterial, ReadsColourAndEmission) {
    std::string error;
    auto m = Material::fromJson(nlohmann::json::parse(R"({"color": [0.1, 0.2, 0.3], "emission": 0.5})"),
                                "materials/M.json", error);
    ASSERT_TRUE(m) << error;
    expectColor(m->color, {0.1f, 0.2f, 0.3f, 1});  // three numbers: opaque
    // A single number is spread over red, green and blue with alpha 1, so 0.5 gives 0.5, 0.5, 0.5,
    // 1.
    expectColor(m->emission, {0.5f, 0.5f, 0.5f, 1});
}

// One refused material and its complete message, compared in full.
struct BadMaterial {
    const char* json;
    const char* message;
};

class AssetMaterialRefusal : public ::testing::TestWithParam<BadMaterial> {};

TEST_P(AssetMaterialRefusal, NamesTheFileAndField) {
    std::string error;
    // The text must be valid JSON, since a parse error would throw here before fromJson is
    // reached.
    EXPECT_FALSE(Material::fromJson(nlohmann::json::parse(GetParam().json), "materials/M.json", error));
    EXPECT_EQ(error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Asset, AssetMaterialRefusal,
    ::testing::Values(
        BadMaterial{R"({"color": [1, 1]})",
                    "materials/M.json: field 'color': expected a colour [r, g, b, a]"},
        BadMaterial{R"({"emission": "bright"})",
                    "materials/M.json: field 'emission': expected a colour [r, g, b, a]"},
        BadMaterial{
            R"({"colour": [1, 1, 1, 1]})",
            "materials/M.json: field 'colour': unknown field; a material has \"color\" and \"emission\""},
        BadMaterial{
            R"([1, 1, 1, 1])",
            "materials/M.json: a material is an object {\"color\": [r, g, b, a], \"emission\": ...}"}));

}  // namespace
