/*
 * Builds the daily reward screen out of UI objects and wires it to the panel behaviour that runs
 * it. BuildDailyRewardPanel first makes a host object with the reward calendar, the panel
 * behaviour and the click sound, then hands the last two to a Builder, which creates the cards,
 * buttons and popup and stores pointers to them in the panel's fields. The host and the visible
 * root are separate objects under the canvas, while the gift button that opens the panel goes
 * under the content. The same reward list feeds both the calendar and the card row, so the two
 * agree day by day.
 */
#include "scenes/DailyRewardPanelUi.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/ClipSynth.h"
#include "engine/services/rewards/RewardCalendar.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiTheme.h"
#include "game/menus/DailyRewardCard.h"
#include "game/menus/DailyRewardPanel.h"
#include "game/ui/MRS_Manager.h"
#include "game/ui/UIAnimationsManager.h"
#include "scenes/ContentData.h"
#include "scenes/MenuParts.h"
#include "scenes/UiParts.h"

#include <string>
#include <utility>

namespace scenes {

using engine::Button;
using engine::GameObject;
using engine::Image;
using engine::Transform;
using engine::UiTheme;
using engine::Vec2;
using engine::Vec4;
using game::DailyRewardCard;
using game::DailyRewardPanel;
using ui::Place;

namespace {

using namespace ui::anchors;

// The window and its row: six day cards and the wider last-day card side by side, all in view
// at 16:9; narrower windows scale the whole window down (FitInside), so nothing needs scrolling.
constexpr Vec2 kWindow{1560.0f, 860.0f};
// The width just fits seven cards: 6 * (176 + 16) + 280 = 1432 of 1440. A gap of 18 would already
// need 1444, so change this together with the card sizes and the gap.
constexpr Vec2 kRow{1440.0f, 430.0f};
constexpr Vec2 kDayCard{176.0f, 400.0f};
constexpr Vec2 kLastDayCard{280.0f, 400.0f};
constexpr float kCardGap = 16.0f;
constexpr Vec2 kPopupBox{820.0f, 600.0f};

constexpr Vec4 kBackdrop{0.02f, 0.03f, 0.07f, 0.82f};
constexpr Vec4 kDayFace{0.17f, 0.23f, 0.38f, 1.0f};
constexpr Vec4 kLastDayFace{0.36f, 0.20f, 0.46f, 1.0f};
constexpr Vec4 kClaimedShade{0.03f, 0.05f, 0.09f, 0.9f};

// Holds a reference and plain pointers to things the scene keeps. Its methods are const because
// they change only what these point to. The panel must be set before Row or Popup runs, and the
// click source before the first button is made.
struct Builder {
    engine::Scene& s;
    DailyRewardPanel* panel = nullptr;
    engine::AudioSource* click = nullptr;

    engine::Text* Label(Transform& parent, const char* name, std::string text, const Place& place,
                        int fontSize, const Vec4& color = UiTheme::kLight,
                        engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) const {
        engine::Text* t = ui::Label(s, parent, name, std::move(text), place, fontSize, alignment);
        t->color = color;
        return t;
    }

    // Every button of the panel clicks; what it does is bound by the panel itself.
    void AddClick(Button* b) const {
        // The listener holds a Ref, not the raw pointer, so a press after the sound source is gone
        // does nothing; a source that is switched off stays silent too.
        b->onClick.AddListener([source = engine::Ref<engine::AudioSource>(click)] {
            if (engine::AudioSource* a = source.get(); a && a->isActiveAndEnabled()) a->Play();
        });
    }
    Button* MakeButton(Transform& parent, std::string name, std::string caption, const Place& place,
                       std::string sprite = "button") const {
        Button* b = ui::MakeButton(s, parent, std::move(name), std::move(caption), place, std::move(sprite));
        AddClick(b);
        return b;
    }

