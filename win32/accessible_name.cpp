// SPDX-License-Identifier: MIT
#include "win32/accessible_name.h"

#include <commctrl.h>
#include <initguid.h>  // defines the GUIDs that oleacc.h names, as the library lacks some
#include <oleacc.h>

#include <atomic>
#include <memory>
#include <string_view>
#include <utility>

namespace velorna::win32 {
namespace {

// The type is tested first, since lVal means something only in a VT_I4 variant. CHILDID_SELF
// stands for the object itself, other ids for its parts.
bool IsSelf(const VARIANT& child) {
  return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The length is passed along, so the text needs no terminator. The BSTR belongs to whoever
// receives it; null means that memory ran out.
BSTR NewBstr(std::u16string_view text) {
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                           static_cast<UINT>(text.size()));
}

// The system's accessible object for a control, answering its name itself. (Dynamic annotation
// would say the same in fewer lines on Windows, but Wine's oleacc does not implement it; answering
// WM_GETOBJECT works on both.)
class ControlAccessible final : public IAccessible {
 public:
  // Takes over the caller's reference to standard without an AddRef; the destructor gives it back.
  ControlAccessible(IAccessible* standard, std::u16string name)
      : standard_(standard), name_(std::move(name)) {}
  // A copy would release standard_ a second time.
  ControlAccessible(const ControlAccessible&) = delete;
  ControlAccessible& operator=(const ControlAccessible&) = delete;

  // IUnknown. The system object's other interfaces (IEnumVARIANT, IOleWindow) are handed out as
  // they are: through them a client reaches the same control, only not this name.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (!object) return E_POINTER;
    // These three must lead to this object: passed on, they would hand the client the system's
    // object, which knows nothing of name_.
    if (id == IID_IUnknown || id == IID_IDispatch || id == IID_IAccessible) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    return standard_->QueryInterface(id, object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is taken into a local because references_ is gone after the delete, and another
    // thread may change it in between.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return standard_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return standard_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return standard_->GetIDsOfNames(id, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* badArgument) override {
    return standard_->Invoke(member, id, locale, flags, parameters, result, exception, badArgument);
  }

  // IAccessible: the name of the control itself is ours, the rest the system's.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    // Only the control itself is renamed; for a part of it the system's object answers, with the
    // caller's pointer passed on as it came.
    if (!IsSelf(child)) return standard_->get_accName(child, name);
    if (!name) return E_POINTER;
    *name = NewBstr(name_);
    // An empty name still gives a BSTR that is not null, so null here can only mean a failed
    // allocation.
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  // From here on each call goes to standard_ with its arguments unchanged, and its HRESULT comes
  // back as it is.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return standard_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return standard_->get_accDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return standard_->get_accRole(child, role);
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
  HRESULT STDMETHODCALLTYPE accSelect(LONG how, VARIANT child) override {
    return standard_->accSelect(how, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
    return standard_->accHitTest(left, top, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return standard_->accDoDefaultAction(child);
  }
  // Leaves name_ alone, so get_accName goes on answering the name given at construction.
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

 private:
  // Private, so that the object can end only through Release, never by a delete from outside or by
  // leaving a scope.
  ~ControlAccessible() { standard_->Release(); }

  IAccessible* standard_;  // owned: one reference
  std::u16string name_;
  // Starts at 1 for the creator, NamedClientObject, which releases it once the result is made.
  // Atomic, as COM clients may count from several threads.
  std::atomic<ULONG> references_{1};
};

// The control's own accessible object (its client area) with our name; 0 where the system's
// default answer should stand.
LRESULT NamedClientObject(HWND control, WPARAM flags, const std::u16string& name) {
  IAccessible* standard = nullptr;
  // On failure there is no object to release, and 0 sends the message on to the control's default
  // handling.
  if (FAILED(CreateStdAccessibleObject(control, OBJID_CLIENT, IID_IAccessible,
                                       reinterpret_cast<void**>(&standard)))) {
    return 0;
  }
  // From here answered owns standard, so only answered is released below.
  auto* answered = new ControlAccessible(standard, name);
  // Must come before the Release: with the count still at 1, that would destroy the object. The
  // flags are the wParam of WM_GETOBJECT, which this call needs unchanged.
  const LRESULT result = LresultFromObject(IID_IAccessible, flags, answered);
  answered->Release();  // the result holds its own reference
  // A negative value is an HRESULT error, not an answer to WM_GETOBJECT, so it becomes 0, the sign
  // for the default answer.
  return result < 0 ? 0 : result;
}

// The subclass procedure that SetAccessibleName installs; data is the name on the heap, which the
// subclass owns until WM_NCDESTROY. Apart from a WM_GETOBJECT answered here, every message goes on
// to DefSubclassProc.
LRESULT CALLBACK NamedControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                  UINT_PTR, DWORD_PTR data) {
  auto* name = reinterpret_cast<std::u16string*>(data);
  switch (message) {
    // OBJID_CLIENT is 0xFFFFFFFC, which is -4 as a LONG. In a 64-bit build lParam may hold
    // 4294967292 or -4; cut to a DWORD and read as a LONG, both give -4.
    case WM_GETOBJECT:
      // The object id comes as a DWORD, sign-extended or not.
      if (static_cast<LONG>(static_cast<DWORD>(lParam)) == OBJID_CLIENT) {
        // A 0 falls through to DefSubclassProc, so the client still gets an accessible object,
        // only with the system's name for it.
        if (const LRESULT object = NamedClientObject(control, wParam, *name)) return object;
      }
      break;
    // The last message a window gets, so nothing reads the name after it. The subclass goes first,
    // by the same procedure and id 0 it was set with, and then its string; the message itself
    // still goes on to the control's own cleanup.
    case WM_NCDESTROY:
      RemoveWindowSubclass(control, NamedControlProc, 0);
      delete name;
      break;
    default:
      break;
  }
  return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

// Call it on the thread that owns the control, as SetWindowSubclass does not work across threads.
// A second call would replace the data under the same procedure and id, and the first string would
// never be deleted.
void SetAccessibleName(HWND control, std::u16string name) {
  auto owned = std::make_unique<std::u16string>(std::move(name));
  // Ownership passes to the subclass only on success. If it fails, owned frees the string on
  // return and the control keeps the system's name.
  if (SetWindowSubclass(control, NamedControlProc, 0, reinterpret_cast<DWORD_PTR>(owned.get()))) {
    owned.release();  // freed with the control
  }
}

void AnnotateAccessibleName(HWND control, const std::u16string& name) {
  IAccPropServices* services = AccessibilityAnnotations();
  if (!services) return;
  // OBJID_CLIENT with CHILDID_SELF is the same object that NamedControlProc answers for: the
  // client area as a whole, not a part of it.
  services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                           reinterpret_cast<LPCWSTR>(name.c_str()));
  // The annotation is tied to the window rather than to this pointer, so it outlasts the release.
  services->Release();
}

// The reference that CoCreateInstance gives goes straight to the caller, as in
// AnnotateAccessibleName, which must test for null before using it.
IAccPropServices* AccessibilityAnnotations() {
  IAccPropServices* services = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IAccPropServices, reinterpret_cast<void**>(&services)))) {
    return nullptr;
  }
  return services;
}

}  // namespace velorna::win32
