#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiViewport.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

struct OrientationCase {
    bool portrait;
    float width, height;
};

// A pause button pinned to the top-right corner, a panel stretched with a margin, and a label
// centred in the panel: the same layout in both reference resolutions.
TEST(UiRectTest, AnchoredWidgetsInBothOrientations) {
    for (auto c : {OrientationCase{false, 1920, 1080}, OrientationCase{true, 1080, 1920}}) {
        SCOPED_TRACE(c.portrait ? "portrait" : "landscape");
        HeadlessRunner runner;
        Screen::orientation = c.portrait ? ScreenOrientation::Portrait : ScreenOrientation::Landscape;
        Scene& scene = runner.world().activeScene();
        auto* canvas = scene.CreateGameObject("Canvas")->AddComponent<Canvas>();
        canvas->portrait = c.portrait;
        ExpectRect(canvas->gameObject()->GetComponent<RectTransform>()->CanvasRect(), 0, 0, c.width, c.height);

        auto* pause = scene.CreateGameObject("PauseButton", &canvas->transform())->AddComponent<Image>();
        RectTransform* rt = pause->rectTransform();
        rt->SetAnchors({1, 1}, {1, 1});
        rt->pivot = {1, 1};
        rt->anchoredPosition = {-40, -30};
        rt->sizeDelta = {160, 120};
        ExpectRect(rt->CanvasRect(), c.width - 200, c.height - 150, 160, 120);

        auto* panel = scene.CreateGameObject("PausePanel", &canvas->transform())->AddComponent<RectTransform>();
        panel->Stretch();
        panel->sizeDelta = {-100, -200};
        ExpectRect(panel->CanvasRect(), 50, 100, c.width - 100, c.height - 200);

        // No RectTransform on the holder in between: the label lays out in the panel.
        GameObject* holder = scene.CreateGameObject("Holder", &panel->transform());
        auto* label = scene.CreateGameObject("Title", &holder->transform())->AddComponent<RectTransform>();
        label->sizeDelta = {400, 80};
        label->anchoredPosition = {0, 100};
        ExpectRect(label->CanvasRect(), c.width / 2 - 200, c.height / 2 + 100 - 40, 400, 80);
        EXPECT_EQ(label->canvas(), canvas);
    }
}

TEST(UiRectTest, CanvasSizeFollowsTheFlagWhateverTheResolutionOrder) {
    HeadlessRunner runner;
    auto* canvas = runner.world().activeScene().CreateGameObject("Canvas")->AddComponent<Canvas>();
    canvas->referenceResolution = {1080, 1920};
    EXPECT_EQ(canvas->referenceSize(), Vec2(1920, 1080));
    canvas->portrait = true;
    EXPECT_EQ(canvas->referenceSize(), Vec2(1080, 1920));
}

// The canvas takes the screen's shape by growing one side of its reference size, so edge anchors
// land on the window's edges at any aspect ratio; the screen's orientation counts before the
// window has turned.
TEST(UiRectTest, CanvasGrowsToTheScreensShape) {
    struct Case {
        int width, height;
        ScreenOrientation orientation;
        bool portraitCanvas;
        Vec2 size;
    };
    const Case cases[] = {
        {1920, 1080, ScreenOrientation::Landscape, false, {1920, 1080}},
        {1024, 768, ScreenOrientation::Landscape, false, {1920, 1440}},
        {2520, 1080, ScreenOrientation::Landscape, false, {2520, 1080}},
        {720, 1280, ScreenOrientation::Portrait, true, {1080, 1920}},
        {1080, 1920, ScreenOrientation::Landscape, false, {1920, 3413.3333f}},   // a landscape HUD in a tall window
        {1920, 1080, ScreenOrientation::Portrait, true, {1080, 1920}},           // turned, the window not yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        HeadlessRunner runner;
        Screen::width = c.width;
        Screen::height = c.height;
        Screen::orientation = c.orientation;
        auto* canvas = runner.world().activeScene().CreateGameObject("Canvas")->AddComponent<Canvas>();
        canvas->portrait = c.portraitCanvas;
        EXPECT_NEAR(canvas->size().x, c.size.x, 0.01f);
        EXPECT_NEAR(canvas->size().y, c.size.y, 0.01f);
        canvas->expandToScreen = false;
        EXPECT_EQ(canvas->size(), canvas->referenceSize());
        canvas->expandToScreen = true;
        const UiViewport view = UiViewport::Fit(canvas->size(), static_cast<float>(c.width), static_cast<float>(c.height));
        if (c.orientation == ScreenOrientation::Portrait && c.width > c.height) continue;   // the window turns next
        EXPECT_NEAR(view.offset.x, 0.0f, 0.5f) << "no bars";
        EXPECT_NEAR(view.offset.y, 0.0f, 0.5f) << "no bars";
    }
}

} // namespace