    // A day: a menu card whose picture and caption show what it pays, its hover frame lit while
    // the day is open; then, as the fifth child, the claimed mark, and "DAY n" over all.
    DailyRewardCard* Card(Transform& row, int day, const engine::RewardCalendar::Reward& reward, float x,
                          bool last) const {
        const Vec2 size = last ? kLastDayCard : kDayCard;
        const std::string n = std::to_string(day);
        // An amount of 1 or more is shown as a number, anything less by its unit's text. An amount
        // of 500 reads "500" on a plain day and "+500" on the last day.
        const std::string pays = reward.amount >= 1 ? std::to_string(reward.amount) : reward.unit;
        // x is the card's left edge, but the card is placed by its centre, hence the added half
        // width.
        menu::Card card = menu::AddCard(s, row, "Day" + n + "Btn", last ? "+" + pays : pays, reward.picture,
                                        {kLeft, {x + size.x * 0.5f, 0.0f}, size});
        // This button comes from AddCard and not from MakeButton, so the click has to be added
        // here.
        AddClick(card.button);
        card.button->gameObject()->GetComponent<Image>()->color = last ? kLastDayFace : kDayFace;
        engine::RectTransform* picture = card.picture->rectTransform();
        // The last day's picture sits 25 units lower, which leaves room for the extra line under
        // its day text.
        picture->anchoredPosition = {0.0f, last ? -215.0f : -190.0f};
        picture->sizeDelta = last ? Vec2(200.0f, 160.0f) : Vec2(116.0f, 116.0f);
        card.caption->color = UiTheme::kGold;
        card.hover->SetEnabled(true);
        Transform& t = card.button->transform();

        // The behaviour below gets no pointer to this group, so its place among the card's
        // children matters. Keep it after AddCard and before the labels, which also leaves the day
        // text above the shade.
        GameObject* claimed = ui::Group(s, t, "Claimed", {kCentre, {0, 0}, size});
        Image* shade = claimed->AddComponent<Image>();
        shade->sprite = "card";
        shade->color = kClaimedShade;
        // The shade covers the whole card; it takes no pointer hits, so they still reach the
        // button beneath.
        shade->raycastTarget = false;
        Image* check = ui::Picture(s, claimed->transform(), "Check", "check", {kCentre, {0, 0}, {120, 120}});
        check->raycastTarget = false;
        Label(claimed->transform(), "ClaimedText", "CLAIMED", {kBottom, {0, 56}, {size.x, 40}}, 28,
              UiTheme::kLight);
        claimed->SetActive(false);

        engine::Text* dayText = Label(t, "DayText", "DAY " + n, {kTop, {0, -40}, {size.x, 50}}, 34);
        if (last) {
            Label(t, "AllBusesText", "ALL BUSES", {kTop, {0, -86}, {size.x, 40}}, 30, UiTheme::kAccent);
            // Mirrored about the middle: on the 280 wide card the stars sit at -106 and +106, each
            // ending 14 units short of the edge.
            for (float side : {-1.0f, 1.0f})
                ui::Picture(s, t, "BonusStar", "star",
                            {kTop, {side * (size.x * 0.5f - 34.0f), -36}, {40, 40}})
                    ->raycastTarget = false;
        }

        auto* behaviour = card.button->gameObject()->AddComponent<DailyRewardCard>();
        behaviour->dayText = dayText;
        behaviour->button = card.button;
        behaviour->highlight = card.hover->gameObject();
        // Both lists grow together, and Row calls this in day order, so index d - 1 is day d in
        // each.
        panel->cards.push_back(behaviour);
        panel->claimButtons.push_back(card.button);
        return behaviour;
    }

    void Row(Transform& window, const std::vector<engine::RewardCalendar::Reward>& rewards) const {
        GameObject* view = ui::Group(s, window, "RewardRow", {kCentre, {0, 15}, kRow});
        GameObject* content = ui::Group(s, view->transform(), "RewardRowContent", {kCentre, {0, 0}, kRow});
        auto* scroll = view->AddComponent<engine::ScrollRect>();
        scroll->content = content->GetComponent<engine::RectTransform>();
        scroll->vertical = false;
        panel->cardRow = scroll;

        const int days = static_cast<int>(rewards.size());
        // Counts exactly one wide card, whichever day the loop below picks as the last.
        const float width = static_cast<float>(days - 1) * (kDayCard.x + kCardGap) + kLastDayCard.x;
        // Centres the cards in the row. With seven rewards x starts at 4, the first card's centre
        // is at 92, and the last card runs from 1156 to 1436.
        float x = (kRow.x - width) * 0.5f;
        std::vector<engine::Ref<GameObject>> cards;
        for (int d = 1; d <= days; ++d) {
            const bool last = d == DailyRewardPanel::kAllVehiclesDay;
            DailyRewardCard* card =
                Card(content->transform(), d, rewards[static_cast<std::size_t>(d - 1)], x, last);
            cards.push_back(card->gameObject());
            x += (last ? kLastDayCard.x : kDayCard.x) + kCardGap;
        }

        // The cards pop in one after another each time the panel opens, also while play is held.
        auto* pop = content->AddComponent<game::UIAnimationsManager>();
        // The list is in day order, so the first day comes first in the animation.
        pop->scaleAbleItems = std::move(cards);
        pop->scaleTime = 0.3f;
        pop->nextScaleDelay = 0.03f;
        pop->scaleType = game::UIAnimationsManager::ScaleType::easeOutBack;
        pop->ignoreTime = true;
    }

