#include "platform/qt/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace qtplatform {

QtTranslations::QtTranslations(const QLocale& locale) {
    // English needs none; another language without a file keeps Qt's English silently.
    if (m_translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        m_installed = QCoreApplication::installTranslator(&m_translator);
    }
}

QtTranslations::~QtTranslations() {
    if (m_installed) {
        QCoreApplication::removeTranslator(&m_translator);
    }
}

} // namespace qtplatform
