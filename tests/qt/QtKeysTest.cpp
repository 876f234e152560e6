// Qt's keys as the kit's browser keys: the codes and bits the control's rules are written in.
#include "platform/qt/QtKeys.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// Each row builds a Qt key press and checks the code, modifiers and text it turns into, which are
// independent of one another: Ctrl+R types the control character 0x12 but keeps the code 'R'.
TEST(QtKeys, QtsCodesAndModifiersBecomeTheKits) {
    const struct {
        int qtKey;
        Qt::KeyboardModifiers qtModifiers;
        const char* text;
        // Letters and digits use their capital ASCII code, so "t" gives 'T' and Shift+7 gives '7'
        // though it types "&". Function keys count up from F1: F5 is kKeyF1 + 4.
        int key;
        // The keypad flag is dropped, so Enter on the keypad and Return give the same key.
        std::uint32_t modifiers;
    } cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, "", kit::kKeyEscape, kit::kNoModifier},
        {Qt::Key_F5, Qt::NoModifier, "", kit::kKeyF1 + 4, kit::kNoModifier},
        {Qt::Key_F24, Qt::NoModifier, "", kit::kKeyF1 + 23, kit::kNoModifier},
        {Qt::Key_R, Qt::ControlModifier, "\x12", 'R', kit::kModifierControl},
        {Qt::Key_T, Qt::NoModifier, "t", 'T', kit::kNoModifier},
        {Qt::Key_7, Qt::ShiftModifier, "&", '7', kit::kModifierShift},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", kit::kKeyEnter, kit::kNoModifier},
        {Qt::Key_Return, Qt::AltModifier | Qt::MetaModifier, "\r", kit::kKeyEnter,
         kit::kModifierAlt | kit::kModifierMeta},
        {Qt::Key_Left, Qt::NoModifier, "", kit::kKeyLeft, kit::kNoModifier},
        {Qt::Key_Delete, Qt::NoModifier, "", kit::kKeyDelete, kit::kNoModifier},
        // No code of the kit's: the text still says what it types.
        {Qt::Key_Eacute, Qt::NoModifier, "\xc3\xa9", kit::kUnknownKey, kit::kNoModifier},
        {Qt::Key_VolumeUp, Qt::NoModifier, "", kit::kUnknownKey, kit::kNoModifier},
    };
    for (const auto& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.qtModifiers, QString::fromUtf8(c.text));
        const kit::BrowserKey key = qtplatform::ToBrowserKey(event);
        EXPECT_EQ(key.key, c.key) << c.qtKey;
        EXPECT_EQ(key.modifiers, c.modifiers) << c.qtKey;
        // The text passes through unchanged, even for a key with no code, such as é.
        EXPECT_EQ(key.text.ToUtf8(), c.text) << c.qtKey;
    }
}

} // namespace
