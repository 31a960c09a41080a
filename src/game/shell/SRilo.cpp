/*
 * Sets up the game's window, labels, sound component and sprite control, then drives play in fixed
 * steps of 17 ms. Key events and joystick readings set Kb and Joy flags; InkeyDol merges them once
 * a step into the Key flags. Moving, the idle handler, runs the steps that are due and draws once
 * for them together. While the options screen is open, key presses, clicks and pad readings reach
 * it through ToOptions, and the actors stand still. FormCreate must run after the sprite control
 * and the sound component exist, since it loads sheets into the one and settings into the other.
 */
#include "game/shell/SRilo.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <limits>
#include <stdexcept>

#include "engine/render/SSprPnt.h"
#include "engine/sound/SVombrel.h"
#include "game/actors/SMove.h"
#include "game/actors/SScore.h"
#include "game/core/SNotices.h"
#include "game/core/SSound.h"
#include "game/player/SJiki.h"
#include "game/shell/Labels.h"
#include "game/shell/SIni.h"
#include "game/shell/SKeys.h"
#include "game/shell/SOptions.h"
#include "game/shell/SWait.h"
#include "game/stage/SAppear.h"
#include "game/stage/SBest.h"
#include "game/stage/SEnd.h"
#include "game/stage/SMap.h"

const char* const StartupErrorText =
    "エラーが発生しました。おそらく何かファイルが足りないのが原因です。もう1回アーカイブを同一ディレク"
    "トリに解凍し直して下さい。それでも解決しない場合、以下のメッセージを添えて製作者に連絡してください";
const char* const StartupErrorTextEnglish =
    "An error occurred, most likely because a file is missing. Unpack the archive again into one "
    "folder. If that does not help, please contact the makers with the message below";

std::string StartupErrorMessage(const std::string& error) {
  return std::string(StartupErrorText) + "\n\r" + StartupErrorTextEnglish + "\n\r<" + error + ">";
}

namespace {

using labels::clRed;
using labels::clYellow;

// The ten sheets in load order, with the global that keeps each sheet's first pattern and the
// number of patterns the game draws from it. A sheet that cuts fewer would hand its last
// numbers to the next sheet's patterns, and every later sheet would be drawn shifted.
struct SheetEntry {
  // Filled by FormCreate with the pattern count from just before the sheet is loaded; a pattern's
  // number is this base plus its offset in the sheet.
  int32_t* Base;
  const char* File;
  int32_t Patterns;
};
const SheetEntry kSheets[] = {
    {&PatJ, "Rilo-J.bmp", J_Count},     {&PatM1, "Rilo-M1.bmp", Map_Count},
    {&PatM2, "Rilo-M2.bmp", Map_Count}, {&PatM3, "Rilo-M3.bmp", Map_Count},
    {&PatM4, "Rilo-M4.bmp", Map_Count}, {&PatE, "Rilo-E.bmp", E_Count},
    {&PatCB, "Rilo-CB.bmp", CB_Count},  {&PatB, "Rilo-B.bmp", B_Count},
    {&PatFont, "Font.bmp", Font_Count}, {&PatTitle, "Title.bmp", Title_Count},
};

// The reading is 32-bit and wraps, so times are compared by the sign of their difference and not
// by size.
uint32_t Clock() { return plat::HostClock().TimeGetTime(); }

// The settings file's problems, which the reader said on standard error, on the title's notice
// line too, where a player who started the game from the desktop's menu sees them: without the
// file's name that leads each (a path would fill the line), as standard error has it.
void ShowProblems(const std::vector<std::string>& problems) {
  // A problem that does not start with the file's name is shown whole.
  if (problems.empty()) return;
  const std::string file = plat::Printable(SettingsFile()) + ": ";
  for (const std::string& problem : problems)
    AddTitleNotice(problem.compare(0, file.size(), file) == 0 ? problem.substr(file.size()) : problem);
}

}  // namespace

