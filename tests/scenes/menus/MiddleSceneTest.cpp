#include "FrontScenesFixture.h"

#include "engine/ui/Canvas.h"

namespace {

using engine::ScreenOrientation;

class MiddleScene : public fronttest::FrontScenes {};

// The half that comes next shows while the screen turns, its loading view two seconds later,
// and after seven seconds that half loads.
TEST_F(MiddleScene, EachHalfTurnsShowsItsViewAndLoads) {
    struct Case {
        int screenMode;
        bool withPickUp;
        const char* canvas;
        const char* otherCanvas;
        const char* view;
        ScreenOrientation orientation;
        const char* loads;
    };
    const Case cases[] = {
        {1, true, "PortraitCanvas", "LandscapeCanvas", "PortraitLoading", ScreenOrientation::Portrait, "PickMeOut"},
        {0, true, "LandscapeCanvas", "PortraitCanvas", "LandScapeLoading", ScreenOrientation::Landscape, "MyMainMenu"},
        // Without the pick-up mode the way leads back to the menu.
        {1, false, "LandscapeCanvas", "PortraitCanvas", "LandScapeLoading", ScreenOrientation::Landscape, "MyMainMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.loads) + " from ScreenMode " + std::to_string(c.screenMode));
        Launch("MiddleScene", {{"ScreenMode", c.screenMode}}, c.withPickUp);
        EXPECT_TRUE(Shown(c.canvas));
        EXPECT_FALSE(Shown(c.otherCanvas));
        EXPECT_EQ(engine::Screen::orientation, c.orientation);
        EXPECT_FALSE(Shown(c.view));
        RunFor(2.1);
        EXPECT_TRUE(Shown(c.view));
        RunFor(5.0);
        EXPECT_TRUE(loads.empty());
        RunFor(0.4);
        EXPECT_EQ(loads, std::vector<std::string>{c.loads});
    }
}

} // namespace
