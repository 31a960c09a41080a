/*
 * Runs the options screen as a small state machine over one working copy of the settings, Now_.
 * Key, joystick and click input is turned into cursor moves, value changes and choices; those edit
 * Now_ and Apply hands it to the game, the window and the sound at once. A key or button row first
 * sets Waiting_, and the next suitable press is then bound instead of steering the screen. Open
 * must come first: it fills Now_ from the values in force, keeps a copy in Opened_, hides the
 * sprites and makes the letters that Step places. Close saves the difference between the two
 * copies and puts the sprites back.
 */
#include "game/shell/SOptions.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "engine/render/SSprPnt.h"
#include "engine/sound/SEnv.h"
#include "engine/sound/SVombrel.h"
#include "game/actors/SLetter.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "platform/Platform.h"

namespace {

using TRow = TOptionsScreen::TRow;
using TKind = TOptionsScreen::TRowKind;

constexpr size_t kKeyCount = 9;  // BindingKeys[0 ... 8] are keys, the rest buttons
constexpr const char* kActionNames[] = {"left", "right", "up",        "down",     "shot",    "jump",
                                        "pause", "auto fire", "quit", "pad shot", "pad jump"};
// Only the count is checked here. The names must also stand in the order of BindingKeys, since
// both tables are read with the same index.
static_assert(std::size(kActionNames) == std::size(BindingKeys));
constexpr const char* kPageNames[] = {"controls", "sound", "display", "defaults"};

// Where the letters stand: columns of 16 pixels, the page line, the rows below it, the message
// and the help line at the bottom of the view.
constexpr int kLabelColumn = 2, kValueColumn = 17, kPageY = 48, kFirstRowY = 88, kRowStep = 20;
constexpr int kMessageY = 336, kHelpY = 360;
// The page line and a row for each binding, 1 + 11 = 12, which is the controls page. Open makes
// its letters and Step fills them by this number, so no page may have more rows.
constexpr size_t kMostRows = 1 + std::size(BindingKeys);

// The tables stand in the order of TPage, as do kPageNames. They are static, so a row reference
// taken from them stays valid when the page turns.
const std::vector<TRow>& PageRows(TOptionsScreen::TPage page) {
  static const std::vector<TRow> pages[] = {
      {{TKind::Page}, {TKind::Key, 0}, {TKind::Key, 1}, {TKind::Key, 2}, {TKind::Key, 3}, {TKind::Key, 4},
       {TKind::Key, 5}, {TKind::Key, 6}, {TKind::Key, 7}, {TKind::Key, 8}, {TKind::Button, 0},
       {TKind::Button, 1}},
      {{TKind::Page}, {TKind::Volume}, {TKind::Mute}, {TKind::Latency}},
      {{TKind::Page}, {TKind::Scale}, {TKind::Fullscreen}, {TKind::FocusPause}},
      {{TKind::Page}, {TKind::Defaults}},
  };
  return pages[static_cast<int>(page)];
}

int& Field(TKeyBindings& keys, size_t i) { return keys.*BindingKeys[i].Field; }
int Field(const TKeyBindings& keys, size_t i) { return keys.*BindingKeys[i].Field; }

// A key's name as the font can show it (lower case), or its code when the font lacks a sign.
std::string ShownKey(int code) {
  std::string name = plat::vk::KeyName(code);
  if (name.empty()) return "none";
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (FontGlyph(c) < 0) return "key " + std::to_string(code);
  }
  return name;
}

// Why `key` cannot be bound, or "".
std::string RefusedKey(int key) {
  if (plat::vk::KeyName(key).empty()) return "that is no key of the keyboard";
  if (key == plat::vk::F1) return "f1 opens the options";
  if (key == plat::vk::F11) return "f11 is the fullscreen key";
  if (key == plat::vk::F12) return "f12 is the screenshot key";
  if (CheatMode && std::find(std::begin(CheatKeys), std::end(CheatKeys), key) != std::end(CheatKeys))
    return ShownKey(key) + " is a cheat key";
  return "";
}

// Both numbers must match a choice. A pair from elsewhere, such as 1500 with 2000, gives -1, which
// Value shows as "custom".
int LatencyIndex(const TSettings& v) {
  for (size_t i = 0; i < std::size(Latencies); ++i)
    if (Latencies[i].BufferSize == v.BufferSize && Latencies[i].Delay == v.Delay) return static_cast<int>(i);
  return -1;
}

