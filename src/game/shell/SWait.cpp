/*
 * Shows the host's wait window and keeps the progress range, since the host takes it again with
 * every position.
 */
#include "game/shell/SWait.h"

#include "platform/Platform.h"

TFormWait::TFormWait(TComponent* owner) : TComponent(owner) {}

TFormWait::~TFormWait() { Close(); }

void TFormWait::Show() {
  plat::Host().ShowWaitWindow("おまちください..", 245, 51);
  Shown_ = true;
}

void TFormWait::Close() {
  // The destructor calls this too, so the flag keeps a second call from reaching the host.
  if (Shown_) plat::Host().CloseWaitWindow();
  Shown_ = false;
}

void TFormWait::SetRange(int min, int max) {
  Min_ = min;
  Max_ = max;
  plat::Host().SetWaitProgress(Min_, Max_, Min_);
}

void TFormWait::SetPosition(int position) { plat::Host().SetWaitProgress(Min_, Max_, position); }
