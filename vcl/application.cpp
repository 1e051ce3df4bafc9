#include <utility>

#include "forms.h"
#include "internal.h"
#include "platform.h"
#include "sysutils.h"

namespace vcl {

TApplication* Application = nullptr;

TApplication::TApplication(int argc, char** argv) : TComponent(nullptr) {
  params_ = platform::CommandLine(argc, argv);
  if (params_.empty()) {
    params_.emplace_back();
  }
  // The platform gets the program's name and nothing else, so no argument
  // can change how it behaves.
  peer_ = platform::StartApplication(params_[0]);
  Application = this;
}

TApplication::~TApplication() {
  DestroyComponents();
  platform::StopApplication(peer_);
  if (Application == this) {
    Application = nullptr;
  }
}

bool TApplication::DisplayAvailable(std::string* why) {
  return platform::DisplayAvailable(why);
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
}

void TApplication::SetIcon(const std::vector<std::string>& pictures) {
  icon_ = pictures;
  platform::SetApplicationIcon(icon_);
}

void TApplication::RegisterForm(TForm* form) {
  if (mainForm_ == nullptr) {
    mainForm_ = form;
  }
  Raise(form->OnCreate, form);
}

void TApplication::Run() {
  try {
    if (mainForm_ == nullptr) {
      return;
    }
    mainForm_->ShowForm();
    // The main window may have been closed while it was being shown.
    if (!terminated_) {
      running_ = true;
      platform::RunEventLoop();
      running_ = false;
    }
  } catch (const Exception& error) {
    ShowException(error.what());
  } catch (...) {
    ShowException("");
  }
}

void TApplication::Terminate() {
  terminated_ = true;
  // Ends every running loop, modal ones included. Outside Run the request
  // would linger and end the next modal loop at once.
  if (running_) {
    platform::QuitEventLoop();
  }
}

void TApplication::MessageBox(const std::string& text, const std::string& caption) {
  platform::ShowMessageBox(platform::BoxKind::kMessage, caption, text,
                           mainForm_ != nullptr ? mainForm_->Peer() : nullptr);
}

void TApplication::ShowException(const std::string& message) {
  platform::ShowMessageBox(platform::BoxKind::kError, title_, message,
                           mainForm_ != nullptr ? mainForm_->Peer() : nullptr);
}

void TApplication::SetParams(std::vector<std::string> params) {
  params_ = std::move(params);
  if (params_.empty()) {
    params_.emplace_back();
  }
}

std::string TApplication::ParamStr(int index) const {
  if (index < 0 || index >= static_cast<int>(params_.size())) {
    return {};
  }
  return params_[static_cast<size_t>(index)];
}

}  // namespace vcl
