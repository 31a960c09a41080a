/*
 * Plays the ending as a chain of phases driven by one actor, which StartEnding puts into Moves. On
 * each step Move runs the step method of the current phase, and that method decides when EndStep
 * passes on. The phases share EndTimer with a different meaning in each, so a phase that uses it
 * depends on the value set at an earlier handover. They also steer the view and read the hero's
 * position, while short-lived TFBreak actors open the floor he falls through.
 */
#include "game/stage/SEnd.h"

#include <algorithm>
#include <cmath>

#include "engine/render/SSprPnt.h"
#include "engine/sound/SVombrel.h"
#include "game/actors/SLetter.h"
#include "game/actors/SScore.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/core/Scenes.h"
#include "game/player/SJiki.h"
#include "game/stage/SBest.h"

namespace {

// A uniform real in [0, 1) from the one random generator.
long double RandomUnit() { return static_cast<long double>(Random(1 << 24)) / (1 << 24); }

void SetSkyCell(int32_t cx, int32_t cy) { Spr->SetCell(cx, cy, PatMap + Map_Sky, Random(2) == 0); }

// A spark somewhere in the w x h box centred on (x, y); the two draws in a fixed order.
TPon* SparkAround(int32_t x, int32_t y, int32_t w, int32_t h) {
  // Random(w) is 0 to w - 1, so a width of 100 gives offsets from -50 to 49.
  const int32_t dx = Random(w) - w / 2;
  const int32_t dy = Random(h) - h / 2;
  auto* spark = new TPon(x + dx, y + dy);
  Moves->Add(spark);
  return spark;
}

}  // namespace

// ---- The wreck

TDBoss::TDBoss(int32_t X, int32_t Y) : TMove(X, Y, 0, -(Y / 40), PatB + B_Craft, false, false) {
  // The starting speed -(Y / 40) throws the wreck up harder the lower it is: -5 at Y 200, and 0
  // for Y under 40.
  EndStep = WreckFall;
  EndTimer = 0;
  EndingMode = true;
  GameEnded(Score);  // the game is won; kept again when the staff roll is over
  NextRowY = 2000;
  RowCount = 0;
  // These rows lie below ground row 11, which the floor breakers clear later; with both gone
  // nothing but sky is left under the hero.
  for (int32_t cy = 12; cy <= 14; ++cy)
    for (int32_t cx = 0; cx < 198; ++cx) SetSkyCell(cx, cy);
}

void TDBoss::Spark() { SparkAround(X, Y, 100, 50); }

void TDBoss::ShortSpark() { SparkAround(X, Y, 50, 50)->SparkAge = 5; }

void TDBoss::Move() {
  // The base movement comes first, so a phase tests the position already reached in this step, and
  // a change of EndStep takes effect on the next one.
  TMove::Move();
  switch (EndStep) {
    case WreckFall: WreckFallStep(); break;
    case Ricochet: RicochetStep(); break;
    case LeftCrash: LeftCrashStep(); break;
    case HeroFall: HeroFallStep(); break;
    case LastFlight: LastFlightStep(); break;
    case Pause: PauseStep(); break;
    case StaffRoll: StaffRollStep(); break;
    case Farewell: FarewellStep(); break;
  }
}

void TDBoss::WreckFallStep() {
  if (Tick2 == 0) VY += 1;
  if (Y > 320) {
    Y = 320;
    // Each bounce loses 2 of the landing speed and is capped at 10: landing at 13 gives -10, at 5
    // gives -3. Landing at 3 gives -1, too weak to bounce, and starts the ricochet.
    VY = std::max(2 - VY, -10);
    if (VY <= -2) {
      PlaySe(SePote);
    } else {
      EndStep = Ricochet;
      VY = -16;
      EndTimer = 0;
      PlaySe(SeRoll);
    }
  }
}

void TDBoss::LeftCrashStep() {
  // True only on the step that crosses 320. Falling at 15 from -50 the wreck reaches 325, inside
  // 320 to 334, and then 340, so the breaker is added once.
  if (Y >= 320 && Y < 320 + VY) {
    PlaySe(SeSwDwn);
    Quake = 16;
    Moves->Add(new TFBreak(ScrollX - 32, 352, 4, 0));
  }
  Spark();
  if (Y > 520) {
    EndStep = HeroFall;
    X = ScrollX + 490;
    VX = 0;
    VY = -16;
    PlaySe(SeRoll);
  }
}

