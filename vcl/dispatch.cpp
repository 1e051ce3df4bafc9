#include <QApplication>
#include <QWidget>
#include <iostream>

#include "forms.h"
#include "sysutils.h"
#include "toolkit.h"
#include "widgets.h"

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

void DisposeObject(QObject* object) {
  if (handlerDepth > 0) {
    object->deleteLater();
  } else {
    delete object;
  }
}

TControl* ControlOf(const QWidget* widget) {
  const auto* link = dynamic_cast<const ControlLink*>(widget);
  return link != nullptr ? link->control : nullptr;
}

TWinControl* WindowedOf(const QWidget* widget) {
  const auto* link = dynamic_cast<const ControlLink*>(widget);
  return link != nullptr ? link->windowed : nullptr;
}

}  // namespace vcl
