// Keeps the desktop's input method (IBus) told which field has the keyboard.
#pragma once

#include <QObject>

namespace qtplatform {

// Qt tells the input method that text input has the focus only when the focus moves to an object
// that takes text at that moment. A web view takes the focus first and its page's field later, so
// the input method would not hear of the field: it would keep the candidate list where the last
// window's caret was. While this watch lives, the object with the focus is announced again as soon
// as it starts taking text. Made once the application is.
class InputMethodFieldWatch final : public QObject {
public:
    InputMethodFieldWatch();

private:
    void Check();

    bool m_takesText = false;
};

} // namespace qtplatform
