#include "platform/sdl/SdlPlatform.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#undef MessageBox  // the platform's own, below
#else
#include <langinfo.h>
#endif

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/common/FileSystem.h"
#include "platform/common/Gamepad.h"
#include "platform/common/Xdg.h"
#ifndef _WIN32
#include "platform/sdl/SdlMessage.h"
#endif

namespace plat {

namespace {

// Pairs an SDL key with the game's key code. Several SDL keys may share a code, as both Shift keys
// do, so a code does not lead back to one SDL key.
struct KeyCode {
  SDL_Keycode Sym;
  int Code;
};

// The keys beside letters, digits and function keys; the punctuation by its place on a US
// keyboard.
const KeyCode kKeys[] = {
    {SDLK_BACKSPACE, 8},  {SDLK_TAB, 9},        {SDLK_RETURN, vk::Return}, {SDLK_KP_ENTER, vk::Return},
    {SDLK_LSHIFT, 16},    {SDLK_RSHIFT, 16},    {SDLK_LCTRL, 17},          {SDLK_RCTRL, 17},
    {SDLK_LALT, 18},      {SDLK_RALT, 18},      {SDLK_PAUSE, 19},          {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, vk::Escape}, {SDLK_SPACE, vk::Space}, {SDLK_PAGEUP, 33}, {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},       {SDLK_HOME, 36},      {SDLK_LEFT, vk::Left},     {SDLK_UP, vk::Up},
    {SDLK_RIGHT, vk::Right}, {SDLK_DOWN, vk::Down}, {SDLK_INSERT, 45},     {SDLK_DELETE, 46},
    {SDLK_KP_0, 96},      {SDLK_KP_1, 97},      {SDLK_KP_2, 98},           {SDLK_KP_3, 99},
    {SDLK_KP_4, 100},     {SDLK_KP_5, 101},     {SDLK_KP_6, 102},          {SDLK_KP_7, 103},
    {SDLK_KP_8, 104},     {SDLK_KP_9, 105},     {SDLK_KP_MULTIPLY, 106},   {SDLK_KP_PLUS, 107},
    {SDLK_KP_MINUS, 109}, {SDLK_KP_PERIOD, 110}, {SDLK_KP_DIVIDE, 111},    {SDLK_SEMICOLON, 186},
    {SDLK_EQUALS, 187},   {SDLK_COMMA, 188},    {SDLK_MINUS, 189},         {SDLK_PERIOD, 190},
    {SDLK_SLASH, 191},    {SDLK_BACKQUOTE, 192}, {SDLK_LEFTBRACKET, 219},  {SDLK_BACKSLASH, 220},
    {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},
};

// The gamepad buttons that are the joystick's buttons 1, 2, ... (A is 1, B is 2).
const SDL_GameControllerButton kPadButtons[GamepadState::ButtonCount] = {
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_LEFTSTICK,  SDL_CONTROLLER_BUTTON_RIGHTSTICK,
};

std::string WithoutCarriageReturns(std::string text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

#ifdef _WIN32
std::wstring Utf16(const std::string& text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}
#endif

}  // namespace

int VirtualKey(SDL_Keycode sym) {
  // SDL's letter codes are the lower-case characters, while the game's are the upper-case ones:
  // SDLK_c is two past SDLK_a and gives 'A' + 2 = 67.
  if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
  if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
  // F1 to F12 are consecutive in SDL as well, so F11 gives 112 + 10 = 122.
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return 112 + (sym - SDLK_F1);
  for (const KeyCode& key : kKeys)
    if (key.Sym == sym) return key.Code;
  return -1;
}

SdlPlatform::SdlPlatform() = default;

// The screen is closed before the window it was opened on, and SDL_Quit comes last because the
// calls above it still need SDL running.
SdlPlatform::~SdlPlatform() {
  CloseJoystick();
  CloseWaitWindow();
  Screen_.Close();
  if (Window_) SDL_DestroyWindow(Window_);
  SDL_Quit();
}

bool SdlPlatform::Init(std::string& error) {
#ifndef _WIN32
  // Window captions reach the window system as UTF-8 only under a UTF-8 character type (the
  // process starts in the "C" locale): the player's own, or else C.UTF-8.
  if (!std::setlocale(LC_CTYPE, "") || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
    std::setlocale(LC_CTYPE, "C.UTF-8");
  // The windows' class (X: WM_CLASS; Wayland: the app id), which the desktop entry's
  // StartupWMClass names: SDL takes it from these variables, else from the program file's name,
  // so it is set here whatever the game was started as.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", WindowClass, 1);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", WindowClass, 1);
#endif
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour: crisp pixels
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  return true;
}

void SdlPlatform::CreateMainWindow(const std::string& caption, FormEvents& form) {
  Form_ = &form;
  Caption_ = caption;
  // Created hidden, so sizes and labels can be set up unseen until RunMessageLoop shows it. On
  // failure Window_ stays null, which the methods for scaling, showing and notes test for.
  Window_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 512,
                             466, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!Window_) return;
  Screen_.Open(Window_);
  Client_.SetSize(512, 466);
  OpenJoystick();
}

void SdlPlatform::SetClientSize(int width, int height) {
  Client_.SetSize(width, height);
  Screen_.SetSize(width, height);
  ApplyScale();
  // The picture was resized, so the next Present has to convert its frame even if the frame itself
  // reports no change.
  PlayStale_ = true;
}

// Picks the largest whole scale from 1 to 3 that fits the display. A 512 x 466 client area on 1920
// x 1040 usable pixels gets 2: 1024 x 932 fits within 1904 x 992, but at 3 the height would be
// 1398.
int SdlPlatform::DefaultScale() const {
  SDL_Rect usable;
  const int display = Window_ ? SDL_GetWindowDisplayIndex(Window_) : 0;
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) return 1;
  int scale = 1;
  // Leave room for the window's frame.
  while (scale < 3 && (scale + 1) * Client_.Width() <= usable.w - 16 &&
         (scale + 1) * Client_.Height() <= usable.h - 48)
    ++scale;
  return scale;
}

void SdlPlatform::ApplyScale() {
  // In fullscreen the size is left alone; ToggleFullscreen calls this again on the way back, so a
  // scale chosen meanwhile takes effect then.
  if (!Window_ || Fullscreen_ || Client_.Width() == 0) return;
  const int scale = Scale_ > 0 ? Scale_ : DefaultScale();
  // The player can resize the window, but not below one window pixel for each client pixel.
  SDL_SetWindowMinimumSize(Window_, Client_.Width(), Client_.Height());
  SDL_SetWindowSize(Window_, Client_.Width() * scale, Client_.Height() * scale);
  SDL_SetWindowPosition(Window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  Screen_.SetIntegerScale(true);
}

// Zero or a negative value means DefaultScale decides. The value is kept even when it cannot be
// applied yet.
void SdlPlatform::SetWindowScale(int scale) {
  Scale_ = scale;
  ApplyScale();
}

void SdlPlatform::SetFullscreen(bool on) {
  if (!Shown_)
    Fullscreen_ = on;  // taken when the window shows
  else if (on != Fullscreen_)
    ToggleFullscreen();
}

void SdlPlatform::ToggleFullscreen() {
  if (!Window_) return;
  Fullscreen_ = !Fullscreen_;
  SDL_SetWindowFullscreen(Window_, Fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Whole-number scaling where the screen is large enough, otherwise the largest fit.
  int w = 0, h = 0;
  // Must follow the mode switch, since the choice of scaling depends on the new output size.
  Screen_.OutputSize(w, h);
  Screen_.SetIntegerScale(w >= Client_.Width() && h >= Client_.Height());
  if (!Fullscreen_) ApplyScale();
}

void SdlPlatform::SaveScreenshot() {
  constexpr int MaxShots = 99999;
  const auto nameOf = [](int n) {
    char name[32];
    // Four digits are a minimum: 7 gives rilo-0007.png and 12345 gives rilo-12345.png.
    std::snprintf(name, sizeof name, "rilo-%04d.png", n);
    return std::string(name);
  };
  std::vector<uint8_t> png;
  std::string error;
  // The first number whose name is free (whatever holds a name in use: a file, a folder, a
  // link); a name taken meanwhile moves on to the next. Nothing is ever replaced.
  FileWriter file;
  int n = 1;
  SurfaceView view;
  // Without a presented frame the picture is composed with a null play field instead of being
  // refused.
  if (Frame_) view = Frame_->Pixels();
  if (EncodePng(Client_.ComposePicture(Frame_ ? &view : nullptr), png, error)) {
    while (n <= MaxShots && !file.Open(nameOf(n)) && file.NameTaken()) ++n;
    // If the name was lost by the time of finishing, the loop below retries from the next number.
    // It goes on from n and does not encode or write the PNG again.
    bool saved = file.IsOpen() && file.Write(png.data(), png.size()) && file.Finish();
    while (!saved && file.NameTaken() && ++n <= MaxShots) saved = file.FinishAs(nameOf(n));
    if (saved) {
      ShowNote("saved " + nameOf(n));
      return;
    }
    // Past MaxShots both loops have run out of names; otherwise the writer's own message tells
    // what failed. An encoding failure skips this and keeps the message in error.
    error = n > MaxShots ? "Cannot save a screenshot: rilo-0001.png ... rilo-99999.png are all taken"
                         : file.Error();
  }
  std::fprintf(stderr, "rilo: %s\n", error.c_str());
  ShowNote(error);
}

void SdlPlatform::ShowNote(const std::string& text) {
  if (!Window_) return;
  SDL_SetWindowTitle(Window_, (Caption_ + " — " + text).c_str());
  // A further note replaces the text and starts its five seconds anew. RunMessageLoop puts the
  // plain caption back.
  NoteUntil_ = SDL_GetTicks() + 5000;
  NoteShown_ = true;
}

void SdlPlatform::SetPlayField(int left, int top, int width, int height) {
  Client_.SetPlayField(left, top, width, height);
  PlayStale_ = true;
}

void SdlPlatform::Present(PlayFrame& frame) {
  // Remembered before the early returns, so a screenshot can use the frame even when nothing had
  // to be converted.
  Frame_ = &frame;
  if (!PlayStale_ && !frame.Changed()) return;
  const SurfaceView view = frame.Pixels();
  const ClientArea::Rect play = Client_.PlayRect();
  // PlayStale_ is left set here and after a failed lock, so a later Present tries again even with
  // an unchanged frame.
  if (play.Empty()) return;
  uint32_t* pixels = nullptr;
  int pitch = 0;
  if (play.X >= 0 && play.Y >= 0 && play.X + play.W <= Client_.Width() && play.Y + play.H <= Client_.Height()) {
    if (!Screen_.Lock(play, pixels, pitch)) return;
    // Converts straight into the locked screen memory, which saves a copy; rows there are pitch
    // apart and need not be as wide as the play field.
    Client_.ConvertPlayField(view, pixels, pitch);
    Screen_.Unlock();
  } else {  // a play field reaching past the client area: the window shows what lies inside
    // Direct conversion would write outside the locked picture here, so the whole client area is
    // composed in memory and uploaded at once.
    Client_.ComposePicture(&view);
    Screen_.Put({0, 0, Client_.Width(), Client_.Height()}, Client_.Pixels().data(), Client_.Width());
  }
  PlayStale_ = false;
}

void SdlPlatform::ForgetFrame(PlayFrame& frame) {
  // The comparison keeps a newer frame in place when an older one is forgotten late.
  if (Frame_ == &frame) Frame_ = nullptr;
}

void SdlPlatform::RefreshWindow() {
  const std::vector<uint32_t>& pixels = Client_.Pixels();
  // Each rectangle is cut out of the full client picture, hence the client width as the row
  // length.
  for (const ClientArea::Rect& r : Client_.Update()) Screen_.Put(r, pixels.data(), Client_.Width());
  Screen_.Show();
}

void SdlPlatform::ShowMainWindow() {
  if (Shown_ || !Window_) return;
  SDL_ShowWindow(Window_);
  SDL_RaiseWindow(Window_);
  Shown_ = true;
  if (Fullscreen_) {  // the settings file asked for it
    Fullscreen_ = false;
    ToggleFullscreen();
  }
  Screen_.Invalidate();
}

void SdlPlatform::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      CloseMainWindow();
      break;
    case SDL_KEYDOWN: {
      const int key = VirtualKey(event.key.keysym.sym);
      if (key == vk::F11 && !event.key.repeat) ToggleFullscreen();
      if (key == vk::F12 && !event.key.repeat) SaveScreenshot();
      if (key >= 0 && Form_) Form_->OnKeyDown(key);
      break;
    }
    case SDL_KEYUP: {
      const int key = VirtualKey(event.key.keysym.sym);
      if (key >= 0 && Form_) Form_->OnKeyUp(key);
      break;
    }
    case SDL_MOUSEBUTTONDOWN: {
      int x = event.button.x, y = event.button.y;
      Screen_.ToClient(x, y);
      x -= Client_.PlayLeft();
      y -= Client_.PlayTop();
      if (Form_ && x >= 0 && y >= 0 && x < Client_.PlayWidth() && y < Client_.PlayHeight())
        Form_->OnMouseDown(x, y);
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.windowID == SDL_GetWindowID(Window_)) {
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) CloseMainWindow();
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && FocusPause_ && Form_) Form_->OnFocusLost();
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          Screen_.Invalidate();
        // Shown again, or on another display: its frames are measured anew for pacing.
        if (event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_RESTORED ||
            event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
          MeasureDisplay();
      }
      break;
    case SDL_AUDIODEVICEADDED:
    case SDL_AUDIODEVICEREMOVED:
      // A sound device that disappears and comes back does not leave the game mute.
      Wave_.OnAudioDeviceEvent(event.type == SDL_AUDIODEVICEADDED, event.adevice.which,
                               event.adevice.iscapture != 0);
      break;
    case SDL_JOYDEVICEADDED:
      if (!Controller_ && !Joystick_) OpenJoystick();
      break;
    case SDL_JOYDEVICEREMOVED:
      if ((Controller_ || Joystick_) && event.jdevice.which == JoystickId()) {
        CloseJoystick();
        OpenJoystick();
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // Start and back come as keys of their own (start pauses whichever key the keyboard
      // pauses with, back opens the options).
      if (Form_ && Controller_ && event.cbutton.which == JoystickId() &&
          (event.cbutton.button == SDL_CONTROLLER_BUTTON_START || event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK)) {
        const int key = event.cbutton.button == SDL_CONTROLLER_BUTTON_START ? vk::PadStart : vk::PadBack;
        if (event.type == SDL_CONTROLLERBUTTONDOWN)
          Form_->OnKeyDown(key);
        else
          Form_->OnKeyUp(key);
      }
      break;
    default:
      break;
  }
}

void SdlPlatform::RunMessageLoop(FormEvents& form) {
  Form_ = &form;
  ShowMainWindow();
  while (!Closed_) {
    ProcessMessages();
    if (Closed_) break;
    if (NoteShown_ && static_cast<int32_t>(SDL_GetTicks() - NoteUntil_) >= 0) {
      SDL_SetWindowTitle(Window_, Caption_.c_str());
      NoteShown_ = false;
    }
    // Paced, every pass shows a frame, which waits for the display: the pacer learns the
    // display's rate from the passes and moves the clock a step a frame.
    const bool paced = Pacer_.Enabled() && !Held_ && !Unpaced_ && Screen_.Synchronised();
    if (paced) {
      const double ms = 1000.0 * double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
      Pacer_.Frame(ms, SDL_GetTicks());
    }
    form.OnIdle();
    if (!Closed_) {
      if (paced) Screen_.Invalidate();
      RefreshWindow();
    }
    if (paced) {
      if (Pacer_.Rate() > 0 && !Pacer_.Pacing()) Unpaced_ = true;  // not 57 ... 61 Hz
      continue;
    }
    // Wait for an event or the next step instead of spinning.
    const int wait = form.MsUntilNextStep();
    if (wait > 0) {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, wait)) HandleEvent(event);
    }
  }
}

