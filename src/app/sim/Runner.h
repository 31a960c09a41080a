// The headless runner: the real game, start-up and frame routine included, on the headless
// backend. rilo-sim and the scenario tests both run the game through this class.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/shell/SReplay.h"
#include "platform/headless/HeadlessPlatform.h"

class TFormRilo;

struct SimOptions {
  std::string DataDir;    // the data folder; "" reads the data files from the working directory
  std::string IniFile;    // the settings file; "" uses rilo.ini of the data folder
  std::string DataHome;   // where the best score is kept (as DATA_HOME/rilo/best); "": nothing
  // Where the settings are looked for when IniFile is not there, and saved when there was none
  // (as CONFIG_HOME/rilo/rilo.ini); "": nowhere
  std::string ConfigHome;
  std::string InputFile;  // the input script; "" for none
  int64_t Steps = 1000;
  std::string DumpFile, TraceFile, PngFile, WavFile;  // "-" is standard output for dumps
  int64_t TraceEvery = 0;
};

// The input script's events and parser: game/shell/SScript.h; the script player:
// game/shell/SReplay.h.

class SimRunner {
 public:
  SimRunner();
  ~SimRunner();

  // Installs the headless backend, sets the data folder and runs start-up. Answers false
  // when start-up failed (its message went to standard error; the exit status is 1).
  bool Start(const SimOptions& options);
  // The input script to play; set before Start.
  void SetScript(TScript script) { Script_ = std::move(script); }
  // Runs the next step: its events, 17 ms of virtual time and one call of the frame routine
  // (a recorded catch-up call runs several steps). Answers false when the game has closed.
  bool StepOnce();
  // Runs until `options.Steps` steps ran or the game closed, writing the requested outputs.
  // Answers the exit status.
  int Run(const SimOptions& options);

  // The state as one JSON object (the dump format).
  std::string DumpJson() const;

  plat::HeadlessPlatform Host;
  int64_t Step = 0;  // steps run so far
  TFormRilo* Form() const { return Form_.get(); }

 private:
  std::unique_ptr<TFormRilo> Form_;
  TScript Script_;
  std::unique_ptr<TScriptPlayer> Player_;
  std::string PreviousDataFolder_;  // restored when the runner ends
};

// rilo-sim's command line; answers the exit status (0, 1 start-up failed, 2 usage).
int SimMain(int argc, char** argv);
