#include <iostream>

#include "forms.h"
#include "internal.h"
#include "platform.h"
#include "sysutils.h"

namespace vcl {

namespace {

int handlerDepth = 0;

void ShowError(const std::string& message) {
  // Showing the box must not throw either: nothing may leave the dispatch.
  try {
    if (Application != nullptr) {
      Application->ShowException(message);
    } else {
      std::cerr << message << '\n';
    }
  } catch (...) {
    std::cerr << "error box failed: " << message << '\n';
  }
}

}  // namespace

void Dispatch(const std::function<void()>& handler) {
  if (!handler) {
    return;
  }
  struct Depth {
    Depth() { ++handlerDepth; }
    ~Depth() { --handlerDepth; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
  } depth;
  try {
    handler();
  } catch (const Exception& error) {
    ShowError(error.what());
  } catch (...) {
    ShowError("");
  }
}

void Raise(const TNotifyEvent& event, TObject* sender) {
  if (!event) {
    return;
  }
  const TNotifyEvent handler = event;
  Dispatch([&handler, sender] { handler(sender); });
}

int HandlerDepth() {
  return handlerDepth;
}

}  // namespace vcl
