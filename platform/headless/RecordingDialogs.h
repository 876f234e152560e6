// Dialogs that show nothing: they record each message box and give a set answer.
#pragma once

#include "kit/platform/Dialogs.h"

#include <vector>

namespace headless {

// Answers message boxes without a user: a MessageBox call appends its arguments to a list and
// returns at once with the answer set at that moment. The scoped class owns one such object, puts
// it in place as the kit's dialogs and reinstates the ones it found when it ends. Nested scopes
// must therefore end in reverse order.
class RecordingDialogs final : public kit::IDialogs {
public:
    struct Shown {
        kit::HWND owner;
        kit::CDuiString text;
        kit::CDuiString caption;
        kit::UINT type;
    };

    explicit RecordingDialogs(int answer = kit::IDOK) : m_answer(answer) {}

    int MessageBox(kit::HWND owner, const kit::CDuiString& text, const kit::CDuiString& caption,
                   kit::UINT type) override {
        m_shown.push_back({owner, text, caption, type});
        return m_answer;
    }

    // The list is never cleared, so it holds the boxes of the object's whole life, oldest first.
    const std::vector<Shown>& Messages() const { return m_shown; }
    void SetAnswer(int answer) { m_answer = answer; }

private:
    int m_answer;
    std::vector<Shown> m_shown;
};

// Installs recording dialogs for the lifetime of this object.
class ScopedRecordingDialogs {
public:
    explicit ScopedRecordingDialogs(int answer = kit::IDOK)
        : m_dialogs(answer), m_previous(kit::GetDialogs()) {
        kit::SetDialogs(&m_dialogs);
    }
    ~ScopedRecordingDialogs() { kit::SetDialogs(m_previous); }
    // A copy's destructor would put the previous dialogs back while the first object is still in
    // use.
    ScopedRecordingDialogs(const ScopedRecordingDialogs&) = delete;
    ScopedRecordingDialogs& operator=(const ScopedRecordingDialogs&) = delete;

    RecordingDialogs& operator*() { return m_dialogs; }
    RecordingDialogs* operator->() { return &m_dialogs; }

private:
    RecordingDialogs m_dialogs;
    kit::IDialogs* m_previous;
};

} // namespace headless
