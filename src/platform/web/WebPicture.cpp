// The picture loader and the PNG writer of the web backend: bitmaps decoded without SDL
// (common/Bitmap.h), PNG files encoded by the browser.
#include <cstdlib>

#include "platform/Platform.h"
#include "platform/common/Bitmap.h"
#include "platform/web/Page.h"

namespace plat {

bool LoadPicture(const std::string& name, Picture& picture, std::string& error) {
  std::vector<uint8_t> file;
  if (ReadFile(name, FileKind::Sheet, file, error) != ReadResult::Ok) return false;
  if (!CheckPictureSize(name, file, error)) return false;
  std::string why;
  // The decoder's reason does not go to the caller as it is: it is wrapped here with the picture's
  // name.
  if (!DecodeBitmap(file, picture, why)) {
    error = "Cannot read bitmap " + Quoted(name) + ": " + why;
    return false;
  }
  return true;
}

bool EncodePng(const Picture& picture, std::vector<uint8_t>& bytes, std::string& error) {
  // Cleared first, so a failed encode leaves the caller an empty vector rather than old bytes.
  bytes.clear();
  // Four bytes per pixel, row after row without padding: pixel 2 fills bytes 8 to 11, the last of
  // them alpha, 255 for opaque.
  std::vector<uint8_t> rgba(picture.Pixels.size() * 4);
  for (size_t i = 0; i < picture.Pixels.size(); ++i) {
    rgba[4 * i] = picture.Pixels[i].R;
    rgba[4 * i + 1] = picture.Pixels[i].G;
    rgba[4 * i + 2] = picture.Pixels[i].B;
    rgba[4 * i + 3] = 255;
  }
  uint8_t* png = nullptr;
  const int size = rilo_page_encode_png(rgba.data(), picture.Width, picture.Height, &png);
  if (size <= 0 || !png) {
    error = "Cannot make a PNG picture: the browser could not encode it";
    return false;
  }
  // The bytes are copied out before the buffer is freed.
  bytes.assign(png, png + size);
  std::free(png);
  return true;
}

bool SavePng(const std::string& name, const Picture& picture, std::string& error, WriteMode mode) {
  std::vector<uint8_t> bytes;
  // A failed encode ends the expression before WriteFile, so no file is touched then.
  return EncodePng(picture, bytes, error) && WriteFile(name, bytes.data(), bytes.size(), mode, error);
}

}  // namespace plat
