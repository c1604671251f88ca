/*
 * Draws widgets through ImGuiLayer into a hidden SDL window, feeds the layer hand-made SDL events,
 * and checks widget state, event counts and pixels read back from the framebuffer. A test builds
 * its widgets on the fixture's canvas, steps the world, and calls Frame before it sends events or
 * reads pixels. Canvas units run up from the bottom-left and window points run down from the
 * top-left, so on the landscape canvas (x, y) lands on window (x / 2, 540 - y / 2). The background
 * is cleared to pure blue, so a pure blue pixel means that nothing was painted there. Without a
 * video driver, window or GL context the tests are skipped.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderTextures.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ImGuiLayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFocus.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace engine;

namespace {

constexpr int kWidth = 960;    // half the landscape reference: one canvas unit is half a pixel
constexpr int kHeight = 540;

// A real window and GL context from SDL's offscreen driver (no display needed), the layer on
// it, and a headless engine whose world holds the widgets.
class ImGuiLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);   // a driver chosen by the caller wins
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "no SDL video driver here (" << SDL_GetError() << ")";
        // Noted only after success, because TearDown runs even when SetUp skips and must shut down
        // only what was started.
        videoUp_ = true;
        // SDL reads these attributes when it creates the window and the context, so they have to
        // be set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window_ = SDL_CreateWindow("ui test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) GTEST_SKIP() << "no window (" << SDL_GetError() << ")";
        gl_ = SDL_GL_CreateContext(window_);
        if (!gl_) GTEST_SKIP() << "no OpenGL 3.3 context (" << SDL_GetError() << ")";
        layer_ = ImGuiLayer::Create(window_, gl_);
        // A missing driver, window or context is a matter of the machine and skips the test;
        // failing to create the layer on a working context is a failure.
        ASSERT_NE(layer_, nullptr);
        canvas_ = scene().CreateGameObject("Canvas")->AddComponent<Canvas>();
    }
    void TearDown() override {
        // Taken down in the reverse order of creation: the layer was made from the window and the
        // context, so it goes while both still exist.
        layer_.reset();
        if (gl_) SDL_GL_DeleteContext(gl_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    Scene& scene() { return runner.world().activeScene(); }
    // A widget at `centre` canvas units from the canvas' bottom-left corner, `size` large.
    GameObject* Widget(const char* name, Vec2 centre, Vec2 size, GameObject* parent = nullptr) {
        // A widget without a parent goes directly on the canvas.
        GameObject* g = scene().CreateGameObject(name, &(parent ? parent : canvas_->gameObject())->transform());
        auto* rt = g->AddComponent<RectTransform>();
        // With both anchors on one point the size does not depend on the parent, so sizeDelta is
        // the widget's full size and anchoredPosition counts from the corner.
        rt->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return g;
    }
    Button* MakeButton(const char* name, Vec2 centre, Vec2 size, Vec4 color = Vec4(1.0f)) {
        GameObject* g = Widget(name, centre, size);
        auto* face = g->AddComponent<Image>();
        face->sprite = "button";
        face->color = color;
        auto* b = g->AddComponent<Button>();
        // Buttons in the same test share these counters, so a count alone does not tell which
        // button was hit.
        b->onPointerDown.AddListener([this] { ++downs; });
        b->onPointerUp.AddListener([this] { ++ups; });
        b->onClick.AddListener([this] { ++clicks; });
        return b;
    }
    // The layer's three calls have to come in this order. Nothing is swapped afterwards, so Pixel
    // reads the image just rendered. The world is not stepped here; tests do that with RunFrames.
    void Frame() {
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        layer_->NewFrame();
        layer_->Draw(runner.world(), kWidth, kHeight);
        layer_->Render();
    }
    // Hands the event straight to the layer, without SDL's queue. The result is true when the
    // interface takes the event and false when it is left to the game.
    bool Mouse(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so motion and button events must fill their own members.
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(window_);
            e.motion.x = static_cast<Sint32>(x);
            e.motion.y = static_cast<Sint32>(y);
        } else {
            e.button.windowID = SDL_GetWindowID(window_);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<Sint32>(x);
            e.button.y = static_cast<Sint32>(y);
        }
        return layer_->ProcessEvent(e);
    }
    bool Send(const SDL_Event& e) { return layer_->ProcessEvent(e); }
    // The colour at a window point (y down), 0..255 per channel.
    std::array<int, 3> Pixel(int x, int y) {
        unsigned char px[4] = {};
        // OpenGL counts rows from the bottom, so window row 0 is read at 539. Four bytes are read
        // for each pixel and the alpha is dropped.
        glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return {px[0], px[1], px[2]};
    }

    HeadlessRunner runner;
    Canvas* canvas_ = nullptr;
    int downs = 0, ups = 0, clicks = 0;

private:
    bool videoUp_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    std::unique_ptr<ImGuiLayer> layer_;
};

TEST_F(ImGuiLayerTest, ClickOnAButtonsMappedRectangleReachesItsClick) {
    // Canvas x 700..1100, y 400..600: the window's x 350..550, y 240..340.
    Button* b = MakeButton("PlayButton", {900.0f, 500.0f}, {400.0f, 200.0f});
    runner.RunFrames(1);
    Frame();

    // Ten pixels inside the left and top edges, which checks the mapping close to a corner instead
    // of in the middle.
    EXPECT_TRUE(Mouse(SDL_MOUSEBUTTONDOWN, 360, 250));
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(b->pressed());
    Frame();   // drawn pressed
    // The release is 2 px away from the press but still inside the button, so it counts as a
    // click.
    EXPECT_TRUE(Mouse(SDL_MOUSEBUTTONUP, 362, 252));
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->pressed());

    // Just outside: the road, which the interface leaves to the game's input.
    EXPECT_FALSE(Mouse(SDL_MOUSEBUTTONDOWN, 345, 250));
    EXPECT_FALSE(Mouse(SDL_MOUSEBUTTONUP, 345, 250));
    // Five pixels below the bottom edge at 340, as the press before was five pixels left of the
    // edge at 350.
    EXPECT_FALSE(Mouse(SDL_MOUSEBUTTONDOWN, 360, 345));
    EXPECT_FALSE(Mouse(SDL_MOUSEBUTTONUP, 360, 345));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ImGuiLayerTest, HeldPressFiresDownThenUpAndSlidingOffIsNoClick) {
    MakeButton("HornButton", {900.0f, 500.0f}, {400.0f, 200.0f});
    runner.RunFrames(1);
    Frame();
    EXPECT_TRUE(Mouse(SDL_MOUSEBUTTONDOWN, 450, 290));
    // Drawing and stepping with the button held must not send the down event again.
    for (int i = 0; i < 3; ++i) {
        Frame();
        runner.RunFrames(1);
    }
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 0);
    // x 700 is far past the right edge at 550. The layer still takes the motion and the release,
    // as the press began on the button, and sends the up event without a click.
    EXPECT_TRUE(Mouse(SDL_MOUSEMOTION, 700, 290));
    EXPECT_TRUE(Mouse(SDL_MOUSEBUTTONUP, 700, 290));
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ImGuiLayerTest, PanelOnTopKeepsTapsOffTheButtonAndTheRoad) {
    MakeButton("PlayButton", {900.0f, 500.0f}, {400.0f, 200.0f});
    // Created after the button under the same canvas, so it lies on top of it.
    GameObject* panel = scene().CreateGameObject("PausePanel", &canvas_->gameObject()->transform());
    panel->AddComponent<Image>()->color = Vec4(0.0f, 0.0f, 0.0f, 0.6f);
    // Adding the Image has already given the panel a RectTransform, so it is fetched here and not
    // added. Stretched, it covers the whole canvas and the button with it.
    panel->GetComponent<RectTransform>()->Stretch();
    runner.RunFrames(1);
    Frame();
    // The panel has no handler, yet its image is enough to take both events away from the button
    // and from the game.
    EXPECT_TRUE(Mouse(SDL_MOUSEBUTTONDOWN, 450, 290));
    EXPECT_TRUE(Mouse(SDL_MOUSEBUTTONUP, 450, 290));
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ImGuiLayerTest, FocusRingFollowsTheKeysAndHidesWhenTheMouseMoves) {
    // Window x 350..550: the ring runs about 4 px outside the left edge of each button.
    const Vec4 green(0.0f, 1.0f, 0.0f, 1.0f);
    MakeButton("PlayButton", {900.0f, 500.0f}, {400.0f, 200.0f}, green);   // window y 240..340
    MakeButton("QuitButton", {900.0f, 200.0f}, {400.0f, 200.0f}, green);   // window y 390..490
    runner.RunFrames(1);
    const std::array<int, 3> blue{0, 0, 255};
    auto ringAt = [&](int y) {
        // x 346 is 4 px left of both buttons, so this column shows either the ring or the blue
        // background. The rows used, 290 and 440, are the middles of the two buttons.
        const auto p = Pixel(346, y);
        return p[0] > 200 && p[1] > 120 && p[2] < 100;   // the theme's amber
    };
    Frame();
    EXPECT_EQ(Pixel(346, 290), blue);

    ASSERT_TRUE(UiFocus::Navigate(UiNavigation::Down));   // the first key: the top button
    Frame();
    EXPECT_TRUE(ringAt(290));
    EXPECT_EQ(Pixel(346, 440), blue);
    EXPECT_GT(Pixel(450, 290)[1], 200);   // the face itself is not painted over

    UiFocus::Navigate(UiNavigation::Down);
    Frame();
    // The ring has left the first button; only the focused one carries it.
    EXPECT_EQ(Pixel(346, 290), blue);
    EXPECT_TRUE(ringAt(440));

    // The point lies outside both buttons, so it is the motion itself that hides the ring. The
    // flag changes at once, the pixels only with the next Frame.
    Mouse(SDL_MOUSEMOTION, 20, 20);
    EXPECT_FALSE(UiFocus::ringVisible());
    Frame();
    EXPECT_EQ(Pixel(346, 440), blue);
}

TEST_F(ImGuiLayerTest, NameFieldPressedFromTheKeyboardTakesTypedText) {
    GameObject* g = Widget("InputName", {900.0f, 500.0f}, {600.0f, 120.0f});
    g->AddComponent<Image>()->sprite = "panel";
    auto* field = g->AddComponent<InputField>();
    runner.RunFrames(1);
    UiFocus::Navigate(UiNavigation::Down);
    // Asserted, because without focus the typed text below would have no field to go to.
    ASSERT_TRUE(UiFocus::Navigate(UiNavigation::Press));
    ASSERT_TRUE(field->isFocused());
    Frame();

    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // The event holds its text in a fixed-size array, so the copy is bounded by that size.
    std::snprintf(typed.text.text, sizeof typed.text.text, "Ada");
    EXPECT_TRUE(Send(typed));
    SDL_Event enter{};
    enter.type = SDL_KEYDOWN;
    // Only the scancode is set and the key symbol stays zero, so Enter has to be recognised from
    // the scancode.
    enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
    EXPECT_TRUE(Send(enter));   // ends the edit; the key never reaches the game
    // No frame is drawn after the two events, so the text and the end of the edit are already in
    // place when Send returns.
    EXPECT_EQ(field->text(), "Ada");
    EXPECT_FALSE(field->isFocused());
}

TEST_F(ImGuiLayerTest, PortraitCanvasIsLetterboxedAndTakesThePointerWhereItIsDrawn) {
    canvas_->portrait = true;   // 1080 x 1920 in a 960 x 540 window: scale 0.28125, 328 px bars
    // The height decides the scale, 540 / 1920 = 0.28125. The canvas is then 1080 * 0.28125 =
    // 303.75 px wide, which leaves (960 - 303.75) / 2 = 328.125 px on each side.
    canvas_->expandToScreen = false;
    MakeButton("PlayButton", {540.0f, 200.0f}, {400.0f, 200.0f}, Vec4(0.0f, 1.0f, 0.0f, 1.0f));
    runner.RunFrames(1);
    Frame();
    // Canvas x 340..740, y 100..300 lands on window x 424..536, y 456..512.
    EXPECT_GT(Pixel(480, 500)[1], 200);
    EXPECT_LT(Pixel(480, 500)[2], 60);
    EXPECT_EQ(Pixel(300, 500), (std::array<int, 3>{0, 0, 255}));   // the bar shows what lies beneath

    // x 300 is inside the left bar, so the interface leaves both events to the game.
    EXPECT_FALSE(Mouse(SDL_MOUSEBUTTONDOWN, 300, 484));
    EXPECT_FALSE(Mouse(SDL_MOUSEBUTTONUP, 300, 484));
    // The button's left edge is at 328.125 + 340 * 0.28125 = 423.75, so 430 is just inside. A
    // mapping that ignored the bar would miss it.
    EXPECT_TRUE(Mouse(SDL_MOUSEBUTTONDOWN, 430, 484));
    EXPECT_TRUE(Mouse(SDL_MOUSEBUTTONUP, 430, 484));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ImGuiLayerTest, FillBarsAndSlidersFollowTheirValues) {
    // A half-filled bar: canvas x 200..1000 at y 900 (window x 100..500, y 90).
    GameObject* bar = Widget("Bar", {600.0f, 900.0f}, {800.0f, 60.0f});
    auto* fill = bar->AddComponent<Image>();
    fill->color = Vec4(1.0f, 0.0f, 0.0f, 1.0f);
    fill->type = ImageType::Filled;
    // Half of the bar is window x 100..300, so x 200 must be red while x 400 still shows the
    // background.
    fill->SetFillAmount(0.5f);

    GameObject* track = Widget("Volume", {960.0f, 200.0f}, {800.0f, 60.0f});   // window x 280..680
    track->AddComponent<Image>()->sprite = "slider_track";
    auto* slider = track->AddComponent<Slider>();
    GameObject* label = Widget("Caption", {960.0f, 600.0f}, {800.0f, 100.0f});
    auto* text = label->AddComponent<Text>();
    text->text = "Volume";
    text->fontSize = 60;
    text->color = Vec4(1.0f, 1.0f, 0.0f, 1.0f);
    text->alignment = TextAnchor::MiddleCenter;
    runner.RunFrames(1);
    Frame();

    EXPECT_GT(Pixel(200, 90)[0], 200);                              // filled quarter
    EXPECT_EQ(Pixel(400, 90), (std::array<int, 3>{0, 0, 255}));     // unfilled quarter
    int yellow = 0;   // the caption's glyphs, in the middle of its box
    // Where the glyphs fall depends on the font, so a 200 px stretch of one row is searched
    // instead of testing a single point.
    for (int x = 380; x < 580; ++x)
        if (Pixel(x, 240)[0] > 200 && Pixel(x, 240)[2] < 80) ++yellow;
    EXPECT_GT(yellow, 10);

    // (580 - 280) / 400 = 0.75 of the track. The press alone sets the value, before any motion.
    EXPECT_TRUE(Mouse(SDL_MOUSEBUTTONDOWN, 580, 440));
    EXPECT_NEAR(slider->value(), 0.75f, 0.01f);
    // (380 - 280) / 400 = 0.25. The pointer is now 140 px above the middle of the track, and x
    // alone decides the value.
    EXPECT_TRUE(Mouse(SDL_MOUSEMOTION, 380, 300));   // dragging may leave the bar's height
    EXPECT_NEAR(slider->value(), 0.25f, 0.01f);
    EXPECT_TRUE(Mouse(SDL_MOUSEBUTTONUP, 380, 300));
    EXPECT_FALSE(slider->pressed());
}

TEST_F(ImGuiLayerTest, ImageNamingADrawnPictureShowsItUprightAndTinted) {
    // A picture two rows high as the renderer leaves one: row 0, the bottom, white; the top red.
    const unsigned char rows[] = {255, 255, 255, 255, 255, 0, 0, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows);
    // Nearest filtering keeps the two rows from blending into pink. The default minifying filter
    // also expects mipmaps, which this texture does not have.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The name links the texture to the Image whose sprite is set to it below. The test goes on
    // owning the texture and deletes it at the end.
    RenderTextures::Publish("rear_view", {texture, 1, 2});

    // Canvas x 560..1360, y 340..740: the window's x 280..680, y 170..370.
    auto* image = Widget("RearViewImage", {960.0f, 540.0f}, {800.0f, 400.0f})->AddComponent<Image>();
    image->sprite = "rear_view";
    runner.RunFrames(1);
    Frame();
    // y 200 is in the upper half of the image and must show the red top row; drawn upside down it
    // would be white.
    EXPECT_EQ(Pixel(480, 200), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(Pixel(480, 340), (std::array<int, 3>{255, 255, 255}));

    image->color = Vec4(0.0f, 1.0f, 0.0f, 1.0f);
    Frame();
    // The image's colour multiplies the picture: red times green is black, and white times green
    // is green.
    EXPECT_EQ(Pixel(480, 200), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(Pixel(480, 340), (std::array<int, 3>{0, 255, 0}));

    // Not drawn this frame: the theme's dark glass, in the designer's colour.
    image->color = Vec4(1.0f);
    // Withdrawn before the texture is deleted, so the name no longer leads to it.
    RenderTextures::Withdraw("rear_view");
    Frame();
    // Both rows that differed before must now show the same dark, bluish fill, so the picture is
    // gone from the whole image.
    for (int y : {200, 340}) {
        const auto p = Pixel(480, y);
        EXPECT_LT(p[0], 80);
        EXPECT_LT(p[1], 80);
        EXPECT_GT(p[2], 60);
    }
    glDeleteTextures(1, &texture);
}

} // namespace
