// How a gamepad feeds the game's joystick reading: the left stick and the d-pad give the
// position (the d-pad at the ends of the range), A is button 1 (shot), B is button 2 (jump).
#pragma once

#include <cstdint>

#include "platform/Platform.h"

namespace plat {

struct GamepadState {
  int16_t LeftX = 0, LeftY = 0;  // -32768 ... 32767
  bool DpadLeft = false, DpadRight = false, DpadUp = false, DpadDown = false;
  bool A = false, B = false;
};

JoyInfo GamepadReading(const GamepadState& pad);

// A joystick axis (-32768 ... 32767) as the game's unsigned reading (0 ... 65535).
constexpr uint32_t AxisReading(int16_t axis) { return static_cast<uint32_t>(axis + 32768); }

}  // namespace plat
