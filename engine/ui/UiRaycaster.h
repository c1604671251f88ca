#pragma once

#include "engine/math/Math.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiWalker.h"

namespace engine {

class GameObject;
class World;

// What lies under a screen point: the topmost graphic that takes the pointer (an enabled
// graphic on an active object with raycastTarget on; fully transparent ones count, as
// invisible tap areas rely on them), and the object its events would go to.
class UiRaycaster : public UiVisitor {
public:
    struct Hit {
        GameObject* graphic = nullptr;   // null: the point is over the road
        GameObject* handler = nullptr;   // null: the graphic only blocks (a panel backdrop)
    };

    Hit Cast(World& world, const Vec2& screenSize, const Vec2& point);
    void Visit(const UiNode& node) override;

private:
    UiWalker walker_;
    Vec2 point_{0.0f};
    GameObject* hit_ = nullptr;
};

} // namespace engine
