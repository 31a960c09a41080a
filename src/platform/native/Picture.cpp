/*
 * Reads bitmaps into RGB pictures and turns pictures into PNG bytes or files, with an SDL surface
 * between the two forms each way. Saving encodes the whole PNG in memory through a stream of
 * callbacks over a byte vector and only then calls WriteFile, so a failed encoding never reaches
 * the file.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/Platform.h"
#include "platform/common/Bitmap.h"

namespace plat {

namespace {

// An SDL stream that collects what is written to it in a byte vector (the PNG encoder writes
// through it, so that the file itself goes through the one writer).
struct VectorSink {
  std::vector<uint8_t>* Bytes;
  size_t Pos;
};
VectorSink& SinkOf(SDL_RWops* c) { return *static_cast<VectorSink*>(c->hidden.unknown.data1); }

Sint64 SinkSize(SDL_RWops* c) { return static_cast<Sint64>(SinkOf(c).Bytes->size()); }

Sint64 SinkSeek(SDL_RWops* c, Sint64 offset, int whence) {
  VectorSink& sink = SinkOf(c);
  const Sint64 base = whence == RW_SEEK_SET   ? 0
                      : whence == RW_SEEK_CUR ? static_cast<Sint64>(sink.Pos)
                                              : static_cast<Sint64>(sink.Bytes->size());
  // A position past the end is allowed here; the next write fills the gap.
  if (base + offset < 0) return SDL_SetError("seek before the start");
  sink.Pos = static_cast<size_t>(base + offset);
  return base + offset;
}

size_t SinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t SinkWrite(SDL_RWops* c, const void* data, size_t size, size_t count) {
  VectorSink& sink = SinkOf(c);
  const size_t n = size * count;
  // Grows only when the write passes the end. With 10 bytes held, 4 bytes written at 4 leave the
  // size at 10; written at 12 they make it 16, with bytes 10 and 11 zero.
  if (sink.Bytes->size() < sink.Pos + n) sink.Bytes->resize(sink.Pos + n);
  if (n > 0) std::memcpy(sink.Bytes->data() + sink.Pos, data, n);
  sink.Pos += n;
  return count;
}

// Frees the stream alone: the sink and its vector belong to the caller.
int SinkClose(SDL_RWops* c) {
  SDL_FreeRW(c);
  return 0;
}

}  // namespace

bool LoadPicture(const std::string& name, Picture& picture, std::string& error) {
  std::vector<uint8_t> file;
  if (ReadFile(name, FileKind::Sheet, file, error) != ReadResult::Ok) return false;
  if (!CheckPictureSize(name, file, error)) return false;
  // The stream reads straight from the file vector, which must stay unchanged until the call
  // returns; the final 1 makes SDL close the stream, on failure too.
  SDL_Surface* loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
  if (!loaded) {
    error = "Cannot read bitmap " + Quoted(name) + ": " + SDL_GetError();
    return false;
  }
  // One fixed format, whatever the bitmap's depth, lets the loop below read three bytes a pixel in
  // the order R, G, B.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (!rgb) {
    error = "Cannot convert bitmap " + Quoted(name) + ": " + SDL_GetError();
    return false;
  }
  picture.Width = rgb->w;
  picture.Height = rgb->h;
  picture.Pixels.resize(static_cast<size_t>(rgb->w) * rgb->h);
  SDL_LockSurface(rgb);
  for (int y = 0; y < rgb->h; ++y) {
    // Rows are found by pitch because SDL may pad them: 3 pixels take 9 bytes but the pitch is 12.
    const auto* row = static_cast<const uint8_t*>(rgb->pixels) + static_cast<size_t>(y) * rgb->pitch;
    for (int x = 0; x < rgb->w; ++x) picture.At(x, y) = {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
  }
  SDL_UnlockSurface(rgb);
  SDL_FreeSurface(rgb);
  return true;
}

bool EncodePng(const Picture& picture, std::vector<uint8_t>& bytes, std::string& error) {
  bytes.clear();
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, picture.Width, picture.Height, 24, SDL_PIXELFORMAT_RGB24);
  if (!surface) {
    error = std::string("Cannot make a PNG picture: ") + SDL_GetError();
    return false;
  }
  SDL_LockSurface(surface);
  for (int y = 0; y < picture.Height; ++y) {
    auto* row = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
    for (int x = 0; x < picture.Width; ++x) {
      const Rgb c = picture.At(x, y);
      row[3 * x] = c.R;
      row[3 * x + 1] = c.G;
      row[3 * x + 2] = c.B;
    }
  }
  SDL_UnlockSurface(surface);
  VectorSink sink{&bytes, 0};
  SDL_RWops* out = SDL_AllocRW();
  if (out) {
    out->type = SDL_RWOPS_UNKNOWN;
    // The stream only borrows this local sink, so it must be closed before the function returns.
    out->hidden.unknown.data1 = &sink;
    out->size = SinkSize;
    out->seek = SinkSeek;
    out->read = SinkRead;
    out->write = SinkWrite;
    out->close = SinkClose;
  }
  // The final 1 closes the stream through SinkClose, which frees it, so it must not be used or
  // freed afterwards.
  const bool ok = out && IMG_SavePNG_RW(surface, out, 1) == 0;
  if (!ok) error = std::string("Cannot make a PNG picture: ") + IMG_GetError();
  SDL_FreeSurface(surface);
  return ok;
}

bool SavePng(const std::string& name, const Picture& picture, std::string& error, WriteMode mode) {
  std::vector<uint8_t> bytes;
  return EncodePng(picture, bytes, error) && WriteFile(name, bytes.data(), bytes.size(), mode, error);
}

}  // namespace plat
