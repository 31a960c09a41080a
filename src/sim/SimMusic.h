// `rilo-sim --music`: renders a song through the music component on the virtual wave device,
// without starting the game.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"
#include "platform/headless/HeadlessWaveOut.h"

// The least of a headless platform that sound needs: a virtual clock and the virtual wave
// device. Used when no platform is installed.
class MusicHost : public plat::Platform {
 public:
  void SetAppTitle(const std::string&) override {}
  void RunMessageLoop(plat::FormEvents&) override {}
  void ProcessMessages() override {}
  [[noreturn]] void ExitProcess(int code) override;
  void MessageBox(const std::string&, const std::string&) override {}
  void CreateMainWindow(const std::string&, plat::FormEvents&) override {}
  void SetClientSize(int, int) override {}
  void SetPlayField(int, int, int, int) override {}
  void CloseMainWindow() override {}
  int AddLabel(const plat::LabelStyle&, const std::string&) override { return 0; }
  void SetLabelCaption(int, const std::string&) override {}
  std::string LabelCaption(int) const override { return ""; }
  void SetLabelColor(int, plat::Rgb) override {}
  plat::Rgb LabelColor(int) const override { return {}; }
  void SetPanelCaption(int, int, int, int, const plat::LabelStyle&, const std::string&) override {}
  void SetPicture(int, int, const plat::Picture&) override {}
  void Present(const uint8_t*, int, int, int, const plat::Rgb[256]) override {}
  void ShowWaitWindow(const std::string&, int, int) override {}
  void SetWaitProgress(int, int, int) override {}
  void CloseWaitWindow() override {}
  uint32_t TimeGetTime() override { return Clock; }
  uint32_t GetTickCount() override { return Clock; }
  bool ReadJoystick(plat::JoyInfo&) override { return false; }
  plat::WaveOut& Wave() override { return WaveDevice; }

  // Moves the virtual clock on; the wave device plays what is due.
  void Advance(uint32_t ms) {
    Clock += ms;
    WaveDevice.Advance(ms);
  }

  uint32_t Clock = 100000;
  plat::HeadlessWaveOut WaveDevice;
};

// Loads tones.wdt from `dataDir` when present, then `song`, renders `seconds` of it as the frame
// routine would (once per 17 ms of virtual time) and writes what the device played to `wavOut`.
// Answers the runner's exit status (0, or 1 with a message on standard error).
int RunMusic(const std::string& dataDir, const std::string& song, double seconds,
             const std::string& wavOut);
