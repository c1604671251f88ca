/*
 * Checks three small pick-up parts apart from a full drive: the random choice of a voice, the tag
 * filter of a trigger, and the random dressing of a passenger. The tests call the parts directly
 * instead of waiting for a bus to set them off. Random draws start from a fixed seed so that a run
 * can be repeated.
 */
#include "PickupScene.h"

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/pickup/PickupPoint.h"
#include "game/pickup/TextureChanger.h"
#include "game/pickup/TriggerEvent.h"

#include <map>
#include <set>

namespace pickup_test {
namespace {

using PartsTest = PickupScene;

TEST_F(PartsTest, OfSeveralVoicesTheLastIsNeverChosenASingleClipAlwaysAndNoneFromNothing) {
    engine::Random::InitState(7);
    const auto a = Clip("a"), b = Clip("b"), c = Clip("c");
    std::map<std::string, int> drawn;
    for (int i = 0; i < 400; ++i) drawn[game::DrawVoice({a, b, c})->name()]++;
    EXPECT_EQ(drawn.count("c"), 0u);
    EXPECT_GT(drawn["a"], 100);
    // Two clips share 400 draws, about 200 each, so a floor of 100 shows that both come up without
    // demanding an exact split.
    EXPECT_GT(drawn["b"], 100);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(game::DrawVoice({b}), b);
    EXPECT_EQ(game::DrawVoice({}), nullptr);
}

TEST_F(PartsTest, ATriggerEventRunsItsActionsOnlyForItsTag) {
    Begin();
    auto* event = Object("Gate")->AddComponent<game::TriggerEvent>();
    event->tag = "Player";
    int ran = 0;
    event->enter.AddListener([&] { ++ran; });
    for (const char* tag : {"Traffic", "Untagged", "Player"}) {
        GameObject* other = Object(tag);
        other->tag = tag;
        // The entry is called directly, so no physics step is needed and the other object's tag
        // alone decides the outcome.
        event->OnTriggerEnter(*other->AddComponent<engine::BoxCollider>());
    }
    EXPECT_EQ(ran, 1);
}

TEST_F(PartsTest, TheTextureChangerDressesTheSkinnedMeshFirstAndAnyTextureCanComeUp) {
    engine::Random::InitState(3);
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        GameObject* passenger = Object("Passenger");
        // The plain mesh is created before the skinned one, so a search that took the first
        // renderer of either kind would dress the wrong object.
        Object("Body", passenger)->AddComponent<engine::MeshRenderer>();
        auto* skin = Object("Skin", passenger)->AddComponent<engine::SkinnedMeshRenderer>();
        skin->materials.resize(1);
        auto* changer = passenger->AddComponent<game::TextureChanger>();
        changer->textures = {"shirt_red", "shirt_blue", "shirt_green"};
        changer->ChangeTexture();
        // The changer points into the renderer's own material list, so resizing that list
        // afterwards would leave the pointer dangling.
        ASSERT_EQ(changer->mat, &skin->materials.front());
        seen.insert(skin->materials.front().texture);
    }
    // Unlike the voices, the last entry can be drawn too; 40 draws miss one of three textures less
    // than once in a million runs.
    EXPECT_EQ(seen, (std::set<std::string>{"shirt_red", "shirt_blue", "shirt_green"}));

    GameObject* plain = Object("Plain");
    auto* mesh = plain->AddComponent<engine::MeshRenderer>();
    auto* changer = plain->AddComponent<game::TextureChanger>();
    changer->ChangeTexture(); // nothing to choose from: logged, the look is kept
    EXPECT_EQ(changer->mat, nullptr);
    EXPECT_TRUE(log.HasContaining("no textures"));
    changer->textures = {"coat"};
    changer->ChangeTexture();
    EXPECT_EQ(mesh->material.texture, "coat");
}

} // namespace
} // namespace pickup_test
