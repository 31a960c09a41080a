// Text actors: glyph placement in the bitmap font, glyph reuse, blinking, the zone label's
// slide-rest-leave timeline and the staff-roll line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/SSprPnt.h"
#include "game/actors/SLetter.h"
#include "game/core/Globals.h"
#include "support/TestSupport.h"

namespace {

class LetterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Game.Started()); }

  // Steps the whole actor list until `actor` is freed; answers how many steps that took
  // (0 when it still lives after `limit` steps). `track` sees the actor after each step.
  template <class T, class F>
  int StepsUntilFreed(T* actor, int limit, F track) {
    for (int step = 1; step <= limit; ++step) {
      Moves->Step();
      if (Moves->IndexOf(actor) < 0) return step;
      track(step, *actor);
    }
    return 0;
  }

  TestGame Game;
};

}  // namespace

TEST(Font, EveryCharacterHasItsGlyphOrNone) {
  const struct {
    char C;
    int32_t Glyph;
  } cases[] = {{'a', 0},   {'m', 12},  {'z', 25}, {'0', 26}, {'9', 35}, {'-', 36},
               {'.', 37},  {' ', -1},  {'A', -1}, {'Z', -1}, {'!', -1}, {'/', -1},
               {':', -1},  {'`', -1},  {'{', -1}, {'\xe9', -1}};
  for (const auto& c : cases) EXPECT_EQ(FontGlyph(c.C), c.Glyph) << int(c.C);
}

TEST_F(LetterTest, GlyphsAreCentredOnTheAnchorAndGapsStayEmpty) {
  auto* text = new TLetter(256, 200, 0, 0, "press z button");
  Moves->Add(text);
  Moves->Step();
  ASSERT_EQ(text->Glyphs.size(), 14u);
  const int32_t len = 14;
  for (int32_t i = 0; i < len; ++i) {
    const TSSAttr* g = text->Glyphs[static_cast<size_t>(i)];
    EXPECT_FALSE(g->World) << i;  // view coordinates: texts do not scroll
    if (i == 5 || i == 7) {
      EXPECT_EQ(g->X, -200) << i;
      EXPECT_EQ(g->Y, -200) << i;
      continue;
    }
    EXPECT_EQ(g->X, 256 + 16 * i - 8 * len - 8) << i;
    EXPECT_EQ(g->Y, 192) << i;
    EXPECT_EQ(g->Pat, PatFont + FontGlyph("press z button"[i])) << i;
  }
  EXPECT_EQ(text->Glyphs.front()->X, 256 - 8 * len - 8);
  EXPECT_EQ(text->Glyphs.back()->X + 16 - 1, 256 + 8 * len - 9);
  EXPECT_LT(text->Pat, 0);  // the actor's own sprite shows nothing

  text->SetText("Stage 1");  // a capital has no glyph: the first place stays empty
  Moves->Step();
  EXPECT_EQ(text->Glyphs[0]->X, -200);
  EXPECT_EQ(text->Glyphs[1]->Pat, PatFont + FontGlyph('t'));
}

TEST_F(LetterTest, EqualLengthReusesTheGlyphSpritesOtherLengthsRecreateThem) {
  const size_t spritesBefore = Spr->Sprites.size();
  auto* text = new TLetter(256, 100, 0, 0, "continue 9");
  Moves->Add(text);
  EXPECT_EQ(Spr->Sprites.size(), spritesBefore + 11);  // the actor's own sprite and ten glyphs
  const std::vector<TSSAttr*> glyphs = text->Glyphs;
  for (int count = 8; count >= 0; --count) {
    text->SetText("continue " + std::to_string(count));
    EXPECT_EQ(text->Glyphs, glyphs) << count;
  }
  Moves->Step();
  EXPECT_EQ(text->Glyphs[9]->Pat, PatFont + FontGlyph('0'));
  EXPECT_EQ(Spr->Sprites.size(), spritesBefore + 11);

  for (TSSAttr* old : glyphs) old->X = 12345;  // marks the old records
  text->SetText("continue 10");
  EXPECT_EQ(text->Glyphs.size(), 11u);
  EXPECT_EQ(Spr->Sprites.size(), spritesBefore + 12);
  for (const auto& s : Spr->Sprites) EXPECT_NE(s->X, 12345);  // the old records are gone
  for (const TSSAttr* g : text->Glyphs) EXPECT_EQ(g->X, -100);  // new ones, not yet placed

  text->Text = "continue 100";  // written directly: the glyphs are not made for it
  Moves->Step();
  EXPECT_EQ(text->Glyphs.size(), 11u);
  text->SetText("continue");
  EXPECT_EQ(text->Glyphs.size(), 8u);

  text->Die();
  Moves->Step();  // freeing the text removes every glyph and its own sprite
  EXPECT_EQ(Spr->Sprites.size(), spritesBefore);
}

