/*
 * Shows text as rows of font sprites and moves it as actors. SetText keeps one sprite per
 * character, and Draw looks up each glyph from Text again and places its sprite, so a changed text
 * shows at the next Draw. The derived actors differ mainly in Move: one pauses on its way, one
 * cycles through messages and one dies above the view. The notice line also has its own Draw for
 * several rows.
 */
#include "game/actors/SLetter.h"

#include <algorithm>
#include <cstdlib>

#include "engine/render/SSprPnt.h"
#include "game/core/Globals.h"

// Capitals have no glyph and give -1, as a blank does; NoticeText lowers them beforehand.
int32_t FontGlyph(char c) {
  if (c >= 'a' && c <= 'z') return Font_A + (c - 'a');
  if (c >= '0' && c <= '9') return Font_0 + (c - '0');
  if (c == '-') return Font_Minus;
  if (c == '.') return Font_Dot;
  return -1;
}

// The base gets no pattern and no map collision. Its own sprite stays where TMove's constructor
// put it, since Draw here places only the glyphs.
TLetter::TLetter(int32_t X, int32_t Y, int32_t VX, int32_t VY, const std::string& text)
    : TMove(X, Y, VX, VY, -1, false, false) {
  Glyphs.clear();
  SetText(text);
  Blink = 0;
}

TLetter::~TLetter() { SetText(""); }

void TLetter::SetText(const std::string& text) {
  // Only the lengths are compared: Draw reads the characters afresh, so the same sprites serve any
  // text of equal length.
  if (text.size() == Text.size()) {
    Text = text;
    return;
  }
  Text = text;
  for (TSSAttr* glyph : Glyphs) Spr->RemoveSprite(glyph);
  Glyphs.clear();
  for (size_t i = 0; i < Text.size(); ++i) Glyphs.push_back(Spr->AddSprite(-100, -120, 0, false));
}

void TLetter::Draw() {
  // Zero never advances, so steady text stays steady. Once started, the phase runs 1 to 60 and
  // round again, showing the text for 30 draws and hiding it for 30.
  if (Blink > 0) {
    Blink += 1;
    if (Blink > 60) Blink = 1;
  }
  const int32_t len = static_cast<int32_t>(Text.size());
  // Text written directly, past SetText, may outgrow the glyphs: only those that exist are placed.
  const int32_t shown = std::min(len, static_cast<int32_t>(Glyphs.size()));
  for (int32_t i = 0; i < shown; ++i) {
    int32_t glyph = FontGlyph(Text[static_cast<size_t>(i)]);
    if (Blink > 30) glyph = -1;
    TSSAttr* attr = Glyphs[static_cast<size_t>(i)];
    // A character without a glyph still takes up its 16 pixels. Four characters at X = 256 start
    // at 216, 232, 248 and 264.
    if (glyph < 0)
      Spr->PlaceSprite(attr, -200, -200, 0, Mirror);
    else
      Spr->PlaceSprite(attr, X + 16 * i - 8 * len - 8, Y - 8, PatFont + glyph, Mirror);
  }
}

void TLetter::Move() { TMove::Move(); }

void TLetter::VisitFields(TFieldVisitor& v) const {
  TMove::VisitFields(v);
  v.Text("Text", Text);
  v.Int("Glyphs", static_cast<int64_t>(Glyphs.size()));
  v.Int("Blink", Blink);
}

TZoneL::TZoneL(int32_t X, int32_t Y, int32_t VX, int32_t StopX, int32_t HoldTime,
               const std::string& text)
    : TLetter(X, Y, VX, 0, text), StopX(StopX), HoldTime(HoldTime) {}

void TZoneL::Move() {
  TLetter::Move();
  // Once the hold is used up the label no longer checks StopX, otherwise it would stop there again
  // on leaving.
  if (HoldTime <= 0) {
    if (std::abs(static_cast<int64_t>(X) - 256) > 400) Die();
    return;
  }
  // The tolerance is half a step rounded up, so a label cannot jump over StopX: at VX = 5 it is 3,
  // and one of the positions 5 apart comes within 2. The 64-bit values keep the subtraction and
  // abs from overflowing.
  if (VX != 0 && std::abs(static_cast<int64_t>(X) - StopX) <= (std::abs(static_cast<int64_t>(VX)) + 1) / 2) {
    SavedVX = VX;
    VX = 0;
  }
  if (VX == 0) {
    HoldTime -= 1;
    if (HoldTime == 0) VX = SavedVX;
  }
}

