// The deterministic backend: no window and no device. The caller advances a virtual clock,
// sets the joystick reading and queues events; labels remember their captions and colours, and
// the client area can be rendered into a picture exactly as the window shows it.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "platform/common/ClientPanels.h"
#include "platform/headless/HeadlessWaveOut.h"
#include "platform/native/LabelText.h"

namespace plat {

// Thrown by ExitProcess so that the runner and the tests regain control with the exit status.
struct ExitRequest {
  int Code;
};

class HeadlessPlatform : public Platform, public ClientPanels<LabelText> {
 public:
  HeadlessPlatform();

  // ---- Platform
  void SetAppTitle(const std::string& title) override { AppTitle = title; }
  void RunMessageLoop(FormEvents& form) override;
  void ProcessMessages() override;
  [[noreturn]] void ExitProcess(int code) override;
  void MessageBox(const std::string& caption, const std::string& text) override;
  void CreateMainWindow(const std::string& caption, FormEvents& form) override;
  void SetClientSize(int width, int height) override { Client_.SetSize(width, height); }
  void SetPlayField(int left, int top, int width, int height) override {
    Client_.SetPlayField(left, top, width, height);
  }
  void CloseMainWindow() override;
  void SetPanelCaption(int x, int y, int width, int height, const LabelStyle& style,
                       const std::string& caption) override {
    ClientPanels::SetPanelCaption(x, y, width, height, style, caption);
    PanelCaption = caption;
  }
  // Keeps the frame without asking for its pixels: only a screenshot does.
  void Present(PlayFrame& frame) override;
  void ForgetFrame(PlayFrame& frame) override;
  void ShowWaitWindow(const std::string& caption, int width, int height) override;
  void SetWaitProgress(int min, int max, int position) override;
  void CloseWaitWindow() override { WaitShown = false; }
  uint32_t TimeGetTime() override { return Clock; }
  uint32_t GetTickCount() override { return Clock; }
  bool ReadJoystick(JoyInfo& info) override;
  WaveOut& Wave() override { return WaveDevice; }
  void SetWindowScale(int scale) override { WindowScale = scale; }
  void SetFullscreen(bool on) override { Fullscreen = on; }
  void SetFocusPause(bool on) override { FocusPause = on; }
  bool IsFullscreen() const override { return Fullscreen; }
  // The headless clock has no display to pace by: the setting is only kept.
  void SetFramePacing(bool on) override { FramePacing = on; }
  // Nothing is read or kept outside the working directory unless the caller names the folders.
  std::string ConfigHome() override { return Folder(ConfigHomeFolder); }
  std::string DataHome() override { return Folder(DataHomeFolder); }

  // The headless clock is virtual: it moves only when the caller advances it.
  void AdvanceClock(uint32_t ms) override { Advance(ms); }
  bool Virtual() const override { return true; }
  // The joystick reading from now on; nullopt makes reads fail.
  void SetJoystick(std::optional<JoyInfo> reading) override { Joystick = reading; }
  uint32_t RealTime() override { return Clock; }

  // ---- Control by the caller
  // Readies the captions' glyphs once the data folder is known (LoadLabelText).
  bool LoadLabelText(std::string& error) { return plat::LoadLabelText(Fonts_, error); }
  // Moves the virtual clock on; the wave device plays what is due.
  void Advance(uint32_t ms);
  // The window loses the focus (told to the form when focus pause is on).
  void LoseFocus() {
    if (FocusPause && Form) Form->OnFocusLost();
  }
  // Queues an event that ProcessMessages (or the caller's Deliver) hands to the form.
  void Queue(std::function<void(FormEvents&)> event) { Pending.push_back(std::move(event)); }
  // Hands every queued event to the form now.
  void Deliver() { ProcessMessages(); }
  // The client area as the window shows it.
  Picture Screenshot();
  const ClientArea& Client() const { return Client_; }

  FormEvents* Form = nullptr;
  bool WindowCreated = false;
  bool WindowClosed = false;
  std::string AppTitle, WindowCaption;
  std::string PanelCaption;  // the caption last given to a panel
  std::string WaitCaption;
  bool WaitShown = false;
  int WaitMin = 0, WaitMax = 0, WaitPosition = 0;
  std::vector<std::string> Messages;  // every message box shown
  int PresentCount = 0;
  int WindowScale = 0;
  bool Fullscreen = false;
  bool FocusPause = true;
  bool FramePacing = false;
  std::string ConfigHomeFolder, DataHomeFolder;  // "": none
  uint32_t Clock;
  std::optional<JoyInfo> Joystick;
  HeadlessWaveOut WaveDevice;

 private:
  static std::string Folder(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + '/';
  }
  std::deque<std::function<void(FormEvents&)>> Pending;
  PlayFrame* LastFrame = nullptr;  // the last frame presented
};

}  // namespace plat
