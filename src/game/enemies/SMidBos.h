// The mid-boss base and the mid-bosses of the four stages with their companions.
//
// Every mid-boss is a TMidBos: it stays within half a world of the hero, marks its strip of the
// radar line, shows its hit points in the head-up line when hit, and explodes when it dies.
// Parts made by a constructor are appended to the actor list by it, so they come before their
// owner and move before the owner places them in each step. Owners and parts hold plain
// references to each other and clear them when one of them dies.
//
// A mid-boss that dies in its step (its Life ran out) does none of its own behaviour in that
// step any more: a dead flower must not grow new vines, a dead walker must not fire.
#pragma once

#include <cstdint>
#include <string>

#include "game/enemies/SEnemy.h"
#include "game/enemies/SSyoku.h"

// ---- The base

class TMidBos : public TEnemy {
 public:
  // As the enemy, then OutKill false, ScoreValue 1000.
  TMidBos(int32_t X, int32_t Y, int32_t VX, int32_t VY, bool HitMap);

  int32_t Age = 0;  // steps since creation; counted by the rain cloud only

  // The enemy step; then the wrap to within 3168 of the hero, the radar mark and, when hit with
  // 1 < Life < 100, the hit-point line.
  void Move() override;
  // The enemy death; StageTime 0; the radar line back at once; an explosion.
  void Die() override;

