// The web backend: the game in a web page, with Emscripten and without SDL. The client area is
// composed as on the desktop (captions from the glyph atlas Labels.glyphs, which the build
// measured from the desktop's fonts) and drawn into the page's canvas; keys, clicks and the
// window's focus come from the page (page.js) as the same virtual keys and events; the Gamepad
// API is read like SDL's game controller; sound goes to Web Audio (WebWaveOut); the message box,
// the wait window and notes are elements of the page. The browser owns the loop: the idle
// handler runs once per animation frame, and the game's own 17 ms clock decides the steps, or,
// with frame pacing on a display of 57 ... 61 frames a second, moves one step per frame
// (common/FramePacer.h).
//
// With the page's frame clock (?clock=frames) the clock stands still and moves 17 ms per
// animation frame for as many frames as the page allows (Advance): each frame then runs exactly
// one step, as the headless runner does, so the page shows what rilo-sim shows at that step.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/common/ClientPanels.h"
#include "platform/common/FramePacer.h"
#include "platform/common/GlyphAtlas.h"
#include "platform/web/WebWaveOut.h"

namespace plat {

class WebPlatform : public Platform, public ClientPanels<AtlasText> {
 public:
  // Reads the glyph atlas; false with a message when the page has no data or the atlas is
  // missing or broken.
  bool Init(std::string& error);

  void SetAppTitle(const std::string& title) override;
  // Hands the loop to the browser: returns to it and never to the caller.
  void RunMessageLoop(FormEvents& form) override;
  void ProcessMessages() override;
  [[noreturn]] void ExitProcess(int code) override;
  void MessageBox(const std::string& caption, const std::string& text) override;
  void ShowNote(const std::string& text) override;
  void CreateMainWindow(const std::string& caption, FormEvents& form) override;
  void SetClientSize(int width, int height) override;
  void SetPlayField(int left, int top, int width, int height) override;
  void CloseMainWindow() override;
  void Present(PlayFrame& frame) override;
  void ForgetFrame(PlayFrame& frame) override;
  void ShowWaitWindow(const std::string& caption, int width, int height) override;
  void SetWaitProgress(int min, int max, int position) override;
  void CloseWaitWindow() override;
  uint32_t TimeGetTime() override;
  uint32_t RealTime() override;
  // The frame clock is virtual: it moves only by AdvanceClock.
  void AdvanceClock(uint32_t ms) override;
  bool Virtual() const override { return FrameClock_; }
  void Hold(bool on) override;
  bool ReadJoystick(JoyInfo& info) override;
  WaveOut& Wave() override { return Wave_; }
  void SetWindowScale(int scale) override;
  void SetFocusPause(bool on) override { FocusPause_ = on; }
  void SettingsSaved(const std::string& name) override;
  void SetFramePacing(bool on) override { Pacer_.SetEnabled(on); }
  // The best score and the like are kept in the browser's storage, where it has one; settings
  // come from the page, as rilo.ini.
  std::string DataHome() override { return DataHome_; }

  // ---- From the page (page.js, through the exported functions of the entry point)
  enum class EventKind { KeyDown, KeyUp, Mouse, FocusLost };
  // Queues an event for the next delivery: keys by virtual key code (with whether it is an
  // auto-repeat), a mouse-down at (a, b) in client-area pixels, the page losing the focus.
  void Queue(EventKind kind, int a = 0, int b = 0);
  // Frame clock: lets `steps` more animation frames each run one step.
  void AllowSteps(int steps) { Budget_ += steps; }
  bool FrameClock() const { return FrameClock_; }
  WebWaveOut& WaveDevice() { return Wave_; }
  const FramePacer& Pacer() const { return Pacer_; }

 private:
  struct Event {
    EventKind Kind;
    int A, B;
  };
  static int Frame(double time, void* self);
  // One animation frame, which began at `time` (the page's clock, in milliseconds); false once
  // the game has ended.
  bool RunFrame(double time);
  // Copies a rectangle of 0x00RRGGBB pixels (rows `pitch` apart) into the canvas's picture.
  void Put(const ClientArea::Rect& r, const uint32_t* pixels, int pitch);
  // Hands what changed since the last frame to the canvas.
  void RefreshCanvas();
  void PollGamepad();
  void SaveScreenshot();

  WebWaveOut Wave_;
  FormEvents* Form_ = nullptr;
  std::string AppTitle_;
  std::string DataHome_;
  std::deque<Event> Pending_;
  PlayFrame* Frame_ = nullptr;       // the last frame presented
  bool PlayStale_ = true;            // the play field shows no frame yet (or moved)
  std::vector<uint8_t> Rgba_;        // the canvas's picture, RGBA
  std::vector<uint32_t> PlayPixels_; // a frame of the play field, converted
  ClientArea::Rect Damage_;          // what changed in Rgba_ since the canvas was given it
  bool Closed_ = false;
  bool FocusPause_ = true;
  int Shots_ = 0;  // screenshots offered for download so far

  // The clock: the browser's, or the frame clock, a virtual one.
  bool FrameClock_ = false;
  bool Started_ = false;  // frame clock: the first frame only starts the step clock
  int Budget_ = 0;        // frame clock: frames still allowed a step
  uint32_t FrameTime_ = 100000;  // the frame clock, from the headless runner's start
  bool Held_ = false;            // a scripted run has the clock (Hold)
  FramePacer Pacer_;

  // The gamepad as read at the start of the frame.
  std::optional<JoyInfo> Pad_;
  bool PadStartDown_ = false, PadBackDown_ = false;
};

}  // namespace plat
