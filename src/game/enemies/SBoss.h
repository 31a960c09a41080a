// The bosses: the boss base with the entry, the boss step, the dying sequence and the payout
// every boss shares, and the bosses of the stages.
//
// A fight begins with a carrier (stages 1 to 3) or the boss itself (stage 4) flying in from 300
// behind the hero (the boss entry). A boss whose Life falls below 100 goes into its dying
// sequence: it drifts toward the hero in sparks and explosions, losing one Life per step, and
// dies about 100 steps later; its death pays out and schedules the next stage.
#pragma once

#include <cstdint>

#include "game/enemies/SEnemy.h"
#include "game/enemies/SMidBos.h"

class TSyoku;

// Tag of the boss-entry constructor of TBoss.
struct TBossEntry {};

class TBoss : public TEnemy {
 public:
  // As the enemy, then OutKill false, Life 400, not dying.
  TBoss(int32_t X, int32_t Y, int32_t VX, int32_t VY, bool HitMap);
  // The boss entry, the first part of every stage boss's constructor: a boss at (Jiki.X - 300,
  // 100) flying right at 8 without map collision, still pattern PatB + B_Craft; the stage music
  // stops, SeBossCome sounds, the hero is invincible for 100 steps and the view stops following
  // it.
  explicit TBoss(TBossEntry);

  bool Dying = false;  // in the dying sequence

  // The boss step: the enemy step, then the dying sequence, or its start once Life < 100.
  void Move() override;

  // Keeps an active boss between the view's edges: it turns at two pixels per step relative to
  // the view when it passes the left edge or 500 right of it.
  void StayInView();
  // The payout of a beaten boss of stages 1 and 2: the view's scroll stops; with lives left
  // (Rest >= 0), SeBom0, the scene `NextStage` scheduled on Appear and eleven 1000-point
  // pop-ups flying out in a ring from (X, Y). A game that is over gets nothing.
  void PayOut(int32_t NextStage);

