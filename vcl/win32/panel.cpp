// SPDX-License-Identifier: GPL-3.0-or-later
//
// A panel: a window of the layer's class that paints its background, a
// one-pixel edge and its caption centred inside the edge. What it announces
// goes to assistive technology as a UI Automation notification.
#include <string>
#include <vector>

#include "announcement.h"
#include "kinds.h"
// After the layer's headers, as windows.h.
#include <oleacc.h>
#include <unknwn.h>

namespace vcl {

namespace {

// Passes null through instead of failing, so callers test the pointers alone, whether the library
// or the function was absent. Nothing checks the Function type against the export: its parameters
// and calling convention must match exactly.
template <typename Function>
Function Lookup(HMODULE module, const char* name) {
  if (module == nullptr) {
    return nullptr;
  }
  // The address is the function's whatever GetProcAddress's declared type.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The system's accessible object of a window, in the status bar's role: the
// standard one answers everything else. A window of the layer's class is
// otherwise a plain client area to assistive technology.
class StatusBarAccessible final : public IAccessible {
 public:
  // Takes over the caller's reference to the standard object without adding one; the destructor
  // gives it back. The pointer must not be null, since the forwarding methods use it unchecked.
  explicit StatusBarAccessible(IAccessible* standard) : standard_(standard) {}
  // A copy would hold the same standard object and release it a second time.
  StatusBarAccessible(const StatusBarAccessible&) = delete;
  StatusBarAccessible& operator=(const StatusBarAccessible&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) {
      return E_POINTER;
    }
    // IAccessible derives from IDispatch and that from IUnknown, so one pointer serves all three.
    // They have to be answered here: passed on, they would return the standard object, and with it
    // the standard role.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, IID_IAccessible)) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    // The standard object's other interfaces (its children's enumeration,
    // its window) answer for it.
    return standard_->QueryInterface(iid, object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count left is kept in a local because the object, and references_ with it, is gone after
    // the delete.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      delete this;
    }
    return static_cast<ULONG>(left);
  }

  // Replaces the role of the window itself and nothing else. A child of {VT_I4, CHILDID_SELF} gets
  // ROLE_SYSTEM_STATUSBAR; {VT_I4, 1}, or a null role pointer, goes on to the standard object.
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (child.vt == VT_I4 && child.lVal == CHILDID_SELF && role != nullptr) {
      role->vt = VT_I4;
      role->lVal = ROLE_SYSTEM_STATUSBAR;
      return S_OK;
    }
    return standard_->get_accRole(child, role);
  }

  // From here on the methods forward their arguments and results unchanged. The interface declares
  // them pure virtual, so each needs a body for the class to be instantiated.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return standard_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return standard_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return standard_->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* wrong) override {
    return standard_->Invoke(id, iid, locale, flags, parameters, result, exception, wrong);
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return standard_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    return standard_->get_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return standard_->get_accDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return standard_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return standard_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
    return standard_->get_accFocus(child);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return standard_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    return standard_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return standard_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

 private:
  // Private, so that the object can end only through Release: it must live on the heap and never
  // be deleted directly.
  virtual ~StatusBarAccessible() { standard_->Release(); }
  IAccessible* standard_;
  // Starts at one, the reference of whoever created the object; StatusBarObject drops it.
  LONG references_ = 1;
};

// The answer to WM_GETOBJECT for the client area of a status bar; false
// where the system's accessibility cannot be had.
bool StatusBarObject(HWND hwnd, WPARAM wParam, LRESULT* result) {
  using CreateStandard = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
  using ResultFromObject = LRESULT(WINAPI*)(REFIID, WPARAM, IUnknown*);
  // These statics are set on the first call and a failure is remembered as well, with no second
  // try. The library is never freed, because the two pointers into it are kept.
  static HMODULE library = LoadLibraryW(L"oleacc.dll");
  static const auto createStandard = Lookup<CreateStandard>(library, "CreateStdAccessibleObject");
  static const auto resultFromObject = Lookup<ResultFromObject>(library, "LresultFromObject");
  // With false, HandleMessage declines the message and Route hands it to the default procedure, so
  // the panel still answers as a plain client area.
  if (createStandard == nullptr || resultFromObject == nullptr) {
    return false;
  }
  IAccessible* standard = nullptr;
  if (FAILED(createStandard(hwnd, OBJID_CLIENT, IID_IAccessible,
                            reinterpret_cast<void**>(&standard))) ||
      standard == nullptr) {
    return false;
  }
  // The count is 1 here. LresultFromObject takes the references it needs for the client, so the
  // Release below drops just the creator's own. If it took none, that Release brings the count to
  // 0 and destroys the object along with the standard one.
  auto* object = new StatusBarAccessible(standard);
  *result = resultFromObject(IID_IAccessible, wParam, object);
  object->Release();
  return true;
}

class PanelPeer : public win32::PaintedPeer {
 public:
  // The kind also keeps panels out of the Tab chain, as TakesFocus accepts edit boxes and check
  // boxes alone.
  PanelPeer() : PaintedPeer(platform::PeerKind::kPanel) {}

