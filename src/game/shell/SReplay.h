// Record and replay. A play is kept as an input script (SScript.h, the headless runner's
// input format) holding, besides the input, what else the run needs to repeat itself exactly.
// A replay hands the sound device's answers it holds to the wave device (plat::WaveOut::Replay):
// the headless device answers them, playing the samples up to each count; the window's real
// device cannot be told where to be and plays (and opens, when it can) as it does, so a window
// replay through the ending may meet a cue a step off. A script without "sound open" leaves the
// device to its clock, as before; once the script's last line has been played, the device
// follows its clock again (so a recording ends with a line of its last call, "sound 0" when
// nothing else happened in it).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sound/SoundKer.h"
#include "game/shell/SScript.h"
#include "platform/Platform.h"

class TFormRilo;

// Plays a script into the game on a held clock: for each step its events in file order, then
// the clock moves on (17 ms unless a "wait" says otherwise) and the call that runs the step.
class TScriptPlayer {
 public:
  TScriptPlayer(TFormRilo& form, TScript script);
  // Delivers the next step's events and makes the call that runs it; answers the milliseconds
  // the clock moved. Bindings that break the settings file's rules with the cheat switch in
  // force (one set by the settings file, the other by the script) are refused as the settings
  // file refuses them (CheckedBindings).
  uint32_t PlayStep();
  bool Done() const { return Script_.Done(); }
  std::optional<uint32_t> Start() const { return Script_.Start(); }

 private:
  TFormRilo& Form_;
  TScript Script_;
  std::vector<TScriptEvent> Step_;  // the events of the step being played
};

// Records the play of the window into a script file while passing every event to the form. The
// file is a new one (plat::FileWriter): it appears, whole, when the recording is finished; a
// write that fails on the way (a full disk) loses it, said once on standard error and in the
// window's caption, and the game plays on unrecorded. It hears the sound device's answers from
// the game's streamer.
class TRecorder : public plat::FormEvents, private TDeviceListener {
 public:
  // Records into `out`, already opened for the recording's file.
  TRecorder(TFormRilo& form, std::unique_ptr<plat::FileWriter> out);
  // Opens the new file `fileName` for it; Ok() tells whether that worked.
  TRecorder(TFormRilo& form, const std::string& fileName);
  ~TRecorder() override;
  // The file is open and nothing written so far was lost.
  bool Ok() const { return Out_->IsOpen(); }
  const std::string& Error() const { return Out_->Error(); }
  // Puts the recording in place (done when the window closes, or at the latest when the
  // recorder goes); false, said on standard error, when it could not be kept.
  bool Finish();

  void OnKeyDown(int key) override;
  void OnKeyUp(int key) override;
  void OnMouseDown(int x, int y) override;
  void OnIdle() override;
  void OnClose() override;
  void OnFocusLost() override;
  int MsUntilNextStep() const override;

 private:
  void DeviceOpened(uint32_t result) override { Opens_.push_back(result); }
  void DevicePolled(uint32_t played) override { Polls_.push_back(played); }
  // The device's answers heard since the last call that ran steps, as the lines of step `step`.
  void WriteSound(int64_t step);
  void Write(TScriptEvent event);
  // Whether the next step may hold one more line of input: beyond what a script holds in one
  // step, input is dropped from the play as from the recording.
  bool InputRoom() const;
  void Flush();
  void Lost();  // a write failed: the recording is gone
  TFormRilo& Form_;
  std::vector<uint32_t> Opens_, Polls_;
  std::unique_ptr<plat::FileWriter> Out_;
  bool Finished_ = false;
  int64_t IdleCalls_ = 0;
  bool Started_ = false;
  uint32_t LastStepClock_ = 0;  // the clock of the last call that ran steps
  int64_t LastCallStep_ = 0;    // the first step of that call
  int64_t LastLineStep_ = 0;    // the step of the last line written
  int64_t LinesOfStep_ = 0;     // the lines written for that step
  bool JoyKnown_ = false;
  std::optional<plat::JoyInfo> Joy_;
};

// Replays a recording in the window at its real speed, ignoring the player's input, then hands
// the game to the player.
class TReplayer : public plat::FormEvents {
 public:
  TReplayer(TFormRilo& form, TScript script);

  void OnKeyDown(int key) override;
  void OnKeyUp(int key) override;
  void OnMouseDown(int x, int y) override;
  void OnIdle() override;
  void OnClose() override;
  void OnFocusLost() override;
  int MsUntilNextStep() const override;

 private:
  bool Live() const { return Player_.Done(); }
  TFormRilo& Form_;
  TScriptPlayer Player_;
  plat::ScriptedRun Script_;  // the recorded clock and joystick until the play is live
  uint32_t Due_;  // real time at which the next recorded step plays
  bool ClockStarted_ = false;
  bool HandedOver_ = false;
};
