// SPDX-License-Identifier: MIT
#include "win32/accessible_name.h"

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "win32/edit_boxes.h"
#include "win32/text_box_model.h"

namespace velorna::win32 {
namespace {

// What a control's accessible object answers in place of the system's.
struct Answers {
  std::u16string name;
  // Role text, value the control's text: the window's own text box, which the system takes for
  // a bare client area.
  bool textBox = false;
};

bool IsSelf(const VARIANT& child) {
  return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

BSTR NewBstr(std::u16string_view text) {
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                           static_cast<UINT>(text.size()));
}

// A text box's value: its text with line breaks as the system's edit control and the clipboard
// give them, CR LF.
std::u16string ValueText(const std::u16string& text) {
  std::u16string value;
  value.reserve(text.size() +
                static_cast<std::size_t>(std::count(text.begin(), text.end(), kBoxLineBreak)));
  for (const char16_t unit : text) {
    if (unit == kBoxLineBreak) {
      value += u"\r\n";
    } else {
      value += unit;
    }
  }
  return value;
}

// The system's accessible object for a control, answering its name (and a text box's role and
// value) itself. (Dynamic annotation would say the same in fewer lines on Windows, but Wine's
// oleacc does not implement it; answering WM_GETOBJECT works on both.)
class ControlAccessible final : public IAccessible {
 public:
  ControlAccessible(IAccessible* standard, HWND control, const Answers& answers)
      : standard_(standard), control_(control), answers_(answers) {}
  ControlAccessible(const ControlAccessible&) = delete;
  ControlAccessible& operator=(const ControlAccessible&) = delete;

  // IUnknown. The system object's other interfaces (IEnumVARIANT, IOleWindow) are handed out as
  // they are: through them a client reaches the same control, only not this name.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (!object) return E_POINTER;
    if (id == IID_IUnknown || id == IID_IDispatch || id == IID_IAccessible) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    return standard_->QueryInterface(id, object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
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

  // IAccessible: the name of the control itself is ours (a text box's role and value too), the
  // rest the system's.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!IsSelf(child)) return standard_->get_accName(child, name);
    if (!name) return E_POINTER;
    *name = NewBstr(answers_.name);
    return *name ? S_OK : E_OUTOFMEMORY;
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
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (!answers_.textBox || !IsSelf(child)) return standard_->get_accValue(child, value);
    if (!value) return E_POINTER;
    if (!IsWindow(control_)) return E_FAIL;
    try {
      *value = NewBstr(ValueText(TextBoxText(control_)));
    } catch (const std::bad_alloc&) {  // no exception may cross into the client
      *value = nullptr;
    }
    return *value ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return standard_->get_accDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!answers_.textBox || !IsSelf(child)) return standard_->get_accRole(child, role);
    if (!role) return E_POINTER;
    VariantInit(role);
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_TEXT;
    return S_OK;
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
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  // A text box's new value replaces its whole text as one edit that Ctrl+Z takes back, as a
  // paste over all of it would (the window's rules for the text run on it).
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    if (!answers_.textBox || !IsSelf(child)) return standard_->put_accValue(child, value);
    if (!IsWindow(control_)) return E_FAIL;
    if (!IsWindowEnabled(control_)) return E_ACCESSDENIED;
    const std::u16string_view text(value ? reinterpret_cast<const char16_t*>(value) : u"",
                                   SysStringLen(value));
    // The box takes text up to a NUL: refused rather than cut short.
    if (text.find(u'\0') != std::u16string_view::npos) return E_INVALIDARG;
    try {
      ReplaceAllText(control_, std::u16string(text));
    } catch (const std::bad_alloc&) {  // no exception may cross into the client
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }

 private:
  ~ControlAccessible() { standard_->Release(); }

  IAccessible* standard_;  // owned: one reference
  HWND control_;           // may be gone while a client still holds the object
  Answers answers_;
  std::atomic<ULONG> references_{1};
};

// The control's own accessible object (its client area) with our answers; 0 where the system's
// default answer should stand.
LRESULT AnsweredClientObject(HWND control, WPARAM flags, const Answers& answers) {
  IAccessible* standard = nullptr;
  if (FAILED(CreateStdAccessibleObject(control, OBJID_CLIENT, IID_IAccessible,
                                       reinterpret_cast<void**>(&standard)))) {
    return 0;
  }
  auto* answered = new ControlAccessible(standard, control, answers);
  const LRESULT result = LresultFromObject(IID_IAccessible, flags, answered);
  answered->Release();  // the result holds its own reference
  return result < 0 ? 0 : result;
}

LRESULT CALLBACK AnsweredControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR, DWORD_PTR data) {
  auto* answers = reinterpret_cast<Answers*>(data);
  switch (message) {
    case WM_GETOBJECT:
      // The object id comes as a DWORD, sign-extended or not.
      if (static_cast<LONG>(static_cast<DWORD>(lParam)) == OBJID_CLIENT) {
        if (const LRESULT object = AnsweredClientObject(control, wParam, *answers)) return object;
      }
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(control, AnsweredControlProc, 0);
      delete answers;
      break;
    default:
      break;
  }
  return DefSubclassProc(control, message, wParam, lParam);
}

void Answer(HWND control, Answers answers) {
  auto owned = std::make_unique<Answers>(std::move(answers));
  if (SetWindowSubclass(control, AnsweredControlProc, 0,
                        reinterpret_cast<DWORD_PTR>(owned.get()))) {
    owned.release();  // freed with the control
  }
}

}  // namespace

void SetAccessibleName(HWND control, std::u16string name) {
  Answer(control, {std::move(name), false});
}

void MakeAccessibleTextBox(HWND box, std::u16string name) {
  Answer(box, {std::move(name), true});
}

}  // namespace velorna::win32
