/*
 * Turns the text of a song into one byte track per voice and packs the tracks into a single byte
 * image. Compile runs a Compiler over the text: ReadLines first sorts the whole source into voice
 * texts, macros and song settings, then each voice that isn't blank is parsed into events and
 * emitted as bytes before the next one starts. Parsing keeps lengths as exact fractions, and
 * emitting rounds them to samples (called ticks here). Each character keeps its source offset on
 * the way, so the first error found ends the compile with a CompileError naming file, line and
 * column. BuildVbm is a separate last step that needs the finished Song.
 */
#include "MusicCompiler.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <numeric>

namespace musicc {

// The base class is built before the members, so the full text is put together while file and
// message still hold their values; the moves come after. The result reads like "song:3:7: expected
// ','".
CompileError::CompileError(std::string file, int line, int column, std::string message)
    : std::runtime_error(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                         message),
      File(std::move(file)),
      Line(line),
      Column(column),
      Message(std::move(message)) {}

namespace {

// The largest length a 16-bit field holds. Longer notes and rests are split into pieces in Emit; a
// longer slide is refused.
constexpr int64_t kMaxDuration = 65535;
// The last tone a track can select: the waves, then the sampled tones.
constexpr int64_t LastTone = FirstSampleTone + SampleToneCount - 1;
constexpr int32_t kDefaultVolume = 64;
constexpr int64_t kMaxMaster = 400;
// Samples in a whole note at 1 BPM: 4 beats of 60 s at 22050 samples per second.
constexpr int64_t kWholeAtOneBpm = 4 * 60 * int64_t{SampleRate};

// An exact time in samples (a fraction), so that voices that are musically in step stay in
// step to the sample however their lengths are written.
struct Frac {
  int64_t Num = 0;
  int64_t Den = 1;
  // Reduces to lowest terms with a positive denominator, so that repeated sums keep their numbers
  // small: Make(2, -8) gives -1/4, and a zero time becomes 0/1. den must not be 0.
  static Frac Make(int64_t num, int64_t den) {
    if (den < 0) num = -num, den = -den;
    const int64_t g = std::gcd(num, den);
    return g > 1 ? Frac{num / g, den / g} : Frac{num, den};
  }
  // Nearest whole sample (halves round up); times are never negative.
  int64_t Round() const { return (2 * Num + Den) / (2 * Den); }
};

// The product is formed in 128 bits, so the test itself can't overflow whatever the two values
// are.
bool MulOverflows(int64_t a, int64_t b) {
  __int128 p = static_cast<__int128>(a) * b;
  return p > INT64_MAX || p < INT64_MIN;
}

// Text with the source offset of every character, so that errors inside bodies that span
// several lines (or inside macros) point at the right place.
struct Text {
  std::string Chars;
  // Runs parallel to Chars, one offset per character; Add is the way to keep the two in step.
  std::vector<uint32_t> Offsets;
  // Where errors past the last character are reported, since there is no character to take an
  // offset from.
  uint32_t EndOffset = 0;
  void Add(char c, uint32_t offset) {
    Chars.push_back(c);
    Offsets.push_back(offset);
  }
};

// A note length: a fraction of a whole note (converted with the tempo in force where it is
// used) or a raw number of ticks.
struct Length {
  // When set, Value is a whole number of ticks and the tempo has no effect on it.
  bool Raw = false;
  Frac Value = Frac::Make(1, 4);
};

// One step of a voice between ParseSeq and Emit. Type starts as Bytes, and the commands that build
// their bytes by hand (F, u, W, R) rely on that default. Only notes, rests and slides carry a
// length in Samples; the other kinds take no time.
struct Event {
  enum Kind { Note, Rest, Slide, Bytes, LoopPoint, Cue } Type = Bytes;
  int Pitch = 0;
  // The pitch a slide ends on; unused for other kinds.
  int Pitch2 = 0;
  Frac Samples;
  bool Tied = false;     // emitted with the tie command before it
  bool TieNext = false;  // the next note is tied to this one: no gate
  // Eighths of the length that sound, 8 being the full length. Emit applies it to notes, not to
  // slides.
  int Gate = 8;
  std::vector<uint8_t> Data;
  std::string CueText;
  // Start of the command in the source, kept because some errors (a note shorter than one tick,
  // say) show only in Emit.
  uint32_t Offset = 0;
};

// Body is kept as unparsed text and parsed anew at each use, so its notes take the octave, tempo
// and other settings in force at that place.
struct Macro {
  Text Body;
  uint32_t Offset = 0;
};

// Holds the state of one compile. Source_ is only a view, so the caller's text must outlive the
// object, and a second song needs a new object because the song settings and voice texts are not
// reset.
class Compiler {
 public:
  Compiler(std::string_view source, const std::string& fileName)
      : Source_(source), FileName_(fileName) {
    // Offset of the first character of each line, in rising order: "ab\ncd" gives 0 and 3. The
    // leading 0 means Fail finds a line for every offset.
    LineStarts_.push_back(0);
    for (size_t i = 0; i < source.size(); ++i)
      if (source[i] == '\n') LineStarts_.push_back(static_cast<uint32_t>(i + 1));
  }

  Song Run();

 private:
  [[noreturn]] void Fail(uint32_t offset, const std::string& message) const {
    auto it = std::upper_bound(LineStarts_.begin(), LineStarts_.end(), offset);
    const size_t line = static_cast<size_t>(it - LineStarts_.begin());
    const uint32_t column = offset - LineStarts_[line - 1] + 1;
    throw CompileError(FileName_, static_cast<int>(line), static_cast<int>(column), message);
  }

