// The little of a component model the game relies on: components have an owner, and a form
// is the component that owns a window and receives its events.
#pragma once

#include "platform/Platform.h"

class TComponent {
 public:
  explicit TComponent(TComponent* owner = nullptr) : Owner(owner) {}
  virtual ~TComponent() = default;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner;
};

// A form: the component behind the main window. Controls it owns draw through its window.
class TForm : public TComponent, public plat::FormEvents {
 public:
  using TComponent::TComponent;
};