const char* OnOff(bool on) { return on ? "on" : "off"; }

// A letter whose text starts at `column`, centred on `y`.
void Place(TLetter& letter, int column, int y, const std::string& text) {
  letter.SetText(text);
  // Half the text's width is added so that texts of different lengths line up on the left: "on" at
  // column 17 gives 272 + 16 + 8 = 296.
  letter.X = 16 * column + 8 * static_cast<int32_t>(text.size()) + 8;
  letter.Y = y;
}

}  // namespace

std::vector<TSettingValue> ChangedSettings(const TSettings& before, const TSettings& now) {
  // The bindings are compared as one block through the base class, so a new shot key alone brings
  // in every Key and Button entry of the table.
  const bool bindings = !(static_cast<const TKeyBindings&>(before) == static_cast<const TKeyBindings&>(now));
  std::vector<TSettingValue> out;
  for (const TSetting& s : SettingsTable) {
    const bool binding = s.Type == SettingType::Key || s.Type == SettingType::Button;
    if (binding ? bindings : before.*s.Field != now.*s.Field) out.push_back({&s, now.*s.Field, binding});
  }
  return out;
}

TOptionsScreen::TOptionsScreen(TVombrel& music) : Music_(music) {}

// A screen destroyed while open still gives the game its sprites back; nothing is saved here.
TOptionsScreen::~TOptionsScreen() { Reveal(); }

void TOptionsScreen::Reveal() {
  Letters_.clear();
  // A sprite may have gone since Open noted it, so the list is asked before the pointer is
  // followed. Emptying Hidden_ afterwards makes a second call, from the destructor after Close, do
  // nothing.
  for (const auto& [sprite, pat] : Hidden_)
    if (Spr->Sprites.Contains(sprite)) sprite->Pat = pat;
  Hidden_.clear();
}

const std::vector<TRow>& TOptionsScreen::Rows() const { return PageRows(Page_); }

void TOptionsScreen::Open() {
  // A second run would note the already hidden sprites with pattern -1, and Reveal could no longer
  // bring them back.
  if (Open_) return;
  Open_ = true;
  Page_ = TPage::Controls;
  Cursor_ = 0;
  Waiting_ = SaveFailed_ = false;
  Message_.clear();
  Now_ = SettingsInForce;
  static_cast<TKeyBindings&>(Now_) = Bindings;
  Now_.Fullscreen = plat::Host().IsFullscreen();  // F11 may have switched it
  Now_.BufferSize = Music_.BufferSize();
  Now_.Delay = Music_.Delay();
  // Taken after the live values are read, so a difference that was there before the screen opened
  // does not count as a choice made on it.
  Opened_ = Now_;
  // The buttons held as the screen opens are no presses on it.
  PadLeft_ = PadRight_ = PadUp_ = PadDown_ = true;
  PadButtons_ = ~0u;
  // The game waits unseen behind the screen, over its landscape.
  for (TSSAttr* sprite : Spr->Sprites) {
    // The letters are made after this loop, so the screen's own are not among the hidden.
    Hidden_.emplace_back(sprite, sprite->Pat);
    sprite->Pat = -1;
  }
  // The marker, a label and a value per row, the message and the help line.
  for (size_t i = 0; i < 3 + 2 * kMostRows; ++i) Letters_.push_back(std::make_unique<TLetter>(-100, -100, 0, 0, ""));
  Step();
}

void TOptionsScreen::Close() {
  if (!Open_) return;
  // While a row waits, closing only cancels the wait; another call is needed to leave the screen.
  if (Waiting_) {
    Waiting_ = false;
    Message_.clear();
    return;
  }
  if (!SaveFailed_ && !SettingsKeptForSession) {
    // The comparison is with the state at opening, so a value changed and then put back is not
    // written.
    if (const std::vector<TSettingValue> changed = ChangedSettings(Opened_, Now_); !changed.empty()) {
      if (std::string error; !SaveSettings(changed, error)) {
        std::fprintf(stderr, "rilo: %s\n", error.c_str());
        plat::Host().ShowNote(error);
        Message_ = "cannot save - kept for now";
        SaveFailed_ = true;
        // The screen stays open with the message showing. SaveFailed_ makes the next Close skip
        // the saving, and Open clears it.
        return;
      }
      plat::Host().ShowNote("Settings saved: " + plat::Printable(SettingsFileToWrite()));
    }
  }
  Open_ = false;
  Reveal();
}

