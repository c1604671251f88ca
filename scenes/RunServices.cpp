#include "scenes/RunServices.h"

#include "engine/core/World.h"
#include "game/core/AnalyticsRelay.h"
#include "scenes/AdNetworkSetup.h"
#include "scenes/AdsManagerObject.h"
#include "scenes/RemoteConfigObject.h"
#include "scenes/TestAdCards.h"

namespace scenes {

namespace {

// The analytics bridge outlives the scene; a reload must not add a second one.
void EnsureAnalyticsRelay(engine::Scene& s) {
    if (game::AnalyticsRelay::instance()) return;
    // One kept from an earlier load that has not woken yet is not registered, but it is there.
    if (engine::World* world = engine::World::Current())
        if (world->persistentScene().FindIncludingInactive("AnalyticsRelay")) return;
    engine::GameObject* relay = s.CreateGameObject("AnalyticsRelay");
    relay->AddComponent<game::AnalyticsRelay>();
    engine::DontDestroyOnLoad(relay);
}

} // namespace

void EnsureRunServices(engine::Scene& scene) {
    EnsureAnalyticsRelay(scene);
    EnsureRemoteConfig(scene);
    EnsureAdNetwork();
    EnsureTestAdCards(scene);
    EnsureAdsManager(scene);
}

} // namespace scenes
