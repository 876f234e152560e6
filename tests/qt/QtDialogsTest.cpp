// Message boxes in the user's language: Qt's own button texts follow the installed translations.
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtTranslations.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

// A box without the button gives an empty text, so the caller's check fails with a message instead
// of crashing on a null pointer.
QString ButtonText(const QMessageBox& box, QMessageBox::StandardButton which) {
    const QAbstractButton* button = box.button(which);
    return button != nullptr ? button->text() : QString();
}

// Each locale gets its own translations and its own box, and the box's buttons are then read back.
TEST(QtDialogs, TheExitQuestionAnswersInTheUsersLanguage) {
    const struct {
        const char* locale;
        const char16_t* yes;
        const char16_t* no;
    } cases[] = {
        {"zh_CN", u"是", u"否"},
        {"zh_TW", u"是", u"否"},
        {"de_DE", u"Ja", u"Nein"},
        {"en_US", u"Yes", u"No"},
    };
    for (const auto& c : cases) {
        // Declared before the box, so the translations are in place when the buttons get their
        // texts and are destroyed after the box.
        const qtplatform::QtTranslations translations{QLocale(QString::fromLatin1(c.locale))};
        const auto box = qtplatform::MakeMessageBox(kit::CDuiString(u"正在游戏是否退出？"),
                                                    kit::CDuiString(u"提示"),
                                                    kit::MB_YESNO | kit::MB_ICONINFORMATION);
        // Looks for the word within the text, because Qt may add a shortcut mark, as in "&Yes".
        EXPECT_TRUE(ButtonText(*box, QMessageBox::Yes).contains(QString::fromUtf16(c.yes)))
            << c.locale << ": " << ButtonText(*box, QMessageBox::Yes).toStdString();
        EXPECT_TRUE(ButtonText(*box, QMessageBox::No).contains(QString::fromUtf16(c.no)))
            << c.locale << ": " << ButtonText(*box, QMessageBox::No).toStdString();
        // The title comes from the caller and stays the same in every locale.
        EXPECT_EQ(box->windowTitle(), QString::fromUtf16(u"提示"));
    }
}

// Needs no translations, as it checks the number of buttons and the icon but no text.
TEST(QtDialogs, AMessageHasOneButton) {
    const auto box =
        qtplatform::MakeMessageBox(kit::CDuiString(u"加载资源文件失败"), kit::CDuiString(u"Duilib"),
                                   kit::MB_OK | kit::MB_ICONERROR);
    EXPECT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
}

} // namespace
