/*
 * Stands in for the host's clock and input: Start holds time still, AdvanceClock moves it, and
 * Stop lets real time carry on from there; a virtual clock is passed through instead.
 */
#include "platform/Platform.h"

namespace plat {

ScriptedRun::~ScriptedRun() {
  if (Installed_) InstallScript(nullptr, nullptr);
  if (Scripted_ && !Clock_.Virtual()) Clock_.Hold(false);
}

void ScriptedRun::Start() {
  if (Scripted_) return;
  if (!Clock_.Virtual()) {
    // Read before Scripted_ is set, so an earlier run's Offset_ still counts.
    Time_ = TimeGetTime();
    Clock_.Hold(true);
  }
  Scripted_ = true;
  InstallScript(this, this);
  Installed_ = true;
}

void ScriptedRun::Stop() {
  if (!Scripted_) return;
  Scripted_ = false;
  if (Clock_.Virtual()) return;
  Clock_.Hold(false);
  // With Time_ at 5000 and the real clock at 7000, later readings are 2000 less. The script stays
  // installed to apply this.
  Offset_ = Time_ - Clock_.TimeGetTime();  // wraps like the clock
}

uint32_t ScriptedRun::TimeGetTime() {
  if (Clock_.Virtual()) return Clock_.TimeGetTime();
  return Scripted_ ? Time_ : Clock_.TimeGetTime() + Offset_;
}

void ScriptedRun::AdvanceClock(uint32_t ms) {
  if (Clock_.Virtual())
    Clock_.AdvanceClock(ms);
  else if (Scripted_)
    Time_ += ms;
}

bool ScriptedRun::ReadJoystick(JoyInfo& info) {
  if (!Scripted_) return Input_.ReadJoystick(info);
  if (Joystick_) info = *Joystick_;
  return Joystick_.has_value();
}

}  // namespace plat
