// The wait window shown while start-up loads: a caption and a progress bar.
#pragma once

#include "engine/base/Forms.h"

class TFormWait : public TComponent {
 public:
  explicit TFormWait(TComponent* owner);
  ~TFormWait() override;

  void Show();
  void Close();
  // The progress bar `PB`.
  void SetRange(int min, int max);
  void SetPosition(int position);

 private:
  int Min_ = 0, Max_ = 100;
  bool Shown_ = false;
};
