// The main window's client area as pixels: the labels, the panel captions, the picture and the
// play field, composed the same way for the window, the web page and headless screenshots.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/common/TextRaster.h"

namespace plat {

class ClientArea {
 public:
  // Captions are drawn with `text`, which must outlive the client area.
  explicit ClientArea(TextRasterizer& text);
  ~ClientArea();

  void SetSize(int width, int height);
  int Width() const { return Width_; }
  int Height() const { return Height_; }

  int AddLabel(const LabelStyle& style, const std::string& caption);
  void SetLabelCaption(int label, const std::string& caption);
  const std::string& LabelCaption(int label) const;
  void SetLabelColor(int label, Rgb color);
  Rgb LabelColor(int label) const;
  void SetPanelCaption(int x, int y, int width, int height, const LabelStyle& style,
                       const std::string& caption);
  void SetPicture(int x, int y, const Picture& picture);

  void SetPlayField(int left, int top, int width, int height);
  int PlayLeft() const { return PlayLeft_; }
  int PlayTop() const { return PlayTop_; }
  int PlayWidth() const { return PlayWidth_; }
  int PlayHeight() const { return PlayHeight_; }
  // Copies the play field's rectangle out of an 8-bit surface through the colour table.
  void Present(const uint8_t* surface, int pitch, int srcX, int srcY, const Rgb colors[256]);

  // The whole client area as 0x00RRGGBB pixels, row by row (Width() * Height()).
  const std::vector<uint32_t>& Compose();
  Picture ComposePicture();

 private:
  struct Text;
  void Render(Text& text);
  void Blit(const Text& text);

  TextRasterizer& TextRaster_;
  int Width_ = 0, Height_ = 0;
  int PlayLeft_ = 0, PlayTop_ = 0, PlayWidth_ = 0, PlayHeight_ = 0;
  std::vector<uint32_t> PlayPixels_;
  std::vector<std::unique_ptr<Text>> Labels_;
  std::vector<std::unique_ptr<Text>> Panels_;
  int PictureX_ = 0, PictureY_ = 0;
  Picture Picture_;
  std::vector<uint32_t> Pixels_;
};

}  // namespace plat
