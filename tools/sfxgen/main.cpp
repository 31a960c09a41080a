// sfxgen: synthesises a sound effect from a short parameter description and writes it as an
// 8-bit unsigned mono 22050 Hz WAV file with the game's own WAV writer.
//   sfxgen DESCRIPTION.sfx -o OUTPUT.wav
//
// A description is a list of settings for the whole effect, then one or more layers that are
// summed (';' starts a comment):
//   length S            length in seconds
//   level N             peak distance from the centre line 128 after normalising (1 to 127)
//   fade S              fade in and out at the very start and end (default 0.003)
//   layer               starts a layer; the lines after it set the layer:
//     wave KIND [duty=D] square (duty above 0 and below 1), triangle, saw, sine, noise,
//                        crackle
//     pitch A [B] [exp|lin]   frequency in Hz, sweeping from A to B over the layer (for noise
//                             the rate at which new random values are drawn; for crackle the
//                             pitch of its pings)
//     start S / length S      when the layer begins and how long it lasts
//     amp X               its weight in the sum
//     env A H D [exp|lin] attack, hold and decay times; exp decays by 60 dB over D
//     vibrato R X         pitch wobble at R Hz by the fraction X
//     tremolo R X         volume wobble at R Hz by the fraction X (0 to 1)
//     notes N ... step S  semitone offsets played in turn, S seconds each (arpeggios, sirens)
//     lowpass A [B]       one-pole low-pass cut-off in Hz, sweeping from A to B
//     density N           crackle: pings per second
//     seed N              random seed of noise and crackle
//
// Every wave is centred on the line: the square's two levels are 2(1 - duty) and -2 duty, so a
// narrow pulse carries no offset, and what partial cycles and pings leave under the envelopes
// is removed from the sum in the shape of its envelope. An effect thus has no DC offset that
// would take headroom from the music it is mixed into.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/sound/SFormat.h"
#include "engine/sound/SWavSave.h"

namespace {

constexpr double kRate = SampleRate;
constexpr double kPi = 3.14159265358979323846;

struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Layer {
  std::string Wave = "square";
  double Duty = 0.5;
  double Pitch0 = 440, Pitch1 = 440;
  bool PitchExp = true;
  double Start = 0, Length = -1;
  double Amp = 1;
  double Attack = 0.002, Hold = 0, Decay = -1;
  bool DecayExp = true;
  double VibRate = 0, VibDepth = 0, TremRate = 0, TremDepth = 0;
  std::vector<double> Notes;
  double Step = 0.1;
  double Lp0 = 0, Lp1 = 0;
  double Density = 200;
  uint32_t Seed = 1;
};

struct Effect {
  double Length = 0.2;
  double Level = 80;
  double Fade = 0.003;
  std::vector<Layer> Layers;
};

// A small deterministic generator, so that every build writes the same files.
struct Rng {
  uint32_t S;
  explicit Rng(uint32_t seed) : S(seed * 2654435761u + 1) {}
  double Next() {  // 0 to 1
    S ^= S << 13;
    S ^= S >> 17;
    S ^= S << 5;
    return S / 4294967296.0;
  }
};

double Sweep(double a, double b, double f, bool exp) {
  if (exp && a > 0 && b > 0) return a * std::pow(b / a, f);
  return a + (b - a) * f;
}

// A rendered layer: its samples and its envelope (the weight that shapes them, always >= 0).
struct Rendered {
  std::vector<double> Samples, Envelope;
};

Rendered Render(const Layer& l, double effectLength) {
  const double length = l.Length > 0 ? l.Length : effectLength - l.Start;
  const size_t n = static_cast<size_t>(std::max(0.0, length) * kRate);
  Rendered out{std::vector<double>(n, 0.0), std::vector<double>(n, 0.0)};
  Rng rng(l.Seed);
  const double decay = l.Decay >= 0 ? l.Decay : std::max(0.0, length - l.Attack - l.Hold);
  double phase = 0, held = 0, lp = 0, vib = 0, trem = 0;
  // Crackle: short decaying sine pings at random moments.
  double pingAge = 1e9, pingFreq = 0, pingPhase = 0, pingAmp = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = i / kRate, f = n > 1 ? double(i) / (n - 1) : 0;
    double freq = Sweep(l.Pitch0, l.Pitch1, f, l.PitchExp);
    if (!l.Notes.empty()) {
      const size_t k = static_cast<size_t>(t / l.Step) % l.Notes.size();
      freq *= std::pow(2.0, l.Notes[k] / 12.0);
    }
    if (l.VibRate > 0) {
      vib += l.VibRate / kRate;
      freq *= 1 + l.VibDepth * std::sin(2 * kPi * vib);
    }
    double s = 0;
    if (l.Wave == "noise") {
      phase += freq / kRate;
      if (phase >= 1 || i == 0) {
        phase -= std::floor(phase);
        held = rng.Next() * 2 - 1;
      }
      s = held;
    } else if (l.Wave == "crackle") {
      if (rng.Next() < l.Density / kRate) {
        pingAge = 0;
        pingFreq = freq * (0.6 + 0.8 * rng.Next());
        pingAmp = 0.4 + 0.6 * rng.Next();
      }
      if (pingAge < 0.02) {
        pingPhase += pingFreq / kRate;
        s = pingAmp * std::sin(2 * kPi * pingPhase) * std::exp(-pingAge * 250);
      }
      pingAge += 1 / kRate;
    } else {
      phase += freq / kRate;
      phase -= std::floor(phase);
      if (l.Wave == "square")
        s = (phase < l.Duty ? 1 : -1) - (2 * l.Duty - 1);  // the pulse's mean removed
      else if (l.Wave == "triangle")
        s = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
      else if (l.Wave == "saw")
        s = 2 * phase - 1;
      else
        s = std::sin(2 * kPi * phase);
    }
    if (l.Lp0 > 0) {
      const double cut = Sweep(l.Lp0, l.Lp1 > 0 ? l.Lp1 : l.Lp0, f, true);
      const double a = 1 - std::exp(-2 * kPi * cut / kRate);
      lp += a * (s - lp);
      s = lp;
    }
    double e;
    if (t < l.Attack)
      e = t / l.Attack;
    else if (t < l.Attack + l.Hold)
      e = 1;
    else {
      const double d = decay > 0 ? (t - l.Attack - l.Hold) / decay : 1;
      e = d >= 1 ? 0 : l.DecayExp ? std::pow(10.0, -3 * d) * (1 - d * d * d) : 1 - d;
    }
    if (l.TremRate > 0) {
      trem += l.TremRate / kRate;
      e *= 1 - l.TremDepth * 0.5 * (1 - std::cos(2 * kPi * trem));
    }
    out.Samples[i] = s * e * l.Amp;
    out.Envelope[i] = std::fabs(e * l.Amp);
  }
  return out;
}