  const char* ClassName() const override { return "TBoss"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// A 1000-point pop-up at (X, Y) that flies with (VX, VY) until it starts paying (the bosses'
// payouts).
void BossScore(int32_t X, int32_t Y, int32_t VX, int32_t VY);

// ---- Stage 1: the carrier pours ink into a thundercloud.

class TBCloud;

// The stage 1 carrier. It flies in, makes the thundercloud 700 past its start, pours one ink
// drop per step into it while it charges and flies off upward once the cloud is charged. It
// cannot be hurt and does not hurt.
class TBoss1 : public TBoss {
 public:
  TBoss1();
  ~TBoss1() override;

  int32_t InkCount = -1;      // ink drops poured, from -1
  int32_t StartX;             // X at creation
  TSSAttr* InkSprite;         // the ink load, drawn behind all sprites; none once poured
  TBCloud* Cloud = nullptr;   // the thundercloud; none until made (and after it is gone)

  void Move() override;
  // Removes the ink picture, then the enemy death (no points).
  void Die() override;
  // Removes the ink picture if it is still there.
  void RemoveInk();
  const char* ClassName() const override { return "TBoss1"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// The thundercloud, the stage 1 boss. It charges from the carrier's ink for 501 steps; then it
// turns active: it can be hurt, hurts on touch, bounces between the view's edges, sends
// thunder sparks and swoops every 301 steps.
class TBCloud : public TBoss {
 public:
  explicit TBCloud(int32_t X);

  int32_t Charge = 0;      // ink charge; above 300 the cloud turns active
  int32_t CloudTime = 0;   // step counter of charge, thunder and swoops
  bool Active = false;     // fighting

  void Move() override;
  // The enemy death, the partners' references cleared, then the payout (stage 2 next).
  void Die() override;
  const char* ClassName() const override { return "TBCloud"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// A thunder spark: spirals out to an orbit of 70 around its cloud and, far from the hero, may
// break loose and fly straight toward the hero's side. Dies with the cloud's dying sequence.
class TThunder : public TEnemy {
 public:
  explicit TThunder(TBCloud* Cloud);

  TBCloud* Cloud;                 // the cloud it orbits; none once the cloud is gone
  long double OrbitAngle = 0;     // radians
  int32_t Radius = 0;             // orbit radius, grows to 70
  bool Loose = false;             // broken away, flying straight

  void Move() override;
  const char* ClassName() const override { return "TThunder"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// An ink drop: falls from the carrier into the cloud and swirls inside it for 30 steps.
// Harmless; shots pass through it.
class TSumi : public TEnemy {
 public:
  TSumi(int32_t X, int32_t Y, TBCloud* Cloud);

  TBCloud* Cloud;          // the cloud it pours into; none once the cloud is gone
  int32_t DripTime = -60;  // from -60; steps clinging to the cloud once positive

  void Move() override;
  const char* ClassName() const override { return "TSumi"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// ---- Stage 2: the carrier brings two vines that become the walking volcano's arms.

class TBVolcano;

// The stage 2 carrier. It flies in with two waving vines, makes the walking volcano 800 past
// its start and drifts back holding it; near its start it hands its vines over as the
// volcano's arms and flies off upward. It cannot be hurt and does not hurt.
class TBoss2 : public TBoss {
 public:
  TBoss2();

  int32_t StartX;                 // X at creation
  TSyoku* Vine1 = nullptr;        // roots of its two vines; none after the hand-over
  TSyoku* Vine2 = nullptr;
  long double Wave = 0;           // phase of the vines' waving
  TBVolcano* Volcano = nullptr;   // the walking volcano; none until made (and after it is gone)

  void Move() override;
  const char* ClassName() const override { return "TBoss2"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// The walking volcano, the stage 2 boss. It cannot be hurt itself: once active it walks
// between the view's edges swinging two tentacle arms in an 80-step rhythm, each throwing a
// fire ball once per rhythm; only the arms' tips can be hurt, and an arm whose tip is shot
// below 30 crumbles and is lost. With both arms lost its dying sequence begins.
class TBVolcano : public TBoss {
 public:
  explicit TBVolcano(int32_t X);

  TSyoku* Arm1 = nullptr;       // roots of its left and right arm; none once lost
  TSyoku* Arm2 = nullptr;
  bool Active = false;          // fighting (after the hand-over)
  long double ArmPhase = 2.0L;  // arm rhythm, swings between 0 and 1
  long double ArmSpeed = -0.05L;  // change of ArmPhase per step

  void Move() override;
  // The enemy death, the carrier's reference cleared, then the payout (stage 3 next).
  void Die() override;
  const char* ClassName() const override { return "TBVolcano"; }
  void VisitFields(TFieldVisitor& v) const override;

 private:
  // One arm's step: root at (X + 40 side, Y + 10), its fire ball, its aims and its tip.
  void ArmStep(TSyoku*& arm, bool left);
};

// A fire ball thrown by the walking volcano: falls, comes to rest on the ground and, once an
// arm is lost, hops straight up whenever the hero is within 120.
class TVFire : public TZEnemy {
 public:
  TVFire(int32_t X, int32_t Y, int32_t VX, int32_t VY);

  bool Landed = false;  // its last move ended on the ground

  void Move() override;
  const char* ClassName() const override { return "TVFire"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// ---- Stage 3: the carrier that the giant flower eats and spits.

class TBCell;
class TBFlower;

// The stage 3 carrier, with eleven decorative cells riding on it. It flies in, brings the giant
// flower 700 behind it and drifts back toward it; the flower eats it, spits it at the hero or
// bounces it along the ground, and it flies in again for the next bout. It cannot be hurt
// (GuardStop) but hurts on touch. It dies when the flower collapses.
class TBoss3 : public TBoss {
 public:
  TBoss3();

  int32_t StartX;                   // X at creation
  TBFlower* Flower = nullptr;       // the giant flower; none until made (and after it is gone)
  bool Bouncing = false;            // spat out along the ground, bouncing
  bool ShowCells = true;            // its cells are shown on it, else parked 600 lower
  TBCell* CellParts[11] = {};       // decorative cells riding on it

  void Move() override;
  // The enemy death, then every cell dies; the flower forgets it.
  void Die() override;
  const char* ClassName() const override { return "TBoss3"; }
  void VisitFields(TFieldVisitor& v) const override;

 private:
  // Every cell at (X + DX + 5, Y + DY), or 600 lower while the cells are not shown.
  void PlaceCells();
};

// A decorative cell riding on the stage 3 carrier, drawn behind every other sprite. A plain
// actor: it neither hurts nor can be hurt.
class TBCell : public TMove {
 public:
  TBCell(int32_t DX, int32_t DY);

  int32_t DX, DY;  // offset from the carrier

  const char* ClassName() const override { return "TBCell"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// The giant flower, the stage 3 boss: a creeping flower that stands in the middle of the view,
// grabs the carrier, chews it while walking 230 to one side, spits it (aimed at the hero or
// bouncing, in turn), fans out cells and walks back; it can be hurt only while it spits. Below
// 100 it collapses, kills the carrier and fights on with 400 as a grounded cell-spitter. Its
// death pays 10 x 1000 and schedules stage 4.
class TBFlower : public TFlower {
 public:
  TBFlower(int32_t X, int32_t Y, TBoss3* Carrier);

  // A bout runs from WalkToMiddle to WalkBack and then starts again; beaten, the flower
  // collapses and fights on grounded. (The dump shows the number.)
  enum TMode : uint8_t {
    WalkToMiddle = 0,  // invulnerable, to the view's centre
    Wait = 1,          // in the middle, vines raised, for the carrier to come near
    Grab = 2,          // mouth open: the carrier shaken and pulled in
    Chew = 3,          // chewing it, walking off to one side
    Spit = 4,          // spits the carrier and, vulnerable, fans out cells
    WalkBack = 5,      // walks to the other side, a cell every 15 steps
    Collapse = 6,      // beaten: sinks in explosions for 200 steps
    Grounded = 7,      // on the ground with 400, without vines or carrier, spitting cells
  };

  TBoss3* Carrier;       // the carrier it eats and spits; none after the collapse
  int32_t Dir = 1;       // +1 or -1; flips with every eat-and-spit bout
  TMode Mode = WalkToMiddle;
  int32_t ModeTime = 0;  // steps in the current mode

  void Move() override;
  // The creeping flower's death; with lives left (Rest >= 0) the hero invincible for 400, the
  // music off, SeBom0, stage 4 scheduled and ten 1000-point pop-ups in a fan opening upward.
  void Die() override;
  const char* ClassName() const override { return "TBFlower"; }
  void VisitFields(TFieldVisitor& v) const override;

 private:
  // A cell spat at (X + 40 s, Y - 20) with angle `a` (0 straight up, toward s as it grows) at
  // speed `v`.
  void SpitCell(long double a, int32_t v, int32_t s);
  // The collapse ends: vulnerable with 400, on the ground, without vines or carrier.
  void Ground();
  // One step in each mode. `C` is the view's centre, `Dist` how far the carrier is (0 without
  // one), both taken before anything moved in this step.
  void WalkToMiddleStep(int32_t C);
  void WaitStep(int32_t C, int64_t Dist);
  void GrabStep(int32_t C, int64_t Dist);
  void ChewStep(int32_t C);
  void SpitStep(int32_t C, int64_t Dist);
  void WalkBackStep(int32_t C);
  void CollapseStep();
  void GroundedStep();
};

// ---- Stage 4: the boss itself, with its propeller and two body parts.

class TBProp;

// The stage 4 boss. It needs no carrier: it flies in with its propeller 400 behind, lands,
// fires on its way down, stomps across the floor with a shot at each stomp, rises past the
// view's centre, turns at the top, hovers and comes down again; at each descent it launches its
// propeller after the hero and recalls it on the floor. Its claw and tail are hurting parts;
// they and the propeller fly off halfway through the dying sequence. Its death starts the
// ending.
class TBoss4 : public TBoss {
 public:
  TBoss4();

  // Its modes, in order; the dump shows the number.
  enum TMode : int32_t {
    Entering = 0,  // flying in, guarded, to wait beyond the view's right edge
    Landing = 1,   // the view passes it; it walks left and jumps, still guarded
    Fighting = 2,  // vulnerable: floor, rising, hovering and descending
    Defeated = 3,  // beaten down to Life 100: the dying sequence
  };

  TMode Mode = Entering;
  int32_t Hops = 4;           // a stomp comes when HopCount exceeds it; 4, later 2 ... 4
  int32_t HopCount = 0;       // steps counted on the ground toward the next stomp
  int32_t HoverTime = 0;      // steps left hovering at the top
  int32_t RotorTime = 500;    // propeller countdown: 500 at a launch, 16 at a recall, 0 docked
  int32_t RotorX = 0;         // the point the flying propeller steers to
  int32_t RotorY = 0;
  int32_t ShotY = 0;          // the descending boss fires when its Y passes this
  TETama* ClawPart = nullptr; // two hurting parts of its body; none after they fly off
  TETama* TailPart = nullptr;
  bool Rising = false;        // flying up to turn around
  bool AltStance = false;     // toggles with each stomp
  TBProp* Rotor = nullptr;    // its propeller; none after it flew off

  void Move() override;
  // The enemy death; with lives left (Rest >= 0) the wreck of the ending appears here.
  void Die() override;
  const char* ClassName() const override { return "TBoss4"; }
  void VisitFields(TFieldVisitor& v) const override;

 private:
  // Forgets a part or the propeller that is no longer a live actor of the list.
  void ForgetLostParts();
  // One step in each mode that acts; `s` is +1 facing right, else -1.
  void EnterStep();
  void LandStep();
  void Fight(int32_t s);
  void RotorStep();
  void PlaceParts();
};

// The stage 4 boss's propeller: docked 60 above the boss or flying after the hero; it hurts on
// touch only while spinning and cannot be hurt (GuardPass).
class TBProp : public TEnemy {
 public:
  TBProp();

  bool Spinning = false;  // turning; only then does it hurt

  void Move() override;
  // Moves a quarter of the way toward (x, y): X := (x + 3 X) div 4, likewise Y.
  void Follow(int32_t x, int32_t y);
  const char* ClassName() const override { return "TBProp"; }
  void VisitFields(TFieldVisitor& v) const override;
};
