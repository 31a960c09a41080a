// How a gamepad feeds the game's joystick reading: the left stick and the d-pad give the
// position (the d-pad at the ends of the range); A, B, X, Y, the left and right shoulder
// buttons, Back and the two stick buttons are buttons 1 ... 9 (1 shoots and 2 jumps unless the
// settings say otherwise).
#pragma once

#include <cstdint>

#include "platform/Platform.h"

namespace plat {

struct GamepadState {
  int16_t LeftX = 0, LeftY = 0;  // -32768 ... 32767
  bool DpadLeft = false, DpadRight = false, DpadUp = false, DpadDown = false;
  static constexpr int ButtonCount = 9;
  bool Buttons[ButtonCount] = {};  // buttons 1 ... 9: A, B, X, Y, LB, RB, Back, LS, RS
};

JoyInfo GamepadReading(const GamepadState& pad);

// A joystick axis (-32768 ... 32767) as the game's unsigned reading (0 ... 65535).
constexpr uint32_t AxisReading(int16_t axis) { return static_cast<uint32_t>(axis + 32768); }

}  // namespace plat