TEST_F(LetterTest, BlinkingShowsThirtyStepsAndHidesThirty) {
  auto* text = new TLetter(256, 100, 0, 0, "ready");
  Moves->Add(text);
  text->Blink = 1;
  std::vector<bool> shown;
  for (int i = 0; i < 120; ++i) {
    Moves->Step();
    shown.push_back(text->Glyphs[0]->X != -200);
    if (!shown.back()) {
      EXPECT_EQ(text->Glyphs.size(), 5u);  // hidden, but the sprites still exist
      EXPECT_EQ(text->Glyphs[0]->Pat, 0);
    }
  }
  // Blink counts 2 ... 30 shown, 31 ... 60 hidden, then from 1 again.
  for (int i = 0; i < 120; ++i) {
    const int phase = (i + 1) % 60 + 1;
    EXPECT_EQ(shown[static_cast<size_t>(i)], phase <= 30) << i;
  }
  text->Blink = 0;
  Moves->Step();
  EXPECT_NE(text->Glyphs[0]->X, -200);
}

TEST_F(LetterTest, ZoneLabelSlidesInRestsAndLeaves) {
  auto* label = new TZoneL(-100, 100, 16, 256, 100, "stage 1");
  Moves->Add(label);
  int stoppedAt = 0, movedOnAt = 0;
  std::vector<int32_t> xs;
  const int freedAt = StepsUntilFreed(label, 400, [&](int step, TZoneL& l) {
    xs.push_back(l.X);
    if (!stoppedAt && l.VX == 0) stoppedAt = step;
    if (stoppedAt && !movedOnAt && l.VX != 0) movedOnAt = step;
  });
  EXPECT_EQ(stoppedAt, 22);
  EXPECT_EQ(xs[21], 252);
  EXPECT_EQ(xs[20], 236);
  EXPECT_EQ(movedOnAt, 22 + 99);  // 100 steps at rest, the last one resumes the speed
  EXPECT_EQ(xs[static_cast<size_t>(movedOnAt) - 1], 252);
  EXPECT_EQ(xs[static_cast<size_t>(movedOnAt)], 268);
  EXPECT_EQ(xs.back(), 652);     // its last step alive
  EXPECT_EQ(freedAt, movedOnAt + 26);  // dies at x 668, more than 400 from 256
}

TEST_F(LetterTest, ZoneLabelFromTheRightLeavesToTheLeft) {
  auto* label = new TZoneL(700, 135, -16, 256, 3, "rainfall hill");
  Moves->Add(label);
  int32_t restX = 0, lastX = 0;
  const int freedAt = StepsUntilFreed(label, 200, [&](int, TZoneL& l) {
    if (l.VX == 0) restX = l.X;
    lastX = l.X;
  });
  EXPECT_EQ(restX, 700 - 16 * 28);  // 252: the first position within 8 of 256
  EXPECT_GT(freedAt, 0);
  EXPECT_EQ(lastX, -132);  // the next step reaches -148, below -144
}

TEST_F(LetterTest, ZoneLabelReleasedFromOutsideOrRestingOnItsPoint) {
  // The continue counter: resting for a long time, released by HoldTime := 1.
  auto* label = new TZoneL(-100, 100, 16, 256, 10000, "continue 9");
  Moves->Add(label);
  for (int i = 0; i < 50; ++i) Moves->Step();
  ASSERT_EQ(label->VX, 0);
  label->HoldTime = 1;
  Moves->Step();
  EXPECT_EQ(label->VX, 16);
  EXPECT_EQ(label->HoldTime, 0);
  Moves->Step();
  EXPECT_EQ(label->X, 268);

  // Stopping exactly on StopX, then moving on with the saved speed from there.
  auto* exact = new TZoneL(0, 100, 16, 256, 2, "x");
  Moves->Add(exact);
  for (int i = 0; i < 16; ++i) Moves->Step();
  EXPECT_EQ(exact->X, 256);
  EXPECT_EQ(exact->VX, 0);
  EXPECT_EQ(exact->SavedVX, 16);
  Moves->Step();  // the second step of rest ends it
  EXPECT_EQ(exact->VX, 16);
  Moves->Step();
  EXPECT_EQ(exact->X, 272);
}

TEST_F(LetterTest, StaffRollLineRisesAndDiesAboveTheView) {
  auto* line = new TStaffR(256, 400, "congratulations");
  Moves->Add(line);
  int32_t lastY = 0;
  const int freedAt = StepsUntilFreed(line, 1000, [&](int, TStaffR& l) { lastY = l.Y; });
  EXPECT_EQ(freedAt, 431);
  EXPECT_EQ(lastY, -30);
}

