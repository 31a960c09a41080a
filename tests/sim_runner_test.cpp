// The headless runner's contract: options, input script, dump, trace, screenshot, exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/sim/Runner.h"
#include "game/shell/SRilo.h"
#include "support/TestSupport.h"

namespace {

// Status stays -1 unless the command ended by a normal exit, so it cannot be mistaken for an exit
// code.
struct Result {
  int Status = -1;
  std::string Out, Err;
};

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the real rilo-sim through the shell and collects what it wrote. args goes into the command
// line as it stands, so a caller must quote whatever the shell would interpret. The output files
// live in a temporary folder that goes away with dir, which is why they are read before returning.
Result Sim(const std::string& args) {
  TempDir dir;
  const std::string out = dir.Path() + "/out", err = dir.Path() + "/err";
  const std::string command =
      std::string(RILO_GAME_DIR) + "/rilo-sim " + args + " >" + out + " 2>" + err;
  Result r;
  const int raw = std::system(command.c_str());
  // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512,
  // and WEXITSTATUS gets the 2 back.
  r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.Out = ReadFile(out);
  r.Err = ReadFile(err);
  return r;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// Dumps after 300 steps with no input and checks the text by its fragments, including the order in
// which the actors are listed.
TEST(SimRunner, DumpsTheTitleStateWithThePermanentActorsFirst) {
  const Result r = Sim("--steps 300 --dump -");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(Has(r.Out, "\"step\":300,\"frames\":300,"));
  EXPECT_TRUE(Has(r.Out, "\"Stage\":0,"));
  EXPECT_TRUE(Has(r.Out, "\"hud\":{\"score\":\"SC:0\""));
  const size_t jiki = r.Out.find("{\"class\":\"TJiki\""), prop = r.Out.find("{\"class\":\"TProp\""),
               fader = r.Out.find("{\"class\":\"TMapFader\""), radar = r.Out.find("{\"class\":\"TRador\"");
  // The searched text "actors":[ is 10 characters long, so this position is the first entry of the
  // list.
  EXPECT_EQ(jiki, r.Out.find("\"actors\":[") + 10);
  EXPECT_LT(jiki, prop);
  EXPECT_LT(prop, fader);
  EXPECT_LT(fader, radar);
  EXPECT_TRUE(Has(r.Out, "\"map\":{\"cols\":198,\"rows\":15,\"cells\":["));
  EXPECT_TRUE(Has(r.Out, "\"sound\":{\"status\":"));
}

TEST(SimRunner, SettingsFileTurnsOnCheatMode) {
  TempDir dir;
  const std::string ini = dir.Write("cheat.ini", Lines({"cheat", "1"}));
  const Result r = Sim("--steps 2 --ini " + ini + " --dump -");
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_TRUE(Has(r.Out, "\"CheatMode\":true"));
}

TEST(SimRunner, AMissingSheetEndsStartUpWithTheMessage) {
  TempDir scratch;
  // A folder whose name holds an escape byte, which the message writes escaped.
  const std::string data = std::filesystem::canonical(scratch.Path()).string() + "/data\x1b[2J";
  std::filesystem::create_directory(data);
  // Copies the bitmaps except one, so the run fails on that sheet and not on an earlier one.
  for (const auto& entry : std::filesystem::directory_iterator(RILO_GAME_DIR))
    if (entry.path().extension() == ".bmp" && entry.path().filename() != "Rilo-CB.bmp")
      std::filesystem::copy_file(entry.path(), data + "/" + entry.path().filename().string());
  // The single quotes keep the shell from treating the bracket in the folder's name as a pattern.
  const Result r = Sim("--data '" + data + "' --steps 5 --dump -");
  EXPECT_EQ(r.Status, 1);
  // The message in Japanese, the same in English, then the error naming the folder searched.
  const std::string folder = std::filesystem::canonical(scratch.Path()).string() + "/data\\x1b[2J";
  EXPECT_EQ(r.Err, std::string(StartupErrorText) + "\n\r" + StartupErrorTextEnglish + "\n\r<File \"Rilo-CB.bmp\" not found in \"" +
                       folder + "\">\n");
  EXPECT_TRUE(Has(StartupErrorTextEnglish, "a file is missing"));
  // Start-up fails before the dump, so standard output stays empty although --dump asked for it.
  EXPECT_TRUE(r.Out.empty());
}

// One bad key and one bad button give two problems, in that order. Naming only padjump is enough
// for a clash, because button 1 is padshot's default; unlike a default key, a default button does
// not give way.
TEST(SimRunner, SettingsProblemsGoToStandardErrorAndTheTitlesNoticeLine) {
  TempDir dir;
  const std::string ini = dir.Write("keys.ini", Lines({"keyshot", "Kx", "padjump", "1"}));
  // Step 100 falls within the first 180 steps, so the key problem is showing; the run of 200 steps
  // below has moved on to the button problem.
  const Result first = Sim("--steps 100 --ini " + ini + " --dump -");
  ASSERT_EQ(first.Status, 0) << first.Err;
  EXPECT_EQ(first.Err, "rilo: " + ini + ": keyshot: \"Kx\" is no key name or code; the default keys are used\n" +
                           "rilo: " + ini + ": padshot and padjump are both button 1; the default buttons are used\n");
  // Each problem in turn, 180 steps each, without the file's name and wrapped to the view.
  EXPECT_TRUE(Has(first.Out, "{\"class\":\"TNoticeLine\""));
  // The notice is a reworked form of the message: lower case, without the quotation marks, and
  // with dashes for the colon and semicolon.
  EXPECT_TRUE(Has(first.Out, "\"Text\":\"keyshot - kx is no key name or\\ncode - the default keys are used\""));
  const Result second = Sim("--steps 200 --ini " + ini + " --dump -");
  EXPECT_TRUE(Has(second.Out, "\"Text\":\"padshot and padjump are both\\nbutton 1 - the default buttons\\nare used\""));
  // A settings file without problems shows no notice line.
  const std::string good = dir.Write("good.ini", Lines({"keyshot", "75"}));
  const Result clean = Sim("--steps 200 --ini " + good + " --dump -");
  ASSERT_EQ(clean.Status, 0) << clean.Err;
  EXPECT_EQ(clean.Err, "");
  EXPECT_FALSE(Has(clean.Out, "TNoticeLine"));
}

// Status 2 sets a wrong command line or input script apart from the failed start-up above, which
// exits with 1.
TEST(SimRunner, UsageErrorsExitWithTwo) {
  TempDir dir;
  const std::string bad = dir.Write("bad.txt", "10 press Z\n");
  for (const std::string& args : std::vector<std::string>{"--steps", "--steps -3", "--frobnicate 1", "--trace x.txt",
                                 "--music a.vbm --seconds 1", "--input " + bad})
    EXPECT_EQ(Sim(args).Status, 2) << args;
}

TEST(SimRunner, InputScriptEventsArriveBeforeTheirStep) {
  TempDir dir;
  // RETURN and 13 are the same key, pressed and released on one step; the press must still count.
  const std::string script = dir.Write("in.txt", "# pause on step 3, release on 5\n3 down RETURN\n3 up 13\n");
  const std::string trace = dir.Path() + "/trace.jsonl";
  const Result r = Sim("--steps 4 --input " + script + " --trace " + trace + " --trace-every 1");
  ASSERT_EQ(r.Status, 0) << r.Err;
  std::ifstream in(trace);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // With a trace line per step, lines[2] belongs to step 3. The size is asserted first because the
  // checks below index into the list.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(Has(lines[1], "\"Paused\":false"));
  EXPECT_TRUE(Has(lines[2], "\"Paused\":true"));
  EXPECT_TRUE(Has(lines[2], "\"rador\":\"--PAUSED--\""));
}

TEST(SimRunner, ScreenshotIsTheWholeClientArea) {
  TempDir dir;
  const std::string png = dir.Path() + "/shot.png";
  ASSERT_EQ(Sim("--steps 10 --png " + png).Status, 0);
  const std::string bytes = ReadFile(png);
  // The header fields read below end at byte 23: a PNG has an 8-byte signature, then the length
  // and type of its first chunk, then the width at 16 and the height at 20.
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  // Reads a big-endian number. The uint8_t cast prevents sign extension of bytes above 127: the
  // height 466 is stored as 00 00 01 D2, and D2 would otherwise turn negative.
  const auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint8_t(bytes[at + 3]);
  };
  EXPECT_EQ(be32(16), 512u);
  EXPECT_EQ(be32(20), 466u);
}

// A recording starts with the key bindings in force; showing the key line again for them
// replaces it, so the picture is the window's.
TEST(SimRunner, TheKeyLineShownAgainLooksAsShownOnce) {
  TempDir dir;
  const std::string keys = dir.Write("keys.txt", "1 keys 37 39 38 40 90 88 13 65 81 1 2\n");
  ASSERT_EQ(Sim("--steps 10 --png " + dir.Path() + "/once.png").Status, 0);
  ASSERT_EQ(Sim("--steps 10 --input " + keys + " --png " + dir.Path() + "/again.png").Status, 0);
  EXPECT_EQ(ReadFile(dir.Path() + "/again.png"), ReadFile(dir.Path() + "/once.png"));
}

TEST(InputScript, ParsesEveryEventKind) {
  std::vector<TScriptEvent> events;
  std::string error;
  ASSERT_TRUE(ParseScript({"1 down LEFT", "  2 up z  # comment", "", "3 click 10 20",
                                "4 joy 100 200 3", "5 joy none", "6 down 90", "7 down 5"},
                               events, error))
      << error;
  // Eight lines give seven events, since the empty one adds none.
  ASSERT_EQ(events.size(), 7u);
  EXPECT_EQ(events[0].Key, 37);
  EXPECT_EQ(events[1].What, TScriptEvent::Up);
  EXPECT_EQ(events[1].Key, 'Z');
  EXPECT_EQ(events[2].X, 10);
  EXPECT_EQ(events[3].Buttons, 3u);
  EXPECT_EQ(events[4].What, TScriptEvent::JoyNone);
  EXPECT_EQ(events[5].Key, 90);
  // Digits are read as a code only from two upwards: "90" is code 90, while "5" becomes 53, the
  // code of the character.
  EXPECT_EQ(events[6].Key, '5');  // a single digit is the digit key
  // Steps count from 1, so step 0 is refused, as are missing or surplus arguments and unknown
  // names.
  for (const std::string& line : std::vector<std::string>{"x down Z", "0 down Z", "1 down", "1 down F5", "1 click 3",
                                 "1 joy 1 2", "1 jump", "1 down Z extra"})
    EXPECT_FALSE(ParseScript({line}, events, error)) << line;
  EXPECT_TRUE(Has(error, "input line 1"));
}