  // The returned handle can be ignored: the peer travels as the creation parameter, and LayerProc
  // stores the handle in it at WM_NCCREATE. MakeWindowIn recognises a failure by hwnd still being
  // null. The clipping styles keep the panel's painting off its children and overlapping siblings.
  void MakeWindow(HWND parent) override {
    win32::CreateLayerWindow(this, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, parent);
  }

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_GETOBJECT) {
      // Object identifiers are negative 32-bit numbers, so just the low half of lParam is
      // compared: 0xFFFFFFFC and 0xFFFFFFFFFFFFFFFC both become -4, OBJID_CLIENT. Requests for
      // other objects return false and reach the default procedure.
      return statusBar && static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT) &&
             StatusBarObject(hwnd, wParam, result);
    }
    return PaintedPeer::HandleMessage(message, wParam, lParam, result);
  }

  // SetPanelFace compares against this value, so a first face that is also bvRaised causes no
  // repaint.
  TBevelCut bevel = bvRaised;
  bool statusBar = false;
  // Null until the first Announce. It is a child of the panel's window, so the system destroys it
  // with that one. It has no entry in bindings, and walks over the peers' windows pass it by.
  HWND announcement = nullptr;

 private:
  // The background of the panel's own colour (else what lies beneath), the
  // edge and the caption.
  void Draw(HDC dc, const RECT& client, bool onScreen) override {
    // The order matters: the background would cover an edge or caption drawn before it, and the
    // caption's area is what PanelEdges leaves inside the edge.
    DrawBackground(dc, client, onScreen);
    const Edges edges = PanelEdges(win32::ToPixelRect(client), bevel, win32::DpiOf(this));
    win32::PaintEdges(dc, edges);
    RECT area = win32::ToRect(edges.inside);
    // The caption is the window's text.
    if (!caption.empty()) {
      // The caller's font is selected back at the end, so the context never keeps a handle that
      // may later be replaced.
      const HGDIOBJ old = SelectObject(dc, fontHandle);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, IsWindowEnabled(hwnd) ? textColor : win32::kShadow);
      // DT_VCENTER takes effect only together with DT_SINGLELINE. DT_NOPREFIX shows an ampersand
      // as itself: "Save & close" keeps its sign instead of underlining a letter.
      DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      SelectObject(dc, old);
    }
  }
};

// An unchecked cast: the peer must be one that NewPanelPeer made.
PanelPeer* Panel(ControlPeer* peer) {
  return static_cast<PanelPeer*>(peer);
}

// UI Automation's notification, looked up when first needed: systems before
// Windows 10 1709 (and wine) do not have it, and the program runs there
// without it.
enum AutomationNotificationKind { kActionCompleted = 2 };
// Both enumerations are passed as plain ints to the looked-up function, so their values must equal
// the system's own.
enum AutomationNotificationProcessing { kImportantAll = 0 };
using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IUnknown**);
using RaiseNotificationEvent = HRESULT(WINAPI*)(IUnknown*, int, int, wchar_t*, wchar_t*);
using AllocString = wchar_t*(WINAPI*)(const wchar_t*);
using FreeString = void(WINAPI*)(wchar_t*);

