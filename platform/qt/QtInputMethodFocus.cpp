#include "platform/qt/QtInputMethodFocus.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QWindow>

namespace qtplatform {
namespace {

bool TakesText(QObject* object) {
    if (object == nullptr) {
        return false;
    }
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(object, &query);
    return query.value(Qt::ImEnabled).toBool();
}

} // namespace

InputMethodFieldWatch::InputMethodFieldWatch() {
    connect(qApp, &QGuiApplication::focusObjectChanged, this,
            [this](QObject* object) { m_takesText = TakesText(object); });
    // A page reports its caret as its field takes the focus.
    connect(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged, this,
            &InputMethodFieldWatch::Check);
}

void InputMethodFieldWatch::Check() {
    QObject* focus = QGuiApplication::focusObject();
    const bool takesText = TakesText(focus);
    const bool started = takesText && !m_takesText;
    m_takesText = takesText;
    if (QWindow* window = QGuiApplication::focusWindow(); started && window != nullptr) {
        // The path of a focus change: the input context hears of the focus again.
        emit window->focusObjectChanged(focus);
    }
}

} // namespace qtplatform
