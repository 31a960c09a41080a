/*
 * Runs the game from the command line for a number of steps and writes out what came of it: its
 * state as JSON, a picture, the sound. SimMain reads the options and hands over to RunMusic,
 * RunAtlas or SimRunner::Run. Run opens its outputs, calls Start to set up the host and create the
 * form, then repeats StepOnce until the steps are done or the window closes. DumpJson reads the
 * state from the game's globals, the form and the host. As the game lives in globals, Start resets
 * them first, and the form goes before its host is uninstalled.
 */
#include "app/sim/Runner.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "app/sim/Atlas.h"
#include "app/sim/SimMusic.h"
#include "engine/render/SSprPnt.h"
#include "engine/sound/SVombrel.h"
#include "engine/sound/SWavSave.h"
#include "game/actors/SMove.h"
#include "game/actors/SScore.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/shell/SIni.h"
#include "game/shell/SRilo.h"

namespace {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  // Unsigned, because a UTF-8 byte in a signed char would be negative and be taken for a control
  // character below.
  for (const unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// Writes "name": value pairs of one object, separated by commas.
class JsonObject {
 public:
  // Several objects share one string, so nesting works by order: Key on the outer object, then
  // create, fill and close the inner one before the outer goes on.
  explicit JsonObject(std::string& out) : Out(out) { Out += '{'; }
  void Key(const char* name) {
    if (!First) Out += ',';
    First = false;
    Out += JsonString(name);
    Out += ':';
  }
  // The value goes in as it is, so it must already be valid JSON.
  void Raw(const char* name, const std::string& value) {
    Key(name);
    Out += value;
  }
  void Int(const char* name, int64_t value) { Raw(name, std::to_string(value)); }
  void Bool(const char* name, bool value) { Raw(name, value ? "true" : "false"); }
  void Text(const char* name, const std::string& value) { Raw(name, JsonString(value)); }
  // Has to be called by the user of the object; nothing closes the brace on destruction.
  void Close() { Out += '}'; }

 private:
  std::string& Out;
  bool First = true;
};

// Passes the fields an actor reports on to its JSON object, in the order the actor visits them.
class ActorFields : public TFieldVisitor {
 public:
  explicit ActorFields(JsonObject& object) : Object(object) {}
  void Int(const char* name, int64_t value) override { Object.Int(name, value); }
  void Bool(const char* name, bool value) override { Object.Bool(name, value); }
  void Real(const char* name, long double value) override {
    char buf[64];
    // 17 significant digits bring a double back unchanged; a long double with more precision is
    // rounded.
    std::snprintf(buf, sizeof buf, "%.17Lg", value);
    Object.Raw(name, buf);
  }
  void Text(const char* name, const std::string& value) override { Object.Text(name, value); }
  void Ref(const char* name, const TMove* value) override {
    // A reference is written as the actor's index in Moves, as an address would mean nothing in a
    // dump. A null pointer or an actor not in the list becomes null.
    const int32_t index = value && Moves ? Moves->IndexOf(value) : -1;
    Object.Raw(name, index >= 0 ? std::to_string(index) : "null");
  }

 private:
  JsonObject& Object;
};

std::string HexColor(plat::Rgb c) {
  // Exactly large enough: '#', six digits and the terminator. The colour 255, 220, 64 gives
  // #ffdc40.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.R, c.G, c.B);
  return buf;
}

// Returns false every time, so that a failing step can be written as "step || Report(error)".
bool Report(const std::string& error) {
  std::fprintf(stderr, "rilo-sim: %s\n", error.c_str());
  return false;
}

// One output of a run: standard output for "-", otherwise a new file through the one writer,
// started before the run, so that a name in use or a folder that cannot be written to is told
// at once (and what a run killed while writing it left is removed first). Every failure is said
// once on standard error.
class TOutput {
 public:
  bool Open(const std::string& name) {
    Name_ = name;
    // An empty name is an output nobody asked for: it opens, and later writes and Finish succeed
    // without doing anything.
    if (name.empty() || name == "-") return true;
    plat::RemoveStaleTemporaries(name);
    return File_.Open(name) || Fail(File_.Error());
  }
  bool Write(std::string_view text) {
    // After a failure every further call returns false without touching the output, which keeps it
    // to one message.
    if (Failed_ || Name_.empty()) return !Failed_;
    if (Name_ == "-") return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() || Fail(StdoutError());
    return File_.Write(text) || Fail(File_.Error());
  }
  bool Finish() {
    if (Failed_ || Name_.empty()) return !Failed_;
    // Standard output is buffered, so a full disk may show only at this flush; without it the run
    // could still report success.
    if (Name_ == "-") return std::fflush(stdout) == 0 || Fail(StdoutError());
    return File_.Finish() || Fail(File_.Error());
  }

 private:
  // Reads errno, so it has to be called straight after the call that failed.
  static std::string StdoutError() { return std::string("Cannot write to standard output: ") + std::strerror(errno); }
  bool Fail(const std::string& error) {
    if (!Failed_) Report(error);
    Failed_ = true;
    File_.Discard();
    return false;
  }
  std::string Name_;
  plat::FileWriter File_;
  bool Failed_ = false;
};

}  // namespace

SimRunner::SimRunner() : PreviousDataFolder_(plat::DataFolder()) {}

SimRunner::~SimRunner() {
  // The form goes while its host is still installed.
  Form_.reset();
  // Only this runner's own host is taken out; another one installed since then stays.
  if (plat::Installed() == &Host) plat::Install(nullptr);  // Host() itself needs one installed
  plat::SetDataFolder(PreviousDataFolder_);
}

// Gives false, after a message for a bad data folder or missing label text, or when the game's
// start-up ends itself. The order counts: the form's constructor runs the start-up, so host,
// globals, data folder, settings name and clock have to be in place before it.
bool SimRunner::Start(const SimOptions& options) {
  plat::Install(&Host);
  // The globals outlive a runner, so what an earlier one in this process left would leak into this
  // run.
  ResetGlobals();
  ResetSoundGlobals();
  if (!options.DataDir.empty()) {
    std::error_code error;
    // The overload with an error code does not throw: a path that cannot be examined simply counts
    // as no folder.
    if (!std::filesystem::is_directory(options.DataDir, error)) {
      std::fprintf(stderr, "rilo-sim: cannot use data folder %s\n", plat::Quoted(options.DataDir).c_str());
      return false;
    }
    plat::SetDataFolder(options.DataDir);
  }
  if (std::string error; !Host.LoadLabelText(error)) {
    std::fprintf(stderr, "rilo-sim: %s\n", error.c_str());
    return false;
  }
  // Comes after the data folder is set, so that the default rilo.ini is looked up with the chosen
  // folder in force.
  SettingsFileName = options.IniFile.empty() ? plat::DataFile("rilo.ini") : options.IniFile;
  Host.DataHomeFolder = options.DataHome;
  Host.ConfigHomeFolder = options.ConfigHome;
  if (const auto start = Script_.Start()) Host.Clock = *start;  // a recording's clock
  try {
    Form_ = std::make_unique<TFormRilo>();
  } catch (const plat::ExitRequest&) {
    Form_.release();  // start-up ended the process: nothing of it is cleaned up
    return false;
  }
  Form_->Moving();  // the first call only starts the step clock
  // The script is moved away here, so its start clock has to be read before this line.
  Player_ = std::make_unique<TScriptPlayer>(*Form_, std::move(Script_));
  return true;
}

// False means that no further step can be run. The step that closes the window returns false too,
// although it was played and counted.
bool SimRunner::StepOnce() {
  if (!Player_ || Host.WindowClosed) return false;
  Player_->PlayStep();
  // Taken from the form rather than counted here, so Step follows what the game ran and need not
  // rise by exactly one.
  Step = Form_->StepCount;
  return !Host.WindowClosed;
}

// The keys of the top level are there every time; where the form, the sprites or the actor list
// does not exist, its part is an empty object or array.
std::string SimRunner::DumpJson() const {
  std::string out;
  JsonObject root(out);
  root.Int("step", Step);
  root.Int("frames", FrameCount);

  root.Key("globals");
  {
    JsonObject globals(out);
    VisitGlobals([&globals](const char* name, auto value) {
      // The parameter is taken by value, so its type is plain bool for a flag; without this branch
      // flags would come out as 0 and 1.
      if constexpr (std::is_same_v<decltype(value), bool>)
        globals.Bool(name, value);
      else
        globals.Int(name, value);
    });
    globals.Bool("SoundOn", SoundOn);
    // The effect is written as its index, or -1 while there is no sound object to look it up in.
    globals.Int("SeNext", FormRilo && FormRilo->VB1 ? FormRilo->VB1->EffectIndex(SeNext) : -1);
    globals.Int("Seed", RandSeed);
    globals.Int("PatCount", Spr ? Spr->PatCount() : 0);
    globals.Close();
  }

  root.Key("hud");
  {
    JsonObject hud(out);
    if (FormRilo) {
      // The captions come from the host's labels, so they are what the player sees and not the
      // variables behind them.
      hud.Text("score", Host.LabelCaption(FormRilo->LabelScore.Handle));
      hud.Text("rador", Host.LabelCaption(FormRilo->LabelRador.Handle));
      hud.Text("pow", Host.LabelCaption(FormRilo->LabelPow.Handle));
      hud.Text("rest", Host.LabelCaption(FormRilo->LabelRest.Handle));
      hud.Text("powColor", HexColor(Host.LabelColor(FormRilo->LabelPow.Handle)));
    }
    hud.Close();
  }

  root.Key("actors");
  out += '[';
  if (Moves) {
    bool first = true;
    for (const auto& actor : Moves->Items) {
      if (!first) out += ',';
      first = false;
      JsonObject fields(out);
      // The class comes first, then the fields that the actor itself names.
      fields.Text("class", actor->ClassName());
      ActorFields visitor(fields);
      actor->VisitFields(visitor);
      fields.Close();
    }
  }
  out += ']';

  root.Key("map");
  {
    JsonObject map(out);
    if (Spr) {
      const TMapState& state = Spr->Map;
      map.Int("cols", state.Cols);
      map.Int("rows", state.Rows);
      map.Key("cells");
      out += '[';
      for (size_t i = 0; i < state.Cells.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(state.Cells[i]);
      }
      out += ']';
    }
    map.Close();
  }

  root.Key("sound");
  {
    JsonObject sound(out);
    if (FormRilo && FormRilo->VB1) {
      TVombrel& vb = *FormRilo->VB1;
      sound.Int("status", vb.Status);
      sound.Text("title", vb.Title());
      sound.Int("effects", vb.EffectCount());
      sound.Bool("unavailable", vb.Unavailable());
    }
    sound.Close();
  }
  root.Close();
  return out;
}

// Returns 2 for an input script that cannot be read, 1 for a failed start or output and 0
// otherwise. The script is read before Start, which takes the clock from it.
int SimRunner::Run(const SimOptions& options) {
  if (!options.InputFile.empty()) {
    std::string error;
    if (!ReadScript(options.InputFile, Script_, error)) {
      std::fprintf(stderr, "rilo-sim: %s\n", error.c_str());
      return 2;
    }
  }
  TOutput trace, dump, png;
  if (!trace.Open(options.TraceFile) || !dump.Open(options.DumpFile) || !png.Open(options.PngFile)) return 1;
  std::unique_ptr<TWaveSaver> wav;
  if (!options.WavFile.empty()) {
    plat::RemoveStaleTemporaries(options.WavFile);
    wav = std::make_unique<TWaveSaver>(options.WavFile, 1 << 20, plat::WriteMode::New);
    if (wav->Failed) {
      Report(wav->Error());
      return 1;
    }
  }
  // Switched on before Start, so that sound played during start-up is recorded as well.
  Host.WaveDevice.SetRecording(wav != nullptr);
  bool ok = Start(options);
  while (ok && Step < options.Steps) {
    // Kept for the trace test, which compares quotients: with K = 5, going from 9 to 10 gives 2 >
    // 1 and writes a line, 10 to 11 does not, and a jump from 9 to 11 still does. The division is
    // reached only with a trace file, and K must not be 0 then.
    const int64_t before = Step;
    const bool running = StepOnce();
    // One line whenever the run passes a multiple of K steps.
    if (!options.TraceFile.empty() && Step / options.TraceEvery > before / options.TraceEvery)
      ok = trace.Write(DumpJson() + "\n");
    // Comes after the trace, so the last step still gets its line. A closed window is a normal
    // end, and the outputs are written as usual.
    if (!running) break;
  }
  if (!ok) {  // the outputs of a run that did not finish are not made
    if (wav) wav->File.Discard();
    return 1;
  }
  ok = trace.Finish();
  // The outputs do not depend on each other: &= remembers a failure and still lets the ones after
  // it be written.
  if (!options.DumpFile.empty()) ok &= dump.Write(DumpJson() + "\n") && dump.Finish();
  if (!options.PngFile.empty()) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (plat::EncodePng(Host.Screenshot(), bytes, error))
      ok &= png.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) && png.Finish();
    else
      ok = Report(error);
  }
  if (wav) {
    const std::vector<uint8_t>& samples = Host.WaveDevice.Recorded();
    // Handed over in pieces of at most 1 << 20 bytes, the size the saver was created with: 2.5 MiB
    // go as two full pieces and a half one. With nothing recorded the loop does not run and only
    // Finish follows.
    for (size_t at = 0; at < samples.size(); at += 1 << 20)
      wav->AddBlock(samples.data() + at, static_cast<int32_t>(std::min<size_t>(1 << 20, samples.size() - at)));
    ok &= wav->Finish() || Report(wav->Error());
  }
  return ok ? 0 : 1;
}

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: rilo-sim [--data DIR] [--ini FILE] [--data-home DIR] [--config-home DIR]\n"
               "                [--input FILE] [--steps N] [--dump FILE] [--trace FILE --trace-every K]\n"
               "                [--png FILE] [--wav FILE]\n"
               "       rilo-sim --music FILE.vbm [--data DIR] --seconds S --wav FILE\n"
               "       rilo-sim --atlas FILE.png [--data DIR]\n");
}

