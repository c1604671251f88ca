/*
 * Copies the world positions of a line object's children into myPoints at start, and Draw then
 * writes that list to the renderer. RemoveReached shortens the list and the children together.
 * Because the positions are cached and not read again, OnOriginShift has to move them along with
 * the world.
 */
#include "game/pickup/RouteLine.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <string>

namespace game {

void RouteLine::Start() {
    lineRenderer = gameObject()->GetComponent<engine::LineRenderer>();
    if (!lineRenderer)
        engine::Log::Warning(std::string(behaviourName()) + " on '" + gameObject()->name +
                             "': no LineRenderer on the object; the route line is not drawn");
    myPoints.clear();
    for (const engine::Transform* child : transform().children()) myPoints.push_back(child->position());
}

void RouteLine::OnOriginShift(const engine::Vec3& offset) {
    for (engine::Vec3& p : myPoints) p += offset;
}

void RouteLine::Draw(engine::LineRenderer& renderer) const {
    const int n = static_cast<int>(myPoints.size());
    // With 3 points, index 3 repeats point 2, so the renderer needs 4 positions.
    renderer.SetPosition(n, myPoints.back());
    for (int i = 0; i < n; ++i) renderer.SetPosition(i, myPoints[static_cast<std::size_t>(i)]);
    // Without a car the line starts at its placeholder, which is where the bus set off.
    const engine::GameObject* bus = car.get();
    if (!bus) return;
    const engine::Vec3 under = bus->transform().position();
    renderer.SetPosition(0, engine::Vec3(under.x, myPoints.front().y, under.z));
}

bool RouteLine::RemoveReached() {
    // Entry 0 only stands in for the bus, so a single remaining point means no waypoint is left.
    if (myPoints.size() < 2) return false;
    myPoints.erase(myPoints.begin() + 1);
    if (engine::Transform* child = transform().GetChild(1)) {
        engine::GameObject* waypoint = child->gameObject();
        child->SetParent(nullptr);
        waypoint->SetActive(false);
        engine::Destroy(waypoint);
    }
    return true;
}

} // namespace game
