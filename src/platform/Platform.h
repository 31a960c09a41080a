// The platform layer: the one way game code reaches the machine. Two backends implement it:
// SDL2 (a real window, keys, joystick and sound) and headless (a virtual clock and devices,
// for the runner and the tests). Game code includes this header and never an SDL one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace plat {

struct Rgb {
  uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(Rgb, Rgb) = default;
};

// A picture read from a file, as RGB pixels row by row from the top.
struct Picture {
  int Width = 0;
  int Height = 0;
  std::vector<Rgb> Pixels;
  Rgb At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
  Rgb& At(int x, int y) { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

// ---- Files ---------------------------------------------------------------------------------

// Reading, writing and the data folder: platform/Files.h.

// The picture loader for Windows bitmap files (8-bit paletted, 24 and 32-bit, bottom-up and
// top-down, RLE). On failure answers false with a message that names the file.
bool LoadPicture(const std::string& name, Picture& picture, std::string& error);
// A picture as the bytes of a PNG file; false with a message on failure.
bool EncodePng(const Picture& picture, std::vector<uint8_t>& bytes, std::string& error);
// Writes a picture as a PNG file through the one writer (by default a new file: nothing that is
// there is ever replaced); false with a message on failure.
bool SavePng(const std::string& name, const Picture& picture, std::string& error,
             WriteMode mode = WriteMode::New);

// ---- Input ---------------------------------------------------------------------------------

// Virtual key codes the key events carry.
namespace vk {
constexpr int Return = 13, Escape = 27, Space = 32, Left = 37, Up = 38, Right = 39, Down = 40;
constexpr int F1 = 112, F11 = 122, F12 = 123;
// Letters and digits carry their upper-case ASCII code: 'A' = 65 ... 'Z' = 90, '0' = 48 ...
// The gamepad's start and back buttons, which are no keys of the keyboard. Back is also button
// PadBackButton of the joystick reading.
constexpr int PadStart = 207, PadBack = 208, PadBackButton = 7;
// Key codes are 1 ... MaxCode; 0 is no key (an action left without one).
constexpr int MaxCode = 255;
// The name of the keyboard key that sends `code` ("Z", "Return", "Left", "F5", "Keypad7", ";"),
// or "" when no key of the keyboard sends it.
std::string KeyName(int code);
// The code of the key named `name`, as KeyName names it but in any case ("k", "ESCAPE"), or -1.
int KeyCode(std::string_view name);
}  // namespace vk

// A joystick reading: positions as unsigned values, bit 0 of Buttons is button 1, bit 1 button 2.
struct JoyInfo {
  uint32_t X = 0, Y = 0, Z = 0, Buttons = 0;
};

// ---- Wave output ---------------------------------------------------------------------------

// Result codes of the wave-out operations.
namespace mm {
constexpr uint32_t MMSYSERR_NOERROR = 0;
constexpr uint32_t MMSYSERR_BADDEVICEID = 2;
constexpr uint32_t MMSYSERR_ALLOCATED = 4;
constexpr uint32_t MMSYSERR_INVALHANDLE = 5;
constexpr uint32_t MMSYSERR_NODRIVER = 6;
constexpr uint32_t MMSYSERR_NOMEM = 7;
constexpr uint32_t MMSYSERR_NOTSUPPORTED = 8;
constexpr uint32_t WAVERR_BADFORMAT = 32;
constexpr uint32_t WAVERR_UNPREPARED = 34;
constexpr uint32_t WAVERR_SYNC = 35;
}  // namespace mm

// A loop count that never runs out: the buffer plays for as long as the device is open.
constexpr uint32_t LoopForever = 0xFFFFFFFFu;

// Real devices take the samples they play from the buffer in chunks, not one at a time. A
// backend takes WaveChunk(length) samples at a time from a buffer of `length`: the largest
// power of two of at most a quarter of the buffer, 128 ... 2048.
constexpr uint32_t WaveChunk(uint32_t length) {
  uint32_t chunk = 128;
  while (chunk < 2048 && chunk * 2 <= length / 4) chunk *= 2;
  return chunk;
}

// What a recorded play says the wave device answered the game in one call of the frame routine
// (with the events delivered before it): the results of the openings tried, in order (0: it
// opened), and at each poll of the position, in order, the bytes played since the poll before
// (since the opening, for the first poll). Polls beyond those given found the count unchanged.
struct WaveAnswers {
  std::vector<uint32_t> Opens;
  std::vector<uint32_t> Played;
};

// One wave-out device playing 8-bit unsigned mono samples at 22050 per second from a single
// buffer in a loop. The buffer stays owned by the caller; the device reads it on its own while
// the caller rewrites the stretch it has just played.
class WaveOut {
 public:
  virtual ~WaveOut() = default;
  virtual uint32_t Open() = 0;   // the default device, 8-bit unsigned mono 22050 Hz
  virtual uint32_t Reset() = 0;  // playback stops, the position returns to 0
  // `loops` laps of the buffer, or LoopForever.
  virtual uint32_t Prepare(const uint8_t* buffer, uint32_t length, uint32_t loops) = 0;
  virtual uint32_t Write() = 0;    // the prepared buffer starts playing in a loop
  virtual uint32_t Restart() = 0;  // lifts a pause
  // Bytes played since Open (taken from the buffer, a chunk at a time), counting on across
  // laps and wrapping at 2^32.
  virtual uint32_t GetPosition(uint32_t& bytesPlayed) = 0;
  virtual uint32_t Unprepare() = 0;
  virtual uint32_t Close() = 0;
  // Output volume 0 ... 100, applied by the device to what it plays; 100 changes nothing.
  virtual void SetVolume(int percent) { (void)percent; }
  // Replays: what the recorded device answered in the call about to run, or nullptr once the
  // recording is over. A device that models the machine answers the same: an opening recorded
  // as failed fails with its result, one recorded as done makes the count move only as the
  // recording says (playing the samples up to each count given) until the device closes or
  // the recording ends, when it follows its clock again from where it stands. A real device
  // cannot be told where to be and ignores this.
  virtual void Replay(const WaveAnswers* answers) { (void)answers; }
};

// ---- The main window -----------------------------------------------------------------------

// What the application delivers to the main form, all on the one thread of the message loop.
class FormEvents {
 public:
  virtual ~FormEvents() = default;
  virtual void OnKeyDown(int key) = 0;           // virtual key code; auto-repeat included
  virtual void OnKeyUp(int key) = 0;
  virtual void OnMouseDown(int x, int y) = 0;    // relative to the play field's top-left corner
  virtual void OnIdle() = 0;                     // the idle handler; called again and again
  virtual void OnClose() = 0;                    // the window is closing
  virtual void OnFocusLost() {}                  // the window lost the input focus
  // Milliseconds until the idle handler has work again (0: call it at once).
  virtual int MsUntilNextStep() const { return 0; }
};

// Where a frame of the play field lies: the rectangle of the play field's size at (SrcX, SrcY)
// of an 8-bit surface with Pitch bytes per row, each byte shown through Colors.
struct SurfaceView {
  const uint8_t* Surface = nullptr;
  int Pitch = 0, SrcX = 0, SrcY = 0;
  const Rgb* Colors = nullptr;
};

// A frame of the play field as Present receives it. The renderer may leave the drawing until a
// backend asks for the pixels: a window asks at once, the headless backend only when someone
// takes a picture, so frames nobody looks at cost no drawing.
class PlayFrame {
 public:
  virtual ~PlayFrame() = default;
  // False when this frame's picture is the one the frame before it showed, which was drawn:
  // a backend that shows that picture already has nothing to do.
  virtual bool Changed() = 0;
  // Draws the frame if that was left for later and answers where its picture lies. The view
  // stays valid until the next frame is presented.
  virtual SurfaceView Pixels() = 0;
};

enum class FontFace { Proportional, Fixed };

struct LabelStyle {
  int X = 0, Y = 0;  // position in the client area
  FontFace Face = FontFace::Proportional;
  int SizePx = 12;
  bool Bold = false;
  Rgb Color;
};

// The platform's concerns, each an interface of its own. What a backend does not have keeps the
// null behaviour given here (nothing shown, nothing read, nothing kept), which is what the
// headless backend does too; a backend overrides only what it has.

// The application: its loop, its end and its messages.
class Application {
 public:
  virtual ~Application() = default;
  virtual void SetAppTitle(const std::string& title) = 0;
  // Delivers events to `form` and calls its idle handler until the main window is closed.
  virtual void RunMessageLoop(FormEvents& form) = 0;
  // Delivers the events that are waiting, once.
  virtual void ProcessMessages() = 0;
  // Ends the process at once with `code`.
  [[noreturn]] virtual void ExitProcess(int code) = 0;
  // A modal message box.
  virtual void MessageBox(const std::string& caption, const std::string& text) = 0;
  // A short note for the player, such as a file that was saved or could not be written: the
  // window shows it in its caption for a few seconds.
  virtual void ShowNote(const std::string& text) { (void)text; }
};

// The main window: a fixed client area holding the panels and the play field.
class Screen {
 public:
  virtual ~Screen() = default;
  virtual void CreateMainWindow(const std::string& caption, FormEvents& form) = 0;
  virtual void SetClientSize(int width, int height) = 0;
  virtual void SetPlayField(int left, int top, int width, int height) = 0;
  virtual void CloseMainWindow() = 0;  // the loop ends once the current call returns
  // Shows the play field's next frame. The frame object lives as long as the play field; a
  // backend may keep it and ask it for its pixels later (a screenshot).
  virtual void Present(PlayFrame& frame) = 0;
  // The frame object is going away: a backend that kept it forgets it.
  virtual void ForgetFrame(PlayFrame& frame) { (void)frame; }

  // Player options of the settings file that only the window needs.
  virtual void SetWindowScale(int scale) { (void)scale; }  // 1 ... 6; 0: the largest that fits
  // The window fills the screen (F11 switches it too), or not.
  virtual void SetFullscreen(bool on) { (void)on; }
  virtual bool IsFullscreen() const { return false; }
  virtual void SetFocusPause(bool on) { (void)on; }
  // One 17 ms step per display frame where the display shows 57 ... 61 frames a second
  // (common/FramePacer.h); off: the clock alone decides the steps.
  virtual void SetFramePacing(bool on) { (void)on; }
};

// Text and panels of the client area: labels, panel captions, one picture, and the wait window
// with its progress bar.
class Panels {
 public:
  virtual ~Panels() = default;
  virtual int AddLabel(const LabelStyle& style, const std::string& caption) = 0;
  virtual void SetLabelCaption(int label, const std::string& caption) = 0;
  virtual std::string LabelCaption(int label) const = 0;
  virtual void SetLabelColor(int label, Rgb color) = 0;
  virtual Rgb LabelColor(int label) const = 0;
  // A caption drawn centred in a rectangle of the client area (a panel's caption).
  virtual void SetPanelCaption(int x, int y, int width, int height, const LabelStyle& style,
                               const std::string& caption) = 0;
  virtual void SetPicture(int x, int y, const Picture& picture) = 0;

  virtual void ShowWaitWindow(const std::string& caption, int width, int height) = 0;
  virtual void SetWaitProgress(int min, int max, int position) = 0;
  virtual void CloseWaitWindow() = 0;
};

// Clocks: milliseconds, 32 bits, wrapping.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t TimeGetTime() = 0;
  virtual uint32_t GetTickCount() { return TimeGetTime(); }
  // The real clock, for pacing a scripted run; the game's clock where that is virtual.
  virtual uint32_t RealTime() { return TimeGetTime(); }
  // A virtual clock (one that moves only when told) moves on by `ms`; a real clock ignores it.
  virtual void AdvanceClock(uint32_t ms) { (void)ms; }
  // True for a virtual clock: a scripted run then moves it itself (ScriptedRun).
  virtual bool Virtual() const { return false; }
  // A scripted run takes the real clock over (true) or hands it back (false): frame pacing
  // stops meanwhile and measures the display anew afterwards.
  virtual void Hold(bool on) { (void)on; }
};

// Joystick 1.
class Input {
 public:
  virtual ~Input() = default;
  // False when it cannot be read.
  virtual bool ReadJoystick(JoyInfo& info) { (void)info; return false; }
  // A scripted run: the reading from now on (nullopt: reads fail). A real device ignores it.
  virtual void SetJoystick(std::optional<JoyInfo> reading) { (void)reading; }
};

// The sound device.
class Sound {
 public:
  virtual ~Sound() = default;
  virtual WaveOut& Wave() = 0;
};

// Where this machine keeps the settings and the data that programs keep between runs, each
// folder ending in '/', or "" where it keeps none (then nothing is read or kept there). Reading
// and writing files: platform/Files.h.
class Folders {
 public:
  virtual ~Folders() = default;
  virtual std::string ConfigHome() { return ""; }
  virtual std::string DataHome() { return ""; }
  // The settings file `name` was written: a backend that keeps the settings elsewhere takes them
  // from there (the web page, into the browser's storage).
  virtual void SettingsSaved(const std::string& name) { (void)name; }
};

// A backend: every concern of the machine.
class Platform : public Application,
                 public Screen,
                 public virtual Panels,  // virtual: a backend may take its panels from common/ClientPanels.h
                 public Clock,
                 public Input,
                 public Sound,
                 public Folders {};

// The clock and the joystick of a scripted run (a replay in the window), over any backend's
// own: while scripted, the clocks move only by AdvanceClock and the joystick reads what
// SetJoystick gave (nullopt: reads fail); RealTime keeps following the backend's real clock,
// for pacing. Once the run stops, the clocks follow the backend's again from where the script
// left them, without a jump. Over a virtual clock (the headless one) the script moves that
// clock itself, so that the devices paced by it move along.
class ScriptedRun final : public Clock, public Input {
 public:
  ScriptedRun(Clock& clock, Input& input) : Clock_(clock), Input_(input) {}
  ScriptedRun(const ScriptedRun&) = delete;
  ScriptedRun& operator=(const ScriptedRun&) = delete;
  ~ScriptedRun() override;

