// tonegen: builds the tone file tones.wdt (the waves and envelopes of engine/sound/SFormat.h: 96
// waves of 32 samples, 16 envelopes of 32 levels) from the readable description in assets/tones/.
//   tonegen DESCRIPTION -o tones.wdt
//
// Description lines (';' starts a comment):
//   wave N[-M] KIND [key=value ...]     one wave, or a range N..M with interpolated values
//   env N levels l0 ... l31             an envelope from its 32 levels (0 to 15)
//   env N points step:level ...         an envelope from points joined by straight lines;
//                                       before the first point its level, after the last held
// Wave kinds: square duty=D (D of 32 samples high), triangle, saw, sine, halfsine,
//   harmonics a1 a2 ... (sine partials 1, 2, ... with these amplitudes),
//   series kind=saw|square count=N (the first N partials of a saw or a square),
//   noise seed=S (uniform values 90 to 167), samples b0 ... b31 (bytes as they stand).
// Every kind but samples and noise is scaled so that its peak lies amp (default 112) away from
// the centre line 128. In a range, a value written a..b steps evenly from a to b.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/sound/SFormat.h"

namespace {

// Carries a bare message from the parsing helpers up to main, which adds the input name and line
// number.
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr double kPi = 3.14159265358979323846;

// A value written as "a" or "a..b", taken at position f (0 to 1) of a range.
double Value(const std::string& text, double f) {
  // The split on ".." comes before any conversion, because stod would read "1." from "1..5" and
  // stop there. At f = 0.5, "8..24" gives 8 + 16 * 0.5 = 16.
  const size_t dots = text.find("..");
  try {
    size_t used = 0;
    if (dots == std::string::npos) {
      const double v = std::stod(text, &used);
      // stod stops quietly at the first character it can't use, so "12x" is caught only by
      // comparing lengths. The empty message is replaced by the handler below.
      if (used != text.size()) throw Error("");
      return v;
    }
    const std::string a = text.substr(0, dots), b = text.substr(dots + 2);
    size_t ua = 0, ub = 0;
    const double va = std::stod(a, &ua), vb = std::stod(b, &ub);
    if (ua != a.size() || ub != b.size()) throw Error("");
    return va + (vb - va) * f;
  } catch (const std::exception&) {
    // Failures of stod itself land here too, so callers see one kind of exception, quoting the
    // whole text.
    throw Error("expected a number or a range a..b, not '" + text + "'");
  }
}

// Divides by the largest absolute value, so the farthest sample lands exactly amp from 128: with
// amp 112, at 240 or 16. An all-zero shape has no peak to divide by and becomes a flat 128. x must
// hold at least WaveSize values.
std::vector<uint8_t> Scale(const std::vector<double>& x, double amp) {
  double peak = 0;
  for (double v : x) peak = std::max(peak, std::fabs(v));
  std::vector<uint8_t> out(WaveSize);
  for (int i = 0; i < WaveSize; ++i) {
    const double v = peak > 0 ? x[i] / peak * amp : 0;
    out[i] = static_cast<uint8_t>(std::lround(std::clamp(128 + v, 0.0, 255.0)));
  }
  return out;
}

// Entry h weights a sine that makes h + 1 full cycles over the wave, so amps[0] is the
// fundamental. The sum is not normalised here; Scale does that.
std::vector<double> Partials(const std::vector<double>& amps) {
  std::vector<double> x(WaveSize, 0.0);
  for (size_t h = 0; h < amps.size(); ++h)
    for (int i = 0; i < WaveSize; ++i)
      x[i] += amps[h] * std::sin(2 * kPi * (h + 1) * i / double{WaveSize});
  return x;
}

// Sorts the arguments into key=value settings and plain words, then lets the chosen kind take what
// it understands. Shapes are built in x and scaled at the end, while noise and samples fill out
// with finished bytes.
std::vector<uint8_t> MakeWave(const std::string& kind, const std::vector<std::string>& args,
                              double f) {
  std::map<std::string, std::string> keys;
  std::vector<std::string> plain;
  for (const std::string& a : args) {
    const size_t eq = a.find('=');
    if (eq == std::string::npos)
      plain.push_back(a);
    else
      keys[a.substr(0, eq)] = a.substr(eq + 1);
  }
  // Reading a setting also removes it, so whatever remains in keys at the end was not understood
  // by this kind. A new setting must be read through here or it is reported as unknown.
  auto key = [&](const std::string& name, const std::string& def) {
    auto it = keys.find(name);
    std::string v = it == keys.end() ? def : it->second;
    if (it != keys.end()) keys.erase(it);
    return v;
  };
  // Read before the kind is chosen, so every kind accepts amp, though noise and samples ignore it.
  // The limit of 127 keeps 128 + amp and 128 - amp within a byte.
  const double amp = Value(key("amp", "112"), f);
  if (amp < 0 || amp > 127) throw Error("amp must be 0 to 127");
  std::vector<double> x(WaveSize, 0.0);
  std::vector<uint8_t> out;
  constexpr int q = WaveSize / 4;  // a quarter of the wave
  if (kind == "square") {
    const long duty = std::lround(Value(key("duty", "16"), f));
    if (duty < 1 || duty > WaveSize - 1) throw Error("duty must be 1 to 31 (of 32)");
    // Centred so that the wave carries no offset: high and low parts balance.
    const double hi = 1.0 - duty / double{WaveSize}, lo = -duty / double{WaveSize};
    // With duty 8, eight samples of 0.75 balance twenty-four of -0.25. At amp 112 they become 240
    // and 91.
    for (int i = 0; i < WaveSize; ++i) x[i] = i < duty ? hi : lo;
  } else if (kind == "triangle") {
    // Rises from 0 to 1 at sample 8, falls through 0 at 16 to -1 at 24, then climbs back to -1/8
    // at 31, ready to repeat.
    for (int i = 0; i < WaveSize; ++i)
      x[i] = i < q ? i / double{q} : i < 3 * q ? (2 * q - i) / double{q} : (i - 4 * q) / double{q};
  } else if (kind == "saw") {
    // Climbs to 15/16 at sample 15, then jumps to -1 at 16, so the negative side sets the peak.
    for (int i = 0; i < WaveSize; ++i) x[i] = (i < 2 * q ? i : i - 4 * q) / double{2 * q};
  } else if (kind == "sine") {
    x = Partials({1});
  } else if (kind == "halfsine") {
    // 1/pi is the mean of a half-rectified sine; subtracting it centres the wave around zero
    // before scaling.
    for (int i = 0; i < WaveSize; ++i)
      x[i] = std::max(0.0, std::sin(2 * kPi * i / WaveSize)) - 1 / kPi;
  } else if (kind == "harmonics") {
    std::vector<double> amps;
    for (const std::string& p : plain) amps.push_back(Value(p, f));
    if (amps.empty() || amps.size() > 15) throw Error("harmonics takes 1 to 15 amplitudes");
    // Marks the amplitudes as used, or the check for leftover words below would reject them.
    plain.clear();
    x = Partials(amps);
  } else if (kind == "series") {
    const std::string k = key("kind", "saw");
    const long count = std::lround(Value(key("count", "1"), f));
    if (count < 1 || count > 15) throw Error("count must be 1 to 15");
    std::vector<double> amps;
    // h is the partial number and n counts those that sound. A square still stores a zero for each
    // even partial to keep positions right: count=3 gives 1, 0, 1/3, 0, 1/5.
    for (long h = 1, n = 0; n < count; ++h) {
      if (k == "saw") {
        amps.push_back(1.0 / h);
        ++n;
      } else if (k == "square") {
        amps.push_back(h % 2 ? 1.0 / h : 0.0);
        if (h % 2) ++n;
      } else {
        throw Error("series kind must be saw or square");
      }
    }
    x = Partials(amps);
  } else if (kind == "noise") {
    uint32_t seed = static_cast<uint32_t>(Value(key("seed", "1"), f));
    for (int i = 0; i < WaveSize; ++i) {
      // Unsigned arithmetic wraps modulo 2^32, so a given seed yields the same wave on every run.
      seed = seed * 1664525u + 1013904223u;
      // Uses the top byte, since the low bits of such a generator repeat quickly. 0 to 255 times
      // 78 / 256 gives 0 to 77, hence 90 to 167.
      out.push_back(static_cast<uint8_t>(90 + (seed >> 24) * 78 / 256));
    }
  } else if (kind == "samples") {
    if (plain.size() != size_t{WaveSize}) throw Error("samples takes 32 values");
    for (const std::string& p : plain) {
      const long b = std::lround(Value(p, f));
      if (b < 0 || b > 255) throw Error("a sample is 0 to 255");
      out.push_back(static_cast<uint8_t>(b));
    }
    plain.clear();
  } else {
    throw Error("unknown wave kind '" + kind + "'");
  }
  // Leftovers are errors, so a misspelt or misplaced setting such as duty on a sine stops the
  // build instead of being ignored.
  if (!plain.empty()) throw Error("unexpected '" + plain.front() + "'");
  if (!keys.empty()) throw Error("unknown setting '" + keys.begin()->first + "'");
  return out.empty() ? Scale(x, amp) : out;
}

// Values are read at position 0, so a value written a..b counts as a here.
std::vector<uint8_t> MakeEnvelope(const std::string& kind, const std::vector<std::string>& args) {
  std::vector<uint8_t> out(EnvelopeSteps);
  if (kind == "levels") {
    if (args.size() != size_t{EnvelopeSteps}) throw Error("levels takes 32 values");
    for (int i = 0; i < EnvelopeSteps; ++i) {
      const long v = std::lround(Value(args[i], 0));
      if (v < 0 || v > EnvelopeMaxLevel) throw Error("a level is 0 to 15");
      out[i] = static_cast<uint8_t>(v);
    }
  } else if (kind == "points") {
    std::vector<std::pair<double, double>> pts;
    for (const std::string& a : args) {
      const size_t c = a.find(':');
      if (c == std::string::npos) throw Error("a point is step:level");
      const double s = Value(a.substr(0, c), 0), l = Value(a.substr(c + 1), 0);
      if (s < 0 || s > EnvelopeSteps - 1 || l < 0 || l > EnvelopeMaxLevel)
        throw Error("a point's step is 0 to 31, its level 0 to 15");
      // Strictly rising steps also keep the divisor in the interpolation below above zero.
      if (!pts.empty() && s <= pts.back().first) throw Error("points go by rising steps");
      pts.emplace_back(s, l);
    }
    if (pts.empty()) throw Error("points takes at least one step:level");
    // The last point at or before step i sets the level, unless i lies strictly between two
    // points, where the line replaces it. With 0:15 10:5, step 4 gives 15 - 10 * 4 / 10 = 11, and
    // steps 10 to 31 hold 5.
    for (int i = 0; i < EnvelopeSteps; ++i) {
      double v = pts.front().second;
      for (size_t k = 0; k < pts.size(); ++k) {
        if (i >= pts[k].first) v = pts[k].second;
        if (k + 1 < pts.size() && i > pts[k].first && i < pts[k + 1].first)
          v = pts[k].second + (pts[k + 1].second - pts[k].second) * (i - pts[k].first) /
                                  (pts[k + 1].first - pts[k].first);
      }
      out[i] = static_cast<uint8_t>(std::lround(v));
    }
  } else {
    throw Error("an envelope is 'levels' or 'points'");
  }
  return out;
}

}  // namespace

