#pragma once

namespace engine {

class GameObject;

// Delivers pointer events the way the windowed interface layer and UiInput both do: to the
// first object, from the hit object up through its parents, that carries an active handler,
// and to every active handler on that object. Each returns the object that took the event,
// or null when nothing on the way listens (or the hit object is inactive).
class PointerEvents {
public:
    static GameObject* Down(GameObject& hit);
    static GameObject* Up(GameObject& hit);
    static GameObject* Click(GameObject& hit);
    static GameObject* Enter(GameObject& hit);
    static GameObject* Exit(GameObject& hit);

    // The object that would take an event sent to hit, without sending anything.
    static GameObject* FindHandler(GameObject& hit);
};

} // namespace engine
