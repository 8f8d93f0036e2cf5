#include "Platform/WindowServer/X11TextProperty.h"

#include <gtest/gtest.h>

using namespace Platform;
using Encoding = X11TextProperty::Encoding;

namespace {

TEST(X11TextPropertyTest, TheTypeChoosesTheEncoding)
{
    struct Case {
        Encoding encoding;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {Encoding::Utf8String, "Quarterly report \xe2\x80\x94 Edited", QStringLiteral("Quarterly report — Edited")},
        {Encoding::Utf8String, QByteArray("Title\0\0", 7), "Title"},
        {Encoding::Utf8String, "bad \xff byte", QStringLiteral("bad \ufffd byte")},
        {Encoding::String, "Caf\xe9 cr\xe8me", QStringLiteral("Café crème")},
        {Encoding::String, "", ""},
        {Encoding::CompoundText, "Caf\xe9", QStringLiteral("Café")},
        // Untyped text: UTF-8 when it is valid UTF-8, else Latin-1.
        {Encoding::Other, "Caf\xc3\xa9", QStringLiteral("Café")},
        {Encoding::Other, "Caf\xe9", QStringLiteral("Café")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(X11TextProperty::decode(c.encoding, c.bytes), c.text) << c.bytes.toStdString();
}

TEST(X11TextPropertyTest, CompoundTextSwitchesBetweenItsSets)
{
    struct Case {
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"plain ascii", "plain ascii"},
        {"tab\tand\nnewline\x01\x7f", "tab\tand\nnewline"},
        // The right half is ISO 8859-1 from the start and after ESC - A.
        {"\xe0 la \x1b-A\xe9t\xe9", QStringLiteral("à la été")},
        // A UTF-8 segment, then back to ISO 2022.
        {"Report \x1b%G\xe2\x80\x94 \xe2\x9c\x93\x1b%@ \xe9", QStringLiteral("Report — ✓ é")},
        {"open \x1b%G\xe2\x80\x94", QStringLiteral("open —")},
        // Extended segments name their encoding; M and L give the length of name, STX and text.
        {QByteArray("A\x1b%/1\x80\x8autf-8\x02\xc3\xa9\xc3\xa9", 17) + "Z", QStringLiteral("AééZ")},
        {QByteArray("\x1b%/2\x80\x8fiso10646-1\x02\x00\xe9\x20\x14", 21), QStringLiteral("é—")},
        // JIS X 0201: yen sign for backslash, half-width katakana on the right.
        {"\x1b(J\\\x1b(B\\ \x1b)I\xb1", QStringLiteral("¥\\ ｱ")},
        // Sets without a table here become replacement characters, one per character.
        {"\x1b$(B\x30\x21\x30\x22\x1b(B!", QStringLiteral("\ufffd\ufffd!")},
        {"\x1b-B\xa1x", QStringLiteral("\ufffdx")},
        // Direction marks carry no text; an escape cut short ends the text.
        {"\x9b"
         "1]abc\x9b]",
         "abc"},
        {"end\x1b(", "end"},
        {QByteArray("\x1b%/1\x80", 5), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(X11TextProperty::decodeCompoundText(c.bytes), c.text) << c.bytes.toHex().toStdString();
}

TEST(X11TextPropertyTest, TypeNamesMapToEncodings)
{
    EXPECT_EQ(X11TextProperty::encodingForTypeName("UTF8_STRING"), Encoding::Utf8String);
    EXPECT_EQ(X11TextProperty::encodingForTypeName("STRING"), Encoding::String);
    EXPECT_EQ(X11TextProperty::encodingForTypeName("C_STRING"), Encoding::String);
    EXPECT_EQ(X11TextProperty::encodingForTypeName("COMPOUND_TEXT"), Encoding::CompoundText);
    EXPECT_EQ(X11TextProperty::encodingForTypeName("TEXT"), Encoding::Other);
}

} // namespace
