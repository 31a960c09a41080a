#include "platform/common/Gamepad.h"

namespace plat {

JoyInfo GamepadReading(const GamepadState& pad) {
  JoyInfo info;
  info.X = pad.DpadLeft ? 0u : pad.DpadRight ? 65535u : AxisReading(pad.LeftX);
  info.Y = pad.DpadUp ? 0u : pad.DpadDown ? 65535u : AxisReading(pad.LeftY);
  info.Z = 0;
  info.Buttons = (pad.A ? 1u : 0u) | (pad.B ? 2u : 0u);
  return info;
}

}  // namespace plat
