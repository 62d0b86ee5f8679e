/*
 * Reads the cube and heart counts from the preference store on each call, with the defaults
 * standing in for a key never written. It also registers the counts and limits by name as
 * read-only entries.
 */
#include "game/progress/ItemData.h"

#include "engine/core/StaticRegistry.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/progress/PlayerPrefKeys.h"

int ItemData::cubeQty() {
    return engine::PreferenceStore::current().getInt(PlayerPrefKeys::CUBES, defaultCubeAmount);
}

int ItemData::heartQty() {
    return engine::PreferenceStore::current().getInt(PlayerPrefKeys::HEARTS, defaultHeartAmount);
}

namespace {
void registerItemData() {
    engine::StaticRegistry::readOnly("ItemData.defaultCubeAmount",
                                     [] { return ItemData::defaultCubeAmount; });
    engine::StaticRegistry::readOnly("ItemData.defaultHeartAmount",
                                     [] { return ItemData::defaultHeartAmount; });
    engine::StaticRegistry::readOnly("ItemData.cubeMaxRefillAmount",
                                     [] { return ItemData::cubeMaxRefillAmount; });
    // The function itself is handed over, not its result, so the entry isn't tied to the count
    // held at registration.
    engine::StaticRegistry::readOnly("ItemData.cubeQty", &ItemData::cubeQty);
    engine::StaticRegistry::readOnly("ItemData.heartQty", &ItemData::heartQty);
}
}  // namespace

TONVIA_STATICS(ItemData, registerItemData);
