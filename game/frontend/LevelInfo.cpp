/*
 * Reads a level's three theme colours from JSON and hands them out as a shared asset. The static
 * registration ties the asset kind to load(), which reads the file and passes the parsed value to
 * fromJson(). Each failure returns null with the reason in error, so a caller gets either a
 * complete set of colours or none.
 */
#include "game/frontend/LevelInfo.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/LoadContext.h"
#include "engine/core/StaticRegistry.h"
#include "engine/data/AssetCache.h"
#include "engine/data/JsonFile.h"

namespace {

// Scenes name these assets; the kind is known once the layer's type list has run.
void registerAssetKind() {
    // Ties the kind name to the loader, so the cache can build this asset without knowing the
    // LevelInfo type.
    engine::AssetCache::instance().registerKind(LevelInfo::kAssetKind, &LevelInfo::load);
}

}  // namespace
TONVIA_STATICS(LevelInfo, registerAssetKind);

std::shared_ptr<LevelInfo> LevelInfo::fromJson(const nlohmann::json& j, const std::string& label,
                                               std::string& error) {
    if (!j.is_object()) {
        error = label +
                ": a level's colours are an object {\"backColor\": [r, g, b, a], \"tabColor\": ..., "
                "\"iconColor\": ...}";
        return nullptr;
    }
    auto info = std::make_shared<LevelInfo>();
    // Each slot points at a colour inside info, so decoding writes straight into the result. seen
    // records which fields the file really gave, which the colour values alone could not tell.
    struct Slot {
        const char* name;
        engine::Color* color;
        bool seen = false;
    } slots[] = {
        {"backColor", &info->backColor}, {"tabColor", &info->tabColor}, {"iconColor", &info->iconColor}};
    for (auto& [key, value] : j.items()) {
        Slot* slot = nullptr;
        for (Slot& s : slots)
            if (key == s.name) slot = &s;
        if (!slot) {
            error = label + ": field '" + key +
                    "': unknown field; a level's colours are \"backColor\", \"tabColor\" and \"iconColor\"";
            return nullptr;
        }
        engine::PlainContext ctx;
        // A failure here may come after other colours were already filled in; returning null drops
        // the whole object.
        if (!engine::FieldCodec<engine::Color>::fromJson(*slot->color, value, ctx)) {
            error = label + ": field '" + key + "': " + ctx.error();
            return nullptr;
        }
        slot->seen = true;
    }
    // Reports the first gap in slot order: an empty object names backColor, and a file with only
    // backColor names tabColor.
    for (Slot& s : slots) {
        if (!s.seen) {
            error = label + ": field '" + s.name + "': missing; every level needs all three colours";
            return nullptr;
        }
    }
    return info;
}

std::shared_ptr<engine::Asset> LevelInfo::load(const std::filesystem::path& file, const std::string& label,
                                               std::string& error) {
    nlohmann::json j;
    if (!engine::JsonFile::read(file, label, j, error)) return nullptr;
    return fromJson(j, label, error);
}
