// A page's alert, confirm, prompt or leave-page question, shown beside its window rather than in
// front of everything: the window's title band, its tray icon and Alt+F4 keep working.
#pragma once

#include "kit/platform/BrowserHost.h"

#include <QDialog>

class QLineEdit;

namespace qtplatform {

class QtPageDialog final : public QDialog {
public:
    // The page's message is shown as plain text, cut short when it is very long.
    QtPageDialog(QWidget* owner, const QString& title, const QString& message, kit::PageDialog kind,
                 const QString& defaultText);
    // What the player typed into a prompt.
    QString Text() const;

private:
    QLineEdit* m_input = nullptr;
};

} // namespace qtplatform
