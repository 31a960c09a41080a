/*
 * Turns a gamepad's state into a joystick reading: a pressed d-pad direction overrides the stick,
 * and left and up win over their opposites.
 */
#include "platform/common/Gamepad.h"

namespace plat {

JoyInfo GamepadReading(const GamepadState& pad) {
  JoyInfo info;
  info.X = pad.DpadLeft ? 0u : pad.DpadRight ? 65535u : AxisReading(pad.LeftX);
  info.Y = pad.DpadUp ? 0u : pad.DpadDown ? 65535u : AxisReading(pad.LeftY);
  info.Z = 0;
  info.Buttons = 0;
  for (int i = 0; i < GamepadState::ButtonCount; ++i)
    if (pad.Buttons[i]) info.Buttons |= 1u << i;
  return info;
}

}  // namespace plat
