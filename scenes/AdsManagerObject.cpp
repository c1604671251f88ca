#include "scenes/AdsManagerObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTheme.h"
#include "game/ads/AdType.h"
#include "scenes/TestAdCards.h"
#include "scenes/UiParts.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::UiTheme;
using engine::Vec2;
namespace anchors = ui::anchors;

constexpr engine::Vec4 kFrameColour{0.16f, 0.05f, 0.22f, 0.96f};

// Words over the game that never take a tap from what lies beneath.
void Words(engine::Text* text, const engine::Vec4& colour) {
    text->color = colour;
    text->raycastTarget = false;
}

// The no-internet notice sits under the top bar of play: the highway's is short, and a portrait
// screen draws this canvas smaller, so the notice comes further down there to clear the plate.
class NoticePlacement : public engine::Behaviour {
public:
    static constexpr float kLandscapeY = -240.0f;
    static constexpr float kPortraitY = -400.0f;
    void LateUpdate() override {
        if (auto* rect = gameObject()->GetComponent<engine::RectTransform>())
            rect->anchoredPosition.y = engine::Screen::width < engine::Screen::height ? kPortraitY : kLandscapeY;
    }
};

// Where a banner position puts its frame: the anchor, and which way the frame grows from it.
ui::Place FramePlace(game::AdPosition position, Vec2 size) {
    const Vec2 half = size * 0.5f;
    switch (position) {
    case game::AdPosition::Top: return {anchors::kTop, {0.0f, -half.y}, size};
    case game::AdPosition::Bottom: return {anchors::kBottom, {0.0f, half.y}, size};
    case game::AdPosition::TopLeft: return {anchors::kTopLeft, {half.x, -half.y}, size};
    case game::AdPosition::TopRight: return {anchors::kTopRight, {-half.x, -half.y}, size};
    case game::AdPosition::BottomLeft: return {anchors::kBottomLeft, {half.x, half.y}, size};
    case game::AdPosition::BottomRight: return {anchors::kBottomRight, {-half.x, half.y}, size};
    case game::AdPosition::Center: return {anchors::kCentre, {0.0f, 0.0f}, size};
    }
    return {anchors::kBottom, {0.0f, half.y}, size};
}

// A banner as the game's own test artwork: a framed strip that says what it stands for.
GameObject* BannerFrame(engine::Scene& s, engine::Transform& parent, const char* name, const char* kind,
                        const ui::Place& place) {
    GameObject* frame = ui::Group(s, parent, name, place);
    engine::Image* back = ui::Picture(s, frame->transform(), std::string(name) + "Back", "card", {anchors::kCentre, {}, place.size});
    back->color = kFrameColour;
    back->raycastTarget = false;
    const float line = std::min(place.size.y * 0.32f, 64.0f);
    Words(ui::Label(s, frame->transform(), std::string(name) + "Title", "TEST AD",
                    {anchors::kCentre, {0.0f, line * 0.45f}, {place.size.x, line}}, static_cast<int>(line * 0.8f)),
          UiTheme::kGold);
    Words(ui::Label(s, frame->transform(), std::string(name) + "Kind", kind,
                    {anchors::kCentre, {0.0f, -line * 0.55f}, {place.size.x, line * 0.8f}},
                    static_cast<int>(line * 0.55f)),
          UiTheme::kLight);
    frame->SetActive(false);
    return frame;
}

GameObject* NoInternetNotice(engine::Scene& s, engine::Transform& parent) {
    const Vec2 size{900.0f, 130.0f};
    GameObject* notice =
        ui::Group(s, parent, "NoInternetPanel", {anchors::kTop, {0.0f, NoticePlacement::kLandscapeY}, size});
    notice->AddComponent<NoticePlacement>();
    engine::Image* back = ui::Picture(s, notice->transform(), "NoInternetBack", "card", {anchors::kCentre, {}, size});
    back->color = UiTheme::kNight;
    back->raycastTarget = false;   // play goes on beneath it
    Words(ui::Label(s, notice->transform(), "NoInternetTitle", "NO INTERNET",
                    {anchors::kCentre, {0.0f, 24.0f}, {860.0f, 56.0f}}, 44),
          UiTheme::kGold);
    Words(ui::Label(s, notice->transform(), "NoInternetText", "Videos and ads come back once you are online.",
                    {anchors::kCentre, {0.0f, -30.0f}, {860.0f, 40.0f}}, 28),
          UiTheme::kLight);
    notice->SetActive(false);
    return notice;
}

game::MyAdsManager* Existing(engine::Scene& scene) {
    if (game::MyAdsManager* ads = game::MyAdsManager::Instance()) return ads;
    // One kept from an earlier load that has not woken yet is not registered, but it is there.
    GameObject* found = scene.FindIncludingInactive(kAdsManagerName);
    if (!found)
        if (engine::World* world = engine::World::Current())
            found = world->persistentScene().FindIncludingInactive(kAdsManagerName);
    return found ? found->GetComponent<game::MyAdsManager>() : nullptr;
}

} // namespace

game::MyAdsManager* EnsureAdsManager(engine::Scene& scene) {
    if (game::MyAdsManager* existing = Existing(scene)) return existing;
    game::TestAdPresenter* cards = EnsureTestAdCards(scene);
    engine::Transform& canvas = cards->gameObject()->transform();

    GameObject* object = scene.CreateGameObject(kAdsManagerName);
    auto* ads = object->AddComponent<game::MyAdsManager>();
    ads->adType = game::AdTypeSetting();
    ads->simpleBanner = BannerFrame(scene, canvas, "SimpleBanner", "BANNER", FramePlace(ads->bannerPosition, kSimpleBannerFrameSize));
    const Vec2 adaptive{game::MyAdsManager::kAdaptiveSize.width * 1.5f, game::MyAdsManager::kAdaptiveSize.height * 1.5f};
    ads->adaptiveBannerScreen = BannerFrame(scene, canvas, "AdaptiveBanner", "ADAPTIVE BANNER",
                                            FramePlace(ads->adaptiveBannerPosition, adaptive));
    ads->noInternetPanel = NoInternetNotice(scene, canvas);
    // The full-screen card stays above the frames.
    if (GameObject* card = cards->card.get()) card->transform().SetAsLastSibling();
    engine::DontDestroyOnLoad(object);
    return ads;
}

} // namespace scenes
