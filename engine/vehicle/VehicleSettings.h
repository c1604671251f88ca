#pragma once

namespace engine {

enum class SpeedUnit { Kmh, Mph };

// How a phone steers the vehicle. The desktop maps every scheme to keys, mouse drag and a stick.
enum class MobileInputMode { TouchButtons, SteeringWheel, Tilt, Joystick };

// Settings shared by every vehicle: the unit speeds are shown in and the steering scheme, with the
// few values that shape each scheme.
class VehicleSettings {
public:
    static constexpr float kMphPerKmh = 0.621371f;

    // The running engine's settings; a new engine starts from the defaults below.
    static VehicleSettings& Instance();

    SpeedUnit speedUnit = SpeedUnit::Kmh;
    MobileInputMode mobileController = MobileInputMode::TouchButtons;

    float touchSteerRate = 2.5f;          // steer per second while a touch button is held
    float touchReturnRate = 4.0f;         // back to centre per second once released
    float tiltKeySteerRate = 1.2f;        // steer per second while a key steers the tilt scheme: a tap nudges
    float steeringWheelMaxAngle = 270.0f; // degrees of the on-screen wheel that give full lock
    float tiltSensitivity = 2.0f;         // tilt 0.5 (about 30 degrees) gives full lock
    float tiltDeadZone = 0.03f;           // a phone held nearly level drives straight

    // Kilometres per hour in the unit speeds are shown in.
    float FromKmh(float kmh) const { return speedUnit == SpeedUnit::Mph ? kmh * kMphPerKmh : kmh; }
};

} // namespace engine
