// A scripted run over a backend's clock and joystick: the game reads the script's clock and
// joystick while it runs, and the backend's again afterwards, the clock carried on without a
// jump (also across the 32-bit wrap); over a virtual clock the script moves that clock itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Platform.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

// A backend's clock and joystick whose time and reading the test sets.
struct FakeDevices : plat::Clock, plat::Input {
  uint32_t Now = 0;
  bool IsVirtual = false;
  std::vector<bool> Holds;  // every Hold, in order
  std::optional<plat::JoyInfo> Pad;
  uint32_t TimeGetTime() override { return Now + 1000; }  // the game's clock: not the real one
  uint32_t RealTime() override { return Now; }
  void AdvanceClock(uint32_t ms) override {
    if (IsVirtual) Now += ms;
  }
  bool Virtual() const override { return IsVirtual; }
  void Hold(bool on) override { Holds.push_back(on); }
  bool ReadJoystick(plat::JoyInfo& info) override {
    if (Pad) info = *Pad;
    return Pad.has_value();
  }
};

TEST(ScriptedRun, TakesTheRealClockOverAndHandsItBackWithoutAJump) {
  struct Case {
    uint32_t Start;
  };
  // An ordinary start, and one just short of the wrap, so that the script crosses it.
  for (const Case c : {Case{50000}, Case{0xFFFFFFFFu - 2000}}) {
    SCOPED_TRACE(c.Start);
    FakeDevices devices;
    devices.Now = c.Start;
    const uint32_t before = devices.TimeGetTime();
    {
      plat::ScriptedRun run(devices, devices);
      run.Start();
      EXPECT_EQ(&plat::HostClock(), &run);  // the game now reads the script's clock
      EXPECT_EQ(&plat::HostInput(), &run);
      EXPECT_EQ(devices.Holds, std::vector<bool>{true});

      // Real time passes; the game's clock stands until the script moves it.
      devices.Now += 500;
      EXPECT_EQ(run.TimeGetTime(), before);
      EXPECT_EQ(run.GetTickCount(), before);
      EXPECT_EQ(run.RealTime(), devices.Now);  // pacing follows real time
      run.AdvanceClock(17 * 300);
      EXPECT_EQ(run.TimeGetTime(), before + 17 * 300);

      run.Stop();
      EXPECT_EQ(devices.Holds, (std::vector<bool>{true, false}));
      EXPECT_EQ(run.TimeGetTime(), before + 17 * 300);  // no jump at the handover
      devices.Now += 40;
      EXPECT_EQ(run.TimeGetTime(), before + 17 * 300 + 40);  // then real time again
      run.AdvanceClock(1000);                                // which the script no longer moves
      EXPECT_EQ(run.TimeGetTime(), before + 17 * 300 + 40);
      EXPECT_EQ(&plat::HostClock(), &run);  // still installed, for the offset
    }
    EXPECT_EQ(devices.Holds, (std::vector<bool>{true, false}));  // no second hand-back
  }
}

TEST(ScriptedRun, ScriptsTheJoystickWhileItRuns) {
  FakeDevices devices;
  devices.Pad = plat::JoyInfo{1, 2, 3, 4};
  plat::ScriptedRun run(devices, devices);
  plat::JoyInfo info;
  ASSERT_TRUE(run.ReadJoystick(info));  // not started: the device's own
  EXPECT_EQ(info.Buttons, 4u);
  run.Start();
  EXPECT_FALSE(run.ReadJoystick(info));  // nothing scripted yet: reads fail
  run.SetJoystick(plat::JoyInfo{100, 200, 0, 1});
  ASSERT_TRUE(run.ReadJoystick(info));
  EXPECT_EQ(info.X, 100u);
  EXPECT_EQ(info.Buttons, 1u);
  run.SetJoystick(std::nullopt);
  EXPECT_FALSE(run.ReadJoystick(info));
  run.Stop();
  ASSERT_TRUE(run.ReadJoystick(info));  // the device's again
  EXPECT_EQ(info.Buttons, 4u);
}

TEST(ScriptedRun, OverAVirtualClockMovesThatClockAndLeavesWhenGone) {
  plat::HeadlessPlatform host;
  plat::Install(&host);
  const uint32_t start = host.Clock;
  {
    plat::ScriptedRun run(host, host);
    run.Start();
    EXPECT_EQ(&plat::HostClock(), &run);
    run.AdvanceClock(170);
    EXPECT_EQ(host.Clock, start + 170);  // the backend's clock, with the devices it paces
    EXPECT_EQ(run.TimeGetTime(), start + 170);
    run.Stop();
    run.AdvanceClock(17);
    EXPECT_EQ(host.Clock, start + 187);
    EXPECT_EQ(run.TimeGetTime(), start + 187);
  }
  EXPECT_EQ(&plat::HostClock(), static_cast<plat::Clock*>(&host));  // uninstalled when gone
  EXPECT_EQ(&plat::HostInput(), static_cast<plat::Input*>(&host));
  plat::Install(nullptr);
}

}  // namespace
