// The main window's client area as pixels: the labels, the panel captions, the picture and the
// play field, composed the same way for the window, the web page and headless screenshots.
// The play field lies
// over everything else (it is a control of its own on the form); the rest is composed into a
// buffer again only where a caption, a colour or the picture changed, and the play field's
// frames are converted straight to wherever a backend shows them.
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
  // A rectangle of the client area.
  struct Rect {
    int X = 0, Y = 0, W = 0, H = 0;
    bool Empty() const { return W <= 0 || H <= 0; }
  };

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
  Rect PlayRect() const { return {PlayLeft_, PlayTop_, PlayWidth_, PlayHeight_}; }
  // Converts a frame of the play field through its colour table into `out`, whose rows lie
  // `pitch` pixels apart (0x00RRGGBB, PlayWidth() x PlayHeight()).
  void ConvertPlayField(const SurfaceView& frame, uint32_t* out, int pitch) const;

  // Composes what changed outside the play field since the last call (a text is rendered
  // again only when its caption changed) and answers the changed rectangles, none of which
  // overlaps the play field: what a window has to copy out of Pixels().
  const std::vector<Rect>& Update();
  // The client area as 0x00RRGGBB pixels, row by row (Width() * Height()): outside the play
  // field as of the last Update; inside it the frame ComposePicture last put there.
  const std::vector<uint32_t>& Pixels() const { return Pixels_; }
  // The whole client area with `frame` in the play field; without a frame the play field
  // shows what it showed in the last picture (black at first).
  Picture ComposePicture(const SurfaceView* frame);

 private:
  struct Text;
  void Render(Text& text);
  Rect Box(const Text& text) const;
  void Blit(const Text& text, const Rect& clip);
  void Touch(const Rect& r);
  void Compose(const Rect& r);
  void ComposeTouched();

  TextRasterizer& TextRaster_;
  int Width_ = 0, Height_ = 0;
  int PlayLeft_ = 0, PlayTop_ = 0, PlayWidth_ = 0, PlayHeight_ = 0;
  std::vector<std::unique_ptr<Text>> Labels_;
  std::vector<std::unique_ptr<Text>> Panels_;
  int PictureX_ = 0, PictureY_ = 0;
  Picture Picture_;
  std::vector<uint32_t> Pixels_;
  Rect Touched_;                 // the bounding box of what changed and is not composed yet
  std::vector<Rect> Composed_;   // composed since the last Update
  std::vector<Rect> Changed_;    // what the last Update answered
};

}  // namespace plat