void TOptionsScreen::Apply() {
  const TSettings was = SettingsInForce;
  plat::Platform& host = plat::Host();
  // Only the TKeyBindings part of Now_ is copied.
  Bindings = Now_;
  if (Now_.Scale != was.Scale) host.SetWindowScale(Now_.Scale);
  if (Now_.Fullscreen != was.Fullscreen) host.SetFullscreen(Now_.Fullscreen == 1);
  if (Now_.FocusPause != was.FocusPause) host.SetFocusPause(Now_.FocusPause != 0);
  host.Wave().SetVolume(Now_.Mute ? 0 : Now_.Volume);
  SettingsInForce = Now_;
  if (Music_.BufferSize() != Now_.BufferSize || Music_.Delay() != Now_.Delay) {
    // The length goes first because SetDelay refuses a delay beyond it: from low to safe, 2000
    // would not fit into the old 1500.
    Music_.SetBufferSize(Now_.BufferSize);
    Music_.SetDelay(Now_.Delay);
    // The ring takes its new length as the device opens again.
    if (Music_.Synth->IsOpen) {
      Music_.SetActive(false);
      Music_.SetActive(true);
    }
  }
}

void TOptionsScreen::KeyDown(int key) {
  if (!Open_) return;
  namespace vk = plat::vk;
  // Tested before the wait, so these keys cancel a waiting row and can never be bound from here.
  if (key == vk::Escape || key == vk::F1 || key == vk::PadBack) return Close();
  if (Waiting_) {
    if (Rows()[static_cast<size_t>(Cursor_)].Kind == TKind::Key) BindKey(key);
    return;
  }
  const TKeyBindings& b = Bindings;
  // The fixed keys work beside the bound ones, so the screen can be steered whatever the bindings
  // are. The order settles clashes: Return bound to left changes the row and does not choose.
  if (key == vk::Up || key == b.Up) return Move(-1);
  if (key == vk::Down || key == b.Down) return Move(1);
  if (key == vk::Left || key == b.Left) return Change(-1);
  if (key == vk::Right || key == b.Right) return Change(1);
  if (key == vk::Return || key == vk::Space) return Choose();
}

void TOptionsScreen::Pad(bool left, bool right, bool up, bool down, uint32_t buttons) {
  if (!Open_) return;
  // Bits set now but not at the step before: held 01, now 11, gives 10, which is button 2. The new
  // state is stored before any return below, so a held button acts once.
  const uint32_t pressed = buttons & ~PadButtons_;
  const bool newLeft = left && !PadLeft_, newRight = right && !PadRight_;
  const bool newUp = up && !PadUp_, newDown = down && !PadDown_;
  PadLeft_ = left, PadRight_ = right, PadUp_ = up, PadDown_ = down;
  PadButtons_ = buttons;
  // The range test comes before the shift, which is undefined for a count outside 0 ... 31.
  const auto is = [pressed](int button) { return button >= 1 && button <= 32 && ((pressed >> (button - 1)) & 1u); };
  if (Waiting_) {
    if (Rows()[static_cast<size_t>(Cursor_)].Kind != TKind::Button) return;
    // Of several buttons pressed in one step the lowest number is bound. The jump button is bound
    // here too and does not close the screen.
    for (int button = 1; button <= 32; ++button)
      if (is(button)) return BindButton(button);
    return;
  }
  if (is(Bindings.PadJump)) return Close();
  if (is(Bindings.PadShot)) return Choose();
  if (newUp) Move(-1);
  if (newDown) Move(1);
  if (newLeft) Change(-1);
  if (newRight) Change(1);
}

void TOptionsScreen::Click(int x, int y) {
  (void)x;
  if (!Open_ || Waiting_) return;
  const int rowTop = y - (kFirstRowY - kRowStep / 2);
  // A row reaches 10 pixels above its centre and 9 below. The page line takes y 38 ... 57, and the
  // rows start at 78: y = 100 gives rowTop 22 and row 2. The gap between them gives -1.
  const int row = y < kPageY + kRowStep / 2 && y >= kPageY - kRowStep / 2 ? 0 : (rowTop >= 0 ? 1 + rowTop / kRowStep : -1);
  if (row < 0 || row >= static_cast<int>(Rows().size())) return;
  Cursor_ = row;
  Choose();
}