void SdlPlatform::ProcessMessages() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  // HandleEvent does not repaint the wait window when it is uncovered, so it is redrawn at every
  // pump.
  if (WaitWindow_) DrawWaitWindow();
}

void SdlPlatform::ExitProcess(int code) {
  // _Exit runs no destructors or exit handlers and need not flush streams, so buffered output is
  // written out first.
  std::fflush(nullptr);
  std::_Exit(code);
}

void SdlPlatform::MessageBox(const std::string& caption, const std::string& text) {
  const std::string shown = WithoutCarriageReturns(text);
  std::fprintf(stderr, "%s\n", shown.c_str());
  const std::string title = caption.empty() ? AppTitle_ : caption;
#ifdef _WIN32
  // The system's own box, which has the fonts of every script.
  MessageBoxW(nullptr, Utf16(shown).c_str(), Utf16(title).c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
#else
  // SDL's own box draws with X core fonts, which have no Japanese glyphs on most desktops.
  if (!ShowMessageWindow(title, shown, Fonts_))
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), shown.c_str(), Shown_ ? Window_ : nullptr);
#endif
}

void SdlPlatform::CloseMainWindow() {
  if (Closed_) return;
  // Set before OnClose, so that a form calling CloseMainWindow from there returns at once instead
  // of recursing. The window is just hidden; the destructor destroys it.
  Closed_ = true;
  if (Form_) Form_->OnClose();
  if (Window_) SDL_HideWindow(Window_);
}

