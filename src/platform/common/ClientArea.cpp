#include "platform/common/ClientArea.h"

namespace plat {

namespace {

uint32_t Pack(Rgb c) { return (uint32_t{c.R} << 16) | (uint32_t{c.G} << 8) | c.B; }

}  // namespace

struct ClientArea::Text {
  LabelStyle Style;
  std::string Caption;
  int BoxW = 0, BoxH = 0;  // panels: the rectangle the caption is centred in
  bool Dirty = true;
  int W = 0, H = 0;
  std::vector<uint8_t> Alpha;  // coverage of each pixel, 0 ... 255
};

ClientArea::ClientArea(TextRasterizer& text) : TextRaster_(text) {}
ClientArea::~ClientArea() = default;

void ClientArea::SetSize(int width, int height) {
  Width_ = width;
  Height_ = height;
}

int ClientArea::AddLabel(const LabelStyle& style, const std::string& caption) {
  auto text = std::make_unique<Text>();
  text->Style = style;
  text->Caption = caption;
  Labels_.push_back(std::move(text));
  return static_cast<int>(Labels_.size()) - 1;
}

void ClientArea::SetLabelCaption(int label, const std::string& caption) {
  Text& text = *Labels_.at(static_cast<size_t>(label));
  if (text.Caption == caption) return;
  text.Caption = caption;
  text.Dirty = true;
}

const std::string& ClientArea::LabelCaption(int label) const {
  return Labels_.at(static_cast<size_t>(label))->Caption;
}

void ClientArea::SetLabelColor(int label, Rgb color) {
  Labels_.at(static_cast<size_t>(label))->Style.Color = color;
}

Rgb ClientArea::LabelColor(int label) const {
  return Labels_.at(static_cast<size_t>(label))->Style.Color;
}

void ClientArea::SetPanelCaption(int x, int y, int width, int height, const LabelStyle& style,
                                 const std::string& caption) {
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
  PictureX_ = x;
  PictureY_ = y;
  Picture_ = picture;
}

void ClientArea::SetPlayField(int left, int top, int width, int height) {
  PlayLeft_ = left;
  PlayTop_ = top;
  PlayWidth_ = width;
  PlayHeight_ = height;
  PlayPixels_.assign(static_cast<size_t>(width) * height, 0);
}

void ClientArea::Present(const uint8_t* surface, int pitch, int srcX, int srcY,
                         const Rgb colors[256]) {
  uint32_t packed[256];
  for (int i = 0; i < 256; ++i) packed[i] = Pack(colors[i]);
  for (int y = 0; y < PlayHeight_; ++y) {
    const uint8_t* row = surface + static_cast<size_t>(srcY + y) * pitch + srcX;
    uint32_t* out = &PlayPixels_[static_cast<size_t>(y) * PlayWidth_];
    for (int x = 0; x < PlayWidth_; ++x) out[x] = packed[row[x]];
  }
}

void ClientArea::Render(Text& text) {
  text.Dirty = false;
  TextImage image;
  TextRaster_.Render(text.Style, text.Caption, image);
  text.W = image.W;
  text.H = image.H;
  text.Alpha = std::move(image.Alpha);
}

void ClientArea::Blit(const Text& text) {
  int x0 = text.Style.X, y0 = text.Style.Y;
  if (text.BoxW > 0) {  // a panel caption is centred in its panel
    x0 += (text.BoxW - text.W) / 2;
    y0 += (text.BoxH - text.H) / 2;
  }
  const Rgb c = text.Style.Color;
  for (int y = 0; y < text.H; ++y) {
    const int py = y0 + y;
    if (py < 0 || py >= Height_) continue;
    for (int x = 0; x < text.W; ++x) {
      const int px = x0 + x;
      if (px < 0 || px >= Width_) continue;
      const uint32_t a = text.Alpha[static_cast<size_t>(y) * text.W + x];
      if (a == 0) continue;
      uint32_t& dst = Pixels_[static_cast<size_t>(py) * Width_ + px];
      const auto mix = [a](uint32_t back, uint32_t fore) { return (fore * a + back * (255 - a)) / 255; };
      const uint32_t r = mix((dst >> 16) & 255, c.R), g = mix((dst >> 8) & 255, c.G), b = mix(dst & 255, c.B);
      dst = (r << 16) | (g << 8) | b;
    }
  }
}

const std::vector<uint32_t>& ClientArea::Compose() {
  Pixels_.assign(static_cast<size_t>(Width_) * Height_, 0);  // black panels and background
  for (int y = 0; y < Picture_.Height; ++y)
    for (int x = 0; x < Picture_.Width; ++x) {
      const int px = PictureX_ + x, py = PictureY_ + y;
      if (px >= 0 && px < Width_ && py >= 0 && py < Height_)
        Pixels_[static_cast<size_t>(py) * Width_ + px] = Pack(Picture_.At(x, y));
    }
  for (int y = 0; y < PlayHeight_; ++y) {
    const int py = PlayTop_ + y;
    if (py < 0 || py >= Height_) continue;
    for (int x = 0; x < PlayWidth_; ++x) {
      const int px = PlayLeft_ + x;
      if (px >= 0 && px < Width_)
        Pixels_[static_cast<size_t>(py) * Width_ + px] = PlayPixels_[static_cast<size_t>(y) * PlayWidth_ + x];
    }
  }
  for (auto* list : {&Panels_, &Labels_})
    for (auto& text : *list) {
      if (text->Dirty) Render(*text);
      Blit(*text);
    }
  return Pixels_;
}

Picture ClientArea::ComposePicture() {
  const std::vector<uint32_t>& pixels = Compose();
  Picture picture;
  picture.Width = Width_;
  picture.Height = Height_;
  picture.Pixels.resize(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i)
    picture.Pixels[i] = {static_cast<uint8_t>(pixels[i] >> 16), static_cast<uint8_t>(pixels[i] >> 8),
                         static_cast<uint8_t>(pixels[i])};
  return picture;
}

}  // namespace plat
