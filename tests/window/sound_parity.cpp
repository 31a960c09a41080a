// Compares what a real sound device played (the raw 8-bit file of SDL's disk driver) with what
// the headless runner played replaying the recording of that play (its WAV file).
//
// The recording keeps where the device stood at each poll, and the runner's device plays up to
// those counts, so the runner's track must be the device's sample for sample, effects included,
// once aligned at the start (the device's file may begin with silence it gave before the game's
// buffer played, and goes on after the runner's end: it played on until the window closed).
// The runner's track is also given as played with every effect file silenced (the same lengths,
// so the same effects start and stop at the same samples), which tells where effects sound, so
// that the figures can say whether a difference lies in an effect or in the music.
//
//   sound_parity DEVICE.raw RUNNER.wav RUNNER-NO-EFFECTS.wav
//
// Prints the figures, the loudness of each track among them (and of the music and the effects
// apart); exit status 0 when the tracks are identical and effects sound in them, 1 otherwise, 2
// on bad input.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound/SWavLoad.h"
#include "support/Loudness.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool ReadWav(const char* name, Bytes& samples) {
  const TWavLoader wav(name);
  if (wav.HasError()) return false;
  samples.assign(wav.Data, wav.Data + wav.Count);
  return true;
}

size_t FirstSound(const Bytes& b) {
  return static_cast<size_t>(std::find_if(b.begin(), b.end(), [](uint8_t x) { return x != 128; }) - b.begin());
}

// The device's sample that stands for runner sample i, or -1 past its ends.
int At(const Bytes& device, long from, size_t i) {
  const long d = from + static_cast<long>(i);
  return d >= 0 && d < static_cast<long>(device.size()) ? device[static_cast<size_t>(d)] : -1;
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
    const int d = At(device, from, i);
    if (!use[i] || d < 0) continue;
    const double x = d, y = runner[i];
    sa += x;
    sb += y;
    saa += x * x;
    sbb += y * y;
    sab += x * y;
    f.Compared += 1;
    f.Equal += d == runner[i];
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
  const size_t n = runner.size();
  if (FirstSound(music) == n || FirstSound(device) == device.size()) {
    std::fprintf(stderr, "sound_parity: no music in the tracks\n");
    return 1;
  }

  // One alignment for the whole track: the one with the most equal samples, near where the
  // music begins in each.
  const long start = static_cast<long>(FirstSound(device)) - static_cast<long>(FirstSound(music));
  long best = start;
  size_t bestEqual = 0;
  for (long from = start - 8192; from <= start + 8192; ++from) {
    size_t equal = 0;
    for (size_t i = 0; i < n; i += 4) equal += At(device, from, i) == runner[i];
    if (equal > bestEqual) {
      bestEqual = equal;
      best = from;
    }
  }

  // Where effects sound in the runner's track, and the stretches of them (closer than 2048
  // samples taken as one).
  std::vector<bool> all(n, true), effect(n, false), musicOnly(n, false);
  size_t stretches = 0, stretchesSame = 0;
  for (size_t i = 0; i < n;) {
    if (runner[i] == music[i]) {
      musicOnly[i++] = true;
      continue;
    }
    size_t end = i + 1;
    for (size_t k = end; k < n && k < end + 2048; ++k)
      if (runner[k] != music[k]) end = k + 1;
    bool same = true;
    for (size_t k = i; k < end; ++k) {
      effect[k] = true;
      same = same && At(device, best, k) == runner[k];
    }
    ++stretches;
    stretchesSame += same;
    i = end;
  }
  const Figures whole = Compare(device, best, runner, all);
  const Figures effects = Compare(device, best, runner, effect);
  const Figures rest = Compare(device, best, runner, musicOnly);

  std::printf("sound: device %zu samples, runner %zu, aligned at %+ld\n", device.size(), n, best);
  std::printf("  the whole track: correlation %.4f, %.2f %% equal (%zu samples differ)\n", whole.Correlation,
              Percent(whole.Equal, n), n - whole.Equal);
  std::printf("  effects: %zu samples in %zu stretches, %zu stretches identical, %.2f %% equal\n",
              effects.Compared, stretches, stretchesSame, Percent(effects.Equal, effects.Compared));
  std::printf("  music alone: %zu samples, %.2f %% equal\n", rest.Compared, Percent(rest.Equal, rest.Compared));
  // Loudness over the runner's track and the device's samples that stand for it; the music is
  // the track played with silent effects, the effects what they add to it.
  Bytes played, effectsMixed(n);
  for (size_t i = 0; i < n; ++i) {
    if (At(device, best, i) >= 0) played.push_back(static_cast<uint8_t>(At(device, best, i)));
    effectsMixed[i] = static_cast<uint8_t>(std::clamp(runner[i] - music[i] + 128, 0, 255));
  }
  std::printf("  loudness: device %.2f LUFS, runner %.2f LUFS; the music alone %.2f, the effects as mixed %.2f\n",
              loudness::Integrated(played), loudness::Integrated(runner), loudness::Integrated(music),
              loudness::Integrated(effectsMixed));
  for (size_t i = 0; i < n; ++i) {
    if (At(device, best, i) == runner[i]) continue;
    std::printf("  first difference at runner sample %zu (%.3f s), %s: device %d, runner %d\n", i,
                static_cast<double>(i) / 22050, effect[i] ? "in an effect" : "in the music",
                At(device, best, i), runner[i]);
    break;
  }
  return whole.Equal == n && stretches > 0 ? 0 : 1;
}
