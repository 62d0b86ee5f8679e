/*
 * Builds checkpoint data from JSON and makes it loadable as an asset. The asset cache is given
 * load() for this kind; load() reads the file and hands the parsed value to fromJson(), which
 * checks it key by key. Failure at either stage gives a null pointer, with the reason passed back
 * through error.
 */
#include "game/level/CheckpointInfo.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/LoadContext.h"
#include "engine/core/StaticRegistry.h"
#include "engine/data/AssetCache.h"
#include "engine/data/JsonFile.h"

namespace {

// Scenes name these assets; the kind is known once the layer's type list has run.
void registerAssetKind() {
    engine::AssetCache::instance().registerKind(CheckpointInfo::kAssetKind, &CheckpointInfo::load);
}

}  // namespace
TONVIA_STATICS(CheckpointInfo, registerAssetKind);

// Keys may be left out, and those fields keep their defaults, so {} is valid. An unknown key or a
// bad value rejects the whole object, and the partly filled info is dropped.
std::shared_ptr<CheckpointInfo> CheckpointInfo::fromJson(const nlohmann::json& j, const std::string& label,
                                                         std::string& error) {
    if (!j.is_object()) {
        error = label + ": a checkpoint is an object {\"checkpointLineMat\": {\"asset\": ...}, ...}";
        return nullptr;
    }
    auto info = std::make_shared<CheckpointInfo>();
    for (auto& [key, value] : j.items()) {
        // A new context for each key keeps one field's error text apart from another's.
        engine::PlainContext ctx;
        bool ok = true;
        if (key == "checkpointLineMat") {
            // An explicit null is accepted and means no material.
            if (value.is_null()) {
                info->checkpointLineMat = nullptr;
            } else if (!value.is_object() || !value.contains("asset") || !value["asset"].is_string()) {
                ok = ctx.fail("expected {\"asset\": path}");
            } else {
                // Loaded through the cache, so the revived line shares the material the scene uses.
                std::string why;
                info->checkpointLineMat = engine::AssetCache::instance().load<engine::Material>(
                    value["asset"].get<std::string>(), why);
                // A material that cannot be loaded fails the checkpoint, with the cache's reason
                // as the field's error.
                if (!info->checkpointLineMat) ok = ctx.fail(why);
            }
        } else if (key == "checkpointBloomEnable") {
            ok = engine::FieldCodec<bool>::fromJson(info->checkpointBloomEnable, value, ctx);
        } else if (key == "PPProfile") {
            // Null leaves the profile at its default. Otherwise the string itself is stored and,
            // unlike the material, no asset is loaded here.
            ok = value.is_null() || engine::FieldCodec<std::string>::fromJson(info->PPProfile, value, ctx);
        } else {
            error = label + ": field '" + key +
                    "': unknown field; a checkpoint has \"checkpointLineMat\", \"checkpointBloomEnable\" and "
                    "\"PPProfile\"";
            return nullptr;
        }
        if (!ok) {
            // Label, field and reason are joined here, so a bad bloom value in "a.json" reads:
            // a.json: field 'checkpointBloomEnable': and then the reason.
            error = label + ": field '" + key + "': " + ctx.error();
            return nullptr;
        }
    }
    return info;
}

std::shared_ptr<engine::Asset> CheckpointInfo::load(const std::filesystem::path& file,
                                                    const std::string& label, std::string& error) {
    nlohmann::json j;
    if (!engine::JsonFile::read(file, label, j, error)) return nullptr;
    return fromJson(j, label, error);
}
