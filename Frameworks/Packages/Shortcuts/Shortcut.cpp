/*
 * Converts a shortcut between its stored dictionary, the characters a menu uses and a readable
 * text, and compares shortcuts by how they are pressed. Reading goes from fromStoredValue()
 * through fromDictionary() to flagsFromBits(); dictionary() and flagBits() are the way back.
 */
#include "Frameworks/Packages/Shortcuts/Shortcut.h"

#include <QKeySequence>

namespace Shortcuts {

using Platform::ModifierFlag;
using Platform::ModifierFlags;

std::optional<Shortcut> Shortcut::fromDictionary(const QVariantMap &dictionary)
{
    bool keyOk = false;
    const qint64 key = dictionary.value(keyCodeKey).toLongLong(&keyOk);
    // A missing or non-numeric key fails the conversion; the upper limit keeps the cast to int
    // below from changing the value.
    if (!keyOk || key <= 0 || key > 0x7fffffff)
        return std::nullopt;
    bool flagsOk = false;
    const qint64 bits = dictionary.value(modifierFlagsKey, 0).toLongLong(&flagsOk);
    // Only the key can make the dictionary invalid: modifiers that are absent or unreadable count
    // as none.
    return Shortcut(int(key), flagsOk ? flagsFromBits(bits) : ModifierFlags());
}

std::optional<Shortcut> Shortcut::fromStoredValue(const std::optional<QVariant> &stored)
{
    if (!stored || stored->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return fromDictionary(stored->toMap());
}

QVariantMap Shortcut::dictionary() const
{
    return {{keyCodeKey, qint64(keyCode)}, {modifierFlagsKey, flagBits(modifierFlags)}};
}

qint64 Shortcut::flagBits(ModifierFlags flags)
{
    // Shift and Command together give 131072 + 1048576 = 1179648.
    qint64 bits = 0;
    if (flags & ModifierFlag::Shift)
        bits |= shiftFlagBit;
    if (flags & ModifierFlag::Control)
        bits |= controlFlagBit;
    if (flags & ModifierFlag::Option)
        bits |= optionFlagBit;
    if (flags & ModifierFlag::Command)
        bits |= commandFlagBit;
    return bits;
}

ModifierFlags Shortcut::flagsFromBits(qint64 bits)
{
    // Other bits in the stored number are ignored, so they are lost when the shortcut is written
    // again.
    ModifierFlags flags;
    if (bits & shiftFlagBit)
        flags |= ModifierFlag::Shift;
    if (bits & controlFlagBit)
        flags |= ModifierFlag::Control;
    if (bits & optionFlagBit)
        flags |= ModifierFlag::Option;
    if (bits & commandFlagBit)
        flags |= ModifierFlag::Command;
    return flags;
}

QString Shortcut::keyEquivalent() const
{
    const int key = keyCode;
    // Key_T lies 19 after Key_A, which gives "t". Shift is not applied to the character; it stays
    // in the modifier mask.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(char16_t(u'a' + (key - Qt::Key_A))));
    // The function keys follow one another in both numberings: F5 gives 0xF704 + 4 = 0xF708.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QString(QChar(char16_t(0xF704 + (key - Qt::Key_F1))));
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QString(QChar(char16_t(0x1b)));
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Backspace:
        return QString(QChar(char16_t(0x08)));
    case Qt::Key_Space:
        return QStringLiteral(" ");
    case Qt::Key_Up:
        return QString(QChar(char16_t(0xF700)));
    case Qt::Key_Down:
        return QString(QChar(char16_t(0xF701)));
    case Qt::Key_Left:
        return QString(QChar(char16_t(0xF702)));
    case Qt::Key_Right:
        return QString(QChar(char16_t(0xF703)));
    case Qt::Key_Delete:
        return QString(QChar(char16_t(0xF728)));
    case Qt::Key_Home:
        return QString(QChar(char16_t(0xF729)));
    case Qt::Key_End:
        return QString(QChar(char16_t(0xF72B)));
    case Qt::Key_PageUp:
        return QString(QChar(char16_t(0xF72C)));
    case Qt::Key_PageDown:
        return QString(QChar(char16_t(0xF72D)));
    default:
        break;
    }
    // Digits and punctuation: Qt's key value is the character itself.
    if (key > 0x20 && key < 0x7f)
        return QString(QChar(char16_t(key)));
    return {};
}

Shortcut Shortcut::normalized() const
{
    // Either flag brings in the other, so Control+T and Command+T become equal, while
    // Control+Shift+T still differs from both. operator== compares the flags as they are.
    ModifierFlags flags = modifierFlags;
    if (flags & (ModifierFlag::Command | ModifierFlag::Control))
        flags |= ModifierFlag::Command | ModifierFlag::Control;
    return Shortcut(keyCode, flags);
}

bool Shortcut::matches(const Shortcut &other) const
{
    return normalized() == other.normalized();
}

QString Shortcut::description() const
{
    const QKeySequence sequence(QKeyCombination(Platform::qtModifiersFromFlags(modifierFlags), Qt::Key(keyCode)));
    // The portable form is not translated, so logs read the same in every language.
    return sequence.toString(QKeySequence::PortableText);
}

} // namespace Shortcuts
