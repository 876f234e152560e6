/*
 * Routes the kit's reports into Qt's logging. Report picks a Qt category by the kit's category
 * name, then the level and m_rules decide which of three ways the text is printed.
 */
#include "platform/qt/QtDiagnostics.h"

#include <QLoggingCategory>
#include <QString>

#include <cstring>

namespace qtplatform {
namespace {

// Warnings show unless turned off; notes only when turned on.
Q_LOGGING_CATEGORY(configCategory, "microclient.config", QtWarningMsg)
Q_LOGGING_CATEGORY(linksCategory, "microclient.links", QtWarningMsg)
Q_LOGGING_CATEGORY(webCategory, "microclient.web", QtWarningMsg)
Q_LOGGING_CATEGORY(otherCategory, "microclient", QtWarningMsg)

const QLoggingCategory& Category(std::string_view name) {
    if (name == kit::kConfigDiagnostics) {
        return configCategory();
    }
    if (name == kit::kLinksDiagnostics) {
        return linksCategory();
    }
    if (name == kit::kWebDiagnostics) {
        return webCategory();
    }
    // A name that matches none of the above falls back to the plain launcher category, so an
    // unknown one is still reported.
    return otherCategory();
}

} // namespace

void QtDiagnostics::Report(std::string_view category, kit::DiagnosticLevel level,
                           std::string_view message) {
    const QLoggingCategory& target = Category(category);
    // A string_view need not end in a null character, so its length goes along.
    const QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
    if (level == kit::DiagnosticLevel::Warning) {
        qCWarning(target).noquote() << text;
    } else if (m_rules.NotesShown(category)) {
        // Turned on by the launcher's own variable: shown whatever Qt's rules say of debug output.
        QMessageLogger(nullptr, 0, nullptr, target.categoryName()).debug().noquote() << text;
    } else {
        // The categories start at warning level, so this note prints only where Qt's rules turn
        // debug output on.
        qCDebug(target).noquote() << text;
    }
}

bool IsLauncherCategory(const char* category) {
    // The 12 characters compared include the dot: "microclient.web" matches, "microclients" does
    // not.
    return category != nullptr && (std::strcmp(category, "microclient") == 0 ||
                                   std::strncmp(category, "microclient.", 12) == 0);
}

} // namespace qtplatform