Effect Parse(std::istream& in, const std::string& name) {
  Effect fx;
  Layer* layer = nullptr;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    try {
      if (const size_t c = line.find(';'); c != std::string::npos) line.erase(c);
      std::istringstream ss(line);
      std::string key;
      if (!(ss >> key)) continue;
      std::vector<std::string> args;
      for (std::string a; ss >> a;) args.push_back(a);
      auto num = [&](size_t i) {
        if (i >= args.size()) throw Error("'" + key + "' needs more values");
        try {
          size_t used = 0;
          const double v = std::stod(args[i], &used);
          if (used != args[i].size()) throw Error("");
          return v;
        } catch (const std::exception&) {
          throw Error("expected a number, not '" + args[i] + "'");
        }
      };
      auto curve = [&](size_t i, bool def) {
        if (i >= args.size()) return def;
        if (args[i] == "exp") return true;
        if (args[i] == "lin") return false;
        throw Error("expected exp or lin, not '" + args[i] + "'");
      };
      if (key == "layer") {
        fx.Layers.emplace_back();
        layer = &fx.Layers.back();
        continue;
      }
      if (!layer) {
        if (key == "length")
          fx.Length = num(0);
        else if (key == "level")
          fx.Level = num(0);
        else if (key == "fade")
          fx.Fade = num(0);
        else
          throw Error("unknown setting '" + key + "' (before the first layer)");
        continue;
      }
      Layer& l = *layer;
      if (key == "wave") {
        if (args.empty()) throw Error("wave needs a kind");
        l.Wave = args[0];
        if (l.Wave != "square" && l.Wave != "triangle" && l.Wave != "saw" && l.Wave != "sine" &&
            l.Wave != "noise" && l.Wave != "crackle")
          throw Error("unknown wave '" + l.Wave + "'");
        for (size_t i = 1; i < args.size(); ++i) {
          if (args[i].rfind("duty=", 0) != 0) throw Error("unexpected '" + args[i] + "'");
          args[i].erase(0, 5);
          l.Duty = num(i);
          if (!(l.Duty > 0 && l.Duty < 1)) throw Error("duty must be above 0 and below 1");
        }
      } else if (key == "pitch") {
        l.Pitch0 = l.Pitch1 = num(0);
        if (args.size() > 1 && args[1] != "exp" && args[1] != "lin") l.Pitch1 = num(1);
        l.PitchExp = curve(args.size() > 1 && args[1] != "exp" && args[1] != "lin" ? 2 : 1, true);
      } else if (key == "start") {
        l.Start = num(0);
      } else if (key == "length") {
        l.Length = num(0);
      } else if (key == "amp") {
        l.Amp = num(0);
      } else if (key == "env") {
        l.Attack = std::max(1e-4, num(0));
        l.Hold = num(1);
        l.Decay = num(2);
        l.DecayExp = curve(3, true);
      } else if (key == "vibrato") {
        l.VibRate = num(0);
        l.VibDepth = num(1);
      } else if (key == "tremolo") {
        l.TremRate = num(0);
        l.TremDepth = num(1);
      } else if (key == "notes") {
        size_t i = 0;
        for (; i < args.size() && args[i] != "step"; ++i) l.Notes.push_back(num(i));
        if (i + 1 >= args.size() || l.Notes.empty()) throw Error("notes N ... step S");
        l.Step = num(i + 1);
        if (l.Step <= 0) throw Error("a step is longer than 0");
      } else if (key == "lowpass") {
        l.Lp0 = l.Lp1 = num(0);
        if (args.size() > 1) l.Lp1 = num(1);
      } else if (key == "density") {
        l.Density = num(0);
      } else if (key == "seed") {
        l.Seed = static_cast<uint32_t>(num(0));
      } else {
        throw Error("unknown layer setting '" + key + "'");
      }
    } catch (const Error& e) {
      throw Error(name + ":" + std::to_string(lineNo) + ": " + e.what());
    }
  }
  if (fx.Layers.empty()) throw Error(name + ": an effect needs at least one layer");
  if (fx.Length <= 0 || fx.Length > 5) throw Error(name + ": length must be above 0 and at most 5 s");
  if (fx.Level < 1 || fx.Level > 127) throw Error(name + ": level must be 1 to 127");
  return fx;
}

