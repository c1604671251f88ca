#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace game {

// One card of the garage's card row; the controller finds the cards among the row's children
// in order, so card i stands for vehicle i.
class BusCard : public engine::Behaviour {
public:
    engine::Ref<engine::Button> cardBtn;
    engine::Ref<engine::Image> cardIcon;
    engine::Ref<engine::Image> cardHover;   // enabled: the card of the vehicle on the stage
};

} // namespace game