void SdlPlatform::ShowWaitWindow(const std::string& caption, int width, int height) {
  // While a wait window is open, a further call changes nothing, not even the caption.
  if (WaitWindow_) return;
  WaitWindow_ = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 width, height - 24, 0);  // the outer size includes the title bar
  if (WaitWindow_) WaitRenderer_ = SDL_CreateRenderer(WaitWindow_, -1, SDL_RENDERER_SOFTWARE);
  DrawWaitWindow();
}

void SdlPlatform::SetWaitProgress(int min, int max, int position) {
  WaitMin_ = min;
  WaitMax_ = max;
  WaitPosition_ = position;
  // Long work reports its progress here, which also pumps events and redraws the bar. Form
  // callbacks can therefore run from inside this call.
  ProcessMessages();
}

void SdlPlatform::DrawWaitWindow() {
  if (!WaitRenderer_) return;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(WaitRenderer_, &w, &h);
  SDL_SetRenderDrawColor(WaitRenderer_, 212, 208, 200, 255);
  SDL_RenderClear(WaitRenderer_);
  // At least 1, so that an empty or reversed range does not divide by zero.
  const int range = WaitMax_ > WaitMin_ ? WaitMax_ - WaitMin_ : 1;
  // The clamp keeps the bar inside its two-pixel margin. In a window 204 wide, position 50 of 0 to
  // 100 fills 200 * 50 / 100 = 100 pixels; dividing first would give 0.
  const int filled = (w - 4) * std::clamp(WaitPosition_ - WaitMin_, 0, range) / range;
  SDL_SetRenderDrawColor(WaitRenderer_, 0, 0, 128, 255);
  const SDL_Rect bar{2, 2, filled, h - 4};
  SDL_RenderFillRect(WaitRenderer_, &bar);
  SDL_RenderPresent(WaitRenderer_);
}

