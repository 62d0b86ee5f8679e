#include "game/hud/buyItems.h"

#include <climits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/LoadContext.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/hud/UIController.h"
#include "game/progress/ItemData.h"
#include "game/progress/PlayerPrefKeys.h"

TONVIA_COMPONENT(buyItems);

int buyItems::cubeQty = 0;

namespace {

int plus(int count, int grant) { return count > INT_MAX - grant ? INT_MAX : count + grant; }

// "UIManager" in whichever namespace the legacy play keeps it.
bool isLegacyHud(const engine::Component& c) {
    if (!c.typeInfo()) return false;
    constexpr std::string_view name = "UIManager";
    const std::string_view type = c.typeName();
    return type == name || type.ends_with(std::string("::") + std::string(name));
}

void registerStatics() { engine::StaticRegistry::field("buyItems.cubeQty", &buyItems::cubeQty); }

}  // namespace

TONVIA_STATICS(buyItems, registerStatics);

void buyItems::describe(engine::TypeBuilder<buyItems>& t) {
    t.field("heartQty", &buyItems::heartQty)
        .field("heartPanel", &buyItems::heartPanel)
        .field("cubePanel", &buyItems::cubePanel)
        .field("isUpdateScripts", &buyItems::isUpdateScripts)
        .op("addCube", &buyItems::addCube)
        .op("addHearts", &buyItems::addHearts)
        .op("CubePanel", &buyItems::CubePanel)
        .op("HeartPanel", &buyItems::HeartPanel);
}

// The counts the player holds, defaults included: a fresh install shows 15 cubes, not 0.
void buyItems::awake() {
    cubeQty = ItemData::cubeQty();
    heartQty = ItemData::heartQty();
}

// Grants add to what the player holds now, not to a count read when the scene loaded, so a cube
// spent in between stays spent; and a fresh install's default stock counts as held, or its first
// grant of 15 cubes would leave it at the 15 it already showed.
void buyItems::addCube() {
    cubeQty = plus(ItemData::cubeQty(), cubesPerGrant);
    engine::PreferenceStore::current().setInt(PlayerPrefKeys::CUBES, cubeQty);
    refreshCounters();
}

void buyItems::addHearts() {
    heartQty = plus(ItemData::heartQty(), heartsPerGrant);
    engine::PreferenceStore::current().setInt(PlayerPrefKeys::HEARTS, heartQty);
    refreshCounters();
}

void buyItems::CubePanel() {
    if (cubePanel) cubePanel->setActive(true);
}

void buyItems::HeartPanel() {
    if (heartPanel) heartPanel->setActive(true);
}

void buyItems::refreshCounters() {
    if (isUpdateScripts) {
        if (auto* hud = sceneObject().getComponent<UIController>()) hud->RefreshItems();
        return;
    }
    // The legacy HUD is reached by its registered name, the way its scenes' bound calls reach it.
    for (auto& c : sceneObject().components()) {
        if (!isLegacyHud(*c)) continue;
        if (const engine::OpInfo* op = c->typeInfo()->op("RefreshItems")) {
            engine::PlainContext ctx;
            op->call(*c, nlohmann::json::array(), ctx);
        }
        return;
    }
}
