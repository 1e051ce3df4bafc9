#include <cstdio>

#include "forms.h"
#include "internal.h"
#include "platform.h"
#include "sysutils.h"

namespace vcl {

namespace {

int handlerDepth = 0;

// A line on the standard error stream, the message whole. The C stream
// keeps the program free of the C++ stream library, about half of a
// statically linked Windows program.
void WriteLine(const char* prefix, const std::string& message) {
  std::fputs(prefix, stderr);
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
}

void ShowError(const std::string& message) {
  // Showing the box must not throw either: nothing may leave the dispatch.
  try {
    if (Application != nullptr) {
      Application->ShowException(message);
    } else {
      WriteLine("", message);
    }
  } catch (...) {
    WriteLine("error box failed: ", message);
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