  void ReadLines();
  void ReadDirective(size_t p, size_t end);
  void ParseVoice(int voice);
  void ParseSeq(const Text& t, size_t& pos, size_t end, bool breakAtBar, bool inRepeat);
  void ParseNote(const Text& t, size_t& pos, size_t end);
  int ReadPitch(const Text& t, size_t& pos, size_t end);
  bool ReadLength(const Text& t, size_t& pos, size_t end, Length& out);
  Frac ToSamples(const Length& l, uint32_t offset) const;
  int64_t ReadInt(const Text& t, size_t& pos, size_t end, int64_t lo, int64_t hi,
                  const char* what, bool allowSign = false);
  std::string ReadString(const Text& t, size_t& pos, size_t end);
  void ReadTable(const Text& t, size_t& pos, size_t end, int hi, std::vector<uint8_t>& out);
  uint32_t OffsetAt(const Text& t, size_t pos) const {
    return pos < t.Offsets.size() ? t.Offsets[pos] : t.EndOffset;
  }
  void AddBytes(std::initializer_list<uint8_t> bytes, uint32_t offset) {
    Event e;
    e.Type = Event::Bytes;
    e.Data = bytes;
    e.Offset = offset;
    AddEvent(std::move(e));
  }
  void AddEvent(Event e);
  void Emit(int voice, Song& song);

  std::string_view Source_;
  std::string FileName_;
  std::vector<uint32_t> LineStarts_;
  int32_t Tempo_ = 120;
  bool TempoSet_ = false;
  int32_t Master_ = 100;
  bool MasterSet_ = false;
  // Lines for the same voice are joined in source order, even when other voices or macros stand
  // between them.
  std::array<Text, VoiceCount> VoiceText_;
  std::map<std::string, Macro> Macros_;

