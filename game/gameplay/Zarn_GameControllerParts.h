#pragma once

// Shared by the source files of Zarn_GameController only: the names they all use, small ways
// of showing things, and the names of the sequences more than one part starts.

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Text.h"
#include "game/ads/MyAdsManager.h"
#include "game/core/AnalyticsEvents.h"
#include "game/core/GameManager.h"

#include <charconv>
#include <cstddef>
#include <string_view>

namespace game::controller_parts {

using engine::GameObject;
using engine::Log;
using engine::Ref;
using engine::WaitRealtime;
using Phase = AnalyticsEvents::Phase;

inline constexpr const char* kChaseSequence = "ActivatePoliceCar";
inline constexpr const char* kClockSequence = "TimeManager";
inline constexpr const char* kSafeTimeSequence = "SafeTime";

inline void Show(const engine::Ref<engine::GameObject>& object, bool visible) {
    if (engine::GameObject* g = object.get()) g->SetActive(visible);
}

// Texts are refreshed without building temporary strings: the label keeps its buffer.
inline void ShowNumber(const engine::Ref<engine::Text>& label, int value) {
    engine::Text* text = label.get();
    if (!text) return;
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    text->SetText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

inline void ShowText(const engine::Ref<engine::Text>& label, std::string_view value) {
    if (engine::Text* text = label.get()) text->SetText(value);
}

// Sound effects follow the player's sound switch: a source switched off at start-up stays
// silent without a warning every time the game would have played it.
inline void PlaySfx(const engine::Ref<engine::AudioSource>& source) {
    if (engine::AudioSource* s = source.get(); s && s->isActiveAndEnabled()) s->Play();
}

inline void SetAdaptiveBannerAfterFullScreenAd(bool value) {
    if (MyAdsManager* ads = MyAdsManager::Instance()) ads->showAdaptiveBannerAfterFullScreenAd = value;
}

inline void SendModeAndEnvironment(AnalyticsEvents::Phase phase, const char* value) {
    const GameManager& gm = GameManager::Instance();
    AnalyticsEvents::SendIfNamed(AnalyticsEvents::GameplayMode(gm.selectedMode, phase), value);
    AnalyticsEvents::SendIfNamed(AnalyticsEvents::GameplayEnvironment(gm.selectedEnv, phase), value);
}

} // namespace game::controller_parts
