#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

// Decodes the text properties of X11 windows (WM_NAME, _NET_WM_NAME) without Xlib. The type of
// the property decides the encoding:
//   UTF8_STRING     UTF-8
//   STRING, C_STRING  ISO 8859-1
//   COMPOUND_TEXT   ISO 2022 with ASCII and the right half of ISO 8859-1 as its starting sets;
//                   UTF-8 segments (ESC % G ... ESC % @), extended segments named "utf-8",
//                   "iso8859-1" or "iso10646-1", JIS X 0201 Roman and Katakana are decoded,
//                   characters of other sets become U+FFFD
//   anything else   UTF-8 when the bytes are valid UTF-8, else ISO 8859-1
// Trailing NUL bytes are dropped; invalid UTF-8 becomes U+FFFD.
class X11TextProperty {
public:
    X11TextProperty() = delete;

    enum class Encoding { Utf8String, String, CompoundText, Other };

    static Encoding encodingForTypeName(const QByteArray &typeName);
    static QString decode(Encoding encoding, const QByteArray &bytes);
    static QString decodeCompoundText(const QByteArray &bytes);
};

} // namespace Platform
