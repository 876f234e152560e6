#include "platform/win32/Win32PromptDialog.h"

#include "platform/win32/Win32Diagnostics.h"
#include "platform/win32/Win32Text.h"

#include "kit/platform/Diagnostics.h"

#include <cstdint>
#include <vector>

namespace win32platform {
namespace {

// The box in dialog units, as a template in memory: no resource in the executable for it.
constexpr short kWidth = 240;
constexpr short kHeight = 96;
constexpr short kMargin = 7;
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;
constexpr short kEditHeight = 14;
constexpr short kFontPoints = 9;
constexpr WORD kQuestionId = 100;
constexpr WORD kAnswerId = 101;
// The predefined control classes, as a template names them by atom.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;
constexpr WORD kStaticClass = 0x0082;
constexpr WORD kClassByAtom = 0xFFFF;
constexpr DWORD kDialogStyle =
    DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;

struct Answer {
    const std::wstring* question;
    const std::wstring* defaultText;
    std::wstring text;
};

class Template {
public:
    void Word(WORD value) { m_words.push_back(value); }
    void Long(DWORD value) {
        Word(static_cast<WORD>(value & 0xFFFF));
        Word(static_cast<WORD>(value >> 16));
    }
    void Text(const std::wstring& text) {
        for (const wchar_t c : text) {
            Word(static_cast<WORD>(c));
        }
        Word(0);
    }
    // Each item starts on a DWORD boundary.
    void Align() {
        if (m_words.size() % 2 != 0) {
            Word(0);
        }
    }
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom,
              const std::wstring& text) {
        Align();
        Long(style | WS_CHILD | WS_VISIBLE);
        Long(0); // extended style
        for (const short value : {x, y, cx, cy}) {
            Word(static_cast<WORD>(value));
        }
        Word(id);
        Word(kClassByAtom);
        Word(atom);
        Text(text);
        Word(0); // no creation data
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

private:
    std::vector<WORD> m_words;
};

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* answer = reinterpret_cast<Answer*>(lParam);
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        ::SetDlgItemTextW(dialog, kQuestionId, answer->question->c_str());
        ::SetDlgItemTextW(dialog, kAnswerId, answer->defaultText->c_str());
        ::SendDlgItemMessageW(dialog, kAnswerId, EM_SETSEL, 0, -1);
        ::SetFocus(::GetDlgItem(dialog, kAnswerId));
        return FALSE; // the focus is set
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            auto* answer = reinterpret_cast<Answer*>(::GetWindowLongPtrW(dialog, DWLP_USER));
            const HWND edit = ::GetDlgItem(dialog, kAnswerId);
            std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(edit)) + 1, L'\0');
            text.resize(static_cast<std::size_t>(
                ::GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
            answer->text = std::move(text);
            ::EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            ::EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace

std::optional<std::wstring> AskForText(HWND owner, const std::wstring& caption,
                                       const std::wstring& question,
                                       const std::wstring& defaultText) {
    constexpr short kItems = 4;
    Template box;
    box.Long(kDialogStyle);
    box.Long(0);
    box.Word(kItems);
    for (const short value : {short{0}, short{0}, kWidth, kHeight}) {
        box.Word(static_cast<WORD>(value));
    }
    box.Word(0); // no menu
    box.Word(0); // the system's dialog class
    box.Text(caption);
    box.Word(kFontPoints);
    box.Text(L"MS Shell Dlg");
    const short textWidth = kWidth - 2 * kMargin;
    const short questionHeight = kHeight - 4 * kMargin - kEditHeight - kButtonHeight;
    box.Item(SS_LEFT | SS_NOPREFIX, kMargin, kMargin, textWidth, questionHeight, kQuestionId,
             kStaticClass, L"");
    box.Item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, kMargin, kMargin * 2 + questionHeight,
             textWidth, kEditHeight, kAnswerId, kEditClass, L"");
    const short buttonTop = kHeight - kMargin - kButtonHeight;
    box.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, kWidth - 2 * (kMargin + kButtonWidth), buttonTop,
             kButtonWidth, kButtonHeight, IDOK, kButtonClass, L"确定");
    box.Item(BS_PUSHBUTTON | WS_TABSTOP, kWidth - kMargin - kButtonWidth, buttonTop, kButtonWidth,
             kButtonHeight, IDCANCEL, kButtonClass, L"取消");
    Answer answer{&question, &defaultText, {}};
    const INT_PTR pressed =
        ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), box.Get(), owner, DialogProc,
                                  reinterpret_cast<LPARAM>(&answer));
    if (pressed == -1) {
        kit::Warn(kit::kWebDiagnostics, "DialogBoxIndirectParamW failed for the page's prompt \"" +
                                            ToUtf8(caption) +
                                            "\": " + DescribeError(::GetLastError()));
        return std::nullopt;
    }
    if (pressed != IDOK) {
        return std::nullopt;
    }
    return answer.text;
}

} // namespace win32platform
