/*
 * Draws the level grid from the save and sells special levels. SetupLevels attaches the click
 * handlers, while CheckLevelStatus redraws the buttons from two saved counts, LevelsUnlocked and
 * EventsUnlocked. A purchase goes through UnlockBtn, which remembers the level in lockedLevelIndex
 * and opens the panel, and then PurchaseWithCoins, which takes the coins, raises the count,
 * redraws and saves.
 */
#include "game/menus/Zarn_LevelSelection.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/core/SaveData.h"
#include "game/core/Zarn_SaveLoad.h"
#include "game/menus/Zarn_LevelSelectionParts.h"

#include <string>

// The level grid: normal levels open in order as play completes them, special levels one per
// coin purchase.

namespace game {

using engine::Button;
using engine::GameObject;
using engine::Ref;
using namespace level_selection_parts;

namespace {

// The button must not be null, so callers test it first. A button without an Image is left as it
// is.
void SetSprite(Button* button, const std::string& sprite) {
    if (auto* image = button->gameObject()->GetComponent<engine::Image>()) image->sprite = sprite;
}

// Null in gives null out, so the result of a Child lookup can be passed straight in and tested
// once at the end.
engine::Text* TextOf(GameObject* g) { return g ? g->GetComponent<engine::Text>() : nullptr; }

} // namespace

GameObject* Zarn_LevelSelection::Overlay(const SpecialLevelProperties& level) {
    Button* button = level.gamelLevel.get();
    return button ? Child(button->gameObject(), 0) : nullptr;
}

void Zarn_LevelSelection::SetupLevels() {
    for (std::size_t i = 0; i < normalLevelProps.size(); ++i) {
        Button* button = normalLevelProps[i].gamelLevel.get();
        if (!button) continue;
        // The index is captured by value because the loop variable moves on. Running this method
        // again would add a second handler to each button, so refreshes go through
        // CheckLevelStatus, which adds none.
        button->onClick.AddListener([self = Ref<Zarn_LevelSelection>(this), index = static_cast<int>(i)] {
            Zarn_LevelSelection* s = self.get();
            if (!s) return;
            s->selectedLevel = index;
            s->SetColors(index);
            PlaySound(s->soundProps.defaultBtnSFX);
        });
    }
    // Special levels have no play of their own: an open one only shows that it is open.
}

// Repaints the whole grid, so the earlier pick loses its tint without having to be remembered.
void Zarn_LevelSelection::SetColors(int selectedIndex) {
    for (std::size_t i = 0; i < normalLevelProps.size(); ++i)
        if (Button* button = normalLevelProps[i].gamelLevel.get())
            if (auto* image = button->gameObject()->GetComponent<engine::Image>())
                image->color = static_cast<int>(i) == selectedIndex ? kSelectedTint : kDefaultTint;
}

void Zarn_LevelSelection::CheckLevelStatus() {
    SaveData& save = SaveData::Instance();
    const std::string& open = levelSelectionUI.defaultImage;
    const std::string& locked = levelSelectionUI.lockedImage;
    for (std::size_t i = 0; i < normalLevelProps.size(); ++i) {
        Button* button = normalLevelProps[i].gamelLevel.get();
        if (!button) continue;
        // A count compared with a zero-based index: with LevelsUnlocked at 3, indexes 0 to 2 are
        // playable and show 1 to 3, while index 3 gets the locked sprite, a hidden number and no
        // clicks.
        const bool playable = static_cast<int>(i) < save.LevelsUnlocked;
        engine::Text* number = TextOf(Child(button->gameObject(), 0));
        if (number) {
            number->SetText(std::to_string(i + 1));
            number->SetEnabled(playable);
        }
        SetSprite(button, playable ? open : locked);
        button->SetInteractable(playable);
    }

    // A special level set up as open starts the count, so a new player has one to see.
    if (!specialLevelProps.empty() && save.EventsUnlocked == 0 && !specialLevelProps[0].isLocked) {
        // Once the count is 1 the test above fails, so later redraws skip this block and its save.
        save.EventsUnlocked = 1;
        for (const SpecialLevelProperties& level : specialLevelProps) Show(Overlay(level), false);
        Zarn_SaveLoad::SaveProgress();
    }

    for (std::size_t i = 0; i < specialLevelProps.size(); ++i) {
        SpecialLevelProperties& level = specialLevelProps[i];
        Button* button = level.gamelLevel.get();
        if (!button) continue;
        GameObject* overlay = Overlay(level);
        // The saved count decides here, not the scene's isLocked: with EventsUnlocked at 2, levels
        // 0 and 1 open and their isLocked is cleared to match.
        if (static_cast<int>(i) < save.EventsUnlocked) {
            SetSprite(button, open);
            button->SetInteractable(true);
            level.isLocked = false;
            Show(overlay, false);
            continue;
        }
        SetSprite(button, locked);
        if (level.isLocked) {
            if (level.unlockType == UnlockType::withCoins) {
                // The price stays on show: the first start hides every overlay above, and a
                // level for sale without its price could not be bought until the next visit.
                Show(overlay, true);
                // The price text sits two steps down, on the first child of the overlay's first
                // child.
                if (engine::Text* price = TextOf(Child(Child(overlay, 0), 0)))
                    price->SetText(std::to_string(level.unlockCoins));
                Show(Child(overlay, 1), false);
            } else {
                Show(overlay, false);
            }
        }
        button->SetInteractable(false);
    }
}

void Zarn_LevelSelection::UpdateStatus() {
    ShowCoins(std::to_string(SaveData::Instance().Coins));
    CheckLevelStatus();
}

void Zarn_LevelSelection::SpecialEvents() {
    PlaySound(soundProps.defaultBtnSFX);
    if (engine::Text* coins = levelSelectionUI.totalCoins.get()) {
        // The coin text can only be seen while its parent is active, so the parent is switched on
        // first.
        if (engine::Transform* display = coins->transform().parent()) display->gameObject()->SetActive(true);
        coins->SetText(std::to_string(SaveData::Instance().Coins));
    }
    Show(levelSelectionUI.normalLevelPanel, false);
    Show(levelSelectionUI.specialLevelPanel, true);
    Show(levelSelectionUI.eventsBtn, false);
    Show(levelSelectionUI.levelsBtn, true);
}

void Zarn_LevelSelection::NormalLevels() {
    PlaySound(soundProps.defaultBtnSFX);
    Show(levelSelectionUI.normalLevelPanel, true);
    Show(levelSelectionUI.specialLevelPanel, false);
    Show(levelSelectionUI.eventsBtn, true);
    Show(levelSelectionUI.levelsBtn, false);
}

void Zarn_LevelSelection::UnlockBtn(int levelIndex) {
    PlaySound(soundProps.defaultBtnSFX);
    if (engine::Text* warning = levelSelectionUI.notEnoughCoins.get()) warning->SetEnabled(false);
    const SpecialLevelProperties* level = At(specialLevelProps, levelIndex);
    if (!level) {
        engine::Log::Warning("Special level " + std::to_string(levelIndex) +
                             " does not exist; no unlock panel");
        return;
    }
    GameObject* options = Child(levelSelectionUI.unlockPanel.get(), 0);
    if (level->unlockType == UnlockType::withCoins) Show(Child(options, 2), false);
    // Set after the range check, so PurchaseWithCoins charges for the level whose price the panel
    // shows.
    lockedLevelIndex = levelIndex;
    Show(levelSelectionUI.unlockPanel, true);
    if (engine::Text* price = TextOf(Child(Child(options, 1), 0)))
        price->SetText(std::to_string(level->unlockCoins));
}

void Zarn_LevelSelection::PurchaseWithCoins() {
    engine::Text* warning = levelSelectionUI.notEnoughCoins.get();
    if (warning) warning->SetEnabled(false);
    PlaySound(soundProps.buyingBtnSFX);
    const SpecialLevelProperties* level = At(specialLevelProps, lockedLevelIndex);
    SaveData& save = SaveData::Instance();
    // Nothing left to open (or no such level): no coins are taken for nothing.
    if (!level || save.EventsUnlocked >= static_cast<int>(specialLevelProps.size())) {
        Show(levelSelectionUI.unlockPanel, false);
        return;
    }
    // The price may use up the whole balance: 300 coins pay for a level at 300 and leave 0, while
    // 299 keep the panel open with the warning.
    if (save.Coins < level->unlockCoins) {
        if (warning) warning->SetEnabled(true);
        engine::Log::Info("Not Enough Coins");
        return;
    }
    Show(levelSelectionUI.unlockPanel, false);
    // Count and balance both change before the redraw and the save. From 1 open level and 500
    // coins, a price of 300 gives 2 and 200, and CheckLevelStatus then opens index 1.
    save.EventsUnlocked += 1;
    save.Coins -= level->unlockCoins;
    ShowCoins(std::to_string(save.Coins));
    CheckLevelStatus();
    // Coins spent are saved at once: closing the app before the next save must not undo a purchase.
    if (!Zarn_SaveLoad::SaveProgress())
        engine::Log::Warning("The purchase could not be saved yet; it is kept in memory");
}

// Leaves lockedLevelIndex as it was; the next UnlockBtn with an existing level sets it again.
void Zarn_LevelSelection::CancleBtn() {
    PlaySound(soundProps.defaultBtnSFX);
    Show(levelSelectionUI.unlockPanel, false);
}

} // namespace game