void TZoneL::VisitFields(TFieldVisitor& v) const {
  TLetter::VisitFields(v);
  v.Int("SavedVX", SavedVX);
  v.Int("StopX", StopX);
  v.Int("HoldTime", HoldTime);
}

TNoticeLine::TNoticeLine(int32_t X, int32_t Y, const std::vector<std::string>& messages)
    : TLetter(X, Y, 0, 0, ""), Messages(messages) {
  // Messages is held by reference, so the caller's vector must outlive this actor.
  ShowCurrent();
}

std::string NoticeText(const std::string& message) {
  // The words, in the font's characters.
  std::vector<std::string> words(1);
  for (size_t i = 0; i < message.size(); ++i) {
    char c = message[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Only a colon or semicolon before a blank or at the end becomes a dash; the one in "12:30"
    // merely separates two words.
    const bool dash = (c == ':' || c == ';') && (i + 1 == message.size() || message[i + 1] == ' ');
    if (dash) {
      if (!words.back().empty()) words.emplace_back();
      words.back().push_back('-');
      words.emplace_back();
    } else if (FontGlyph(c) < 0) {
      if (!words.back().empty()) words.emplace_back();
    } else {
      words.back() += c;
    }
  }
  // Rows filled word by word.
  std::vector<std::string> rows;
  // Empty words, left by a dash or a trailing blank, add nothing. A word of 40 characters fills a
  // row of 32 and leaves 8 on the next, where the following word may join it.
  for (std::string& word : words) {
    while (!word.empty()) {
      if (!rows.empty() && rows.back().size() + 1 + word.size() <= NoticeColumns) {
        rows.back().append(1, ' ').append(word);
        break;
      }
      rows.push_back(word.substr(0, NoticeColumns));
      word.erase(0, NoticeColumns);
    }
  }
  if (rows.size() > NoticeRows) {
    rows.resize(NoticeRows);
    // Cutting to 30 leaves room for the two dots within the 32 columns.
    if (rows.back().size() > NoticeColumns - 2) rows.back().resize(NoticeColumns - 2);
    rows.back().append("..");
  }
  std::string text;
  // The break stays in the text as a character with its own sprite, so text and glyph indices
  // remain equal.
  for (const std::string& row : rows) {
    if (!text.empty()) text.push_back('\n');
    text.append(row);
  }
  return text;
}

void TNoticeLine::ShowCurrent() {
  if (Messages.empty()) return SetText("");
  // Covers both stepping past the last message and a list that has become shorter.
  if (Shown >= static_cast<int32_t>(Messages.size())) Shown = 0;
  SetText(NoticeText(Messages[static_cast<size_t>(Shown)]));
}

void TNoticeLine::Draw() {
  // Each row placed as a TLetter of its own would place it; the row breaks have no sprite shown.
  const int32_t rows = 1 + static_cast<int32_t>(std::count(Text.begin(), Text.end(), '\n'));
  size_t start = 0;
  for (int32_t row = 0; row < rows; ++row) {
    size_t end = Text.find('\n', start);
    if (end == std::string::npos) end = Text.size();
    const int32_t len = static_cast<int32_t>(end - start);
    // Three rows lie at Y - 24, Y - 6 and Y + 12; a single row lies at Y.
    const int32_t y = Y + 18 * row - 12 * (rows - 1);  // kept clear of the invitation below
    // Running up to and including end also reaches the sprite of the row break, to park it out of
    // view. The last row has no break, and there the glyph count ends the loop.
    for (size_t i = start; i <= end && i < Glyphs.size(); ++i) {
      const int32_t glyph = i < end ? FontGlyph(Text[i]) : -1;
      if (glyph < 0)
        Spr->PlaceSprite(Glyphs[i], -200, -200, 0, Mirror);
      else
        Spr->PlaceSprite(Glyphs[i], X + 16 * static_cast<int32_t>(i - start) - 8 * len - 8, y - 8, PatFont + glyph, Mirror);
    }
    start = end + 1;
  }
}

void TNoticeLine::Move() {
  TLetter::Move();
  if (++ShownFor >= NoticeSteps) {
    ShownFor = 0;
    Shown += 1;
  }
  // Called at every step, not just on a change, so edits to the current message appear too; an
  // equal length reuses the sprites.
  ShowCurrent();
}

void TNoticeLine::VisitFields(TFieldVisitor& v) const {
  TLetter::VisitFields(v);
  v.Int("Shown", Shown);
  v.Int("ShownFor", ShownFor);
}

TStaffR::TStaffR(int32_t X, int32_t Y, const std::string& text) : TLetter(X, Y, 0, -1, text) {}

void TStaffR::Move() {
  TLetter::Move();
  if (Y < -30) Die();
}
