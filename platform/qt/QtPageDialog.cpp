/*
 * Builds a dialog for a page's question, whose kind decides the parts: a prompt gets an input
 * line, and an alert has no Cancel. The buttons end it through QDialog's accept and reject, and
 * Text reads the input afterwards.
 */
#include "platform/qt/QtPageDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qtplatform {
namespace {

// Longer messages are cut: a page cannot make a box larger than the screen.
constexpr int kMaxMessageLength = 2000;
constexpr int kMessageWidth = 420;

} // namespace

QtPageDialog::QtPageDialog(QWidget* owner, const QString& title, const QString& message,
                           kit::PageDialog kind, const QString& defaultText)
    : QDialog(owner) {
    // Stated outright so that the owner window goes on taking input while the question is up.
    setWindowModality(Qt::NonModal);
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setMaximumWidth(kMessageWidth);
    // A message of 2001 characters shows its first 2000 and an ellipsis.
    text->setText(message.size() > kMaxMessageLength ? message.left(kMaxMessageLength) + u'…'
                                                     : message);
    layout->addWidget(text);
    if (kind == kit::PageDialog::Prompt) {
        m_input = new QLineEdit(defaultText, this);
        layout->addWidget(m_input);
    }
    const auto buttons = kind == kit::PageDialog::Alert
                             ? QDialogButtonBox::Ok
                             : QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
    auto* box = new QDialogButtonBox(buttons, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

// Empty both for a prompt left blank and for the other kinds, so the dialog's result must tell OK
// from Cancel.
QString QtPageDialog::Text() const {
    return m_input != nullptr ? m_input->text() : QString();
}

} // namespace qtplatform