// The order counts: the options screen takes a reference to the sound component, and FormCreate at
// the end needs both it and the sprite control.
TFormRilo::TFormRilo() : TForm(nullptr) {
  FormRilo = this;
  plat::Platform& host = plat::Host();
  host.CreateMainWindow("りろもんマン", *this);
  const auto label = [&host](const plat::LabelStyle& style, const char* caption) {
    return TLabel{host.AddLabel(style, caption)};
  };
  LabelScore = label(labels::Score, "SC:0");
  LabelRador = label(labels::Rador, "----------");
  LabelPow = label(labels::Pow, "----------");
  LabelRest = label(labels::Rest, "=0");
  VB1 = std::make_unique<TVombrel>();
  UseSoundComponent(VB1.get());  // every sound call of the game goes through it
  Options = std::make_unique<TOptionsScreen>(*VB1);
  SPA = std::make_unique<TSpritePaint>(this);
  SPA->OnMouseDown = [this](TComponent*, TMouseButton, TShiftState, int32_t x, int32_t y) {
    SPAMouseDown(x, y);
  };
  FormCreate();
}

TFormRilo::~TFormRilo() {
  Options.reset();  // its letters' sprites go before the sprite control
  delete Moves;  // the actors remove their sprites, so the sprite control goes after them
  // Moves owned these actors; the globals pointed into it and are cleared, not deleted.
  Moves = nullptr;
  Jiki = nullptr;
  Prop = nullptr;
  MapFader = nullptr;
  Rador = nullptr;
  Appear = nullptr;
  SPA.reset();
  Spr = nullptr;
  // Takes its component back from the sound calls, unless another was handed over since.
  if (TVombrel* handed = UseSoundComponent(nullptr); handed != VB1.get()) UseSoundComponent(handed);
  VB1.reset();
  if (FormRilo == this) FormRilo = nullptr;
}

void TFormRilo::FormCreate() {
  // The extremes start inside out, so the first reading becomes both the least and the greatest.
  // Until the stick has moved, the middle equals the reading and no direction counts as held.
  JoyMaxX = JoyMaxY = -2147483647;
  JoyMinX = JoyMinY = 2147483647;
  Spr = SPA.get();
  try {
    FormWait = std::make_unique<TFormWait>(this);
    FormWait->Show();
    SoundOn = true;
    CheatMode = false;
    ScrollY = 0;
    Quake = 0;
    FrameCount = 0;
    StartStage = 1;
    StartRest = 4;
    FirstExtend = 20000;
    EveryExtend = 50000;
    // Defaults such as the cheat switch and the bindings are set before ReadSettings, which may
    // change them; set afterwards they would undo the player's file. The old notices likewise go
    // before ShowProblems adds new ones.
    Bindings = TKeyBindings{};
    ClearTitleNotices();
    ShowProblems(ReadSettings(*VB1));
    ReadBestScore();
    Score = 0;
    NextExtend = 100;
    LoadSounds();
    ScrollFollow = true;
    // 198 by 15 cells of 32 pixels, a map of 6336 by 480. SPAMouseDown wraps its cells by the same
    // 198 and 15, so the two must change together.
    SPA->SetMapSize(198, 15, 32, 32);
    SPA->OverRight = 256;
    SPA->AdjustX = 128;
    FormWait->SetRange(0, 10);
    int row = 0;
    // Since the base is read from the count before loading, a sheet that cuts more patterns than
    // needed does no harm: the later bases move up with it. One that cuts fewer ends the start-up
    // through the catch below.
    for (const SheetEntry& sheet : kSheets) {
      *sheet.Base = SPA->PatCount();
      const std::string file = plat::DataFile(sheet.File);
      if (const int32_t cut = SPA->LoadSheet(file); cut < sheet.Patterns)
        throw std::runtime_error("Sheet " + plat::Quoted(file) + " holds " + std::to_string(cut) + " patterns; the game draws " +
                                 std::to_string(sheet.Patterns) + " from it");
      FormWait->SetPosition(++row);
    }
    ShowHeroPicture();
    PatMap = PatM1;
    Moves = new TMoves();
    Jiki = new TJiki(0, 400);
    ScrollX = -400;
    ScrollVX = 0;
    Moves->Add(Jiki);
    Prop = new TProp(0, 400);
    Moves->Add(Prop);
    MapFader = new TMapFader();
    Moves->Add(MapFader);
    Rador = new TRador();
    Moves->Add(Rador);
    Appear = nullptr;
    Tick2 = Tick3 = Tick4 = 0;
    EnemyCount = 1;
    StepTime = static_cast<int32_t>(Clock());
    // The height is 41 + 41 + 384 = 466; the play field below the upper panel shows 16 by 12
    // cells.
    plat::Host().SetClientSize(512, Panel1Height + Panel2Height + 384);
    SPA->Left = 0;
    SPA->Top = Panel1Height;
    SPA->Width = 512;
    SPA->Height = 384;
    plat::Host().SetPlayField(SPA->Left, SPA->Top, SPA->Width, SPA->Height);
    ShowKeyLine();
    Score = 0;
    // Makes the first call of Moving take its own clock reading as StepTime, so the time spent
    // loading is not played as a backlog.
    ClockStarted = false;
    SwitchScene(0);
    QuitKey = DrainKey = AutoFire = false;
    KeyLeft = KeyRight = KeyUp = KeyDown = KeyJump = KeyShot = KeyJumpPrev = false;
    // Delivers the input that piled up during loading. If the quit key went down, the loop goes on
    // until its release arrives; otherwise the first call of Moving would close the window.
    do {
      InkeyDol();
      plat::Host().ProcessMessages();
    } while (QuitKey);
    FormWait->Close();
    FormWait.reset();
  } catch (const std::exception& error) {
    plat::Host().MessageBox("", StartupErrorMessage(error.what()));
    plat::Host().ExitProcess(1);
  }
  // Comes after the message loop, so a focus loss or pause key met there does not start the game
  // paused.
  Paused = false;
}