// Builds the whole file in memory and opens the output only once every wave and envelope is
// defined, so a faulty description leaves an existing output untouched. Returns 2 for wrong usage,
// 1 for other failures.
int main(int argc, char** argv) {
  if (argc != 4 || std::string(argv[2]) != "-o") {
    std::cerr << "usage: tonegen DESCRIPTION -o tones.wdt\n";
    return 2;
  }
  const std::string input = argv[1], output = argv[3];
  std::ifstream in(input);
  if (!in) {
    std::cerr << input << ": cannot open\n";
    return 1;
  }
  std::vector<uint8_t> file(ToneFileSize, 0);
  std::vector<bool> waveSet(WaveCount, false), envSet(EnvelopeCount, false);
  std::string line;
  int lineNo = 0;
  try {
    while (std::getline(in, line)) {
      ++lineNo;
      try {
        if (const size_t c = line.find(';'); c != std::string::npos) line.erase(c);
        std::istringstream ss(line);
        std::string what, number, kind, arg;
        if (!(ss >> what)) continue;
        std::vector<std::string> args;
        if (!(ss >> number >> kind)) throw Error("expected a number and a kind");
        while (ss >> arg) args.push_back(arg);
        int first = 0, last = 0;
        const size_t dash = number.find('-');
        try {
          size_t used = 0;
          first = last = std::stoi(number, &used);
          // For "8-15", stoi stops at the dash, then reads 15, and used reaches the full length of
          // 4. In "-3" the dash is a sign, so it stays a single number and fails the range checks
          // below.
          if (dash != std::string::npos && used == dash) last = std::stoi(number.substr(dash + 1), &used), used += dash + 1;
          if (used != number.size()) throw Error("");
        } catch (const std::exception&) {
          throw Error("expected a number or a range N-M, not '" + number + "'");
        }
        if (what == "wave") {
          if (first < 0 || last > WaveCount - 1 || first > last)
            throw Error("wave numbers are 0 to 95");
          for (int w = first; w <= last; ++w) {
            if (waveSet[w]) throw Error("wave " + std::to_string(w) + " is defined twice");
            // Over 8-15, wave 8 gets 0, wave 11 gets 3/7 and wave 15 gets 1. A single wave takes
            // 0, which avoids dividing by zero.
            const double f = last > first ? double(w - first) / (last - first) : 0.0;
            const std::vector<uint8_t> bytes = MakeWave(kind, args, f);
            std::copy(bytes.begin(), bytes.end(), file.begin() + WaveSize * w);
            waveSet[w] = true;
          }
        } else if (what == "env") {
          if (first < 0 || first > EnvelopeCount - 1 || last != first)
            throw Error("envelope numbers are 0 to 15");
          if (envSet[first]) throw Error("envelope " + std::to_string(first) + " is defined twice");
          const std::vector<uint8_t> levels = MakeEnvelope(kind, args);
          // Envelopes follow all the waves: number 2 starts at 96 * 32 + 32 * 2 = 3136.
          std::copy(levels.begin(), levels.end(),
                    file.begin() + WaveCount * WaveSize + EnvelopeSteps * first);
          envSet[first] = true;
        } else {
          throw Error("a line is 'wave' or 'env', not '" + what + "'");
        }
      } catch (const Error& e) {
        // Thrown from inside a handler, this goes to the outer catch, so the first faulty line
        // ends the run.
        throw Error(input + ":" + std::to_string(lineNo) + ": " + e.what());
      }
    }
    for (int w = 0; w < WaveCount; ++w)
      if (!waveSet[w]) throw Error(input + ": wave " + std::to_string(w) + " is not defined");
    for (int e = 0; e < EnvelopeCount; ++e)
      if (!envSet[e]) throw Error(input + ": envelope " + std::to_string(e) + " is not defined");
  } catch (const Error& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // Closing flushes the buffer, so a late write error shows in the test that follows.
  out.close();
  if (!out) {
    std::cerr << output << ": cannot write\n";
    std::remove(output.c_str());
    return 1;
  }
  return 0;
}
