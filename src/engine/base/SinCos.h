// Sine and cosine of extended-precision angles, remembered by angle. The game meets the same
// angles again and again (a chain segment that keeps its bend, or turns back and forth by one
// step; every bird and every piston through the same sequence of phases), and each of these
// costs hundreds of times a lookup. An answer is always the very one sincosl gives for that
// angle: a remembered one is taken only for an angle of the same value and sign.
#pragma once

struct TSinCos {
  long double Sin;
  long double Cos;
};

TSinCos SinCos(long double angle);
