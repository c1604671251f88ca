#include "FrontScenesFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace {

class SplashScene : public fronttest::FrontScenes {};

template <class T>
T* Part(const char* name) {
    engine::GameObject* g = engine::UiInput::Find(name);
    return g ? g->GetComponent<T>() : nullptr;
}

// The logo blinks, the bar fills with the bus on it, the music starts, and after three seconds
// the main menu loads with music playing: the splash's, or the menu's own in its place, never both.
TEST_F(SplashScene, ItBlinksFillsAndHandsOverToTheMainMenuWithItsMusic) {
    Launch("MySplashScreen");
    auto* logo = Part<engine::Image>("SplashLogo");
    auto* bar = Part<engine::Slider>("LoadingSlider");
    auto* truck = Part<engine::Slider>("TruckSlider");
    engine::Ref<engine::AudioSource> music(Part<engine::AudioSource>("BgMusic"));
    ASSERT_TRUE(logo && bar && truck && music);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(game::GameManager::Instance().Initialized) << "the splash loads the progress";
    RunFor(1.0);
    EXPECT_LT(logo->color.w, 0.5f);
    EXPECT_NEAR(bar->value(), 1.0f / 3.0f, 0.02f);
    EXPECT_EQ(truck->value(), bar->value());
    RunFor(2.2);
    EXPECT_EQ(loads, std::vector<std::string>{"MyMainMenu"});
    EXPECT_NEAR(loadTimes.front(), 3.0, 0.05);
    runner->RunFrames(2);
    int playing = 0;
    for (engine::AudioSource* s : runner->world().FindObjectsOfType<engine::AudioSource>())
        playing += s->loop && s->isPlaying() ? 1 : 0;
    EXPECT_EQ(playing, 1);
    if (music) {
        EXPECT_TRUE(music->isPlaying()) << "kept into a menu without music of its own";
    }
}

} // namespace