void SdlPlatform::CloseWaitWindow() {
  if (WaitRenderer_) SDL_DestroyRenderer(WaitRenderer_);
  if (WaitWindow_) SDL_DestroyWindow(WaitWindow_);
  // Cleared so that a repeated close does nothing and ShowWaitWindow can open a new window.
  WaitRenderer_ = nullptr;
  WaitWindow_ = nullptr;
}

void SdlPlatform::OpenJoystick() {
  // Stops at the first device that opens; one that fails leaves both pointers null and the search
  // goes on. At most one of the two pointers is set.
  for (int i = 0; i < SDL_NumJoysticks() && !Controller_ && !Joystick_; ++i) {
    if (SDL_IsGameController(i))
      Controller_ = SDL_GameControllerOpen(i);
    else
      Joystick_ = SDL_JoystickOpen(i);
  }
}

void SdlPlatform::CloseJoystick() {
  if (Controller_) SDL_GameControllerClose(Controller_);
  if (Joystick_) SDL_JoystickClose(Joystick_);
  Controller_ = nullptr;
  Joystick_ = nullptr;
}

SDL_JoystickID SdlPlatform::JoystickId() const {
  // A controller's id is that of the joystick beneath it, so both kinds compare with the ids in
  // SDL's events.
  if (Controller_) return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Controller_));
  return Joystick_ ? SDL_JoystickInstanceID(Joystick_) : -1;
}

