// The main form: start-up, the fixed-step frame routine and the input handlers.
#pragma once

#include <memory>

#include "platform/Platform.h"
#include "shell/Forms.h"
#include "shell/Globals.h"

class TVombrel;

class TFormRilo : public TForm {
 public:
  TFormRilo();
  ~TFormRilo() override;

  std::unique_ptr<TVombrel> VB1;

  void OnKeyDown(int) override {}
  void OnKeyUp(int) override {}
  void OnMouseDown(int, int) override {}
  void OnIdle() override {}
  void OnClose() override {}
};