void TDBoss::LastFlightStep() {
  if (Tick2 == 0) {
    ShortSpark();
    if (VY < 1) VY += 1;
  }
  if (VY <= 0) return;  // rising and slowing
  // Ties X to the height, so the wreck slides one pixel right for every two it sinks, whatever VX
  // says.
  X = (Y - ScrollY) / 2 + ScrollX + 300;
  EndTimer = (EndTimer + 1) % 8;
  SetPat(PatB + B_Head0 + EndTimer, false);
  if (Y > ScrollY + 100) {
    Y = -100;
    EndStep = Pause;
    VY = 0;
    PlaySe(SeBom0);
    Quake = 16;
    EndTimer = 0;
  }
}

void TDBoss::PauseStep() {
  EndTimer += 1;
  if (EndTimer > 200) {
    EndStep = StaffRoll;
    EndTimer = -500;
    CueLetter = 64;  // the character before "A"
    PlayMusic("Ending.vbm");
    StartMusic();
    ScrollY = 0;
    // The map repeats every 15 rows of 32 pixels, 480 in all, so the hero keeps his place on the
    // ground as the view jumps to 0: 8000 becomes 320.
    Jiki->Y = FloorMod(Jiki->Y, 480);
  }
}

void TDBoss::FarewellStep() {
  EndTimer += 1;
  if (EndTimer == 300) PlaySe(SePutProp);
  if (EndTimer >= 301) EndingFlyOff = true;
  if (Jiki->X > ScrollX + 508) {
    // Writes nothing if the constructor's call already kept this score, and tries again if that
    // write failed.
    GameEnded(Score);
    SwitchScene(0);
    Die();
  }
}

void TDBoss::RicochetStep() {
  Spark();
  bool hit = false;
  long double a = 0;
  if (X < ScrollX - 50) {
    X = ScrollX - 50;
    // Angles are in radians with Y growing downward. This range, -1.4 to 1.4, has a positive
    // cosine and sends the wreck back to the right; the top edge's 0.1 to 2.9 has a positive sine
    // and sends it down.
    a = 2.8L * RandomUnit() - 1.4L;
    hit = true;
  }
  if (Y < -50) {
    Y = -50;
    a = 2.8L * RandomUnit() + 0.1L;
    // EndTimer counts earlier hits, so the first top hit after at least 11 others ends the
    // ricochet. The angle 1.57 truncates to VX 0 and VY 15, a straight drop, and X is now far from
    // the right edge, whose test below would otherwise replace the angle.
    if (EndTimer > 10) {
      X = ScrollX + 30;
      EndStep = LeftCrash;
      a = 1.57L;
    }
    hit = true;
  }
  if (X > ScrollX + 550) {
    X = ScrollX + 550;
    a = 2.8L * RandomUnit() + 1.67L;
    hit = true;
  }
  if (Y > 420) {
    Y = 420;
    a = 0.1L - 2.8L * RandomUnit();
    hit = true;
  }
  if (!hit) return;
  EndTimer += 1;
  VX = static_cast<int32_t>(16 * cosl(a));
  VY = static_cast<int32_t>(16 * sinl(a));
  PlaySe(SeRoll);
}

void TDBoss::HeroFallStep() {
  // The right crash, when the wreck passes 320 going up.
  if (Y >= 320 && Y < 320 - VY) {
    Moves->Add(new TFBreak(ScrollX + 550, 352, -4, 0));
    PlaySe(SeSwDwn);
    Quake = 16;
  }
  // The view follows the falling hero.
  if (Jiki->Y > ScrollY + 308) ScrollY += 16;
  // Snaps the view once it is within 16 pixels, as steps of 16 alone would rarely meet the hero's
  // height exactly.
  if (std::abs(Jiki->Y - (ScrollY + 308)) < 16) ScrollY = Jiki->Y - 308;
  Spark();
  // New rows of the first stage's sky, then the ground the hero lands on, written above the
  // view: the map wraps every 15 rows, so they show below it.
  if (ScrollY > NextRowY) {
    PatMap = PatM1;
    NextRowY += 32;
    const int32_t row = FloorDiv(ScrollY - 32, 32), first = FloorDiv(ScrollX, 32);
    const int32_t kind = FloorMod(row, 15);
    // Seventeen columns cover the 512-pixel view even when ScrollX is not a multiple of 32.
    for (int32_t cx = first; cx <= first + 16; ++cx) {
      int32_t pat;
      if (RowCount < 3)  // the fortress wall: Rilo-M4's extra body, hazard, extra
        pat = PatM4 + Map_BodyExtra + RowCount;
      else
        pat = Random(30) == 29 ? PatM1 + Map_SkyVariant : PatM1 + Map_Sky;
      // Ground waits until more than 180 rows are written, about 5760 pixels of fall, and then
      // takes only its own places in the 15-row cycle.
      if (RowCount > 180 && kind == 10) pat = PatM1 + Map_Top;
      if (RowCount > 180 && (kind == 11 || kind == 12)) pat = PatM1 + Map_Body;
      Spr->SetCell(cx, row, pat, false);
    }
    RowCount += 1;
  }
  if (RowCount > 0) {
    X = ScrollX + 256;
    // Overrides the velocity: the wreck hangs over the view's centre and sinks one pixel per row
    // written, from 31 above the top edge after the first.
    Y = ScrollY + RowCount - 32;
    if (Tick4 == 0) PlaySe(SeBom2);
    if (Jiki->Y == LastHeroY) {  // the hero has landed
      EndStep = LastFlight;
      VY = -15;
      VX = 1;
      if (SoundOn) SoundComponent().PlayEffect(SeRoll, 128);
      SeNext = nullptr;
      EndTimer = 0;
    }
  }
  // Must stay after the landing test, which compares with the height of the step before.
  LastHeroY = Jiki->Y;
}

