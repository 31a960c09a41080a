// Frame pacing (the settings file's `framepacing`): on a display that shows 57 ... 61 frames a
// second, the game's clock moves on by exactly 17 ms, one step, for each display frame, so that
// every frame shows a new step instead of one frame in about fifty showing none (the game then
// runs as much faster or slower as the display is off 58.8 frames a second; the music keeps its
// pace, since the sound device clocks it). On any other display, and while the display's rate is
// not known yet, the clock follows real time as it always does. The backend tells the pacer when
// each display frame begins and reads the game's clock from it; the game's rules stay as they are.
#pragma once

#include <array>
#include <cstdint>

namespace plat {

class FramePacer {
 public:
  // The display rates paced, frames a second.
  static constexpr double MinRate = 57.0, MaxRate = 61.0;

  void SetEnabled(bool on) { Enabled_ = on; }
  bool Enabled() const { return Enabled_; }
  // A display frame begins at `at` (milliseconds of a steady clock, fractions kept, such as an
  // animation frame's time stamp or the moment a synchronised present returned); `real` is the
  // backend's real clock at that moment. While pacing, the clock moves on by 17 ms for each
  // display frame since the one before (a late frame counts the frames the display showed
  // meanwhile, up to five, as many as the frame routine catches up).
  void Frame(double at, uint32_t real);
  // The game's clock: the paced clock while pacing, otherwise real time, carried on from where
  // the paced clock stood (so that the clock never jumps back).
  uint32_t Clock(uint32_t real) const { return Pacing_ ? Paced_ : real + Offset_; }
  bool Pacing() const { return Pacing_; }
  // The display's rate measured from the frames' times (the median of the last intervals), or 0
  // while too few frames came.
  double Rate() const;
  // Forgets the frames, to measure the display anew (the clock carries on as it stands).
  void Remeasure();
  // Forgets the frames and follows real time again, without an offset (a backend whose clock is
  // scripted for a while carries it on through its own offset).
  void Reset();

 private:
  static constexpr int kHistory = 31;  // intervals kept
  static constexpr int kEnough = 15;   // intervals needed to tell the rate
  bool Enabled_ = false;
  bool Pacing_ = false;
  uint32_t Paced_ = 0;
  uint32_t Offset_ = 0;
  double Last_ = 0;
  bool HaveLast_ = false;
  std::array<double, kHistory> Intervals_{};
  int Count_ = 0;  // intervals in the history (up to kHistory)
  int Next_ = 0;   // where the next one goes
};

}  // namespace plat