  uint8_t Kinds() const override { return Enemy | MidBoss; }
  const char* ClassName() const override { return "TMidBos"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// The radar slot (1 ... 10 are shown) of something `dx` pixels right of the hero.
int32_t RadarSlot(int32_t dx);
// The hit-point line of a mid-boss with `life`: "|" for i <= life div 10, "." after, ten in all.
std::string LifeLine(int32_t life);

// ---- Stage 1: the rain cloud

// Creeps toward its walking side near the hero and rains for 70 steps of every 201.
class TCloud : public TMidBos {
 public:
  TCloud(int32_t X, int32_t Y);

  int32_t RainCount;  // position in the 201-step rain cycle
  int32_t BaseVX;     // walking direction, +1 or -1

  void Move() override;
  const char* ClassName() const override { return "TCloud"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// A raindrop: falls at 8, gone on the ground or off the view; shots pass.
class TRain : public TEnemy {
 public:
  TRain(int32_t X, int32_t Y);
  void Move() override;
  const char* ClassName() const override { return "TRain"; }
};

// ---- Stage 2: the volcano

// Falls in from above the world, lands, and throws five stones at the end of every 201 steps.
class TVolcano : public TMidBos {
 public:
  TVolcano(int32_t X, int32_t Y);  // Y is ignored: it starts at -200

  int32_t EruptCount = 0;  // position in the 201-step eruption cycle; counts after landing

  void Move() override;
  const char* ClassName() const override { return "TVolcano"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// A volcano stone: a plain actor that neither hurts nor can be hurt. Falling, it bounces off the
// hero (pushing it down, 100 points); on the ground it becomes a fire.
class TVStone : public TMove {
 public:
  TVStone(int32_t X, int32_t Y, int32_t VX, int32_t VY);
  void Move() override;
  const char* ClassName() const override { return "TVStone"; }
};

// A fire where a stone landed: burns for 50 steps, costs a life on touch, shots pass. Monkeys
// that touch it start burning (they recognise it by its class name "TFire").
class TFire : public TEnemy {
 public:
  TFire(int32_t X, int32_t Y);
  void Move() override;
  const char* ClassName() const override { return "TFire"; }
};

// ---- Stage 3: the creeping flower (also the base of the stage 3 boss)

// Creeps toward the hero and follows its height; near the view's centre it grows two vines
// that wave on a 101-step cycle; dying, the vines burst into seeds.
class TFlower : public TMidBos {
 public:
  TFlower(int32_t X, int32_t Y);

  int32_t Cycle = 0;           // position in the 101-step cycle
  TSyoku* Vine1 = nullptr;     // root segment of each vine, or none
  TSyoku* Vine2 = nullptr;
  bool NoVines = false;        // never grow vines again (set by the boss variant)
  bool IsBoss = false;         // the flower is the stage 3 boss: its own walking is skipped

  // The mid-boss step, the cycle and the vines; unless IsBoss, the walking.
  void Move() override;
  // Every existing vine bursts into seeds; then the mid-boss death.
  void Die() override;

  const char* ClassName() const override { return "TFlower"; }
  void VisitFields(TFieldVisitor& v) const override;

 protected:
  // Kills both vines (whole chains) and forgets them.
  void KillVines();
  // Forgets a vine whose root is no longer a live actor of the list.
  void ForgetLostVines();
};

// ---- Stage 4: the piston walker

class TKChain;

// Walks along rails of flat-top cells (PatMap + Map_Top), pumping a column of four links and a head
// up and down while the hero is within 400, with an aimed shot at the top of each stroke.
class TKachung : public TMidBos {
 public:
  TKachung(int32_t X, int32_t Y);

  int32_t Dir = 1;             // walking direction, +1 or -1
  int32_t WalkCount = 0;       // position in the 20-step walk cycle
  long double Pump = 0;        // piston angle, 0 ... 6.28 radians
  TKChain* Pieces[5] = {};     // the column: four links (0 ... 3) and the head (4)

  void Move() override;
  // The mid-boss death; the links become tumbling debris, the head a bouncing head.
  void Die() override;

  const char* ClassName() const override { return "TKachung"; }
  void VisitFields(TFieldVisitor& v) const override;

 private:
  // Places the column for the piston angle `c` = Cos(Pump) was before this step, with the
  // frames of the current Pump.
  void PlacePieces(long double c);
  // Works out Column for `c`, Pump and Y.
  void FindColumn(long double c);
  // The heights and frames PlacePieces found last and what they follow from: they stay while
  // the piston rests (the hero far away) and the walker keeps its height.
  struct TColumn {
    bool Set = false;
    long double C = 0, Pump = 0;
    int32_t Y = 0;
    int32_t PieceY[5] = {};
    int32_t LinkPat = 0, HeadPat = 0;
  } Column;
};

// A piece of the walker's column. The head stops shots (GuardStop), the links let them pass.
class TKChain : public TEnemy {
 public:
  explicit TKChain(bool IsHead);

  bool IsHead;  // this piece is the head

  const char* ClassName() const override { return "TKChain"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// A tumbling chain link: falls out of the view; costs a life on touch, shots pass.
class TChain : public TEnemy {
 public:
  TChain(int32_t X, int32_t Y, int32_t VX, int32_t VY);

  int32_t Spin = 0;  // tumbling frame counter 0 ... 6

  void Move() override;
  const char* ClassName() const override { return "TChain"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// The walker's head after its death: shoots up, bounces with half its speed until a bounce is
// slower than 2, then bursts into nine bullets. Shots cannot harm it.
class TMiniBos : public TEnemy {
 public:
  TMiniBos(int32_t X, int32_t Y);
  void Move() override;
  const char* ClassName() const override { return "TMiniBos"; }
};

// ---- Stage 4: the pendulum

class TBoard;
class TCannon;

// Hangs from above the world and swings a platform with two cannons; shots push it about.
// When both cannons are gone it dies and its platform falls.
class TSwing : public TMidBos {
 public:
  explicit TSwing(int32_t X);

  TEnemy* Links[6] = {};         // chain links from the anchor down
  TBoard* Board = nullptr;       // the platform at the end, none after release
  TCannon* Cannons[2] = {};      // left and right cannon, none once cut loose
  long double SwingAngle = 0;    // radians; 0 hangs straight down, positive swings right
  long double SwingSpeed = 0;    // change of SwingAngle per step

  void Move() override;
  // The mid-boss death; the platform is released, the links become debris.
  void Die() override;

  const char* ClassName() const override { return "TSwing"; }
  void VisitFields(TFieldVisitor& v) const override;
};

class TBoardE;

// The pendulum's platform: invisible itself, it carries five segments. Released, it falls,
// squashes the common enemies below it and lands as a five-cell ledge.
class TBoard : public TEnemy {
 public:
  explicit TBoard(TSwing* Swing);

  TSwing* Swing;                // the pendulum, none after release
  TBoardE* Segments[5] = {};    // the platform's pieces, left to right

  void Move() override;
  // Landed: the ledge is written into the map with a crash and a quake. A platform that dies
  // still hanging (the game-over scene ends every enemy) just goes, with its segments.
  void Die() override;

  const char* ClassName() const override { return "TBoard"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// A piece of the platform: stops shots without damage, costs a life on touch; a shot on it
// pushes the pendulum.
class TBoardE : public TEnemy {
 public:
  TBoardE(TBoard* Board, int32_t P, bool Mirror);

  TBoard* Board;  // the platform it belongs to

  void Move() override;
  const char* ClassName() const override { return "TBoardE"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// A cannon riding on the platform: fires a horizontal shot toward the hero every 201 steps and
// recoils; below 100 Life it is cut loose and goes in its next step with 500 points.
class TCannon : public TEnemy {
 public:
  TCannon(TSwing* Swing, int32_t DX, int32_t DY);

  TSwing* Swing;     // the pendulum, none once cut loose
  int32_t FireCount; // shot timer; fires when it reaches 400
  int32_t DX, DY;    // offset from the platform's centre

  void Move() override;
  const char* ClassName() const override { return "TCannon"; }
  void VisitFields(TFieldVisitor& v) const override;
};
