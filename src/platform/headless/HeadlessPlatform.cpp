/*
 * Runs a form with no window or device. Queued events go to the form in order through
 * ProcessMessages, and the message loop alternates that with OnIdle until the window is closed.
 * The loop neither waits nor moves the clock, so the caller or the form must do that through
 * Advance.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <cstdio>

namespace plat {

// The clock starts well away from 0 so that nothing relies on a zero start.
HeadlessPlatform::HeadlessPlatform() : Clock(100000) {}

void HeadlessPlatform::RunMessageLoop(FormEvents& form) {
  Form = &form;
  while (!WindowClosed) {
    ProcessMessages();
    if (WindowClosed) break;
    form.OnIdle();
  }
}

void HeadlessPlatform::ProcessMessages() {
  while (!Pending.empty() && Form) {
    // Taken off the queue before it runs, so an event may queue more events or call
    // ProcessMessages again without running twice.
    auto event = std::move(Pending.front());
    Pending.pop_front();
    event(*Form);
  }
}

void HeadlessPlatform::ExitProcess(int code) { throw ExitRequest{code}; }

void HeadlessPlatform::MessageBox(const std::string& caption, const std::string& text) {
  Messages.push_back(text);
  std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
}

void HeadlessPlatform::CreateMainWindow(const std::string& caption, FormEvents& form) {
  WindowCaption = caption;
  Form = &form;
  WindowCreated = true;
}

void HeadlessPlatform::CloseMainWindow() {
  if (WindowClosed) return;
  // Set before OnClose, so that a close asked for inside it returns at once and the form is told
  // only once.
  WindowClosed = true;
  if (Form) Form->OnClose();
}

void HeadlessPlatform::Present(PlayFrame& frame) {
  LastFrame = &frame;
  PresentCount += 1;
}

void HeadlessPlatform::ForgetFrame(PlayFrame& frame) {
  if (LastFrame == &frame) LastFrame = nullptr;
}

Picture HeadlessPlatform::Screenshot() {
  // Without a presented frame, or after it was forgotten, the picture is composed with no play
  // field pixels.
  if (!LastFrame) return Client_.ComposePicture(nullptr);
  const SurfaceView view = LastFrame->Pixels();
  return Client_.ComposePicture(&view);
}

void HeadlessPlatform::ShowWaitWindow(const std::string& caption, int, int) {
  WaitCaption = caption;
  WaitShown = true;
}

void HeadlessPlatform::SetWaitProgress(int min, int max, int position) {
  WaitMin = min;
  WaitMax = max;
  WaitPosition = position;
}

bool HeadlessPlatform::ReadJoystick(JoyInfo& info) {
  if (!Joystick) return false;
  info = *Joystick;
  return true;
}

void HeadlessPlatform::Advance(uint32_t ms) {
  Clock += ms;  // unsigned: wraps like the real millisecond clock
  WaveDevice.Advance(ms);
}

}  // namespace plat
