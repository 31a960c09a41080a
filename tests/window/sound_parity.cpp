// Compares what a real sound device played (the raw 8-bit file of SDL's disk driver) with what
// the headless runner played for the same recorded input (its WAV file).
//
// The runner's track is given twice: as played, and played with every effect file silenced
// (the same lengths, so the same effects start and stop at the same samples), which tells where
// effects sound in it. The music is streamed and must be the runner's sample for sample; an
// effect starts wherever the real device happened to be, in its chunk and on its own clock,
// when it was asked for, so it stands some samples off the runner's place for it (the disk
// driver's clock runs a few tenths of a percent off the game's). So the tracks are aligned on
// the music and must be identical wherever no effect sounds in either: everywhere except
// within the largest shift of an effect around the runner's effects.
//
//   sound_parity DEVICE.raw RUNNER.wav RUNNER-NO-EFFECTS.wav
//
// Prints the figures; exit status 0 when the tracks are identical outside the effects over at
// least a quarter of the runner's track, 1 otherwise, 2 on bad input.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound/SWavLoad.h"

namespace {

using Bytes = std::vector<uint8_t>;

// How far an effect may stand from the runner's place for it: a device chunk (512 samples at
// the default ring), the frame's timing and the disk driver's clock over the run.
constexpr long kEffectShift = 4096;
// Effects closer than this are taken as one stretch.
constexpr long kEffectGap = 2048;

bool ReadWav(const char* name, Bytes& samples) {
  const TWavLoader wav(name);
  if (wav.HasError()) return false;
  samples.assign(wav.Data, wav.Data + wav.Count);
  return true;
}

size_t FirstSound(const Bytes& b) {
  return static_cast<size_t>(std::find_if(b.begin(), b.end(), [](uint8_t x) { return x != 128; }) - b.begin());
}

struct Figures {
  size_t Compared = 0, Equal = 0;
  double Correlation = 0;
};

// device[from + i] against runner[i] wherever `use[i]` is set.
Figures Compare(const Bytes& device, long from, const Bytes& runner, const std::vector<bool>& use) {
  Figures f;
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  for (size_t i = 0; i < runner.size(); ++i) {
    const long d = from + static_cast<long>(i);
    if (!use[i] || d < 0 || d >= static_cast<long>(device.size())) continue;
    const double x = device[static_cast<size_t>(d)], y = runner[i];
    sa += x;
    sb += y;
    saa += x * x;
    sbb += y * y;
    sab += x * y;
    f.Compared += 1;
    f.Equal += device[static_cast<size_t>(d)] == runner[i];
  }
  const double n = static_cast<double>(f.Compared);
  const double va = saa - sa * sa / n, vb = sbb - sb * sb / n;
  if (f.Compared > 0) f.Correlation = va > 0 && vb > 0 ? (sab - sa * sb / n) / std::sqrt(va * vb) : (va == vb ? 1 : 0);
  return f;
}

double Percent(size_t part, size_t whole) { return whole ? 100.0 * part / whole : 0.0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: sound_parity DEVICE.raw RUNNER.wav RUNNER-NO-EFFECTS.wav\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const Bytes device((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Bytes runner, music;
  if (device.empty()) {
    std::fprintf(stderr, "sound_parity: \"%s\" is missing or empty\n", argv[1]);
    return 2;
  }
  if (!ReadWav(argv[2], runner) || !ReadWav(argv[3], music) || music.size() != runner.size()) {
    std::fprintf(stderr, "sound_parity: cannot read \"%s\" and \"%s\" as tracks of one length\n",
                 argv[2], argv[3]);
    return 2;
  }
  const long n = static_cast<long>(runner.size());
  if (FirstSound(music) == music.size() || FirstSound(device) == device.size()) {
    std::fprintf(stderr, "sound_parity: no music in the tracks\n");
    return 1;
  }

  // Where no effect sounds in either track: away from the runner's effects by the largest shift.
  std::vector<bool> quiet(runner.size(), true), all(runner.size(), true);
  for (long i = 0; i < n; ++i)
    if (runner[i] != music[i])
      std::fill(quiet.begin() + std::max(0L, i - kEffectShift), quiet.begin() + std::min(n, i + kEffectShift + 1), false);

  // Both tracks start when the device opens; the device's may begin a driver's chunk early or
  // late. The alignment is the one with the most equal samples outside the effects.
  const long start = static_cast<long>(FirstSound(device)) - static_cast<long>(FirstSound(music));
  long best = start;
  size_t bestEqual = 0;
  for (long from = start - 8192; from <= start + 8192; ++from) {
    size_t equal = 0;
    for (long i = 0; i < n; i += 4) {
      const long d = from + i;
      equal += quiet[static_cast<size_t>(i)] && d >= 0 && d < static_cast<long>(device.size()) &&
               device[static_cast<size_t>(d)] == runner[static_cast<size_t>(i)];
    }
    if (equal > bestEqual) {
      bestEqual = equal;
      best = from;
    }
  }
  const Figures outside = Compare(device, best, runner, quiet);
  const Figures whole = Compare(device, best, runner, all);

  // Each stretch of the runner's effects, looked for whole in the device's track: its effect
  // part (the track less the music) at some shift. Effects that follow one another closely
  // stand at shifts of their own, so a stretch of several may not be found at one.
  size_t stretches = 0, found = 0;
  long nearest = kEffectShift, farthest = 0;
  for (long i = 0; i < n;) {
    if (runner[i] == music[i]) {
      ++i;
      continue;
    }
    long end = i + 1;
    for (long k = end; k < n && k < end + kEffectGap; ++k)
      if (runner[k] != music[k]) end = k + 1;
    ++stretches;
    for (long shift = -kEffectShift; shift <= kEffectShift; ++shift) {
      bool same = true;
      for (long k = i; k < end && same; ++k) {
        const long d = best + k + shift, m = k + shift;
        same = d >= 0 && d < static_cast<long>(device.size()) && m >= 0 && m < n &&
               device[static_cast<size_t>(d)] - music[static_cast<size_t>(m)] == runner[static_cast<size_t>(k)] - music[static_cast<size_t>(k)];
      }
      if (same) {
        ++found;
        nearest = std::min(nearest, std::abs(shift));
        farthest = std::max(farthest, std::abs(shift));
        break;
      }
    }
    i = end;
  }

  std::printf("sound: device %zu samples, runner %zu, aligned at %+ld\n", device.size(), runner.size(), best);
  std::printf("  outside the effects: %zu samples (%.0f %% of the runner's), correlation %.4f, %.2f %% equal\n",
              outside.Compared, Percent(outside.Compared, runner.size()), outside.Correlation,
              Percent(outside.Equal, outside.Compared));
  std::printf("  the whole track: correlation %.4f, %.2f %% equal\n", whole.Correlation,
              Percent(whole.Equal, whole.Compared));
  std::printf("  effect stretches found whole in the device's track: %zu of %zu", found, stretches);
  if (found) std::printf(", shifted by %ld ... %ld samples", nearest, farthest);
  std::printf("\n");
  return outside.Compared * 4 >= runner.size() && outside.Equal == outside.Compared ? 0 : 1;
}