  // Installs this run's clock and joystick over the backend's (InstallScript) and takes the
  // clock over where it stands; the joystick cannot be read until SetJoystick gives a reading.
  void Start();
  // The backend's clock and joystick again, the clock carried on from where the script left
  // it (the run stays installed for that).
  void Stop();
  bool Scripted() const { return Scripted_; }

  uint32_t TimeGetTime() override;
  uint32_t GetTickCount() override { return TimeGetTime(); }
  uint32_t RealTime() override { return Clock_.RealTime(); }
  void AdvanceClock(uint32_t ms) override;
  bool Virtual() const override { return Clock_.Virtual(); }
  bool ReadJoystick(JoyInfo& info) override;
  void SetJoystick(std::optional<JoyInfo> reading) override { Joystick_ = reading; }

 private:
  Clock& Clock_;
  Input& Input_;
  bool Installed_ = false;
  bool Scripted_ = false;
  uint32_t Time_ = 0;    // the scripted clock
  uint32_t Offset_ = 0;  // after the run: from the backend's clock to the game's (wrapping)
  std::optional<JoyInfo> Joystick_;
};

// The backend in use; installed once by the program's entry point (or a test).
Platform& Host();
void Install(Platform* platform);
// The backend installed, or nullptr before any.
Platform* Installed();

// The clock and the joystick the game reads: the backend's own, or those of a scripted run
// installed over it.
Clock& HostClock();
Input& HostInput();
// Installs a scripted run's clock and joystick over the backend's (nullptr: the backend's again).
void InstallScript(Clock* clock, Input* input);

}  // namespace plat
