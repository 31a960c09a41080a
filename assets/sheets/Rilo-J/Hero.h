// The hero, drawn from round parts so the same figure serves every frame and the small
// head-up picture: a little round kid in a red suit and a blue cap that carries the propeller.
// It faces right; the game mirrors it. The propeller rides 5 pixels ahead of the pattern's
// middle, so the head sits forward of the middle too.
#pragma once

#include "Sheetc.h"

namespace hero {

using namespace sheetc;

constexpr Pixel Ink = Col(0, 0, 0);
constexpr Pixel Skin = Col(6, 7, 2), SkinShade = Col(4, 6, 1), Cheek = Col(4, 7, 2);
constexpr Pixel Suit = Col(1, 6, 0), SuitLit = Col(3, 7, 1), SuitShade = Col(0, 4, 0);
constexpr Pixel Cap = Col(2, 1, 3), CapLit = Col(4, 3, 3);
constexpr Pixel Boot = Col(3, 5, 0), BootLit = Col(5, 6, 1);
constexpr Pixel Scarf = Col(6, 7, 0), ScarfShade = Col(4, 6, 0);
constexpr Pixel White = Col(7, 7, 3), Sweat = Col(6, 4, 3);

enum class Face { Side, Front, Hurt, Tired };

struct Pose {
  int Legs = 1;       // 0 stepping apart, 1 together
  Face Look = Face::Side;
  bool ArmsUp = false;
  double HeadDrop = 0;  // pixels the head sinks (tired)
};

// Draws into c with the figure's 32 × 32 box scaled by s and placed at (ox, oy).
class Painter {
 public:
  Painter(Canvas& c, double s, double ox, double oy) : c_(c), s_(s), ox_(ox), oy_(oy) {}
  double X(double x) const { return ox_ + x * s_; }
  double Y(double y) const { return oy_ + y * s_; }
  // A filled ellipse with a one-pixel ink rim.
  void Blob(double x, double y, double rx, double ry, Pixel fill) {
    c_.Ellipse(X(x), Y(y), rx * s_ + 1, ry * s_ + 1, Ink);
    c_.Ellipse(X(x), Y(y), rx * s_, ry * s_, fill);
  }
  void Fill(double x, double y, double rx, double ry, Pixel fill) {
    c_.Ellipse(X(x), Y(y), rx * s_, ry * s_, fill);
  }
  void Dot(double x, double y, Pixel p) { c_.Set(static_cast<int>(X(x)), static_cast<int>(Y(y)), p); }
  Canvas& C() { return c_; }