void TFormRilo::ShowKeyLine() {
  plat::Host().SetPanelCaption(0, Panel1Height + 384, 512, Panel2Height, labels::Panel2,
                               KeyLine(Bindings));
}

void TFormRilo::ShowHeroPicture() {
  const int32_t pat = PatJ + J_Hud;
  // Without this pattern the picture is left out, and start-up goes on.
  if (pat >= SPA->PatCount()) return;
  const TPattern& pattern = SPA->Pats[pat];
  plat::Picture picture;
  picture.Width = pattern.W;
  picture.Height = pattern.H;
  picture.Pixels.resize(pattern.Pixels.size());
  // Transparent pixels show the panel's black.
  for (size_t i = 0; i < pattern.Pixels.size(); ++i)
    if (pattern.Pixels[i] != pattern.Key) picture.Pixels[i] = SPA->ColorTable[pattern.Pixels[i]];
  plat::Host().SetPicture(432, 4, picture);
}

// Runs a step for as long as StepTime lies before the clock, five at most, then draws once. With
// the clock 40 ms past StepTime, steps run at 0, 17 and 34, and StepTime ends 11 ms ahead. The
// first call sets StepTime to the clock and so runs none.
void TFormRilo::Moving() {
  // One clock reading serves the whole call, so a replay meets the same times.
  const uint32_t now = Clock();
  LastClock = now;
  if (!ClockStarted) {
    StepTime = static_cast<int32_t>(now);
    ClockStarted = true;
  }
  int steps = 0;
  bool stepped = false;
  // The difference is taken unsigned and then read as signed, which holds across a wrap of the
  // clock. At exactly zero no step is due; MsUntilNextStep counts on that.
  while (static_cast<int32_t>(now - static_cast<uint32_t>(StepTime)) > 0 && steps < 5) {
    Rador->Line = "----------";
    stepped = true;
    // A pause stops the actors, StageTime, the quake and ScrollVX. Input, ticks, StepTime and
    // StepCount go on, so paused steps count in the numbering that recordings use.
    if (Paused || Options->IsOpen()) {
      Rador->Line = "--PAUSED--";
      Options->Step();
    } else {
      Moves->Step();
      // The enemies' random aimed fire waits for StageTime: it counts the steps of a stage.
      if (Stage > 0 && StageTime < std::numeric_limits<int32_t>::max()) StageTime += 1;
      ScrollX += ScrollVX;
      if (Quake > 0) Quake -= 1;
    }
    // Comes after the actors' step, so a key pressed now reaches them in the next one. ReadJoy
    // follows InkeyDol, so a joystick reading enters the Key flags one step later still.
    InkeyDol();
    ReadJoy();
    if (ScrollFollow) {
      // Keeps the hero in the middle of the 512 pixel view. The view moves one pixel a step faster
      // than he does, so it catches up: at VX 4 it moves 5, and within 5 pixels of the target it
      // snaps to it.
      const int32_t target = Jiki->X - 256;
      if (std::abs(ScrollX - target) < 5)
        ScrollX = target;
      else
        ScrollX += (target > ScrollX ? 1 : -1) * (std::abs(Jiki->VX) + 1);
    }
    Tick2 = (Tick2 + 1) % 2;
    Tick3 = (Tick3 + 1) % 3;
    Tick4 = (Tick4 + 1) % 4;
    StepTime = static_cast<int32_t>(static_cast<uint32_t>(StepTime) + 17u);
    steps += 1;
    StepCount += 1;
    if (steps == 5) StepTime = static_cast<int32_t>(now);  // the rest of the backlog is dropped
  }

  int32_t dx = 0, dy = 0;
  // The shake goes into the scroll handed to the sprite control and not into ScrollX, so the view
  // returns to its place when the quake ends. Random is drawn even in a call that ran no step, so
  // the number of idle calls matters to whatever else draws from the same generator.
  if (Quake > 0) {
    dx = Random(Quake) - Quake / 2;
    dy = Random(Quake) - Quake / 2;
  }
  SPA->SetScroll(ScrollX + dx, ScrollY + dy);

  if (stepped) {
    SoundFrame();
    FrameCount += 1;
    SPA->Repaint();
    // A negative Rest leaves the last number standing.
    if (Rest >= 0) SetLabel(LabelRest, '=' + std::to_string(Rest));
    SetLabel(LabelScore, "SC:" + std::to_string(Score));
    SetLabel(LabelRador, Rador->Text());
    // One mark for each 200 of power begun: 450 lights the marks for 0, 200 and 400, and 2000
    // fills the gauge.
    std::string gauge = "..........";
    for (int i = 0; i <= 9; ++i)
      if (i * 200 < Jiki->Power) gauge[static_cast<size_t>(i)] = '>';
    // The colour is set just when the power crosses 200, judged against the value shown by the
    // last frame; PowShown must therefore be updated after both tests.
    if (PowShown > 200 && Jiki->Power <= 200) plat::Host().SetLabelColor(LabelPow.Handle, clYellow);
    if (PowShown <= 200 && Jiki->Power > 200) plat::Host().SetLabelColor(LabelPow.Handle, clRed);
    PowShown = Jiki->Power;
    plat::Host().SetLabelCaption(LabelPow.Handle, gauge);
  }
  // Stands outside the drawing block, so quitting does not wait for a step to be due.
  if (QuitKey) plat::Host().CloseMainWindow();
}