  // State of the voice being parsed.
  int Octave_ = 4;
  Length DefaultLength_;
  int64_t Bpm_ = 120;
  int Gate_ = 8;
  int Transpose_ = 0;
  // Set by '&' and cleared by the note or slide that takes the tie; the offset beside it serves
  // the error when the voice ends first.
  bool PendingTie_ = false;
  uint32_t PendingTieOffset_ = 0;
  bool LoopSeen_ = false;
  // Names of the macros being expanded now, outermost first, used to refuse a macro that reaches
  // itself.
  std::vector<std::string> MacroStack_;
  // Rebuilt for each voice. After Emit, Run still reads it to find the loop point for an error, so
  // it must last until the next ParseVoice.
  std::vector<Event> Events_;
};

// `#tempo N` (BPM) or `#master N` (percent): each at most once per song.
void Compiler::ReadDirective(size_t p, size_t end) {
  size_t q = p + 1;
  while (q < end && std::isalpha(static_cast<unsigned char>(Source_[q]))) ++q;
  const std::string_view word = Source_.substr(p + 1, q - p - 1);
  const bool tempo = word == "tempo";
  if (!tempo && word != "master")
    Fail(static_cast<uint32_t>(p), "unknown directive '#" + std::string(word) + "'");
  while (q < end && (Source_[q] == ' ' || Source_[q] == '\t')) ++q;
  // Digit reading stops once the value reaches 100000, which keeps it from overflowing. Of
  // "1234567" the value 123456 is taken, r stays short of end, and the line is refused below as
  // not being a number.
  size_t r = q;
  int64_t value = 0;
  while (r < end && std::isdigit(static_cast<unsigned char>(Source_[r])) && value < 100000)
    value = value * 10 + (Source_[r++] - '0');
  const uint32_t at = static_cast<uint32_t>(q);
  if (tempo) {
    if (r == q || r != end) Fail(at, "expected a tempo in BPM");
    // The tempo becomes the file's first number.
    if (value < 20 || value > MusicHeaderLimit) Fail(at, "tempo must be 20 to 1100 BPM");
    if (TempoSet_) Fail(static_cast<uint32_t>(p), "the song's tempo is already set");
    Tempo_ = static_cast<int32_t>(value);
    TempoSet_ = true;
  } else {
    if (r == q || r != end) Fail(at, "expected a master level in percent");
    if (value < 1 || value > kMaxMaster) Fail(at, "master level must be 1 to 400 %");
    if (MasterSet_) Fail(static_cast<uint32_t>(p), "the song's master level is already set");
    Master_ = static_cast<int32_t>(value);
    MasterSet_ = true;
  }
}

void Compiler::ReadLines() {
  enum { None, InVoice, InMacro } current = None;
  int voice = -1;
  std::string macro;
  size_t lineStart = 0;
  // The comparison includes the source's size, so a last line without a newline is read too; after
  // it lineStart is size + 1 and the loop ends. An empty last line does no harm.
  while (lineStart <= Source_.size()) {
    size_t lineEnd = Source_.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = Source_.size();
    // The line without its comment (';' outside a quoted text) and without a trailing CR.
    size_t end = lineStart;
    // Starts anew on each line, so an unclosed quote can't hide the comments of the lines after
    // it.
    bool quoted = false;
    while (end < lineEnd) {
      const char c = Source_[end];
      if (c == '"') quoted = !quoted;
      if (c == ';' && !quoted) break;
      ++end;
    }
    while (end > lineStart && (Source_[end - 1] == '\r' || Source_[end - 1] == ' ' ||
                               Source_[end - 1] == '\t'))
      --end;
    size_t p = lineStart;
    const bool indented = p < end && (Source_[p] == ' ' || Source_[p] == '\t');
    while (p < end && (Source_[p] == ' ' || Source_[p] == '\t')) ++p;
    // Blank and comment lines are passed over without touching current, so an indented line may
    // continue a voice or macro across them.
    if (p < end) {
      size_t bodyStart = p;
      if (!indented) {
        const char c = Source_[p];
        if (c == '#') {
          ReadDirective(p, end);
          // A directive ends the voice or macro before it; an indented line straight after one is
          // an error.
          current = None;
          lineStart = lineEnd + 1;
          continue;
        }
        if (c == '$') {
          size_t q = p + 1;
          while (q < end && (std::isalnum(static_cast<unsigned char>(Source_[q])) ||
                             Source_[q] == '_'))
            ++q;
          if (q == p + 1) Fail(static_cast<uint32_t>(p + 1), "expected a macro name after '$'");
          macro = std::string(Source_.substr(p + 1, q - p - 1));
          while (q < end && (Source_[q] == ' ' || Source_[q] == '\t')) ++q;
          if (q >= end || Source_[q] != '=')
            Fail(static_cast<uint32_t>(q), "expected '=' after the macro name");
          if (Macros_.count(macro))
            Fail(static_cast<uint32_t>(p), "macro '$" + macro + "' is defined twice");
          // The entry is made here even if nothing follows the '=', so a macro may start on its
          // name line and have its whole body on indented lines.
          Macros_[macro].Offset = static_cast<uint32_t>(p);
          current = InMacro;
          bodyStart = q + 1;
        } else if (c == 'V') {
          size_t q = p + 1;
          int n = 0;
          // Stopping at 100 keeps n from overflowing while any number too large still fails the
          // check below: "V1234" stops at 123.
          while (q < end && std::isdigit(static_cast<unsigned char>(Source_[q])) && n < 100)
            n = n * 10 + (Source_[q++] - '0');
          if (q == p + 1) Fail(static_cast<uint32_t>(p + 1), "expected a voice number after 'V'");
          if (n >= VoiceCount) Fail(static_cast<uint32_t>(p + 1), "voice number must be 0 to 9");
          if (q < end && Source_[q] != ' ' && Source_[q] != '\t')
            Fail(static_cast<uint32_t>(q), "expected a space after the voice number");
          voice = n;
          current = InVoice;
          bodyStart = q;
        } else {
          Fail(static_cast<uint32_t>(p),
               "expected a voice line (V0 to V9), a macro ($name = ...), #tempo, #master or a comment");
        }
      } else if (current == None) {
        Fail(static_cast<uint32_t>(p), "indented line continues nothing");
      }
      Text& text = current == InVoice ? VoiceText_[voice] : Macros_[macro].Body;
      for (size_t i = bodyStart; i < end; ++i) text.Add(Source_[i], static_cast<uint32_t>(i));
      // The blank stands in for the line break, so that a command can't run on into the next line:
      // "l1" followed by a line starting with "6" must not read as "l16".
      text.Add(' ', static_cast<uint32_t>(end));
      text.EndOffset = static_cast<uint32_t>(end);
    }
    lineStart = lineEnd + 1;
  }
}

// Reads digits directly at pos, without skipping blanks, and leaves pos after them. The range is
// checked here, which is what lets callers narrow the result to a byte. Errors point at the sign
// or first digit.
int64_t Compiler::ReadInt(const Text& t, size_t& pos, size_t end, int64_t lo, int64_t hi,
                          const char* what, bool allowSign) {
  const uint32_t at = OffsetAt(t, pos);
  bool negative = false;
  if (allowSign && pos < end && (t.Chars[pos] == '-' || t.Chars[pos] == '+'))
    negative = t.Chars[pos++] == '-';
  const size_t start = pos;
  int64_t value = 0;
  while (pos < end && std::isdigit(static_cast<unsigned char>(t.Chars[pos]))) {
    // Further digits are consumed but no longer counted once the value reaches 1000000000. That is
    // above every hi passed in, so an overlong number fails the range check instead of wrapping
    // round.
    if (value < 1000000000) value = value * 10 + (t.Chars[pos] - '0');
    ++pos;
  }
  if (pos == start) Fail(at, std::string("expected ") + what);
  if (negative) value = -value;
  if (value < lo || value > hi)
    Fail(at, std::string(what) + " must be " + std::to_string(lo) + " to " + std::to_string(hi));
  return value;
}

// There are no escapes: the text runs to the next '"', which can't be part of it. An unclosed text
// is reported at its opening quote.
std::string Compiler::ReadString(const Text& t, size_t& pos, size_t end) {
  if (pos >= end || t.Chars[pos] != '"') Fail(OffsetAt(t, pos), "expected a quoted text");
  const uint32_t at = OffsetAt(t, pos);
  ++pos;
  std::string s;
  while (pos < end && t.Chars[pos] != '"') {
    const unsigned char c = static_cast<unsigned char>(t.Chars[pos]);
    // Besides keeping the text plain, this rules out a zero byte, which the callers append to mark
    // the text's end in the track.
    if (c < 32 || c > 126) Fail(OffsetAt(t, pos), "only printable characters in a text");
    s.push_back(t.Chars[pos++]);
  }
  if (pos >= end) Fail(at, "text is not closed with '\"'");
  ++pos;
  return s;
}

// Appends exactly 32 values to out, which already holds the command and its number. Commas and
// spaces both separate values and may be mixed.
void Compiler::ReadTable(const Text& t, size_t& pos, size_t end, int hi,
                         std::vector<uint8_t>& out) {
  auto skip = [&] {
    while (pos < end && (t.Chars[pos] == ' ' || t.Chars[pos] == ',')) ++pos;
  };
  skip();
  if (pos >= end || t.Chars[pos] != '(') Fail(OffsetAt(t, pos), "expected '(' and 32 values");
  ++pos;
  for (int i = 0; i < 32; ++i) {
    skip();
    out.push_back(static_cast<uint8_t>(ReadInt(t, pos, end, 0, hi, "a table value")));
  }
  skip();
  if (pos >= end || t.Chars[pos] != ')')
    Fail(OffsetAt(t, pos), "expected ')' after 32 values");
  ++pos;
}

// Reads "%N" (ticks) or "N" (1/N of a whole note) with dots. With no length at pos it returns
// false and leaves out as it was, so callers can put the default length there first and ignore the
// result.
bool Compiler::ReadLength(const Text& t, size_t& pos, size_t end, Length& out) {
  const uint32_t at = OffsetAt(t, pos);
  if (pos < end && t.Chars[pos] == '%') {
    ++pos;
    out.Raw = true;
    out.Value = Frac::Make(ReadInt(t, pos, end, 1, 1000000, "a length in ticks"), 1);
  } else if (pos < end && std::isdigit(static_cast<unsigned char>(t.Chars[pos]))) {
    out.Raw = false;
    out.Value = Frac::Make(1, ReadInt(t, pos, end, 1, 384, "a note length"));
  } else {
    if (pos < end && t.Chars[pos] == '.') Fail(at, "a dot needs a length before it");
    return false;
  }
  // Each dot adds half of what was added before: "4." is 1/4 + 1/8 = 3/8, and "4.." is 3/8 + 1/16
  // = 7/16.
  Frac add = out.Value;
  while (pos < end && t.Chars[pos] == '.') {
    if (out.Raw) Fail(OffsetAt(t, pos), "a length in ticks takes no dots");
    add = Frac::Make(add.Num, add.Den * 2);
    const Frac& v = out.Value;
    out.Value = Frac::Make(v.Num * add.Den + add.Num * v.Den, v.Den * add.Den);
    ++pos;
  }
  return true;
}

// A quarter at 120 BPM is 5292000 / (4 * 120) = 11025 samples. At 132 BPM it is 110250/11, about
// 10022.73, and stays a fraction until Emit rounds the running time.
Frac Compiler::ToSamples(const Length& l, uint32_t offset) const {
  if (l.Raw) return l.Value;
  if (MulOverflows(l.Value.Num, kWholeAtOneBpm) || MulOverflows(l.Value.Den, Bpm_))
    Fail(offset, "length too fine to time");
  return Frac::Make(l.Value.Num * kWholeAtOneBpm, l.Value.Den * Bpm_);
}

// Settles a waiting tie. Bytes events may stand between '&' and its note, so a setting such as the
// volume can change within a tied sound; a rest, cue or loop point there is an error.
void Compiler::AddEvent(Event e) {
  if (e.Type == Event::Note || e.Type == Event::Slide) {
    e.Tied = PendingTie_;
    PendingTie_ = false;
  } else if (PendingTie_ && e.Type != Event::Bytes) {
    Fail(e.Offset, "a tie '&' must be followed by a note");
  }
  Events_.push_back(std::move(e));
}

// The caller must have checked that a letter from a to g stands at pos. Octave 1 c is 0, so "o4a"
// is 12 * 3 + 9 = 45; each '+' or '#' then raises it by one and each '-' lowers it.
int Compiler::ReadPitch(const Text& t, size_t& pos, size_t end) {
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  const uint32_t at = OffsetAt(t, pos);
  int pitch = 12 * (Octave_ - 1) + kSemitone[t.Chars[pos] - 'a'] + Transpose_;
  ++pos;
  while (pos < end && (t.Chars[pos] == '+' || t.Chars[pos] == '#' || t.Chars[pos] == '-'))
    pitch += t.Chars[pos++] == '-' ? -1 : 1;
  // The octave steps '<' and '>' are not checked where they are written. Only the final pitch
  // counts, after transposition and accidentals, so stepping past the last octave is no error
  // unless a note played there is out of range.
  if (pitch < 0 || pitch > vbm::LastNote) Fail(at, "note out of range (o1 c to o8 b)");
  return pitch;
}

void Compiler::ParseNote(const Text& t, size_t& pos, size_t end) {
  const uint32_t at = OffsetAt(t, pos);
  Event e;
  e.Offset = at;
  e.Pitch = ReadPitch(t, pos, end);
  e.Type = Event::Note;
  if (pos < end && t.Chars[pos] == '_') {
    ++pos;
    while (pos < end && (t.Chars[pos] == '<' || t.Chars[pos] == '>' || t.Chars[pos] == ' ')) {
      // Octave steps inside a slide stay in force after it: after "c_>c" the next note is in the
      // higher octave. The first pitch was read before them and is not changed.
      if (t.Chars[pos] != ' ') Octave_ += t.Chars[pos] == '>' ? 1 : -1;
      ++pos;
    }
    if (pos >= end || t.Chars[pos] < 'a' || t.Chars[pos] > 'g')
      Fail(OffsetAt(t, pos), "expected the note a slide goes to");
    e.Pitch2 = ReadPitch(t, pos, end);
    e.Type = Event::Slide;
  }
  // The one length, written after the second note in a slide, covers the whole event; without it
  // the default length holds.
  Length l = DefaultLength_;
  ReadLength(t, pos, end, l);
  e.Samples = ToSamples(l, at);
  e.Gate = Gate_;
  AddEvent(std::move(e));
}

// Parses from pos up to end and calls itself for repeat bodies and macros, all sharing the voice's
// settings and Events_. inRepeat allows '|' and forbids 'L'; breakAtBar marks the last pass of a
// repeat, which stops at '|'.
void Compiler::ParseSeq(const Text& t, size_t& pos, size_t end, bool breakAtBar, bool inRepeat) {
  while (pos < end) {
    const char c = t.Chars[pos];
    const uint32_t at = OffsetAt(t, pos);
    if (c == ' ' || c == '\t') {
      ++pos;
      continue;
    }
    if (c >= 'a' && c <= 'g') {
      ParseNote(t, pos, end);
      continue;
    }
    // From here pos is at the command's arguments, while at still points to its letter for errors.
    ++pos;
    switch (c) {
      case 'r': {
        Event e;
        e.Type = Event::Rest;
        e.Offset = at;
        Length l = DefaultLength_;
        ReadLength(t, pos, end, l);
        e.Samples = ToSamples(l, at);
        AddEvent(std::move(e));
        break;
      }
      case '^': {
        Length l;
        if (!ReadLength(t, pos, end, l)) Fail(OffsetAt(t, pos), "expected a length after '^'");
        // '^' lengthens the last event in place, so nothing that makes an event may come between.
        // A tempo change makes none: "c4 t60 ^4" in a 120 BPM song lasts 11025 + 22050 = 33075
        // samples.
        if (Events_.empty() ||
            (Events_.back().Type != Event::Note && Events_.back().Type != Event::Rest) ||
            PendingTie_)
          Fail(at, "'^' must follow a note or a rest");
        Frac add = ToSamples(l, at);
        Frac& s = Events_.back().Samples;
        if (MulOverflows(s.Den, add.Den)) Fail(at, "length too fine to time");
        s = Frac::Make(s.Num * add.Den + add.Num * s.Den, s.Den * add.Den);
        break;
      }
      case '&':
        if (Events_.empty() || (Events_.back().Type != Event::Note &&
                                Events_.back().Type != Event::Slide))
          Fail(at, "a tie '&' must follow a note");
        // The note before the tie must sound to its very end to join the next one, so Emit leaves
        // out its gate.
        Events_.back().TieNext = true;
        PendingTie_ = true;
        PendingTieOffset_ = at;
        break;
      case 'o':
        Octave_ = static_cast<int>(ReadInt(t, pos, end, 1, 8, "an octave"));
        break;
      case '<':
        --Octave_;
        break;
      case '>':
        ++Octave_;
        break;
      case 'l':
        if (!ReadLength(t, pos, end, DefaultLength_))
          Fail(OffsetAt(t, pos), "expected a length after 'l'");
        break;
      case 'v': {
        const int64_t volume = ReadInt(t, pos, end, 0, 255, "a volume");
        const int32_t scaled = ScaledVolume(static_cast<int32_t>(volume), Master_);
        // Checked before the value is cut to a byte: volume 200 at 150 % would be 300.
        if (scaled > 255)
          Fail(at, "volume " + std::to_string(volume) + " at the master level of " +
                       std::to_string(Master_) + " % exceeds 255");
        AddBytes({vbm::Volume, static_cast<uint8_t>(scaled)}, at);
        break;
      }
      case '@':
        AddBytes({vbm::Tone, static_cast<uint8_t>(ReadInt(t, pos, end, 0, LastTone, "a tone"))},
                 at);
        break;
      case 'K':
        AddBytes({vbm::Envelope,
                  static_cast<uint8_t>(ReadInt(t, pos, end, 0, EnvelopeCount - 1, "an envelope"))},
                 at);
        break;
      case 'S':
        AddBytes(
            {vbm::EnvSpeed,
             static_cast<uint8_t>(ReadInt(t, pos, end, 0, 255, "an envelope speed"))},
            at);
        break;
      case 'D':
        // Negative values are stored in two's complement: -3 becomes 253. The three vibrato values
        // are stored the same way.
        AddBytes({vbm::Detune,
                  static_cast<uint8_t>(ReadInt(t, pos, end, -128, 127, "a detune", true))},
                 at);
        break;
      case 'M': {
        const int64_t reset = ReadInt(t, pos, end, -128, 127, "a vibrato reset", true);
        if (pos >= end || t.Chars[pos] != ',') Fail(OffsetAt(t, pos), "expected ','");
        ++pos;
        const int64_t speed = ReadInt(t, pos, end, -128, 127, "a vibrato speed", true);
        if (pos >= end || t.Chars[pos] != ',') Fail(OffsetAt(t, pos), "expected ','");
        ++pos;
        const int64_t depth = ReadInt(t, pos, end, -128, 127, "a vibrato depth", true);
        AddBytes({vbm::Vibrato, static_cast<uint8_t>(reset), static_cast<uint8_t>(speed),
                  static_cast<uint8_t>(depth)},
                 at);
        break;
      }
      case 'P':
        AddBytes({vbm::PlayMode, static_cast<uint8_t>(ReadInt(t, pos, end, 0, 1, "a play mode"))},
                 at);
        break;
      case 't':
        // Writes no bytes; it changes only how this voice's later lengths are converted. The next
        // voice starts from the song's tempo again.
        Bpm_ = ReadInt(t, pos, end, 20, 1100, "a tempo in BPM");
        break;
      case 'Q':
        Gate_ = static_cast<int>(ReadInt(t, pos, end, 1, 8, "a gate"));
        break;
      case 'X':
        Transpose_ = static_cast<int>(ReadInt(t, pos, end, -48, 48, "a transposition", true));
        break;
      case 'L': {
        // A repeat body is parsed once per pass, so the loop point would come up several times.
        if (inRepeat) Fail(at, "the loop point 'L' cannot be inside a repeat");
        if (LoopSeen_) Fail(at, "a voice has only one loop point 'L'");
        LoopSeen_ = true;
        Event e;
        e.Type = Event::LoopPoint;
        e.Offset = at;
        AddEvent(std::move(e));
        break;
      }
      case '!':
        AddBytes({vbm::Sync}, at);
        break;
      case 'm': {
        Event e;
        e.Type = Event::Cue;
        e.Offset = at;
        e.CueText = ReadString(t, pos, end);
        // Emit copies these bytes into the track and also lists CueText with its tick in the
        // song's cues.
        e.Data.push_back(vbm::Cue);
        e.Data.insert(e.Data.end(), e.CueText.begin(), e.CueText.end());
        e.Data.push_back(0);
        AddEvent(std::move(e));
        break;
      }
      case 'F': {
        const std::string s = ReadString(t, pos, end);
        Event e;
        e.Offset = at;
        e.Data.push_back(vbm::FileName);
        e.Data.insert(e.Data.end(), s.begin(), s.end());
        e.Data.push_back(0);
        AddEvent(std::move(e));
        break;
      }
      case 'u': {
        const std::string s = ReadString(t, pos, end);
        if (s.empty()) Fail(at, "a sampled tone needs a file name");
        if (pos >= end || t.Chars[pos] != ',') Fail(OffsetAt(t, pos), "expected ','");
        ++pos;
        const int64_t tone =
            ReadInt(t, pos, end, FirstSampleTone, LastTone, "a sampled tone number");
        Event e;
        e.Offset = at;
        e.Data.push_back(vbm::SampleTone);
        e.Data.insert(e.Data.end(), s.begin(), s.end());
        e.Data.push_back(0);
        e.Data.push_back(static_cast<uint8_t>(tone));
        AddEvent(std::move(e));
        break;
      }
      case 'W':
      case 'R': {
        const bool wave = c == 'W';
        Event e;
        e.Offset = at;
        e.Data.push_back(wave ? vbm::DefineWave : vbm::DefineEnvelope);
        // The command, this number and the 32 table values make 34 bytes.
        e.Data.push_back(static_cast<uint8_t>(
            ReadInt(t, pos, end, 0, wave ? WaveCount - 1 : EnvelopeCount - 1,
                    wave ? "a wave number" : "an envelope")));
        ReadTable(t, pos, end, wave ? 255 : EnvelopeMaxLevel, e.Data);
        AddEvent(std::move(e));
        break;
      }
      case '[': {
        // Find the matching ']' and its count, then parse the body that many times, so that
        // octave steps and other settings inside it act on every pass as written.
        size_t close = pos;
        int depth = 0;
        // Brackets inside a quoted text don't count, so a cue text may hold ']'.
        bool quoted = false;
        for (; close < end; ++close) {
          const char d = t.Chars[close];
          if (d == '"') quoted = !quoted;
          if (quoted) continue;
          if (d == '[') ++depth;
          if (d == ']') {
            if (depth == 0) break;
            --depth;
          }
        }
        if (close >= end) Fail(at, "'[' is not closed with ']'");
        size_t after = close + 1;
        // Without a number after ']', the body plays twice.
        int64_t count = 2;
        if (after < end && std::isdigit(static_cast<unsigned char>(t.Chars[after])))
          count = ReadInt(t, after, end, 1, 255, "a repeat count");
        // "[c|d]3" gives c d c d c, as the last pass stops at the bar. With a count of 1 the only
        // pass is the last.
        for (int64_t i = 0; i < count; ++i) {
          size_t p = pos;
          ParseSeq(t, p, close, i == count - 1, true);
        }
        pos = after;
        break;
      }
      case ']':
        // The ']' of a matched pair is not met here: the body's parse ends before it, and the
        // outer one goes on after it and its count.
        Fail(at, "']' without '['");
      case '|':
        if (!inRepeat) Fail(at, "'|' outside a repeat");
        if (breakAtBar) {
          pos = end;
          return;
        }
        break;
      case '$': {
        // The name takes every letter, digit and '_' that follows, so a note after a macro needs a
        // blank: "$riffc" asks for a macro called riffc.
        size_t q = pos;
        while (q < end &&
               (std::isalnum(static_cast<unsigned char>(t.Chars[q])) || t.Chars[q] == '_'))
          ++q;
        const std::string name = t.Chars.substr(pos, q - pos);
        if (name.empty()) Fail(at, "expected a macro name after '$'");
        // All lines were read before any voice is parsed, so a macro may be defined below its use.
        auto it = Macros_.find(name);
        if (it == Macros_.end()) Fail(at, "unknown macro '$" + name + "'");
        if (std::find(MacroStack_.begin(), MacroStack_.end(), name) != MacroStack_.end())
          Fail(at, "macro '$" + name + "' calls itself");
        MacroStack_.push_back(name);
        size_t p = 0;
        // Settings changed in the body stay changed for the caller. A '|' in the body doesn't end
        // the caller's repeat pass, because breakAtBar is false here.
        ParseSeq(it->second.Body, p, it->second.Body.Chars.size(), false, inRepeat);
        MacroStack_.pop_back();
        pos = q;
        break;
      }
      default:
        if (std::isprint(static_cast<unsigned char>(c)))
          Fail(at, std::string("unexpected character '") + c + "'");
        Fail(at, "unexpected character");
    }
  }
}

// Each setting goes back to its start value, so a voice never depends on the one parsed before it.
void Compiler::ParseVoice(int voice) {
  Octave_ = 4;
  DefaultLength_ = Length{};
  Bpm_ = Tempo_;
  Gate_ = 8;
  Transpose_ = 0;
  PendingTie_ = false;
  LoopSeen_ = false;
  Events_.clear();
  const Text& t = VoiceText_[voice];
  size_t pos = 0;
  ParseSeq(t, pos, t.Chars.size(), false, false);
  if (PendingTie_) Fail(PendingTieOffset_, "a tie '&' must be followed by a note");
}

// Low byte first: 1000 is written as E8 03.
void PutU16(std::vector<uint8_t>& out, int64_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

// Walks the events with an exact running time and writes the bytes of one track, filling in the
// voice's info and the song's cues as it goes. A length is the difference of two rounded times,
// never a rounded length, so rounding errors don't add up.
void Compiler::Emit(int voice, Song& song) {
  std::vector<uint8_t> out = TrackPreamble(voice, Master_);
  VoiceInfo& info = song.Voices[voice];
  Frac time;
  // Times after the loop point are rounded relative to it, so that every voice's loop lasts
  // the rounded exact loop length and voices with different loop points never drift apart.
  bool looped = false;
  Frac loopExact;
  // Example: a loop from 2.5 to 5 starts at tick 3 and ends at 3 + Round(2.5) = 6, so it lasts 3
  // ticks, as it would in a voice that loops from 0. Rounding 5 on its own would give only 2.
  int64_t loopRounded = 0;
  auto pos = [&](const Frac& t) {
    if (!looped) return t.Round();
    return loopRounded +
           Frac::Make(t.Num * loopExact.Den - loopExact.Num * t.Den, t.Den * loopExact.Den)
               .Round();
  };
  auto advance = [&](const Frac& len, uint32_t offset) {
    // The three products needed for the sum are checked first, so a length that can't be added
    // exactly is an error at its own place.
    if (MulOverflows(time.Num, len.Den) || MulOverflows(len.Num, time.Den) ||
        MulOverflows(time.Den, len.Den))
      Fail(offset, "lengths too fine to time");
    time = Frac::Make(time.Num * len.Den + len.Num * time.Den, time.Den * len.Den);
  };
  // A note (tied or not) for d ticks, split into tied pieces that fit 16 bits.
  auto note = [&](int pitch, int64_t d, bool tied) {
    // 70000 ticks become a piece of 65535 and a tied one of 4465. Every piece after the first
    // carries the tie, so the note isn't struck again.
    do {
      const int64_t piece = std::min(d, kMaxDuration);
      if (tied) out.push_back(vbm::Tie);
      out.push_back(static_cast<uint8_t>(pitch));
      PutU16(out, piece);
      d -= piece;
      tied = true;
    } while (d > 0);
  };
  auto rest = [&](int64_t d) {
    // Writes nothing for 0 ticks, which a note with no gap after it relies on.
    while (d > 0) {
      const int64_t piece = std::min(d, kMaxDuration);
      out.push_back(vbm::Rest);
      PutU16(out, piece);
      d -= piece;
    }
  };
  size_t loopByte = 0;
  bool loop = false;
  int64_t loopTick = 0;
  for (const Event& e : Events_) {
    // Quarters at 132 BPM start at 0, 10023, 20045 and 30068, so they last 10023, 10022 and 10023
    // ticks; rounding each length alone would be a tick late by the fourth.
    const int64_t start = pos(time);
    switch (e.Type) {
      case Event::Note: {
        const Frac startExact = time;
        advance(e.Samples, e.Offset);
        const int64_t stop = pos(time);
        if (stop == start) Fail(e.Offset, "note shorter than one tick");
        int64_t sound = stop - start;
        // With gate 6, a quarter of 11025 ticks from time 0 sounds for 8268.75, rounded to 8269,
        // and rests for 2756.
        if (e.Gate < 8 && !e.TieNext) {
          // The sound stops at start + length * gate / 8, rounded like every other time; the
          // rest that follows ends exactly on the note's end.
          const Frac end = time;
          time = startExact;
          advance(Frac::Make(e.Samples.Num * e.Gate, e.Samples.Den * 8), e.Offset);
          // At least one tick sounds, however small the gate makes the note.
          sound = std::clamp<int64_t>(pos(time) - start, 1, stop - start);
          // The note's true end must be put back, or all that follows would start early.
          time = end;
        }
        note(e.Pitch, sound, e.Tied);
        rest(stop - start - sound);
        ++info.Notes;
        break;
      }
      case Event::Rest:
        advance(e.Samples, e.Offset);
        if (pos(time) == start) Fail(e.Offset, "rest shorter than one tick");
        rest(pos(time) - start);
        break;
      case Event::Slide: {
        advance(e.Samples, e.Offset);
        const int64_t d = pos(time) - start;
        // A slide is one command with a 16-bit length and, unlike a held note, isn't split into
        // pieces.
        if (d > kMaxDuration) Fail(e.Offset, "a slide lasts at most 65535 ticks (2.97 s)");
        if (d == 0) Fail(e.Offset, "slide shorter than one tick");
        if (e.Tied) out.push_back(vbm::Tie);
        out.push_back(vbm::Slide);
        out.push_back(static_cast<uint8_t>(e.Pitch));
        out.push_back(static_cast<uint8_t>(e.Pitch2));
        PutU16(out, d);
        ++info.Notes;
        break;
      }
      case Event::LoopPoint:
        loop = true;
        // Playback returns to this byte, so settings written before it are not sent again on later
        // passes.
        loopByte = out.size();
        loopTick = start;
        // start was taken by the plain rule above; from here on pos measures from the loop point.
        looped = true;
        loopExact = time;
        loopRounded = start;
        break;
      case Event::Cue:
        song.Cues.push_back({voice, start, e.CueText});
        out.insert(out.end(), e.Data.begin(), e.Data.end());
        break;
      case Event::Bytes:
        out.insert(out.end(), e.Data.begin(), e.Data.end());
        break;
    }
  }
  const int64_t total = pos(time);
  info.Present = true;
  info.LengthTicks = total;
  if (loop) {
    // Only bytes that take no time follow the loop point, so the loop would have no length.
    if (total == loopTick) {
      const auto& lp = *std::find_if(Events_.begin(), Events_.end(),
                                     [](const Event& e) { return e.Type == Event::LoopPoint; });
      Fail(lp.Offset, "nothing to play after the loop point 'L'");
    }
    // Counted from the Jump command's own first byte, so it must be worked out before that byte is
    // added. With the loop point at byte 20 and the jump at 50 it is -30.
    const int64_t offset = static_cast<int64_t>(loopByte) - static_cast<int64_t>(out.size());
    out.push_back(vbm::Jump);
    PutU32(out, static_cast<uint32_t>(static_cast<int32_t>(offset)));
    info.Loops = true;
    info.LoopStartTicks = loopTick;
    info.LoopLengthTicks = total - loopTick;
  } else {
    out.push_back(vbm::End);
  }
  song.Tracks[voice] = std::move(out);
}

Song Compiler::Run() {
  ReadLines();
  Song song;
  song.Tracks.resize(VoiceCount);
  song.Voices.resize(VoiceCount);
  song.HeaderNumber = Tempo_;
  song.Master = Master_;
  int firstLoop = -1;
  for (int v = 0; v < VoiceCount; ++v) {
    const Text& t = VoiceText_[v];
    // A voice without content keeps an empty track and its default info.
    if (std::all_of(t.Chars.begin(), t.Chars.end(), [](char c) { return c == ' '; })) continue;
    ParseVoice(v);
    Emit(v, song);
    const VoiceInfo& info = song.Voices[v];
    if (!info.Loops) continue;
    if (firstLoop < 0) {
      firstLoop = v;
      continue;
    }
    // Voices that loop with different lengths drift apart on every pass.
    const VoiceInfo& first = song.Voices[firstLoop];
    // An exact comparison works because each loop length is rounded relative to its own loop
    // point. The first looping voice sets the length; voices that don't loop are not compared.
    if (info.LoopLengthTicks != first.LoopLengthTicks) {
      uint32_t at = t.Offsets.empty() ? 0 : t.Offsets.front();
      for (const Event& e : Events_)
        if (e.Type == Event::LoopPoint) at = e.Offset;
      Fail(at, "voice " + std::to_string(v) + " loops every " +
                   std::to_string(info.LoopLengthTicks) + " ticks but voice " +
                   std::to_string(firstLoop) + " every " +
                   std::to_string(first.LoopLengthTicks));
    }
  }
  // Cues on the same tick stay in voice order, and within a voice in the order written.
  std::stable_sort(song.Cues.begin(), song.Cues.end(),
                   [](const CueInfo& a, const CueInfo& b) { return a.Tick < b.Tick; });
  return song;
}

}  // namespace

// Rounds to the nearest step, but a volume above 0 never becomes silent: 1 at 10 % would round to
// 0 and is raised to 1, while 64 at 150 % gives 96.
int32_t ScaledVolume(int32_t volume, int32_t master) {
  if (volume <= 0) return 0;
  return std::max<int32_t>(1, (volume * master + 50) / 100);
}

// Every track states its starting settings itself, before any command of the voice.
std::vector<uint8_t> TrackPreamble(int voice, int32_t master) {
  constexpr int32_t tempo = vbm::TempoTickPerSample;
  std::vector<uint8_t> p = {vbm::Volume, static_cast<uint8_t>(ScaledVolume(kDefaultVolume, master)),
                            vbm::Tone, 0, vbm::PlayMode, 0, vbm::Envelope, 0, vbm::EnvSpeed, 5,
                            vbm::Detune, 0, vbm::Vibrato, 0, 0, 0};
  // Only voice 0 sends the tempo, ahead of everything else and low byte first. tempo has to be a
  // compile-time constant for its two halves to be allowed as bytes in this list.
  if (voice == 0) p.insert(p.begin(), {vbm::Tempo, tempo & 0xFF, tempo >> 8});
  return p;
}

// fileName only goes into error messages; nothing is opened. source must stay valid until the call
// returns.
Song Compile(std::string_view source, const std::string& fileName) {
  Compiler c(source, fileName);
  return c.Run();
}

// Layout: the header number in 4 bytes, the version, then for each voice its track size in 4 bytes
// and the track. Numbers are low byte first. song.Tracks must hold VoiceCount entries, as Run
// makes it.
std::vector<uint8_t> BuildVbm(const Song& song) {
  std::vector<uint8_t> out;
  PutU32(out, static_cast<uint32_t>(song.HeaderNumber));
  out.push_back(MusicVersion);
  for (int v = 0; v < VoiceCount; ++v) {
    const std::vector<uint8_t>& t = song.Tracks[v];
    // An unused voice still writes its size, 0, so that a track's place in the sequence tells its
    // voice.
    PutU32(out, static_cast<uint32_t>(t.size()));
    out.insert(out.end(), t.begin(), t.end());
  }
  return out;
}

}  // namespace musicc
