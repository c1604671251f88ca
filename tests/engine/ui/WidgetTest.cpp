/*
 * Tests toggles, input fields, images and scroll areas by calling them directly, without a canvas
 * or pointer input. Make puts bare objects into the runner's scene, and each test adds the
 * components it needs and links them by hand. Listeners append to local vectors, so the checks
 * cover how many events were sent and in which order, as well as the final state.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Shared by all the tests here; the aliases below only give each kind of widget its own suite name
// in the results.
class WidgetTest : public ::testing::Test {
protected:
    // With no parent the object is created at the top level of the scene.
    GameObject* Make(const char* name, GameObject* parent = nullptr) {
        return runner.world().activeScene().CreateGameObject(name, parent ? &parent->transform() : nullptr);
    }
    HeadlessRunner runner;
};

using WidgetToggleTest = WidgetTest;
using WidgetInputFieldTest = WidgetTest;
using WidgetImageTest = WidgetTest;
using WidgetScrollRectTest = WidgetTest;

TEST_F(WidgetToggleTest, TapFlipsWhenInteractableAndTheCheckmarkFollows) {
    auto* sound = Make("SoundToggle")->AddComponent<Toggle>();
    auto* check = Make("Checkmark", sound->gameObject())->AddComponent<Image>();
    sound->graphic = check;
    std::vector<bool> seen;
    sound->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    // The graphic is a plain field, so the toggle gets one frame before the mark is expected to
    // match its off state.
    runner.RunFrames(1);
    EXPECT_FALSE(check->enabled());

    EXPECT_TRUE(sound->Click());
    EXPECT_TRUE(sound->isOn());
    EXPECT_TRUE(check->enabled());
    sound->SetIsOn(true);   // no change, no event
    // Changes the state and the checkmark but sends no event, which is why only the first tap
    // appears in the list at the end.
    sound->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(check->enabled());
    sound->SetInteractable(false);
    EXPECT_FALSE(sound->Click());
    EXPECT_FALSE(sound->isOn());
    EXPECT_EQ(seen, (std::vector<bool>{true}));
}

TEST_F(WidgetToggleTest, GroupKeepsOneOn) {
    auto* group = Make("Controls")->AddComponent<ToggleGroup>();
    Toggle* t[3];
    std::vector<std::string> events;
    for (int i = 0; i < 3; ++i) {
        t[i] = Make(("Scheme" + std::to_string(i)).c_str(), group->gameObject())->AddComponent<Toggle>();
        t[i]->SetGroup(group);
        // The index is captured by value so that each listener keeps its own number. Toggle 0
        // turning on is recorded as "0+", turning off as "0-".
        t[i]->onValueChanged.AddListener([&events, i](bool on) { events.push_back(std::to_string(i) + (on ? "+" : "-")); });
    }
    t[0]->SetIsOn(true);
    t[2]->Click();
    EXPECT_FALSE(t[0]->isOn());
    EXPECT_TRUE(t[2]->isOn());
    EXPECT_EQ(group->ActiveToggle(), t[2]);
    // The old choice reports off before the new one reports on.
    EXPECT_EQ(events, (std::vector<std::string>{"0+", "0-", "2+"}));

    t[2]->Click();   // the one that is on cannot be tapped off
    EXPECT_TRUE(t[2]->isOn());
    // The group now accepts having none on, so the same tap that was refused above switches the
    // last one off.
    group->allowSwitchOff = true;
    t[2]->Click();
    EXPECT_FALSE(group->AnyTogglesOn());
}

// The raw text is a std::string because one case contains a zero byte. A limit of 0 means no
// limit.
struct SanitizeCase {
    const char* what;
    std::string raw;
    InputContentType type;
    int limit;
    std::string clean;
};

TEST_F(WidgetInputFieldTest, SanitizesControlsBrokenUtf8ContentTypeAndLimit) {
    // The explicit length 15 keeps the zero byte and the "!" after it, where a plain literal would
    // stop. In that case only the escape byte goes; "[2J" is ordinary text and stays. In the
    // broken case 0xC3 lacks its second byte and is dropped while the "(" after it survives, and
    // the unfinished sequence at the end goes too. Overlong 0xC0 0xAF must not turn into a slash.
    // For integers only the leading minus is kept, so "-12-3a4" gives "-1234".
    const SanitizeCase cases[] = {
        {"plain", "Driver 7", InputContentType::Standard, 0, "Driver 7"},
        {"controls", std::string("Dr\ni\tv\x1b[2Jer\x7f\0!", 15), InputContentType::Standard, 0, "Driv[2Jer!"},
        {"C1 control", "A\xc2\x85Z", InputContentType::Standard, 0, "AZ"},
        {"broken utf-8", "A\xff\xc3(B\xe2\x82", InputContentType::Standard, 0, "A(B"},
        {"overlong slash", "a\xc0\xafz", InputContentType::Standard, 0, "az"},
        {"keeps accents", "Zoë Ñandú", InputContentType::Standard, 0, "Zoë Ñandú"},
        {"limit counts characters", "ÄÖÜ", InputContentType::Standard, 2, "ÄÖ"},
        {"alphanumeric", "Bus_Run 2024!é", InputContentType::Alphanumeric, 0, "BusRun2024"},
        {"integer", "-12-3a4", InputContentType::IntegerNumber, 0, "-1234"},
        {"limit", "abcdefgh", InputContentType::Alphanumeric, 5, "abcde"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rule is tested twice, as a static function and through a field, where type and limit
        // are set before the text they apply to.
        EXPECT_EQ(InputField::Sanitize(c.raw, c.type, c.limit), c.clean);
        auto* field = Make("InputName")->AddComponent<InputField>();
        field->SetContentType(c.type);
        field->SetCharacterLimit(c.limit);
        field->SetText(c.raw);
        EXPECT_EQ(field->text(), c.clean);
    }
}

TEST_F(WidgetInputFieldTest, TypingNeedsFocusAndEndsWithOneEndEdit) {
    auto* field = Make("InputName")->AddComponent<InputField>();
    auto* label = Make("Text", field->gameObject())->AddComponent<Text>();
    auto* hint = Make("Placeholder", field->gameObject())->AddComponent<Text>();
    field->textComponent = label;
    field->placeholder = hint;
    field->SetCharacterLimit(6);
    std::vector<std::string> changes, ends;
    field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });
    runner.RunFrames(1);
    EXPECT_TRUE(hint->enabled());

    EXPECT_FALSE(field->TypeText("x"));   // not focused
    field->SetInteractable(false);
    // A field that is not interactable refuses the focus, so typing stays impossible.
    EXPECT_FALSE(field->ActivateInputField());
    field->SetInteractable(true);
    ASSERT_TRUE(field->ActivateInputField());
    field->TypeText("Zoë");
    field->TypeText("\n");      // Enter arrives as a character: dropped
    // "Zoë" already uses three of the six characters, so only "Ray" fits.
    field->TypeText("Ray!!!");  // over the limit: cut
    EXPECT_EQ(field->text(), "ZoëRay");
    EXPECT_FALSE(field->TypeText("z"));
    for (int i = 0; i < 4; ++i) field->Backspace();
    EXPECT_EQ(field->text(), "Zo");   // the two-byte ë went in one press
    EXPECT_EQ(label->text, "Zo");
    EXPECT_FALSE(hint->enabled());
    field->DeactivateInputField();
    // The second call finds nothing to end, so onEndEdit must still have fired just once.
    field->DeactivateInputField();
    // The dropped newline and the refused "z" leave no entry; each of the four backspaces leaves
    // one.
    EXPECT_EQ(changes, (std::vector<std::string>{"Zoë", "ZoëRay", "ZoëRa", "ZoëR", "Zoë", "Zo"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"Zo"}));
}

TEST_F(WidgetImageTest, FillAmountStaysInZeroToOne) {
    auto* bar = Make("LoadingBarFill")->AddComponent<Image>();
    // Infinities clamp like any other value out of range; only NaN, tested below, has no nearest
    // end.
    const std::pair<float, float> cases[] = {{0.4f, 0.4f}, {-0.5f, 0.0f}, {1.5f, 1.0f}, {INFINITY, 1.0f}, {-INFINITY, 0.0f}};
    for (auto [in, out] : cases) {
        bar->SetFillAmount(in);
        EXPECT_FLOAT_EQ(bar->fillAmount(), out) << in;
    }
    bar->SetFillAmount(0.3f);
    testing_support::LogCapture log;
    bar->SetFillAmount(NAN);
    // The earlier 0.3 survives, so a bad calculation cannot blank the bar.
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.3f);
    EXPECT_TRUE(log.HasAt(LogLevel::Warning, "Image on 'LoadingBarFill': fill amount NaN ignored"));
}

TEST_F(WidgetScrollRectTest, NormalizedPositionMovesTheContentWithinTheViewport) {
    auto* view = Make("Row")->AddComponent<RectTransform>();
    view->sizeDelta = {1000, 300};
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    auto* content = Make("Cards", view->gameObject())->AddComponent<RectTransform>();
    // Anchor and pivot both at the top-left corner: the content starts flush with the row's left
    // edge, and scrolling moves it left.
    content->SetAnchors({0, 1}, {0, 1});
    content->pivot = {0, 1};
    content->sizeDelta = {3000, 200};   // wider than the row, lower than it
    scroll->content = content;
    std::vector<Vec2> seen;
    scroll->onValueChanged.AddListener([&](Vec2 p) { seen.push_back(p); });

    Rect v = view->CanvasRect();
    float contentY = content->CanvasRect().y;
    // The content is 3000 wide in a row of 1000, so it can travel 2000. Half of that puts its left
    // edge 1000 left of the row's.
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content->CanvasRect().x, v.x - 1000.0f);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.5f);
    EXPECT_FLOAT_EQ(content->CanvasRect().y, contentY);   // fits vertically: left alone

    runner.RunFrames(1);
    scroll->ScrollBy({-5000, 0});   // dragged far past the end: stops at the right edge
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1.0f);
    EXPECT_FLOAT_EQ(content->CanvasRect().xMax(), v.xMax());
    scroll->SetHorizontalNormalizedPosition(1.0f);   // no move, no event
    // One event from the jump to 0.5 and one from the drag.
    EXPECT_EQ(seen.size(), 2u);
}

} // namespace