void TDBoss::StaffRollStep() {
  EndTimer += 1;
  if (EndTimer < 0) {
    // Each line waits for its cue text in the music...
    const std::string title = SoundOn ? SoundComponent().Title() : std::string();
    // Only the letter directly after the last one shown counts, so a cue cannot skip or repeat a
    // line.
    if (!title.empty() && static_cast<uint8_t>(title[0]) == CueLetter + 1) {
      CueLetter += 1;
      // Set before ShowLine, because on 'P' that sets the timer to 0 for the farewell, which would
      // otherwise start 500 steps late.
      EndTimer = -500;
      ShowLine(CueLetter);
    }
  } else if (EndTimer > 100) {
    // ... or comes on the timer when the cue is late.
    EndTimer = 0;
    CueLetter += 1;
    ShowLine(CueLetter);
  }
}

void TDBoss::ShowLine(uint8_t cue) {
  struct Line {
    int32_t X, Y;
    const char* Text;
  };
  const auto name = [](int32_t x, const char* text) { return Line{x, 432, text}; };
  static const struct {
    Line First, Second;
  } lines[] = {
      {{256, 400, "congratulations"}, {}},
      {{256, 400, "you destroyed all enemies"}, {}},
      {{256, 400, "rilomon man staff"}, {}},
      {{144, 400, "producer"}, name(345, "zentrovaskalia")},
      {{144, 400, "main program"}, name(345, "zentrovaskalia")},
      {{164, 400, "graphics program"}, name(345, "zentrovaskalia")},
      {{164, 400, "character design"}, name(345, "zentrovaskalia")},
      {{144, 400, "sound program"}, name(345, "zentrovaskalia")},
      {{144, 400, "music compose"}, name(345, "zentrovaskalia")},
      {{144, 400, "se compose"}, name(345, "zentrovaskalia")},
      {{144, 400, "manual"}, name(345, "zentrovaskalia")},
      {{144, 400, "test play"}, name(345, "zentrovaskalia")},
      {{200, 400, "everything is done by"}, name(345, "zentrovaskalia")},
      {{184, 400, "this staff roll is"}, name(350, "pelorant .")},
      {{256, 400, "thank you for your playing"}, {}},
  };
  if (cue == 'P') {
    EndStep = Farewell;
    EndTimer = 0;
    Moves->Add(new TZoneL(-100, 192, 16, 267, 200, "the end"));
    return;
  }
  if (cue < 'A' || cue > 'O') return;
  for (const Line& line : {lines[cue - 'A'].First, lines[cue - 'A'].Second})
    if (line.Text) Moves->Add(new TStaffR(line.X, line.Y, line.Text));
}

void TDBoss::VisitFields(TFieldVisitor& v) const {
  TMove::VisitFields(v);
  v.Int("EndStep", EndStep);
  v.Int("EndTimer", EndTimer);
  v.Int("NextRowY", NextRowY);
  v.Int("RowCount", RowCount);
  v.Int("LastHeroY", LastHeroY);
  v.Int("CueLetter", CueLetter);
}

void StartEnding(int32_t X, int32_t Y) { Moves->Add(new TDBoss(X, Y)); }

// ---- The floor breaker

TFBreak::TFBreak(int32_t X, int32_t Y, int32_t VX, int32_t VY) : TMove(X, Y, VX, VY, -1, false, false) {
  // At speed 4 this covers 320 pixels, ten cells. The left breaker ends near ScrollX + 288 and the
  // right one near ScrollX + 230, so together they open the whole width.
  Life = 80;
}

void TFBreak::Move() {
  TMove::Move();
  Life -= 1;
  SetSkyCell(FloorDiv(X, 32), FloorDiv(Y, 32));
  SparkAround(X, Y, 100, 50);
}