int TFormRilo::MsUntilNextStep() const {
  if (!ClockStarted) return 0;
  // A step is due once the clock has passed StepTime.
  const int32_t ahead = static_cast<int32_t>(static_cast<uint32_t>(StepTime) - Clock());
  // The extra millisecond is there because a step needs the clock beyond StepTime: 10 ms ahead
  // gives a wait of 11, and 0 ahead gives 1.
  return ahead >= 0 ? ahead + 1 : 0;
}

void TFormRilo::FormClose() { VB1->SetActive(false); }

template <class Event>
void TFormRilo::ToOptions(Event event) {
  // A copy, because the event may change the bindings in place.
  const TKeyBindings before = Bindings;
  event(*Options);
  if (!(Bindings == before)) ShowKeyLine();
  if (!Options->IsOpen()) {
    // What was held when it opened or was bound since starts released.
    KbLeft = KbRight = KbUp = KbDown = KbJump = KbShot = false;
    QuitKey = DrainKey = false;
    JoyShot = JoyJump = false;
    // Buttons down at this moment stay hidden from the game until ReadJoy sees them up; the press
    // that closed the screen would otherwise fire or jump.
    PadHeld_ = PadButtons_;
  }
}

void TFormRilo::OpenOptions() {
  ToOptions([](TOptionsScreen& options) { options.Open(); });
}

