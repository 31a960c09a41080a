// The direct-paint surface: a play-field control whose picture is an off-screen surface of one
// byte per pixel with a fixed 3-3-2 colour table. The surface is larger than the control by a
// guard band to the right and below; `DrawBits` fills it directly and `FormPaint` then shows the
// part at (AdjustX, AdjustY) on the owner form's window.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Forms.h"
#include "platform/Platform.h"

// Raised when the control is created with an owner that is not a form.
class ENotForm : public std::runtime_error {
 public:
  ENotForm();
};

// Mouse-event types of the play-field controls.
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
using TShiftState = uint32_t;  // bit set of held modifier keys and buttons; the game reads none
using TMouseEvent =
    std::function<void(TComponent* Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                       int32_t Y)>;
using TMouseMoveEvent =
    std::function<void(TComponent* Sender, TShiftState Shift, int32_t X, int32_t Y)>;

struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The surface's description, laid out like an 8-bit device-independent bitmap header. A
// negative height means the first row in memory is the top row.
struct TBitmapInfoHeader {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 8;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

class TDP4Spr : public TComponent {
 public:
  // Create(Owner): raises ENotForm unless `AOwner` is a form.
  explicit TDP4Spr(TComponent* AOwner);
  ~TDP4Spr() override;

  // Position and size of the control on its form.
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;

  // Published: the guard band and the surface position shown at the control's top-left.
  int32_t OverRight = 0;
  int32_t OverBottom = 0;
  int32_t AdjustX = 0;
  int32_t AdjustY = 0;

  TForm* OwnerForm = nullptr;
  plat::Rgb ColorTable[256];  // index GGGRRRBB
  uint8_t ColorMap[256];      // surface value showing colour index i (identity: true colour)
  TBitmapInfoHeader Header;
  int32_t SurfW = 0;          // surface width, also the length of one row in bytes
  int32_t SurfH = 0;
  uint8_t* Bits = nullptr;    // top-left pixel; row r starts at Bits + r * SurfW
  bool Ready = false;         // first paint done
  int32_t LastWidth = -1;     // control size the surface was made for
  int32_t LastHeight = -1;
  TRect ClientRect;

  // The control's ordinary mouse events.
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  void InitMasForm();
  void CreateBm();
  void MakeDib();
  void FormResize();
  // The paint event: the whole surface is drawn (BeginFrame) and the view handed to the
  // window (Present), which may ask for the drawing only when it looks at the picture.
  void FormPaint(TComponent* Sender);
  // Paints at once.
  void Repaint();
  // Fills the surface; called by FormPaint before the view is shown. Does nothing here.
  virtual void DrawBits(uint8_t* ABits);

  // Mouse input at control position (X, Y): fires the control's events.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);

 protected:
  // A paint's drawing in two halves, so that a frame nobody looks at need not be drawn:
  // BeginFrame takes the frame and may leave its drawing for later, FinishFrame (called when
  // the backend asks for the pixels) does what was left. Here the surface is drawn at once.
  virtual void BeginFrame() { DrawBits(Bits); }
  virtual void FinishFrame() {}
  // Whether the frame just begun may look different from the one before it.
  virtual bool FrameChanged() { return true; }
  // The surface was made anew: whatever a frame left for later no longer applies to it.
  virtual void SurfaceReplaced() {}

 private:
  // The frame handed to the backend by each paint.
  class TViewFrame : public plat::PlayFrame {
   public:
    explicit TViewFrame(TDP4Spr& owner) : Owner(owner) {}
    bool Changed() override { return Owner.FrameChanged(); }
    plat::SurfaceView Pixels() override { return Owner.FramePixels(); }

   private:
    TDP4Spr& Owner;
  };

  void BuildHeader();
  plat::SurfaceView FramePixels();
  std::vector<uint8_t> Surface;  // owns the pixels Bits points at
  std::vector<uint8_t> Scratch;  // the view, when it does not lie inside the surface
  TViewFrame Frame{*this};
};