 private:
  Canvas& c_;
  double s_, ox_, oy_;
};

inline void Head(Painter& p, double cx, double cy, Face look) {
  const double r = 8.5;
  p.Blob(cx, cy, r, r, Skin);
  // The cap: the upper part of the head, and a brim over the eyes.
  Canvas& c = p.C();
  for (int y = 0; y < c.H(); ++y)
    for (int x = 0; x < c.W(); ++x) {
      double u = (x + 0.5 - p.X(cx)), v = (y + 0.5 - p.Y(cy));
      double rr = r * (p.X(1) - p.X(0));
      if (u * u + v * v <= rr * rr && v < -0.15 * rr) c.Set(x, y, Cap);
    }
  p.Fill(cx - 2.5, cy - 5, 3, 1.6, CapLit);
  if (look == Face::Front) {
    p.Fill(cx, cy - 1.2, 8.2, 1.4, Cap);
  } else {
    p.Blob(cx + 4, cy - 1.5, 5.5, 1.2, Cap);
  }
  p.Dot(cx, cy - 8.8, Cap);
  switch (look) {
    case Face::Side:
      p.Fill(cx + 3.5, cy + 2.2, 1.1, 1.9, Ink);
      p.Dot(cx + 3.3, cy + 1.2, White);
      p.Fill(cx + 5.6, cy + 4.6, 1.3, 1.0, Cheek);
      p.Dot(cx + 3.5, cy + 6.2, SkinShade);
      p.Dot(cx + 4.5, cy + 6.2, Ink);
      break;
    case Face::Front:
      for (double ex : {-3.0, 3.0}) {
        p.Fill(cx + ex, cy + 2.2, 1.1, 1.9, Ink);
        p.Dot(cx + ex - 0.2, cy + 1.2, White);
        p.Fill(cx + ex * 1.8, cy + 4.6, 1.3, 1.0, Cheek);
      }
      p.Dot(cx - 0.5, cy + 6.2, Ink);
      p.Dot(cx + 0.5, cy + 6.2, Ink);
      break;
    case Face::Hurt:
      // Crossed eye and a wide open mouth.
      p.Dot(cx + 2.5, cy + 1.2, Ink);
      p.Dot(cx + 4.5, cy + 1.2, Ink);
      p.Dot(cx + 3.5, cy + 2.2, Ink);
      p.Dot(cx + 2.5, cy + 3.2, Ink);
      p.Dot(cx + 4.5, cy + 3.2, Ink);
      p.Fill(cx + 4.5, cy + 6, 1.6, 1.6, Ink);
      p.Dot(cx + 4.5, cy + 6.5, Cheek);
      break;
    case Face::Tired:
      p.Fill(cx + 3.5, cy + 3, 1.5, 0.6, Ink);  // half-closed eye
      p.Fill(cx + 5.6, cy + 4.8, 1.3, 1.0, SkinShade);
      p.Fill(cx + 4, cy + 6.3, 1.4, 0.6, Ink);
      // A drop of sweat behind the head.
      p.Fill(cx - 7.5, cy - 1, 1.3, 2, Sweat);
      p.Dot(cx - 7.7, cy - 1.8, White);
      break;
  }
}

inline void Draw(Canvas& c, const Pose& pose, double s = 1, double ox = 0, double oy = 0) {
  Painter p(c, s, ox, oy);
  if (pose.Look == Face::Front) {
    p.Blob(8.5, pose.ArmsUp ? 15 : 21, 2.6, 2.6, Skin);
    p.Blob(23.5, pose.ArmsUp ? 15 : 21, 2.6, 2.6, Skin);
    double spread = pose.Legs == 0 ? 5 : 3.5;
    p.Blob(16 - spread, 28.8, 3.2, 2.2, Boot);
    p.Blob(16 + spread, 28.8, 3.2, 2.2, Boot);
    p.Blob(16, 21.5, 7, 6, Suit);
    p.Fill(14, 19.5, 3, 2, SuitLit);
    p.Fill(16, 26, 5, 1, SuitShade);
    Head(p, 16, 9.5 + pose.HeadDrop, Face::Front);
    return;
  }
  // Scarf trailing behind, a little higher when stepping.
  double wave = pose.Legs == 0 ? -1 : 0;
  c.Polygon({{p.X(13), p.Y(15.5)}, {p.X(5), p.Y(14 + wave)}, {p.X(3), p.Y(17.5 + wave)},
             {p.X(8), p.Y(18.5)}, {p.X(13), p.Y(19)}},
            Ink);
  c.Polygon({{p.X(13), p.Y(16.5)}, {p.X(5.6), p.Y(15 + wave)}, {p.X(4.4), p.Y(17 + wave)},
             {p.X(8.5), p.Y(17.8)}, {p.X(13), p.Y(18)}},
            Scarf);
  p.Blob(pose.ArmsUp ? 10 : 11.5, pose.ArmsUp ? 14.5 : 21, 2.6, 2.6, SkinShade);
  double backX = pose.Legs == 0 ? 11.5 : 14.5, frontX = pose.Legs == 0 ? 23 : 20.5;
  p.Blob(backX, 28.8, 3.2, 2.2, Boot);
  p.Blob(17, 21.5, 7, 6, Suit);
  p.Fill(15, 19.5, 3, 2, SuitLit);
  p.Fill(17, 26, 5, 1, SuitShade);
  p.Blob(frontX, 28.8, 3.2, 2.2, Boot);
  p.Fill(frontX + 0.8, 27.8, 1.4, 0.7, BootLit);
  Head(p, 20.5, 9.5 + pose.HeadDrop, pose.Look);
  p.Blob(pose.ArmsUp ? 27.5 : 24.5, pose.ArmsUp ? 14.5 : 21.5, 2.6, 2.6, Skin);
}

// Lightens every colour of a picture: the flash of a hurt frame.
inline void Flash(Canvas& c) {
  for (int y = 0; y < c.H(); ++y)
    for (int x = 0; x < c.W(); ++x) {
      Pixel q = c.Get(x, y);
      if (q != Clear) c.Set(x, y, q == Ink ? Col(1, 3, 2) : Shade(q, 3, 2, 2));
    }
}

// The propeller, seen from the side: two blades on a short shaft; spinning, a blur.
constexpr Pixel Blade = Col(7, 7, 0), BladeShade = Col(5, 7, 0), Hub = Col(1, 6, 0);

inline void Propeller(Canvas& c, bool spinning, double s = 1, double ox = 0, double oy = 0) {
  auto X = [&](double x) { return ox + x * s; };
  auto Y = [&](double y) { return oy + y * s; };
  if (!spinning) {
    c.Ellipse(X(8), Y(4.5), 8 * s + 1, 2.3 * s + 1, Ink);
    c.Ellipse(X(24), Y(4.5), 8 * s + 1, 2.3 * s + 1, Ink);
    c.Ellipse(X(8), Y(4.5), 8 * s, 2.3 * s, Blade);
    c.Ellipse(X(24), Y(4.5), 8 * s, 2.3 * s, BladeShade);
    c.Ellipse(X(7), Y(3.8), 5 * s, 0.8 * s, Col(7, 7, 2));
  } else {
    c.Ellipse(X(16), Y(4.5), 16 * s, 3 * s, Ink);
    c.Ellipse(X(16), Y(4.5), 15 * s, 2.2 * s, Col(6, 6, 2));
    c.Ellipse(X(9), Y(4.2), 8 * s, 1.5 * s, Blade);   // the bright blade, on one side only:
    c.Ellipse(X(7), Y(3.8), 4 * s, 0.6 * s, White);   // mirrored every other step it turns
    c.HLine(static_cast<int>(X(20)), static_cast<int>(X(29)), static_cast<int>(Y(4.5)), Col(4, 5, 2));
  }
  c.Rect(static_cast<int>(X(14.5)), static_cast<int>(Y(6)), static_cast<int>(3 * s + 0.5),
         static_cast<int>(5 * s + 0.5), Ink);
  c.Rect(static_cast<int>(X(15.5)), static_cast<int>(Y(6)), 1, static_cast<int>(5 * s + 0.5), Col(4, 4, 2));
  c.Ellipse(X(16), Y(5), 3 * s + 1, 2 * s + 1, Ink);
  c.Ellipse(X(16), Y(5), 3 * s, 2 * s, Hub);
  c.Set(static_cast<int>(X(15)), static_cast<int>(Y(4)), Col(4, 7, 2));
}

}  // namespace hero