struct Automation {
  HostProviderFromHwnd hostProvider = nullptr;
  RaiseNotificationEvent raiseNotification = nullptr;
  AllocString allocString = nullptr;
  FreeString freeString = nullptr;
  // All or nothing: where the library loads but lacks UiaRaiseNotificationEvent, hostProvider is
  // set and raiseNotification null, and Notify gives up before it allocates anything.
  bool Available() const {
    return hostProvider != nullptr && raiseNotification != nullptr && allocString != nullptr &&
           freeString != nullptr;
  }
};

// The lookup runs once, on the first call, and its outcome is kept for the life of the process,
// nulls included. The libraries stay loaded because the table points into them.
const Automation& AutomationApi() {
  static const Automation api = [] {
    Automation found;
    HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
    HMODULE strings = LoadLibraryW(L"oleaut32.dll");
    found.hostProvider = Lookup<HostProviderFromHwnd>(core, "UiaHostProviderFromHwnd");
    found.raiseNotification = Lookup<RaiseNotificationEvent>(core, "UiaRaiseNotificationEvent");
    found.allocString = Lookup<AllocString>(strings, "SysAllocString");
    found.freeString = Lookup<FreeString>(strings, "SysFreeString");
    return found;
  }();
  return api;
}

// Has a screen reader speak the text at once, queued after what it is
// saying, whatever has the focus. False where the system cannot.
bool Notify(HWND hwnd, const std::wstring& text) {
  const Automation& api = AutomationApi();
  if (!api.Available()) {
    return false;
  }
  IUnknown* provider = nullptr;
  if (FAILED(api.hostProvider(hwnd, &provider)) || provider == nullptr) {
    return false;
  }
  // The function expects BSTRs, not plain wide strings, and leaves them the caller's, so both are
  // freed below.
  wchar_t* display = api.allocString(text.c_str());
  wchar_t* activity = api.allocString(L"Cifrozor.Announcement");
  // The result is held until the strings and the provider are released, so that a failed call
  // cleans up like a successful one.
  const HRESULT raised =
      api.raiseNotification(provider, kActionCompleted, kImportantAll, display, activity);
  api.freeString(activity);
  api.freeString(display);
  provider->Release();
  return SUCCEEDED(raised);
}

}  // namespace

// The peer has no window yet: CreatePeer attaches the control, MakeWindow runs later, and
// DeleteNow finally deletes the peer.
ControlPeer* win32::NewPanelPeer() {
  return new PanelPeer;
}

// Null for a panel that has announced nothing so far.
HWND win32::AnnouncementWindow(const ControlPeer* panel) {
  return static_cast<const PanelPeer*>(panel)->announcement;
}

void platform::SetPanelFace(ControlPeer* panel, const PanelFace& face) {
  PanelPeer* peer = Panel(panel);
  // A face given before the window exists is not stored.
  if (peer->hwnd == nullptr) {
    return;
  }
  // Stored ahead of the comparison, whose early return would otherwise lose a change of role under
  // an unchanged bevel. It needs no repaint, being read at the next WM_GETOBJECT.
  peer->statusBar = face.statusBar;
  if (face.bevel == peer->bevel) {
    return;
  }
  peer->bevel = face.bevel;
  win32::Invalidate(peer->hwnd, false);
}

void platform::Announce(ControlPeer* panel, const std::vector<std::string>& lines) {
  // The hidden window and the notification both hang on the panel's own window, which may still be
  // waiting to be made.
  win32::EnsureWindow(panel);
  PanelPeer* peer = Panel(panel);
  const std::wstring text = win32::Wide(JoinSentences(lines));
  // The text stays in a hidden window of the panel, where programs that
  // cannot hear the notification read what was announced.
  if (peer->announcement == nullptr) {
    // Made once and reused. It has no size and no WS_VISIBLE, so it never shows; SS_NOPREFIX keeps
    // ampersands in the text literal.
    peer->announcement = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_NOPREFIX, 0, 0, 0, 0,
                                         peer->hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  // Replaces the previous announcement, and comes before the notification so that a program
  // reacting to it already finds the new text.
  SetWindowTextW(peer->announcement, text.c_str());
  // The result is not needed: where the system cannot notify, the window's text remains.
  Notify(peer->hwnd, text);
}

}  // namespace vcl