void TOptionsScreen::Move(int by) {
  const int n = static_cast<int>(Rows().size());
  // Adding n keeps the remainder from going negative: up from row 0 of 12 gives (0 - 1 + 12) % 12
  // = 11.
  Cursor_ = (Cursor_ + by + n) % n;
  Message_.clear();
}

void TOptionsScreen::Change(int by) {
  const TRow& row = Rows()[static_cast<size_t>(Cursor_)];
  TSettings& p = Now_;
  Message_.clear();
  switch (row.Kind) {
    case TKind::Page: {
      const int n = static_cast<int>(std::size(kPageNames));
      // Pages turn only from row 0, which every page has, so the cursor stays valid on the new
      // page however short it is.
      Page_ = static_cast<TPage>((static_cast<int>(Page_) + by + n) % n);
      return;
    }
    case TKind::Volume:
      p.Volume = std::clamp(p.Volume + 10 * by, 0, 100);
      p.Mute = 0;
      // Before the sample, so that it is heard at the new volume and unmuted.
      Apply();
      PlaySe(SeGet);  // a short sample at the new volume
      return;
    case TKind::Mute: p.Mute = !p.Mute; break;
    case TKind::Latency: {
      const int n = static_cast<int>(std::size(Latencies));
      const int at = LatencyIndex(Now_);
      // From a custom pair either direction leads to normal, entry 1; otherwise the ends hold.
      const int next = at < 0 ? 1 : std::clamp(at + by, 0, n - 1);
      Now_.BufferSize = Latencies[next].BufferSize;
      Now_.Delay = Latencies[next].Delay;
      break;
    }
    case TKind::Scale: p.Scale = std::clamp(p.Scale + by, 0, 6); break;
    case TKind::Fullscreen: p.Fullscreen = !p.Fullscreen; break;
    case TKind::FocusPause: p.FocusPause = !p.FocusPause; break;
    // Key, button and defaults rows do not react to left and right; they need a choice.
    default: return;
  }
  Apply();
}

void TOptionsScreen::Choose() {
  const TRow& row = Rows()[static_cast<size_t>(Cursor_)];
  TSettings& p = Now_;
  Message_.clear();
  switch (row.Kind) {
    case TKind::Key:
    case TKind::Button:
      Waiting_ = true;
      return;
    case TKind::Volume:  // a choice steps up and comes round to 0
      // From 100 the step starts at -10, so Change(1) lands on 0. A value such as 95 is first
      // clamped to 100.
      if (p.Volume == 100) p.Volume = -10;
      return Change(1);
    case TKind::Latency: {
      const int at = LatencyIndex(Now_);
      // After safe comes low, and a custom pair (-1) also goes to low, entry 0.
      const TLatency& next = Latencies[(at + 1) % static_cast<int>(std::size(Latencies))];
      Now_.BufferSize = next.BufferSize;
      Now_.Delay = next.Delay;
      break;
    }
    case TKind::Scale: p.Scale = (p.Scale + 1) % 7; break;
    case TKind::Defaults:
      // This resets the bindings too, as they are part of TSettings. The two values restored below
      // would otherwise be saved as changes.
      Now_ = TSettings{};
      Now_.Cheat = Opened_.Cheat;  // no choice of this screen
      Now_.FramePacing = Opened_.FramePacing;
      Message_ = "all back to the defaults";
      break;
    default: return Change(1);
  }
  Apply();
}

void TOptionsScreen::BindKey(int key) {
  // The wait ends even when the key is refused, so the row must be chosen again for another try.
  Waiting_ = false;
  if (const std::string why = RefusedKey(key); !why.empty()) {
    Message_ = why;
    return;
  }
  const size_t i = static_cast<size_t>(Rows()[static_cast<size_t>(Cursor_)].Index);
  const int old = Field(Now_, i);
  // The action that had the key takes this one's, so no two share a key.
  for (size_t j = 0; j < kKeyCount; ++j)
    if (j != i && Field(Now_, j) == key) {
      // With shot on Z and jump on X, pressing X for shot gives jump Z and then shot X. If this
      // action had no key, the other is left with 0 and the message says "none".
      Field(Now_, j) = old;
      Message_ = std::string(kActionNames[j]) + " gets " + ShownKey(old);
    }
  Field(Now_, i) = key;
  Apply();
}