std::vector<uint8_t> Synthesise(const Effect& fx) {
  const size_t n = static_cast<size_t>(fx.Length * kRate);
  std::vector<double> mix(n, 0.0), envelope(n, 0.0);
  for (const Layer& l : fx.Layers) {
    const Rendered r = Render(l, fx.Length);
    const size_t at = static_cast<size_t>(l.Start * kRate);
    for (size_t i = 0; i < r.Samples.size() && at + i < n; ++i) {
      mix[at + i] += r.Samples[i];
      envelope[at + i] += r.Envelope[i];
    }
  }
  // The offset left by partial cycles under decaying envelopes (and by the pings of crackle)
  // is taken out in the shape of the envelope, so that silence stays on the centre line.
  double sum = 0, weight = 0;
  for (size_t i = 0; i < n; ++i) sum += mix[i], weight += envelope[i];
  if (weight > 0)
    for (size_t i = 0; i < n; ++i) mix[i] -= sum * envelope[i] / weight;
  double peak = 0;
  for (double v : mix) peak = std::max(peak, std::fabs(v));
  const size_t fade = static_cast<size_t>(fx.Fade * kRate);
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i) {
    double v = peak > 0 ? mix[i] / peak * fx.Level : 0;
    // Fades at both ends so that the effect starts and stops on the centre line.
    if (fade > 0) v *= std::min({1.0, double(i) / fade, double(n - 1 - i) / fade});
    out[i] = static_cast<uint8_t>(std::clamp<long>(std::lround(128 + v), 0, 255));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::string(argv[2]) != "-o") {
    std::cerr << "usage: sfxgen DESCRIPTION.sfx -o OUTPUT.wav\n";
    return 2;
  }
  const std::string input = argv[1], output = argv[3];
  std::ifstream in(input);
  if (!in) {
    std::cerr << input << ": cannot open\n";
    return 1;
  }
  std::vector<uint8_t> samples;
  try {
    samples = Synthesise(Parse(in, input));
  } catch (const Error& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  constexpr int32_t kBlock = 4096;
  bool failed = false;
  {
    TWaveSaver saver(output, kBlock);
    for (size_t p = 0; p < samples.size(); p += kBlock)
      saver.AddBlock(samples.data() + p,
                     static_cast<int32_t>(std::min<size_t>(kBlock, samples.size() - p)));
    failed = !saver.Finish();
    if (failed) std::cerr << saver.Error() << "\n";
  }
  if (failed) return 1;
  return 0;
}
