#pragma once

#include <memory>

namespace engine {

// Base of everything a Ref can point at. The life token expires when the engine destroys the
// object, which is what makes every Ref to it read as null from then on.
class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::weak_ptr<void> LifeToken() const { return life_; }
    bool IsAlive() const { return life_ != nullptr; }

protected:
    void EndLife() { life_.reset(); }

private:
    std::shared_ptr<char> life_;
};

} // namespace engine