void TFormRilo::FormKeyDown(int key) {
  if (Options->IsOpen()) return ToOptions([key](TOptionsScreen& options) { options.KeyDown(key); });
  const TKeyBindings& keys = Bindings;
  // Escape and the gamepad's back button open the options unless an action has them.
  const bool escapeBound = std::any_of(std::begin(BindingKeys), std::begin(BindingKeys) + 9,
                                       [](const TBindingKey& b) { return Bindings.*b.Field == plat::vk::Escape; });
  // The search above covers the nine keys of the table; the two gamepad buttons come after them
  // and are compared here.
  const bool backBound = keys.PadShot == plat::vk::PadBackButton || keys.PadJump == plat::vk::PadBackButton;
  if (key == plat::vk::F1 || (key == plat::vk::PadBack && !backBound) || (key == plat::vk::Escape && !escapeBound)) {
    KbLeft = KbRight = KbUp = KbDown = KbJump = KbShot = false;
    return OpenOptions();
  }
  // Separate tests rather than a chain, so one key bound to two actions sets both.
  if (key == keys.Left) KbLeft = true;
  if (key == keys.Right) KbRight = true;
  if (key == keys.Up) KbUp = true;
  if (key == keys.Down) KbDown = true;
  if (key == keys.Jump) KbJump = true;
  if (key == keys.Shot) KbShot = true;
  if (key == keys.Quit) QuitKey = true;
  // Auto fire and pause flip on the press and have no counterpart in FormKeyUp.
  if (key == keys.Auto) AutoFire = !AutoFire;
  if (key == keys.Pause || key == plat::vk::PadStart) Paused = !Paused;
  // A key bound to an action gets here too, so with the cheat switch on a key in both sets would
  // do both things.
  if (!CheatMode) return;
  switch (key) {  // the keys of CheatKeys (SKeys.h)
    // Chooses the stage that 'I' then enters; by itself it does not change the scene.
    case '1': case '2': case '3': case '4': StartStage = key - '0'; break;
    case 'U': EndingMode = !EndingMode; break;
    case 'E': Moves->Add(new TDBoss(Jiki->X, 100)); break;
    case 'P': DrainKey = true; break;
    case 'R': Jiki->Power = 2000; break;
    case 'F': Score += 50000; break;
    case 'I': SwitchScene(StartStage); break;
    case 'S': ScrollFollow = !ScrollFollow; break;
    default: break;
  }
}

// Does not ask whether the options screen is open: a release must clear its flag even then.
void TFormRilo::FormKeyUp(int key) {
  const TKeyBindings& keys = Bindings;
  if (key == keys.Left) KbLeft = false;
  if (key == keys.Right) KbRight = false;
  if (key == keys.Up) KbUp = false;
  if (key == keys.Down) KbDown = false;
  if (key == keys.Jump) KbJump = false;
  if (key == keys.Shot) KbShot = false;
  if (key == keys.Quit) QuitKey = false;
  if (key == 'P') DrainKey = false;
}

