/*
 * Turns a Windows-style message box request into a QMessageBox and its answer back into a kit
 * code. MakeMessageBox builds the box without showing it; QtDialogs::MessageBox runs it.
 */
#include "platform/qt/QtDialogs.h"

#include "platform/qt/QtText.h"

#include <QMessageBox>

namespace qtplatform {

std::unique_ptr<QMessageBox> MakeMessageBox(const kit::CDuiString& text,
                                            const kit::CDuiString& caption, kit::UINT type) {
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(ToQString(caption));
    box->setText(ToQString(text));
    // The icon and the button set are separate bit groups of type, so each is masked out before it
    // is compared.
    switch (type & kit::MB_ICONMASK) {
    case kit::MB_ICONERROR:
        box->setIcon(QMessageBox::Critical);
        break;
    case kit::MB_ICONINFORMATION:
        box->setIcon(QMessageBox::Information);
        break;
    default:
        box->setIcon(QMessageBox::NoIcon);
        break;
    }
    box->setStandardButtons((type & kit::MB_TYPEMASK) == kit::MB_YESNO
                                ? QMessageBox::Yes | QMessageBox::No
                                : QMessageBox::Ok);
    return box;
}

int QtDialogs::MessageBox(kit::HWND /*owner*/, const kit::CDuiString& text,
                          const kit::CDuiString& caption, kit::UINT type) {
    const std::unique_ptr<QMessageBox> box = MakeMessageBox(text, caption, type);
    // Blocks in a nested event loop until the box is closed, so other events are handled
    // meanwhile.
    const int answer = box->exec();
    if ((type & kit::MB_TYPEMASK) == kit::MB_YESNO) {
        // Any answer but Yes counts as no.
        return answer == QMessageBox::Yes ? kit::IDYES : kit::IDNO;
    }
    return kit::IDOK;
}

} // namespace qtplatform
