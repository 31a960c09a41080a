/*
 * Keeps the client area around the play field as packed pixels in memory and repaints just what
 * changed. The setters store new content and widen one touched rectangle, while a changed caption
 * is merely marked dirty and gets its size at the next composing. ComposeTouched paints the
 * touched rectangle minus the play field and queues the painted pieces, which Update hands out.
 * ComposePicture runs the same composing, lays the play field's frame on top and copies the whole
 * area out as RGB.
 */
#include "platform/common/ClientArea.h"

#include <algorithm>

namespace plat {

namespace {

// Laid out as 0x00RRGGBB: red 255, green 128, blue 0 gives 0xFF8000. Blit and ComposePicture take
// the channels apart by the same shifts.
uint32_t Pack(Rgb c) { return (uint32_t{c.R} << 16) | (uint32_t{c.G} << 8) | c.B; }

using Rect = ClientArea::Rect;

Rect Intersect(const Rect& a, const Rect& b) {
  const int x0 = std::max(a.X, b.X), y0 = std::max(a.Y, b.Y);
  const int x1 = std::min(a.X + a.W, b.X + b.W), y1 = std::min(a.Y + a.H, b.Y + b.H);
  return x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

Rect Bound(const Rect& a, const Rect& b) {
  // An empty rectangle must not take part: one at 0,0 joined with a label at 50,50 would stretch
  // the result to the corner.
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
  return {x0, y0, std::max(a.X + a.W, b.X + b.W) - x0, std::max(a.Y + a.H, b.Y + b.H) - y0};
}

// The parts of `a` outside `hole`: the bands above and below it, then left and right of it.
void Subtract(const Rect& a, const Rect& hole, std::vector<Rect>& out) {
  const Rect h = Intersect(a, hole);
  if (h.Empty()) {
    if (!a.Empty()) out.push_back(a);
    return;
  }
  // The bands above and below take the full width, the side pieces only the hole's height, so no
  // pixel lies in two parts. With `a` 100 x 80 at 0,0 and a hole 50 x 40 at 20,10 they are 100 x
  // 10, 100 x 30, 20 x 40 and 30 x 40.
  const Rect parts[] = {{a.X, a.Y, a.W, h.Y - a.Y},
                        {a.X, h.Y + h.H, a.W, a.Y + a.H - h.Y - h.H},
                        {a.X, h.Y, h.X - a.X, h.H},
                        {h.X + h.W, h.Y, a.X + a.W - h.X - h.W, h.H}};
  for (const Rect& part : parts)
    if (!part.Empty()) out.push_back(part);
}

}  // namespace

struct ClientArea::Text {
  LabelStyle Style;
  std::string Caption;
  int BoxW = 0, BoxH = 0;  // panels: the rectangle the caption is centred in
  bool Dirty = true;            // the caption changed since it was rendered
  int W = 0, H = 0;
  std::vector<uint8_t> Alpha;  // coverage of each pixel, 0 ... 255
  Rect Shown;                  // where the rendered caption lies
};

ClientArea::ClientArea(TextRasterizer& text) : TextRaster_(text) {}
// Defined here because destroying the owned Text objects needs their complete type.
ClientArea::~ClientArea() = default;

void ClientArea::SetSize(int width, int height) {
  Width_ = std::max(0, width);
  Height_ = std::max(0, height);
  Pixels_.assign(static_cast<size_t>(Width_) * Height_, 0);  // black panels and background
  Touch({0, 0, Width_, Height_});
}

int ClientArea::AddLabel(const LabelStyle& style, const std::string& caption) {
  auto text = std::make_unique<Text>();
  text->Style = style;
  text->Caption = caption;
  Labels_.push_back(std::move(text));
  return static_cast<int>(Labels_.size()) - 1;
}

void ClientArea::SetLabelCaption(int label, const std::string& caption) {
  // at() throws for a number that names no label, a negative one included, as the cast makes it a
  // huge index.
  Text& text = *Labels_.at(static_cast<size_t>(label));
  if (text.Caption == caption) return;
  text.Caption = caption;
  text.Dirty = true;
}

const std::string& ClientArea::LabelCaption(int label) const {
  return Labels_.at(static_cast<size_t>(label))->Caption;
}

void ClientArea::SetLabelColor(int label, Rgb color) {
  Text& text = *Labels_.at(static_cast<size_t>(label));
  if (text.Style.Color == color) return;
  text.Style.Color = color;
  // The rendered coverage holds no colour, so it is kept and just blended again.
  Touch(text.Shown);
}

Rgb ClientArea::LabelColor(int label) const {
  return Labels_.at(static_cast<size_t>(label))->Style.Color;
}

void ClientArea::SetPanelCaption(int x, int y, int width, int height, const LabelStyle& style,
                                 const std::string& caption) {
  // A panel's caption replaces the one it had: the rectangle names the panel.
  const auto same = [&](const std::unique_ptr<Text>& p) {
    return p->Style.X == x && p->Style.Y == y && p->BoxW == width && p->BoxH == height;
  };
  Panels_.erase(std::remove_if(Panels_.begin(), Panels_.end(), same), Panels_.end());
  auto text = std::make_unique<Text>();
  text->Style = style;
  text->Style.X = x;
  text->Style.Y = y;
  text->BoxW = width;
  text->BoxH = height;
  text->Caption = caption;
  Panels_.push_back(std::move(text));
}

void ClientArea::SetPicture(int x, int y, const Picture& picture) {
  // The old picture's area is touched before the members change, so that what it uncovers is
  // repainted.
  Touch({PictureX_, PictureY_, Picture_.Width, Picture_.Height});
  PictureX_ = x;
  PictureY_ = y;
  Picture_ = picture;
  Touch({x, y, picture.Width, picture.Height});
}

void ClientArea::SetPlayField(int left, int top, int width, int height) {
  PlayLeft_ = left;
  PlayTop_ = top;
  PlayWidth_ = std::max(0, width);
  PlayHeight_ = std::max(0, height);
  Touch({0, 0, Width_, Height_});  // what lay under the old play field shows now
  // Compose leaves the play field out, so stale labels or picture pixels inside it have to be
  // blackened here.
  const Rect play = Intersect(PlayRect(), {0, 0, Width_, Height_});
  for (int y = play.Y; y < play.Y + play.H; ++y)
    std::fill_n(&Pixels_[static_cast<size_t>(y) * Width_ + play.X], play.W, 0);
}

// `pitch` counts pixels, not bytes. The full play field is written without clipping, so `out` must
// have room for all of it, and Colors must hold 256 entries.
void ClientArea::ConvertPlayField(const SurfaceView& frame, uint32_t* out, int pitch) const {
  uint32_t packed[256];
  for (int i = 0; i < 256; ++i) packed[i] = Pack(frame.Colors[i]);
  for (int y = 0; y < PlayHeight_; ++y) {
    const uint8_t* row = frame.Surface + static_cast<ptrdiff_t>(frame.SrcY + y) * frame.Pitch + frame.SrcX;
    uint32_t* line = out + static_cast<ptrdiff_t>(y) * pitch;
    for (int x = 0; x < PlayWidth_; ++x) line[x] = packed[row[x]];
  }
}

void ClientArea::Touch(const Rect& r) { Touched_ = Bound(Touched_, r); }

void ClientArea::Render(Text& text) {
  text.Dirty = false;
  TextImage image;
  TextRaster_.Render(text.Style, text.Caption, image);
  text.W = image.W;
  text.H = image.H;
  text.Alpha = std::move(image.Alpha);
}

Rect ClientArea::Box(const Text& text) const {
  int x0 = text.Style.X, y0 = text.Style.Y;
  if (text.BoxW > 0) {  // a panel caption is centred in its panel
    // A caption 40 wide in a panel 100 wide moves right by 30; one 140 wide moves left by 20 and
    // overhangs both sides equally.
    x0 += (text.BoxW - text.W) / 2;
    y0 += (text.BoxH - text.H) / 2;
  }
  return {x0, y0, text.W, text.H};
}

void ClientArea::Blit(const Text& text, const Rect& clip) {
  const Rect box = text.Shown;
  const Rect r = Intersect(box, clip);
  const Rgb c = text.Style.Color;
  for (int py = r.Y; py < r.Y + r.H; ++py) {
    const uint8_t* alpha = text.Alpha.data() + static_cast<size_t>(py - box.Y) * text.W;
    uint32_t* line = &Pixels_[static_cast<size_t>(py) * Width_];
    for (int px = r.X; px < r.X + r.W; ++px) {
      const uint32_t a = alpha[px - box.X];
      if (a == 0) continue;
      uint32_t& dst = line[px];
      // Coverage 51 of 255 is a fifth: fore 200 over back 100 gives (10200 + 20400) / 255 = 120.
      const auto mix = [a](uint32_t back, uint32_t fore) { return (fore * a + back * (255 - a)) / 255; };
      const uint32_t red = mix((dst >> 16) & 255, c.R), green = mix((dst >> 8) & 255, c.G), blue = mix(dst & 255, c.B);
      dst = (red << 16) | (green << 8) | blue;
    }
  }
}

// Composes one rectangle outside the play field: black, the picture, the panel captions and
// the labels, in this order.
void ClientArea::Compose(const Rect& r) {
  // Blit blends with what is already there, so the background is laid anew first; otherwise the
  // soft edges of letters would thicken with each repaint.
  for (int y = r.Y; y < r.Y + r.H; ++y) std::fill_n(&Pixels_[static_cast<size_t>(y) * Width_ + r.X], r.W, 0);
  const Rect picture = Intersect({PictureX_, PictureY_, Picture_.Width, Picture_.Height}, r);
  for (int y = picture.Y; y < picture.Y + picture.H; ++y)
    for (int x = picture.X; x < picture.X + picture.W; ++x)
      Pixels_[static_cast<size_t>(y) * Width_ + x] = Pack(Picture_.At(x - PictureX_, y - PictureY_));
  for (auto* list : {&Panels_, &Labels_})
    for (auto& text : *list) Blit(*text, r);
}

void ClientArea::ComposeTouched() {
  for (auto* list : {&Panels_, &Labels_})
    for (auto& text : *list) {
      if (!text->Dirty) continue;
      // The old place is touched before Shown is overwritten, the new one after, so a shorter
      // caption leaves no remains.
      Touch(text->Shown);
      Render(*text);
      text->Shown = Box(*text);
      Touch(text->Shown);
    }
  const Rect touched = Intersect(Touched_, {0, 0, Width_, Height_});
  Touched_ = Rect{};
  // Pieces from an earlier ComposePicture may still wait for Update; they are painted already, so
  // only the new ones are composed.
  const size_t from = Composed_.size();
  Subtract(touched, PlayRect(), Composed_);
  for (size_t k = from; k < Composed_.size(); ++k) Compose(Composed_[k]);
  if (Composed_.size() > 16) {  // nobody collects them (no window): keep the list short
    Composed_.clear();
    // At most four pieces stand in for the list. They cover everything outside the play field, so
    // a later Update reports too much rather than too little.
    Subtract({0, 0, Width_, Height_}, PlayRect(), Composed_);
  }
}

const std::vector<Rect>& ClientArea::Update() {
  ComposeTouched();
  // The swap reuses both lists' storage; the clear then drops the previous answer. The returned
  // reference holds its contents until the next Update.
  Changed_.swap(Composed_);
  Composed_.clear();
  return Changed_;
}

Picture ClientArea::ComposePicture(const SurfaceView* frame) {
  ComposeTouched();  // what changed stays to be answered by the next Update
  const Rect area{0, 0, Width_, Height_};
  const Rect play = Intersect(PlayRect(), area);
  // Without a frame, the play field shows whatever its pixels last held: black, or an earlier
  // picture's frame.
  if (frame && !play.Empty()) {
    if (play.X == PlayLeft_ && play.Y == PlayTop_ && play.W == PlayWidth_ && play.H == PlayHeight_) {
      ConvertPlayField(*frame, &Pixels_[static_cast<size_t>(PlayTop_) * Width_ + PlayLeft_], Width_);
    } else {  // the play field reaches past the client area: only its part inside shows
      std::vector<uint32_t> whole(static_cast<size_t>(PlayWidth_) * PlayHeight_);
      ConvertPlayField(*frame, whole.data(), PlayWidth_);
      // With the play field's left edge at -10, the copy starts at column 10 of `whole` and column
      // 0 of the client area.
      for (int y = play.Y; y < play.Y + play.H; ++y)
        std::copy_n(&whole[static_cast<size_t>(y - PlayTop_) * PlayWidth_ + (play.X - PlayLeft_)], play.W,
                    &Pixels_[static_cast<size_t>(y) * Width_ + play.X]);
    }
  }
  Picture picture;
  picture.Width = Width_;
  picture.Height = Height_;
  picture.Pixels.resize(Pixels_.size());
  for (size_t i = 0; i < Pixels_.size(); ++i)
    picture.Pixels[i] = {static_cast<uint8_t>(Pixels_[i] >> 16), static_cast<uint8_t>(Pixels_[i] >> 8),
                         static_cast<uint8_t>(Pixels_[i])};
  return picture;
}

}  // namespace plat
