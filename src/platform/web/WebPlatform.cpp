#include "platform/web/WebPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/common/Gamepad.h"
#include "platform/web/Page.h"

namespace plat {

namespace {

WebPlatform* Current = nullptr;  // the backend the page's events go to

// A standard-mapping gamepad's buttons that are the joystick's buttons 1, 2, ... (A is 1, B is
// 2), as SDL's game controller numbers them; then its Start button and d-pad.
constexpr int kPadButtons[GamepadState::ButtonCount] = {0, 1, 2, 3, 4, 5, 8, 10, 11};
constexpr int kPadBack = 8, kPadStart = 9, kPadUp = 12, kPadDown = 13, kPadLeft = 14, kPadRight = 15;

int16_t Axis(double value) {
  return static_cast<int16_t>(std::clamp<long>(std::lround(value * 32767.0), -32768, 32767));
}

std::string WithoutCarriageReturns(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

}  // namespace

bool WebPlatform::Init(std::string& error) {
  Current = this;
  FrameClock_ = rilo_page_frame_clock() != 0;
  Wave_.SetFrameClock(FrameClock_);
  if (char* home = rilo_page_data_home()) {
    DataHome_ = home;
    std::free(home);
  }
  if (char* why = rilo_page_data_error()) {
    error = why;
    std::free(why);
    return false;
  }
  GlyphAtlas atlas;
  if (!ReadGlyphAtlas(DataFile("Labels.glyphs"), atlas, error)) return false;
  Fonts_.SetAtlas(std::move(atlas));
  return true;
}

void WebPlatform::SetAppTitle(const std::string& title) {
  AppTitle_ = title;
  rilo_page_title(title.c_str());
}

void WebPlatform::RunMessageLoop(FormEvents& form) {
  Form_ = &form;
  // Every animation frame; the browser's loop takes over, and this call does not come back.
  emscripten_request_animation_frame_loop(&WebPlatform::Frame, this);
  emscripten_exit_with_live_runtime();
}

int WebPlatform::Frame(double time, void* self) { return static_cast<WebPlatform*>(self)->RunFrame(time); }

bool WebPlatform::RunFrame(double time) {
  if (Closed_ || !Form_) return false;
  PollGamepad();
  ProcessMessages();
  if (!Closed_) {
    if (!FrameClock_) {
      if (!Held_) Pacer_.Frame(time, RealTime());
      Form_->OnIdle();
    } else if (!Started_) {
      Started_ = true;  // the first call only starts the step clock, as in the headless runner
      Form_->OnIdle();
    } else if (Budget_ > 0) {
      --Budget_;
      AdvanceClock(17);
      Form_->OnIdle();
    }
  }
  Wave_.Feed();
  if (Closed_) {
    rilo_page_ended(0);
    return false;
  }
  RefreshCanvas();
  return true;
}

void WebPlatform::Queue(EventKind kind, int a, int b) { Pending_.push_back({kind, a, b}); }

void WebPlatform::ProcessMessages() {
  while (!Pending_.empty() && Form_ && !Closed_) {
    const Event event = Pending_.front();
    Pending_.pop_front();
    switch (event.Kind) {
      case EventKind::KeyDown:
        if (event.A == vk::F12 && !event.B) SaveScreenshot();
        Form_->OnKeyDown(event.A);
        break;
      case EventKind::KeyUp:
        Form_->OnKeyUp(event.A);
        break;
      case EventKind::Mouse: {
        const int x = event.A - Client_.PlayLeft(), y = event.B - Client_.PlayTop();
        if (x >= 0 && y >= 0 && x < Client_.PlayWidth() && y < Client_.PlayHeight()) Form_->OnMouseDown(x, y);
        break;
      }
      case EventKind::FocusLost:
        if (FocusPause_) Form_->OnFocusLost();
        break;
    }
  }
}

void WebPlatform::ExitProcess(int code) {
  std::fflush(nullptr);
  rilo_page_ended(code);
  emscripten_force_exit(code);
}

void WebPlatform::MessageBox(const std::string& caption, const std::string& text) {
  const std::string shown = WithoutCarriageReturns(text);
  std::fprintf(stderr, "%s\n", shown.c_str());
  rilo_page_message((caption.empty() ? AppTitle_ : caption).c_str(), shown.c_str());
}

void WebPlatform::ShowNote(const std::string& text) { rilo_page_note(text.c_str()); }

void WebPlatform::CreateMainWindow(const std::string& caption, FormEvents& form) {
  Form_ = &form;
  rilo_page_title(caption.c_str());
  SetClientSize(512, 466);
}

void WebPlatform::SetClientSize(int width, int height) {
  Client_.SetSize(width, height);
  Rgba_.assign(static_cast<size_t>(Client_.Width()) * Client_.Height() * 4, 0);
  for (size_t i = 3; i < Rgba_.size(); i += 4) Rgba_[i] = 255;
  Damage_ = {0, 0, Client_.Width(), Client_.Height()};
  PlayStale_ = true;
  rilo_page_canvas_size(width, height);
}

void WebPlatform::SetPlayField(int left, int top, int width, int height) {
  Client_.SetPlayField(left, top, width, height);
  PlayStale_ = true;
}

void WebPlatform::CloseMainWindow() {
  if (Closed_) return;
  Closed_ = true;
  if (Form_) Form_->OnClose();
}

void WebPlatform::Present(PlayFrame& frame) {
  Frame_ = &frame;
  if (!PlayStale_ && !frame.Changed()) return;
  const SurfaceView view = frame.Pixels();
  const ClientArea::Rect play = Client_.PlayRect();
  if (play.Empty()) return;
  if (play.X >= 0 && play.Y >= 0 && play.X + play.W <= Client_.Width() && play.Y + play.H <= Client_.Height()) {
    PlayPixels_.resize(static_cast<size_t>(play.W) * play.H);
    Client_.ConvertPlayField(view, PlayPixels_.data(), play.W);
    Put(play, PlayPixels_.data(), play.W);
  } else {  // a play field reaching past the client area: the canvas shows what lies inside
    Client_.ComposePicture(&view);
    Put({0, 0, Client_.Width(), Client_.Height()}, Client_.Pixels().data(), Client_.Width());
  }
  PlayStale_ = false;
}

void WebPlatform::ForgetFrame(PlayFrame& frame) {
  if (Frame_ == &frame) Frame_ = nullptr;
}

void WebPlatform::Put(const ClientArea::Rect& r, const uint32_t* pixels, int pitch) {
  for (int y = 0; y < r.H; ++y) {
    const uint32_t* from = pixels + static_cast<ptrdiff_t>(y) * pitch;
    uint8_t* to = &Rgba_[(static_cast<size_t>(r.Y + y) * Client_.Width() + r.X) * 4];
    for (int x = 0; x < r.W; ++x) {
      to[4 * x] = static_cast<uint8_t>(from[x] >> 16);
      to[4 * x + 1] = static_cast<uint8_t>(from[x] >> 8);
      to[4 * x + 2] = static_cast<uint8_t>(from[x]);
    }
  }
  // The bounding box of what changed.
  if (Damage_.Empty()) {
    Damage_ = r;
  } else {
    const int x0 = std::min(Damage_.X, r.X), y0 = std::min(Damage_.Y, r.Y);
    Damage_ = {x0, y0, std::max(Damage_.X + Damage_.W, r.X + r.W) - x0, std::max(Damage_.Y + Damage_.H, r.Y + r.H) - y0};
  }
}

void WebPlatform::RefreshCanvas() {
  const std::vector<uint32_t>& pixels = Client_.Pixels();
  for (const ClientArea::Rect& r : Client_.Update())
    Put(r, pixels.data() + static_cast<ptrdiff_t>(r.Y) * Client_.Width() + r.X, Client_.Width());
  if (Damage_.Empty()) return;
  rilo_page_present(Rgba_.data(), Client_.Width(), Client_.Height(), Damage_.X, Damage_.Y, Damage_.W, Damage_.H);
  Damage_ = {};
}

void WebPlatform::SaveScreenshot() {
  std::vector<uint8_t> png;
  std::string error;
  SurfaceView view;
  if (Frame_) view = Frame_->Pixels();
  if (!EncodePng(Client_.ComposePicture(Frame_ ? &view : nullptr), png, error)) {
    std::fprintf(stderr, "rilo: %s\n", error.c_str());
    ShowNote(error);
    return;
  }
  char name[32];
  std::snprintf(name, sizeof name, "rilo-%04d.png", ++Shots_);
  rilo_page_download(name, "image/png", png.data(), static_cast<int>(png.size()));
  ShowNote(std::string("screenshot ") + name);
}

void WebPlatform::ShowWaitWindow(const std::string& caption, int, int) { rilo_page_wait_show(caption.c_str()); }

void WebPlatform::SetWaitProgress(int min, int max, int position) { rilo_page_wait_progress(min, max, position); }

void WebPlatform::CloseWaitWindow() { rilo_page_wait_close(); }

uint32_t WebPlatform::RealTime() {
  // Milliseconds since the page was opened, wrapping at 32 bits like the desktop's clock.
  return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
}

uint32_t WebPlatform::TimeGetTime() { return FrameClock_ ? FrameTime_ : Pacer_.Clock(RealTime()); }

void WebPlatform::AdvanceClock(uint32_t ms) {
  if (!FrameClock_) return;
  FrameTime_ += ms;
  Wave_.Advance(ms);
}

void WebPlatform::Hold(bool on) {
  if (!on && Held_) Pacer_.Reset();  // the scripted run carries the clock on by its offset
  Held_ = on;
}

void WebPlatform::SetWindowScale(int scale) { rilo_page_scale(scale); }

void WebPlatform::SettingsSaved(const std::string& name) { rilo_page_settings_saved(name.c_str()); }

void WebPlatform::PollGamepad() {
  Pad_.reset();
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;  // no Gamepad API
  EmscriptenGamepadEvent pad;
  bool found = false;
  for (int i = 0; i < emscripten_get_num_gamepads() && !found; ++i)
    found = emscripten_get_gamepad_status(i, &pad) == EMSCRIPTEN_RESULT_SUCCESS && pad.connected;
  bool startDown = false, backDown = false;
  if (found && std::string(pad.mapping) == "standard") {
    const auto button = [&pad](int i) { return i < pad.numButtons && pad.digitalButton[i]; };
    GamepadState state;
    state.LeftX = pad.numAxes > 0 ? Axis(pad.axis[0]) : 0;
    state.LeftY = pad.numAxes > 1 ? Axis(pad.axis[1]) : 0;
    state.DpadLeft = button(kPadLeft);
    state.DpadRight = button(kPadRight);
    state.DpadUp = button(kPadUp);
    state.DpadDown = button(kPadDown);
    for (int i = 0; i < GamepadState::ButtonCount; ++i) state.Buttons[i] = button(kPadButtons[i]);
    Pad_ = GamepadReading(state);
    startDown = button(kPadStart);
    backDown = button(kPadBack);
  } else if (found) {  // a joystick the browser does not map: its axes and buttons as they come
    JoyInfo info;
    info.X = pad.numAxes > 0 ? AxisReading(Axis(pad.axis[0])) : AxisReading(0);
    info.Y = pad.numAxes > 1 ? AxisReading(Axis(pad.axis[1])) : AxisReading(0);
    info.Z = pad.numAxes > 2 ? AxisReading(Axis(pad.axis[2])) : 0;
    for (int i = 0; i < std::min(pad.numButtons, 32); ++i)
      if (pad.digitalButton[i]) info.Buttons |= 1u << i;
    Pad_ = info;
  }
  // Start and back come as keys of their own (start pauses whichever key the keyboard pauses
  // with, back opens the options).
  if (startDown != PadStartDown_) Queue(startDown ? EventKind::KeyDown : EventKind::KeyUp, vk::PadStart);
  PadStartDown_ = startDown;
  if (backDown != PadBackDown_) Queue(backDown ? EventKind::KeyDown : EventKind::KeyUp, vk::PadBack);
  PadBackDown_ = backDown;
}

bool WebPlatform::ReadJoystick(JoyInfo& info) {
  if (Pad_) info = *Pad_;
  return Pad_.has_value();
}

}  // namespace plat

// ---- Called by the page -------------------------------------------------------------------

extern "C" {

// A key went down (with whether it is an auto-repeat) or up, by virtual key code.
EMSCRIPTEN_KEEPALIVE void rilo_web_key(int down, int code, int repeat) {
  if (plat::Current)
    plat::Current->Queue(down ? plat::WebPlatform::EventKind::KeyDown : plat::WebPlatform::EventKind::KeyUp,
                      code, repeat);
}

// A mouse button went down at (x, y) of the client area.
EMSCRIPTEN_KEEPALIVE void rilo_web_mouse(int x, int y) {
  if (plat::Current) plat::Current->Queue(plat::WebPlatform::EventKind::Mouse, x, y);
}

// The page lost the input focus (another window, another tab).
EMSCRIPTEN_KEEPALIVE void rilo_web_focus_lost() {
  if (plat::Current) plat::Current->Queue(plat::WebPlatform::EventKind::FocusLost);
}

// Frame clock: lets `steps` more frames each run a step.
EMSCRIPTEN_KEEPALIVE void rilo_web_allow_steps(int steps) {
  if (plat::Current && steps > 0) plat::Current->AllowSteps(steps);
}

namespace {
std::vector<float> pulled;  // the samples of the last pull
int played = 0;             // how many of them the device played
}  // namespace

// The audio node wants `frames` samples: answers where they are (valid until the next call).
EMSCRIPTEN_KEEPALIVE float* rilo_web_audio_pull(int frames) {
  pulled.assign(static_cast<size_t>(std::max(frames, 0)), 0.0f);
  played = plat::Current ? plat::Current->WaveDevice().Pull(pulled.data(), frames) : 0;
  return pulled.data();
}

// How many of the last pull's samples the device played; the rest is silence it had none for.
EMSCRIPTEN_KEEPALIVE int rilo_web_audio_played() { return played; }

// The volume setting changed on the page's panel.
EMSCRIPTEN_KEEPALIVE void rilo_web_volume(int percent) {
  if (plat::Current) plat::Current->WaveDevice().SetVolume(percent);
}

}  // extern "C"