void TOptionsScreen::BindButton(int button) {
  Waiting_ = false;
  const int i = Rows()[static_cast<size_t>(Cursor_)].Index;
  int& mine = i == 0 ? Now_.PadShot : Now_.PadJump;
  int& other = i == 0 ? Now_.PadJump : Now_.PadShot;
  if (other == button) {
    // `mine` still holds the old button here and in the message; it is overwritten only after the
    // swap.
    other = mine;
    Message_ = std::string(kActionNames[kKeyCount + static_cast<size_t>(1 - i)]) + " gets button " + std::to_string(mine);
  }
  mine = button;
  Apply();
}

std::string TOptionsScreen::Label(const TRow& row) const {
  switch (row.Kind) {
    case TKind::Page: return "options";
    case TKind::Key: return kActionNames[row.Index];
    case TKind::Button: return kActionNames[kKeyCount + static_cast<size_t>(row.Index)];
    case TKind::Volume: return "volume";
    case TKind::Mute: return "mute";
    case TKind::Latency: return "latency";
    case TKind::Scale: return "scale";
    case TKind::Fullscreen: return "fullscreen";
    case TKind::FocusPause: return "focus pause";
    case TKind::Defaults: return "put all back";
  }
  return "";
}

std::string TOptionsScreen::Value(const TRow& row) const {
  const TSettings& p = Now_;
  switch (row.Kind) {
    case TKind::Page: return kPageNames[static_cast<int>(Page_)];
    case TKind::Key: return ShownKey(Field(Now_, static_cast<size_t>(row.Index)));
    case TKind::Button: return "button " + std::to_string(row.Index == 0 ? Now_.PadShot : Now_.PadJump);
    case TKind::Volume: return std::to_string(p.Volume);
    case TKind::Mute: return OnOff(p.Mute);
    case TKind::Latency: {
      const int at = LatencyIndex(Now_);
      return at < 0 ? "custom" : Latencies[at].Name;
    }
    case TKind::Scale: return p.Scale == 0 ? "auto" : std::to_string(p.Scale);
    case TKind::Fullscreen: return OnOff(p.Fullscreen);
    case TKind::FocusPause: return OnOff(p.FocusPause);
    case TKind::Defaults: return "";
  }
  return "";
}

std::vector<std::string> TOptionsScreen::Lines() const {
  std::vector<std::string> lines;
  for (const TRow& row : Rows()) lines.push_back(Label(row) + ": " + Value(row));
  return lines;
}

void TOptionsScreen::Step() {
  if (!Open_) return;
  const std::vector<TRow>& rows = Rows();
  const auto rowY = [](size_t r) { return r == 0 ? kPageY : kFirstRowY + kRowStep * static_cast<int>(r - 1); };
  // The letters are used by position: 0 is the marker, 1 + 2r and 2 + 2r the label and value of
  // row r, and the last two, 25 and 26, the message and the help line.
  Place(*Letters_[0], kLabelColumn - 1, rowY(static_cast<size_t>(Cursor_)), "-");
  // Runs over the longest page, so rows left over from it are blanked on a shorter one.
  for (size_t r = 0; r < kMostRows; ++r) {
    TLetter& label = *Letters_[1 + 2 * r];
    TLetter& value = *Letters_[2 + 2 * r];
    const bool shown = r < rows.size();
    Place(label, kLabelColumn, rowY(r), shown ? Label(rows[r]) : "");
    Place(value, kValueColumn, rowY(r), shown ? Value(rows[r]) : "");
    // A blink value already above 1 is kept, so the blinking is not started anew at each step; 0
    // ends it when the wait is over.
    value.Blink = Waiting_ && static_cast<int>(r) == Cursor_ ? std::max(value.Blink, 1) : 0;
  }
  const TKind kind = rows[static_cast<size_t>(Cursor_)].Kind;
  std::string help = kind == TKind::Page ? "left right turns the page" : "return chooses   esc closes";
  if (Waiting_) help = kind == TKind::Key ? "press a key   esc cancels" : "press a button   esc cancels";
  Place(*Letters_[1 + 2 * kMostRows], 1, kMessageY, Message_.substr(0, 30));
  Place(*Letters_[2 + 2 * kMostRows], 1, kHelpY, help);
  for (const std::unique_ptr<TLetter>& letter : Letters_) letter->Draw();
}
