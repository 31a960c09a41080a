// Text actors: strings in the bitmap font placed in view coordinates, a label that slides in,
// rests and slides on, and a staff-roll line that rises out of view.
#pragma once

#include <string>
#include <vector>

#include "game/actors/SMove.h"

// The font pattern offset (from PatFont) of a character, or -1 when it has no glyph: "a" ... "z"
// are 0 ... 25, "0" ... "9" 26 ... 35, "-" 36 and "." 37.
int32_t FontGlyph(char c);

// A text centred on (X - 8, Y) of the view, one glyph sprite per character 16 pixels apart.
class TLetter : public TMove {
 public:
  TLetter(int32_t X, int32_t Y, int32_t VX, int32_t VY, const std::string& text);
  ~TLetter() override;

  std::string Text;
  std::vector<TSSAttr*> Glyphs;  // owned, one per character of Text
  int32_t Blink = 0;             // 0 steady; 1 ... 60 blink phase, hidden above 30

  // Replaces the text; the glyph sprites are kept when the length stays the same.
  void SetText(const std::string& text);
  void Draw() override;
  void Move() override;
  const char* ClassName() const override { return "TLetter"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// A label that slides in at VX, rests near StopX for HoldTime steps, then slides on in the same
// direction and dies once it is more than 400 pixels from the view's middle.
class TZoneL : public TLetter {
 public:
  TZoneL(int32_t X, int32_t Y, int32_t VX, int32_t StopX, int32_t HoldTime, const std::string& text);

  int32_t SavedVX = 0;
  int32_t StopX;
  int32_t HoldTime;  // setting it to 1 makes a resting label leave at the next step

  void Move() override;
  const char* ClassName() const override { return "TZoneL"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// A message as the notice line shows it (NoticeText): capitals as the font's small letters, ": "
// and "; " as " - ", other characters without a glyph and runs of blanks as one blank, wrapped at
// blanks into rows of at most NoticeColumns glyphs (a longer word is broken), separated by '\n';
// beyond NoticeRows rows the last ends in "..".
inline constexpr size_t NoticeColumns = 32;  // the view's width
inline constexpr size_t NoticeRows = 3;
std::string NoticeText(const std::string& message);

// A line of notices for the player: the texts of `Messages`, one at a time, each for NoticeSteps
// steps when there are several, read again at every step (a notice added meanwhile comes in
// turn), each as NoticeText: its rows centred on X, 18 pixels apart, the first row at Y and each
// further row moving the first up by 12 pixels.
class TNoticeLine : public TLetter {
 public:
  TNoticeLine(int32_t X, int32_t Y, const std::vector<std::string>& messages);

  static constexpr int32_t NoticeSteps = 180;  // about three seconds
  const std::vector<std::string>& Messages;
  int32_t Shown = 0;     // which message
  int32_t ShownFor = 0;  // steps it has been shown

  void Draw() override;
  void Move() override;
  const char* ClassName() const override { return "TNoticeLine"; }
  void VisitFields(TFieldVisitor& v) const override;

 private:
  void ShowCurrent();
};

// A staff-roll line: rises one pixel per step and dies above the view.
class TStaffR : public TLetter {
 public:
  TStaffR(int32_t X, int32_t Y, const std::string& text);

  void Move() override;
  const char* ClassName() const override { return "TStaffR"; }
};