    // Called after the window is built under the same root, so that the popup lies over it. The
    // coin picture and the empty text are only starting values; the panel receives both objects to
    // fill in.
    void Popup(GameObject& root) const {
        GameObject* popup = ui::Panel(s, root.transform(), "RewardPopup", Vec4(0.0f, 0.0f, 0.0f, 0.6f));
        GameObject* box = ui::PanelBox(s, *popup, kPopupBox);
        Transform& b = box->transform();
        ui::Picture(s, b, "RewardPopupWindow", "card", {kCentre, {0, 0}, kPopupBox})->raycastTarget = false;
        Label(b, "RewardPopupTitle", "DAILY REWARD", {kTop, {0, -60}, {700, 60}}, 44, UiTheme::kLight);
        Image* picture = ui::Picture(s, b, "RewardPopupPicture", "coin", {kCentre, {0, 50}, {200, 200}});
        picture->raycastTarget = false;
        panel->rewardImage = picture;
        panel->rewardText =
            Label(b, "RewardPopupText", "", {kCentre, {0, -110}, {760, 70}}, 42, UiTheme::kGold);
        Button* ok = MakeButton(b, "CloseRewardPopupBtn", "OK", {kBottom, {0, 80}, {300, 100}});
        ok->cancelsPanel = true;
        panel->popupCloseButton = ok;
        panel->rewardPopup = popup;
    }
};

// Keeps the order of the vehicles, and an empty list gives an empty catalogue. The values are
// matched by position, so their order must follow that of PlayerProps.
std::vector<game::PlayerProps> CatalogueEntries(const std::vector<VehicleEntry>& vehicles) {
    std::vector<game::PlayerProps> entries;
    for (const VehicleEntry& v : vehicles)
        entries.push_back(
            {v.playerName, v.playerHealth, v.playerDamage, v.playerRange, v.videosToUnlock, v.isLocked});
    return entries;
}

} // namespace

// Returns the gift button, which the caller may place or wire further; the panel itself is reached
// through the scene.
Button* BuildDailyRewardPanel(engine::Scene& scene, Transform& canvas, Transform& content) {
    const ContentData& data = ContentData::Shared();

    GameObject* host = scene.CreateGameObject("DailyReward", &canvas);
    auto* calendar = host->AddComponent<engine::RewardCalendar>();
    calendar->rewards = data.dailyRewards;
    auto* panel = host->AddComponent<DailyRewardPanel>();
    panel->calendar = calendar;
    panel->vehicleCatalogue = CatalogueEntries(data.vehicles);
    // The sound sits on the host and not under the panel root, so a button that hides the root
    // does not switch off its own click.
    auto* click = host->AddComponent<engine::AudioSource>();
    click->clip = engine::ClipLibrary::Shared().Get(engine::ClipSynth::kButtonClick);
    click->playOnAwake = false;
    Builder b{scene, panel, click};

    GameObject* root = ui::Panel(scene, canvas, "DailyRewardPanel", kBackdrop);
    panel->panelRoot = root;
    GameObject* box = ui::PanelBox(scene, *root, kWindow);
    Transform& w = box->transform();
    ui::Picture(scene, w, "RewardWindow", "card", {kCentre, {0, 0}, kWindow})->raycastTarget = false;
    b.Label(w, "RewardTitle", "DAILY REWARDS", {kTop, {0, -72}, {900, 90}}, 64, UiTheme::kGold);
    panel->timeText = b.Label(w, "RewardTimeText", "", {kTop, {0, -150}, {1200, 50}}, 34);

    ui::Picture(scene, w, "RewardCoinIcon", "coin", {kTopLeft, {90, -72}, {64, 64}})->raycastTarget = false;
    panel->coinsText = b.Label(w, "RewardCoinsText", "0", {kTopLeft, {260, -72}, {240, 60}}, 44,
                               UiTheme::kGold, engine::TextAnchor::MiddleLeft);
    Button* cross = b.MakeButton(w, "CloseRewardWindowBtn", "", {kTopRight, {-72, -72}, {88, 88}}, "close");
    cross->cancelsPanel = true;
    panel->closeWindowButton = cross;

    b.Row(w, data.dailyRewards);

    panel->claimButton = b.MakeButton(w, "ClaimRewardBtn", "CLAIM", {kBottom, {0, 95}, {400, 110}});
    // CLOSE has the same place and size as CLAIM and comes later, so it covers CLAIM whenever both
    // are showing.
    panel->closeButton = b.MakeButton(w, "CloseRewardBtn", "CLOSE", {kBottom, {0, 95}, {400, 110}});
    b.Popup(*root);

    // The gift that reopens the panel, breathing gently so that it is noticed.
    Button* gift = b.MakeButton(content, "DailyRewardBtn", "", {kLeft, {130, 60}, {150, 150}}, "gift");
    b.Label(gift->gameObject()->transform(), "DailyRewardCaption", "DAILY", {kBottom, {0, -28}, {200, 44}},
            32);
    // The gift hangs under another parent than the panel's host and may outlive it, so the panel
    // is looked up through a Ref at each press.
    gift->onClick.AddListener([p = engine::Ref<DailyRewardPanel>(panel)] {
        if (DailyRewardPanel* d = p.get()) d->OpenPanel();
    });
    auto* breathe = gift->gameObject()->AddComponent<game::MRS_Manager>();
    breathe->scaleProps.scaleNow = game::ScaleProperties::ScaleNow::yes;
    // At its largest the 150 unit gift measures 162, 6 more on each side; pingPong then brings it
    // back instead of jumping to the start.
    breathe->scaleProps.scaleToValue = engine::Vec3(1.08f, 1.08f, 1.0f);
    breathe->scaleProps.scaleTime = 0.9f;
    breathe->scaleProps.loopType = game::ScaleProperties::LoopType::pingPong;
    breathe->scaleProps.ignoreTimeScale = true;
    // The field adIcon receives the whole gift object, so whatever the panel does to it also
    // affects the caption and the button.
    panel->adIcon = gift->gameObject();
    return gift;
}

} // namespace scenes
