/*
 * Checks in a paused headless game that a FadeOut waits, lowers its image's alpha, then
 * deactivates its own object and puts the alpha back.
 */
#include "engine/runtime/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/FadeOut.h"
#include "engine/ui/Image.h"
#include "support/HeadlessDescs.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(FadeOutTest, HoldsThenFadesOnRealTimeAndSwitchesItselfOffWithItsAlphaRestored) {
    HeadlessRunner runner(testing_support::FrameLength(0.05f));
    GameObject* curtain = runner.world().activeScene().CreateGameObject("Curtain");
    auto* image = curtain->AddComponent<Image>();
    image->color = Vec4(0.1f, 0.1f, 0.1f, 0.8f);
    auto* fade = curtain->AddComponent<FadeOut>();
    fade->holdSeconds = 0.5f;
    fade->fadeSeconds = 0.5f;
    Time::timeScale = 0.0f;   // a paused game still lifts it

    runner.RunFor(0.4);
    EXPECT_FLOAT_EQ(image->color.w, 0.8f);
    runner.RunFor(0.35);   // a quarter to half way through the fade
    // At 0.75 s the fade is 0.25 s into its 0.5 s, where an even fade leaves 0.8 * 0.5 = 0.4. The
    // wide bounds leave room for a few frames either way.
    EXPECT_LT(image->color.w, 0.65f);
    EXPECT_GT(image->color.w, 0.3f);
    EXPECT_TRUE(curtain->activeSelf());
    runner.RunFor(0.4);
    EXPECT_FALSE(curtain->activeSelf());
    EXPECT_FLOAT_EQ(image->color.w, 0.8f);
    // timeScale is not part of this runner, so it is put back for whatever runs next.
    Time::timeScale = 1.0f;
}
