// Qt's own texts (dialog buttons and the like) in the user's language, from the system's Qt
// translations, as every Qt desktop program shows them.
#pragma once

#include <QLocale>
#include <QTranslator>

namespace qtplatform {

class QtTranslations {
public:
    // Installs the translations for locale, where the system has them; removes them on
    // destruction.
    explicit QtTranslations(const QLocale& locale);
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    bool Installed() const { return m_installed; }

private:
    QTranslator m_translator;
    bool m_installed = false;
};

} // namespace qtplatform