void SdlPlatform::Hold(bool on) {
  if (!on && Held_) Pacer_.Reset();  // the scripted run carries the clock on by its offset
  Held_ = on;
}

void SdlPlatform::SetFramePacing(bool on) {
  Pacer_.SetEnabled(on);
  MeasureDisplay();
}

void SdlPlatform::MeasureDisplay() {
  Unpaced_ = false;
  Pacer_.Remeasure();
}

bool SdlPlatform::ReadJoystick(JoyInfo& info) {
  // The readings are those of the last event pump, so they stay the same within one call.
  if (Controller_) {
    GamepadState pad;
    pad.LeftX = SDL_GameControllerGetAxis(Controller_, SDL_CONTROLLER_AXIS_LEFTX);
    pad.LeftY = SDL_GameControllerGetAxis(Controller_, SDL_CONTROLLER_AXIS_LEFTY);
    pad.DpadLeft = SDL_GameControllerGetButton(Controller_, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    pad.DpadRight = SDL_GameControllerGetButton(Controller_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    pad.DpadUp = SDL_GameControllerGetButton(Controller_, SDL_CONTROLLER_BUTTON_DPAD_UP);
    pad.DpadDown = SDL_GameControllerGetButton(Controller_, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    for (int i = 0; i < GamepadState::ButtonCount; ++i)
      pad.Buttons[i] = SDL_GameControllerGetButton(Controller_, kPadButtons[i]);
    info = GamepadReading(pad);
    return true;
  }
  if (!Joystick_) return false;
  info.X = AxisReading(SDL_JoystickGetAxis(Joystick_, 0));
  info.Y = AxisReading(SDL_JoystickGetAxis(Joystick_, 1));
  info.Z = SDL_JoystickNumAxes(Joystick_) > 2 ? AxisReading(SDL_JoystickGetAxis(Joystick_, 2)) : 0;
  info.Buttons = 0;
  for (int i = 0; i < std::min(SDL_JoystickNumButtons(Joystick_), 32); ++i)
    if (SDL_JoystickGetButton(Joystick_, i)) info.Buttons |= 1u << i;
  return true;
}

#ifdef _WIN32
std::string SdlPlatform::ConfigHome() { return sys::AppData(); }

std::string SdlPlatform::DataHome() { return sys::AppData(); }
#else
std::string SdlPlatform::ConfigHome() { return XdgHome("XDG_CONFIG_HOME", ".config"); }

std::string SdlPlatform::DataHome() { return XdgHome("XDG_DATA_HOME", ".local/share"); }
#endif

}  // namespace plat