TEST_F(LetterTest, ANoticeLineShowsItsMessagesInTurnInTheFontsLetters) {
  std::vector<std::string> messages = {"Best Score Unreadable"};
  auto* line = new TNoticeLine(264, 214, messages);
  Moves->Add(line);
  EXPECT_EQ(line->Text, "best score unreadable");  // capitals drawn as the font's letters
  for (int i = 0; i < 2 * TNoticeLine::NoticeSteps; ++i) Moves->Step();
  EXPECT_EQ(line->Text, "best score unreadable");  // one message stays
  // One added meanwhile comes in turn, each for NoticeSteps steps, and then the first again.
  messages.push_back(std::string(40, 'x'));
  std::vector<std::string> shown;
  for (int i = 0; i < 3 * TNoticeLine::NoticeSteps; ++i) {
    Moves->Step();
    if (shown.empty() || shown.back() != line->Text) shown.push_back(line->Text);
  }
  const std::string broken = std::string(32, 'x') + "\n" + std::string(8, 'x');  // broken to the view
  EXPECT_EQ(shown, (std::vector<std::string>{"best score unreadable", broken, "best score unreadable", broken}));
  messages.clear();
  Moves->Step();
  EXPECT_EQ(line->Text, "");
  EXPECT_TRUE(line->Glyphs.empty());
}

TEST_F(LetterTest, ANoticeIsWrittenInTheFontsCharactersAndWrappedToTheView) {
  const struct {
    const char* Message;
    const char* Text;
  } cases[] = {
      {"", ""},
      {"Best Score Unreadable", "best score unreadable"},
      // ": " and "; " become dashes; quotes and other characters without a glyph one blank.
      {"keyshot: \"Kx\" is no key name or code; the default keys are used",
       "keyshot - kx is no key name or\ncode - the default keys are used"},
      {"keyleft and keyauto are both A; the default keys are used",
       "keyleft and keyauto are both a -\nthe default keys are used"},
      {"  a:b   c!  ", "a b c"},
      {"x;", "x -"},
      // A row of exactly 32 glyphs, then one more word.
      {"aaaaaaaaaaaaaaaa bbbbbbbbbbbbbbb c", "aaaaaaaaaaaaaaaa bbbbbbbbbbbbbbb\nc"},
      // Beyond three rows the third ends in "..".
      {"one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen",
       "one two three four five six\nseven eight nine ten eleven\ntwelve thirteen fourteen fifte.."},
  };
  for (const auto& c : cases) EXPECT_EQ(NoticeText(c.Message), c.Text) << c.Message;
  const std::string wide(100, 'w');
  EXPECT_EQ(NoticeText(wide), std::string(32, 'w') + "\n" + std::string(32, 'w') + "\n" + std::string(30, 'w') + "..");
}

TEST_F(LetterTest, ANoticeOfSeveralRowsCentresEachRowAndRisesToKeepClearBelow) {
  std::vector<std::string> messages = {"padshot and padjump are both button 1; the default buttons are used"};
  auto* line = new TNoticeLine(264, 214, messages);
  Moves->Add(line);
  Moves->Step();
  const std::vector<std::string> rows = {"padshot and padjump are both", "button 1 - the default buttons", "are used"};
  ASSERT_EQ(line->Text, rows[0] + "\n" + rows[1] + "\n" + rows[2]);
  size_t at = 0;
  for (size_t row = 0; row < rows.size(); ++row) {
    const int32_t len = static_cast<int32_t>(rows[row].size());
    for (int32_t i = 0; i < len; ++i, ++at) {
      const TSSAttr* g = line->Glyphs[at];
      if (rows[row][static_cast<size_t>(i)] == ' ') {
        EXPECT_EQ(g->X, -200) << row << " " << i;
        continue;
      }
      EXPECT_EQ(g->X, 264 + 16 * i - 8 * len - 8) << row << " " << i;
      EXPECT_EQ(g->Y, 214 + 18 * static_cast<int32_t>(row) - 24 - 8) << row << " " << i;
    }
    if (at < line->Glyphs.size()) {
      EXPECT_EQ(line->Glyphs[at++]->X, -200);  // the row break
    }
  }
  // One row stays where a single line always stood.
  messages[0] = "best score unreadable";
  Moves->Step();
  EXPECT_EQ(line->Glyphs[0]->Y, 214 - 8);
  EXPECT_EQ(line->Glyphs[0]->X, 264 - 8 * 21 - 8);
}
