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
// the main menu loads with the music still playing.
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
    ASSERT_TRUE(music) << "the music plays on into the menu";
    EXPECT_TRUE(music->isPlaying());
}

} // namespace
