/*
 * Translates a Qt key event into the kit's browser key: a code, modifier bits and the typed text.
 * Letters, digits and function keys are mapped by offset, the rest through a table. The text is
 * taken from the event separately, so a key with no kit code still carries what it typed.
 */
#include "platform/qt/QtKeys.h"

#include "platform/qt/QtText.h"

#include <QKeyEvent>

#include <array>
#include <utility>

namespace qtplatform {
namespace {

// Return and the keypad's Enter share one kit code, so the kit cannot tell them apart.
constexpr std::array<std::pair<int, int>, 16> kNamedKeys{{
    {Qt::Key_Backspace, kit::kKeyBackspace},
    {Qt::Key_Tab, kit::kKeyTab},
    {Qt::Key_Return, kit::kKeyEnter},
    {Qt::Key_Enter, kit::kKeyEnter},
    {Qt::Key_Escape, kit::kKeyEscape},
    {Qt::Key_Space, kit::kKeySpace},
    {Qt::Key_PageUp, kit::kKeyPageUp},
    {Qt::Key_PageDown, kit::kKeyPageDown},
    {Qt::Key_End, kit::kKeyEnd},
    {Qt::Key_Home, kit::kKeyHome},
    {Qt::Key_Left, kit::kKeyLeft},
    {Qt::Key_Up, kit::kKeyUp},
    {Qt::Key_Right, kit::kKeyRight},
    {Qt::Key_Down, kit::kKeyDown},
    {Qt::Key_Insert, kit::kKeyInsert},
    {Qt::Key_Delete, kit::kKeyDelete},
}};

int KeyCode(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        // Both ranges run in order, so Key_C, two after Key_A, becomes kKeyA + 2.
        return kit::kKeyA + (qtKey - Qt::Key_A);
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return kit::kKey0 + (qtKey - Qt::Key_0);
    }
    // The upper bound is exclusive and set by the kit: function keys beyond its count fall through
    // to kUnknownKey.
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kit::kFunctionKeys) {
        return kit::kKeyF1 + (qtKey - Qt::Key_F1);
    }
    for (const auto& [qtCode, kitCode] : kNamedKeys) {
        if (qtCode == qtKey) {
            return kitCode;
        }
    }
    return kit::kUnknownKey;
}

// Modifiers outside these four, such as Qt's keypad flag, are dropped.
std::uint32_t Modifiers(Qt::KeyboardModifiers modifiers) {
    std::uint32_t bits = kit::kNoModifier;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        bits |= kit::kModifierShift;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        bits |= kit::kModifierControl;
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        bits |= kit::kModifierAlt;
    }
    if (modifiers.testFlag(Qt::MetaModifier)) {
        bits |= kit::kModifierMeta;
    }
    return bits;
}

} // namespace

kit::BrowserKey ToBrowserKey(const QKeyEvent& event) {
    return {KeyCode(event.key()), Modifiers(event.modifiers()), FromQString(event.text())};
}

} // namespace qtplatform
