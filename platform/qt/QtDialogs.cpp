#include "platform/qt/QtDialogs.h"

#include "platform/qt/QtText.h"

#include <QMessageBox>

namespace qtplatform {

int QtDialogs::MessageBox(kit::HWND /*owner*/, const kit::CDuiString& text,
                          const kit::CDuiString& caption, kit::UINT type) {
    QMessageBox box;
    box.setWindowTitle(ToQString(caption));
    box.setText(ToQString(text));
    switch (type & kit::MB_ICONMASK) {
    case kit::MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case kit::MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    if ((type & kit::MB_TYPEMASK) == kit::MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? kit::IDYES : kit::IDNO;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return kit::IDOK;
}

} // namespace qtplatform
