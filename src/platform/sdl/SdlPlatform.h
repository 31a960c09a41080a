// The SDL2 backend: the main window with its client area scaled by whole numbers, the wait
// window, keys, mouse, joystick, the message box, the clock and the wave-out device.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/Platform.h"
#include "platform/common/ClientPanels.h"
#include "platform/common/FramePacer.h"
#include "platform/native/LabelText.h"
#include "platform/sdl/SdlScreen.h"
#include "platform/sdl/SdlWaveOut.h"

namespace plat {

// The class of the game's windows under X and Wayland; packaging/rilo.desktop's StartupWMClass.
inline constexpr const char* WindowClass = "rilo";

// The virtual key code of an SDL key, or -1 for a key the game does not know.
int VirtualKey(SDL_Keycode sym);

class SdlPlatform : public Platform, public ClientPanels<LabelText> {
 public:
  SdlPlatform();
  ~SdlPlatform() override;

  // Initialises SDL's video and input; false with a message when there is no display.
  bool Init(std::string& error);
  // Readies the captions' glyphs once the data folder is known (LoadLabelText).
  bool LoadLabelText(std::string& error) { return plat::LoadLabelText(Fonts_, error); }

  void SetAppTitle(const std::string& title) override { AppTitle_ = title; }
  void RunMessageLoop(FormEvents& form) override;
  void ProcessMessages() override;
  [[noreturn]] void ExitProcess(int code) override;
  void MessageBox(const std::string& caption, const std::string& text) override;
  void ShowNote(const std::string& text) override;
  void CreateMainWindow(const std::string& caption, FormEvents& form) override;
  void SetClientSize(int width, int height) override;
  void SetPlayField(int left, int top, int width, int height) override;
  void CloseMainWindow() override;
  // Converts a changed frame straight into the window's picture; an unchanged one costs nothing.
  void Present(PlayFrame& frame) override;
  void ForgetFrame(PlayFrame& frame) override;
  void ShowWaitWindow(const std::string& caption, int width, int height) override;
  void SetWaitProgress(int min, int max, int position) override;
  void CloseWaitWindow() override;
  uint32_t TimeGetTime() override { return Pacer_.Clock(SDL_GetTicks()); }
  uint32_t RealTime() override { return SDL_GetTicks(); }
  void Hold(bool on) override;
  bool ReadJoystick(JoyInfo& info) override;
  WaveOut& Wave() override { return Wave_; }
  void SetWindowScale(int scale) override;
  void SetFullscreen(bool on) override;
  void SetFocusPause(bool on) override { FocusPause_ = on; }
  bool IsFullscreen() const override { return Fullscreen_; }
  void SetFramePacing(bool on) override;
  // The desktop's folders for settings and kept data (XDG_CONFIG_HOME, XDG_DATA_HOME; on
  // Windows both %APPDATA%).
  std::string ConfigHome() override;
  std::string DataHome() override;

 private:
  void HandleEvent(const SDL_Event& event);
  void ShowMainWindow();
  void ApplyScale();
  void ToggleFullscreen();
  // Frame pacing: the display's rate is measured anew from the next frames.
  void MeasureDisplay();
  void SaveScreenshot();
  // Copies what changed outside the play field into the window's picture and shows the picture
  // when anything in it changed or the window needs it drawn again.
  void RefreshWindow();
  void DrawWaitWindow();
  void OpenJoystick();
  void CloseJoystick();
  SDL_JoystickID JoystickId() const;
  int DefaultScale() const;

  std::string AppTitle_;
  std::string Caption_;      // the main window's own caption
  uint32_t NoteUntil_ = 0;  // when the note shown in the caption goes
  bool NoteShown_ = false;
  FormEvents* Form_ = nullptr;
  SDL_Window* Window_ = nullptr;
  SdlScreen Screen_;
  SDL_Window* WaitWindow_ = nullptr;
  SDL_Renderer* WaitRenderer_ = nullptr;
  int WaitMin_ = 0, WaitMax_ = 100, WaitPosition_ = 0;
  SDL_GameController* Controller_ = nullptr;  // a gamepad SDL has a mapping for
  SDL_Joystick* Joystick_ = nullptr;          // otherwise a plain joystick
  SdlWaveOut Wave_;
  int Scale_ = 0;  // 0: not chosen by the settings file
  bool Fullscreen_ = false;  // before the window shows: whether it is to show fullscreen
  bool FocusPause_ = true;
  PlayFrame* Frame_ = nullptr;  // the last frame presented
  bool PlayStale_ = true;       // the window's picture does not hold that frame
  bool Closed_ = false;
  bool Shown_ = false;
  bool Held_ = false;  // a scripted run has the clock (Hold)
  // Frame pacing: the clock moves a step per frame the window shows, each shown as the display
  // takes it (vsync). Unpaced_: the frames came at another rate (another display, or a driver
  // that does not wait), so the clock decides until the window is shown again or moves to
  // another display.
  FramePacer Pacer_;
  bool Unpaced_ = false;
};

}  // namespace plat