bool ParseCount(const char* text, int64_t& value) {
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an older error would make a good number
  // look bad.
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  // Refuses empty text, trailing characters as in "12x", numbers too large and negative ones; 0 is
  // accepted. On failure value is left as it was.
  if (errno || end == text || *end || v < 0) return false;
  value = v;
  return true;
}

int RunAtlas(const std::string& dataDir, const std::string& pngFile) {
  SimRunner runner;
  SimOptions options;
  options.DataDir = dataDir;
  // No step is played: start-up alone loads the patterns that the atlas draws.
  options.Steps = 0;
  if (!runner.Start(options)) return 1;
  // The order here is free, as the atlas sorts by base. A sheet left out would have its patterns
  // counted to the one before it.
  const std::vector<AtlasSheet> sheets = {
      {"Rilo-J", PatJ},   {"Rilo-M1", PatM1}, {"Rilo-M2", PatM2}, {"Rilo-M3", PatM3},
      {"Rilo-M4", PatM4}, {"Rilo-E", PatE},   {"Rilo-CB", PatCB}, {"Rilo-B", PatB},
      {"Font", PatFont},  {"Title", PatTitle}};
  std::string error;
  plat::RemoveStaleTemporaries(pngFile);
  if (!plat::SavePng(pngFile, DrawAtlas(*Spr, sheets), error)) {
    std::fprintf(stderr, "rilo-sim: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

// Each option takes a value. Bad usage returns 2, otherwise the result is that of the chosen run.
int SimMain(int argc, char** argv) {
  plat::IgnoreFileSizeSignal();  // a file-size limit fails a write, as a full disk does
  SimOptions options;
  std::string music, atlas;
  // Negative means not given; the range check on --seconds keeps a user from entering such a
  // value.
  double seconds = -1;
  options.DataDir = plat::ProgramDir();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    // Moves i on, so it may be called just once per option, and only after hasValue has been
    // checked.
    const auto value = [&]() -> std::string { return argv[++i]; };
    if (!hasValue) {
      Usage();
      return 2;
    }
    if (arg == "--data") options.DataDir = value();
    else if (arg == "--ini") options.IniFile = value();
    else if (arg == "--data-home") options.DataHome = value();
    else if (arg == "--config-home") options.ConfigHome = value();
    else if (arg == "--input") options.InputFile = value();
    else if (arg == "--dump") options.DumpFile = value();
    else if (arg == "--trace") options.TraceFile = value();
    else if (arg == "--png") options.PngFile = value();
    else if (arg == "--wav") options.WavFile = value();
    else if (arg == "--music") music = value();
    else if (arg == "--atlas") atlas = value();
    else if (arg == "--steps" || arg == "--trace-every") {
      int64_t n;
      if (!ParseCount(value().c_str(), n)) {
        Usage();
        return 2;
      }
      (arg == "--steps" ? options.Steps : options.TraceEvery) = n;
    } else if (arg == "--seconds") {
      char* end = nullptr;
      const std::string text = value();
      seconds = std::strtod(text.c_str(), &end);
      // Written as a negated range so that "nan", which strtod accepts, is refused too: its
      // comparisons are all false.
      if (end == text.c_str() || *end || !(seconds >= 0 && seconds <= MaxMusicSeconds)) {
        std::fprintf(stderr, "rilo-sim: --seconds must be 0 ... %d\n", MaxMusicSeconds);
        return 2;
      }
    } else {
      Usage();
      return 2;
    }
  }
  // Run divides by TraceEvery whenever there is a trace file, so zero has to be stopped here.
  if (!options.TraceFile.empty() && options.TraceEvery <= 0) {
    Usage();
    return 2;
  }
  if (!options.IniFile.empty() && !plat::FileExists(options.IniFile)) {
    std::fprintf(stderr, "rilo-sim: --ini: %s not found (or not a regular file)\n", plat::Quoted(options.IniFile).c_str());
    return 2;
  }
  // Music comes before the atlas, and both before a normal run. Options that the chosen one does
  // not use, such as --dump with --music, are accepted and have no effect.
  if (!music.empty()) {
    if (seconds < 0 || options.WavFile.empty()) {
      Usage();
      return 2;
    }
    return RunMusic(options.DataDir, music, seconds, options.WavFile);
  }
  if (!atlas.empty()) return RunAtlas(options.DataDir, atlas);
  SimRunner runner;
  return runner.Run(options);
}
