// The headless runner: the real game, start-up and frame routine included, on the headless
// backend. rilo-sim and the scenario tests both run the game through this class.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"

class TFormRilo;

struct SimOptions {
  std::string DataDir;    // the working directory; "" keeps the current one
  std::string IniFile;    // the settings file; "" uses rilo.ini of the data folder
  std::string InputFile;  // the input script; "" for none
  int64_t Steps = 1000;
  std::string DumpFile, TraceFile, PngFile, WavFile;  // "-" is standard output for dumps
  int64_t TraceEvery = 0;
};

// One event of the input script, delivered just before the call that runs step `Step`.
struct SimEvent {
  int64_t Step = 0;
  enum Kind { Down, Up, Click, Joy, JoyNone } What = Down;
  int Key = 0;
  int X = 0, Y = 0;
  uint32_t Buttons = 0;
};

// Parses an input script; false with a message naming the line on a malformed line.
bool ParseInputScript(const std::vector<std::string>& lines, std::vector<SimEvent>& events,
                      std::string& error);
// Key names of the script: LEFT RIGHT UP DOWN RETURN, a letter or digit, or a decimal code.
int ParseKeyName(const std::string& name);

class SimRunner {
 public:
  SimRunner();
  ~SimRunner();

  // Installs the headless backend, goes to the data folder and runs start-up. Answers false
  // when start-up failed (its message went to standard error; the exit status is 1).
  bool Start(const SimOptions& options);
  void SetEvents(std::vector<SimEvent> events) { Events_ = std::move(events); }
  // Runs the next step: its events, 17 ms of virtual time and one call of the frame routine.
  // Answers false when the game has closed itself.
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
  std::vector<SimEvent> Events_;
  size_t NextEvent_ = 0;
  bool Started_ = false;
};

// rilo-sim's command line; answers the exit status (0, 1 start-up failed, 2 usage).
int SimMain(int argc, char** argv);
