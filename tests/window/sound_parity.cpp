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
//   sound_parity [--float] [--tail N] [--gaps] DEVICE.raw RUNNER.wav RUNNER-NO-EFFECTS.wav
//
// With --float the device's file holds 32-bit little-endian floats, as a sound server records
// a stream it was handed in floats (the Windows build under Wine: SDL turns the samples into
// floats for the system's mixer, which passes them on as they are), each the 8-bit sample
// (x - 128) / 128. With --tail N the last N samples of the runner's track are left out: a
// system mixer that still held them when the game closed the device never played them. With
// --gaps the device may have dropped out (a mixer that runs dry under load plays silence, in
// place of some samples or before playing them a little later): those stretches, at most 1 % of
// the track, are taken out, and every sample the device did play must be the runner's (the
// tracks aligned where their first sounds meet or where most of their first samples are equal,
// whichever the device follows further).
//
// Prints the figures, the loudness of each track among them (and of the music and the effects
// apart); exit status 0 when the tracks are identical and effects sound in them, 1 otherwise, 2
// on bad input.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/sound/SWavLoad.h"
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

// The device's track from `from` on, matched to the runner's sample by sample across its
// dropouts: silence it played between the runner's samples is taken out, and silence in place of
// some of them is taken for those (the figures count them apart). Ends where the two differ
// otherwise. `gaps` counts the dropouts
// and `gapSamples` the runner's samples they covered or the silence they added.
Bytes CloseGaps(const Bytes& device, long from, const Bytes& runner, size_t& gaps, size_t& gapSamples) {
  constexpr size_t kWindow = 64;
  Bytes out;
  gaps = gapSamples = 0;
  size_t i = 0, j = 0;
  if (from < 0) {
    i = static_cast<size_t>(-from);
    out.assign(i, 128);  // before the device's track
  } else {
    j = static_cast<size_t>(from);
  }
  const auto follows = [&](size_t r, size_t d) {
    const size_t w = std::min(kWindow, runner.size() - r);
    return d + w <= device.size() && std::equal(runner.begin() + static_cast<long>(r),
                                                runner.begin() + static_cast<long>(r + w),
                                                device.begin() + static_cast<long>(d));
  };
  while (i < runner.size() && j < device.size()) {
    if (device[j] == runner[i]) {
      out.push_back(device[j++]);
      ++i;
      continue;
    }
    if (device[j] != 128) break;  // a difference, not a dropout
    size_t end = j;
    while (end < device.size() && device[end] == 128) ++end;
    const size_t covered = std::min(end - j, runner.size() - i);
    if (follows(i + covered, j + covered)) {  // silence in place of the runner's samples
      out.insert(out.end(), runner.begin() + static_cast<long>(i), runner.begin() + static_cast<long>(i + covered));
      i += covered;
      j += covered;
    } else {  // silence between them
      size_t resume = j + 1;
      while (resume <= end && !follows(i, resume)) ++resume;
      if (resume > end) break;
      gapSamples += resume - j - covered;
      j = resume;
    }
    ++gaps;
    gapSamples += covered;
  }
  return out;
}

// The 8-bit samples of floats (x - 128) / 128, little-endian.
Bytes FromFloats(const Bytes& floats) {
  Bytes samples(floats.size() / 4);
  for (size_t i = 0; i < samples.size(); ++i) {
    const uint32_t bits = floats[4 * i] | floats[4 * i + 1] << 8 | floats[4 * i + 2] << 16 | uint32_t{floats[4 * i + 3]} << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    samples[i] = static_cast<uint8_t>(std::clamp(std::lround(value * 128.0f) + 128, 0L, 255L));
  }
  return samples;
}

}  // namespace

int main(int argc, char** argv) {
  bool floats = false, closeGaps = false;
  long tail = 0;
  for (; argc > 1 && argv[1][0] == '-'; --argc, ++argv) {
    if (std::strcmp(argv[1], "--float") == 0) {
      floats = true;
    } else if (std::strcmp(argv[1], "--gaps") == 0) {
      closeGaps = true;
    } else if (std::strcmp(argv[1], "--tail") == 0 && argc > 2) {
      tail = std::strtol(argv[2], nullptr, 10);
      --argc;
      ++argv;
    } else {
      break;
    }
  }
  if (argc != 4 || tail < 0) {
    std::fprintf(stderr, "usage: sound_parity [--float] [--tail N] [--gaps] DEVICE.raw RUNNER.wav RUNNER-NO-EFFECTS.wav\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  Bytes device((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (floats) device = FromFloats(device);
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
  const size_t cut = std::min(runner.size(), static_cast<size_t>(tail));
  runner.resize(runner.size() - cut);
  music.resize(music.size() - cut);
  const size_t n = runner.size();
  if (FirstSound(music) == n || FirstSound(device) == device.size()) {
    std::fprintf(stderr, "sound_parity: no music in the tracks\n");
    return 1;
  }

  // One alignment for the whole track: the one with the most equal samples, near where the
  // music begins in each (with gaps: near where the sound begins, over its first 2048 samples,
  // before any gap).
  const size_t first = FirstSound(closeGaps ? runner : music);
  const long start = static_cast<long>(FirstSound(device)) - static_cast<long>(first);
  const size_t span = closeGaps ? std::min(n, first + 2048) : n;
  long best = start;
  size_t bestEqual = 0;
  for (long from = start - 8192; from <= start + 8192; ++from) {
    size_t equal = 0;
    for (size_t i = closeGaps ? first : 0; i < span; i += closeGaps ? 1 : 4) equal += At(device, from, i) == runner[i];
    if (equal > bestEqual) {
      bestEqual = equal;
      best = from;
    }
  }

  size_t gaps = 0, gapSamples = 0;
  Bytes closed;
  if (closeGaps) {
    // A dropout among the first samples may make another alignment match more of them: the one
    // of the first sounds (a dropout plays silence, never a sound) is tried too, and the one
    // along which the device follows the runner further is kept.
    closed = CloseGaps(device, best, runner, gaps, gapSamples);
    size_t gapsFromStart = 0, gapSamplesFromStart = 0;
    Bytes fromStart = CloseGaps(device, start, runner, gapsFromStart, gapSamplesFromStart);
    if (fromStart.size() > closed.size()) {
      closed.swap(fromStart);
      gaps = gapsFromStart;
      gapSamples = gapSamplesFromStart;
      best = start;
    }
  }
  std::printf("sound: device %zu samples, runner %zu (%zu left out at the end), aligned at %+ld\n", device.size(), n,
              cut, best);
  if (closeGaps) {
    device.swap(closed);
    best = 0;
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

  std::printf("  the whole track: correlation %.4f, %.2f %% equal (%zu samples differ)\n", whole.Correlation,
              Percent(whole.Equal, n), n - whole.Equal);
  std::printf("  effects: %zu samples in %zu stretches, %zu stretches identical, %.2f %% equal\n",
              effects.Compared, stretches, stretchesSame, Percent(effects.Equal, effects.Compared));
  std::printf("  music alone: %zu samples, %.2f %% equal\n", rest.Compared, Percent(rest.Equal, rest.Compared));
  if (closeGaps) std::printf("  the device's dropouts (silence) taken out: %zu, %zu samples\n", gaps, gapSamples);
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
  // Dropouts are glitches of playing, but a few: at most 1 % of the track.
  const bool fewDropouts = gapSamples <= n / 100;
  if (!fewDropouts) std::printf("  too many dropouts\n");
  return whole.Equal == n && stretches > 0 && fewDropouts ? 0 : 1;
}
