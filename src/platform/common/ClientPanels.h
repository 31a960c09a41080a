// The client area's text and panels as every backend keeps them: labels, panel captions and the
// picture composed in a ClientArea, the captions drawn with `Text`. A backend derives from this
// beside Platform and shows the area's pixels its own way.
#pragma once

#include <string>

#include "platform/Platform.h"
#include "platform/common/ClientArea.h"

namespace plat {

template <class Text>
class ClientPanels : public virtual Panels {
 public:
  int AddLabel(const LabelStyle& style, const std::string& caption) override {
    return Client_.AddLabel(style, caption);
  }
  void SetLabelCaption(int label, const std::string& caption) override {
    Client_.SetLabelCaption(label, caption);
  }
  std::string LabelCaption(int label) const override { return Client_.LabelCaption(label); }
  void SetLabelColor(int label, Rgb color) override { Client_.SetLabelColor(label, color); }
  Rgb LabelColor(int label) const override { return Client_.LabelColor(label); }
  void SetPanelCaption(int x, int y, int width, int height, const LabelStyle& style,
                       const std::string& caption) override {
    Client_.SetPanelCaption(x, y, width, height, style, caption);
  }
  void SetPicture(int x, int y, const Picture& picture) override { Client_.SetPicture(x, y, picture); }

 protected:
  Text Fonts_;
  ClientArea Client_{Fonts_};
};

}  // namespace plat