void TFormRilo::OnMouseDown(int x, int y) {
  if (Options->IsOpen()) return ToOptions([x, y](TOptionsScreen& options) { options.Click(x, y); });
  SPA->MouseDown(TMouseButton::mbLeft, 0, x, y);
}

void TFormRilo::SPAMouseDown(int x, int y) {
  if (!CheatMode) return;
  // A scripted click may lie anywhere: the sums wrap at 32 bits as the positions do.
  const auto add = [](int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
  };
  // Floor division keeps cells right of and left of zero the same width: at ScrollX -400 a click
  // at 10 gives -390, cell -13, which wraps to column 185. Plain division would give -12.
  SPA->SetCell(FloorMod(FloorDiv(add(ScrollX, x), 32), 198), FloorMod(FloorDiv(add(ScrollY, y), 32), 15),
               PatMap + Map_Top, false);
}

// Must run once a step: KeyJumpPrev keeps the step before, so that a new press of jump can be told
// from a held one.
void TFormRilo::InkeyDol() {
  KeyJumpPrev = KeyJump;
  KeyLeft = KbLeft;
  KeyRight = KbRight;
  KeyUp = KbUp;
  KeyDown = KbDown;
  KeyJump = KbJump;
  KeyShot = KbShot;
  if (UseJoystick) {
    KeyLeft = KeyLeft || JoyLeft;
    KeyRight = KeyRight || JoyRight;
    KeyUp = KeyUp || JoyUp;
    KeyDown = KeyDown || JoyDown;
    KeyJump = KeyJump || JoyJump;
    KeyShot = KeyShot || JoyShot;
  }
}

// Calibrates itself from the extremes seen so far. A direction counts as held in the outer quarter
// of the range: with X seen from 0 to 65535, left is below 16383 and right above 49151.
void TFormRilo::ReadJoy() {
  plat::JoyInfo info;
  if (!plat::HostInput().ReadJoystick(info)) return;
  // The readings are unsigned; the calibration compares them as the 32-bit integers it keeps.
  const int32_t x = static_cast<int32_t>(info.X), y = static_cast<int32_t>(info.Y);
  JoyMaxX = std::max(JoyMaxX, x);
  JoyMaxY = std::max(JoyMaxY, y);
  JoyMinX = std::min(JoyMinX, x);
  JoyMinY = std::min(JoyMinY, y);
  // The sum is made in 64 bits, as two large readings would overflow 32.
  const auto mid = [](int32_t a, int32_t b) { return static_cast<int32_t>((int64_t{a} + b) / 2); };
  const int32_t midX = mid(JoyMaxX, JoyMinX);
  JoyLeft = x < mid(JoyMinX, midX);
  JoyRight = x > mid(midX, JoyMaxX);
  const int32_t midY = mid(JoyMaxY, JoyMinY);
  JoyUp = y < mid(JoyMinY, midY);
  JoyDown = y > mid(midY, JoyMaxY);
  PadButtons_ = info.Buttons;
  // A button leaves this mask at the first reading that finds it up, and its next press counts as
  // usual.
  PadHeld_ &= info.Buttons;
  const uint32_t buttons = info.Buttons & ~PadHeld_;
  // Bindings number the buttons from 1, so button 1 is bit 0.
  const auto held = [buttons](int button) { return ((buttons >> (button - 1)) & 1u) != 0; };
  JoyShot = held(Bindings.PadShot);
  JoyJump = held(Bindings.PadJump);
  // The screen gets the unmasked buttons, and comes last because closing it clears the shot and
  // jump just read.
  if (Options->IsOpen())
    ToOptions([&info](TOptionsScreen& options) {
      options.Pad(JoyLeft, JoyRight, JoyUp, JoyDown, info.Buttons);
    });
}

// Sets the caption when it differs, so an unchanged label costs no update in a frame.
void TFormRilo::SetLabel(TLabel& label, const std::string& text) {
  if (plat::Host().LabelCaption(label.Handle) != text) plat::Host().SetLabelCaption(label.Handle, text);
}
