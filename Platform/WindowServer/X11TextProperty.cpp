#include "Platform/WindowServer/X11TextProperty.h"

#include <QStringDecoder>

namespace Platform {

namespace {

constexpr char kEscape = 0x1b;
constexpr unsigned char kControlSequenceIntroducer = 0x9b;
constexpr QChar kReplacement(0xfffd);

QByteArray withoutTrailingNuls(QByteArray bytes)
{
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    return bytes;
}

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// The character sets compound text switches between.
enum class Charset {
    Ascii,
    Latin1Right, // ISO 8859-1 upper half
    JisRoman,    // JIS X 0201 left half: ASCII with yen sign and overline
    JisKatakana, // JIS X 0201 right half
    Unknown94,   // any other single-byte set: one replacement per byte
    Unknown96,
    UnknownDouble, // 94^n sets (JIS X 0208, GB 2312, KS C 5601): one replacement per pair
};

class CompoundTextDecoder {
public:
    explicit CompoundTextDecoder(const QByteArray &bytes) : m_bytes(bytes) { }

    QString run()
    {
        while (m_at < m_bytes.size()) {
            const auto byte = static_cast<unsigned char>(m_bytes.at(m_at));
            if (byte == static_cast<unsigned char>(kEscape)) {
                escape();
            } else if (byte == kControlSequenceIntroducer) {
                skipControlSequence();
            } else if (byte == '\t' || byte == '\n') {
                m_out.append(QChar(byte));
                ++m_at;
            } else if (byte < 0x20 || byte == 0x7f || (byte >= 0x80 && byte < 0xa0)) {
                ++m_at; // other controls carry no text
            } else if (byte == 0x20) {
                m_out.append(QLatin1Char(' '));
                ++m_at;
            } else {
                character(byte < 0x80 ? m_left : m_right);
            }
        }
        return m_out;
    }

private:
    void character(Charset charset)
    {
        const auto byte = static_cast<unsigned char>(m_bytes.at(m_at));
        const unsigned char seven = byte & 0x7f;
        switch (charset) {
        case Charset::Ascii:
            m_out.append(QChar(seven));
            break;
        case Charset::Latin1Right:
            m_out.append(QChar(seven | 0x80));
            break;
        case Charset::JisRoman:
            m_out.append(seven == 0x5c ? QChar(0x00a5) : seven == 0x7e ? QChar(0x203e) : QChar(seven));
            break;
        case Charset::JisKatakana:
            m_out.append(seven >= 0x21 && seven <= 0x5f ? QChar(0xff61 + seven - 0x21) : kReplacement);
            break;
        case Charset::Unknown94:
        case Charset::Unknown96:
            m_out.append(kReplacement);
            break;
        case Charset::UnknownDouble:
            m_out.append(kReplacement);
            ++m_at; // the second byte of the pair
            break;
        }
        ++m_at;
    }

    static Charset singleByteSet(char final, bool ninetySix)
    {
        if (ninetySix)
            return final == 'A' ? Charset::Latin1Right : Charset::Unknown96;
        switch (final) {
        case 'B':
            return Charset::Ascii;
        case 'J':
            return Charset::JisRoman;
        case 'I':
            return Charset::JisKatakana;
        default:
            return Charset::Unknown94;
        }
    }

    void escape()
    {
        // ESC, intermediate bytes 0x20..0x2f, one final byte 0x30..0x7e.
        qsizetype at = m_at + 1;
        QByteArray intermediates;
        while (at < m_bytes.size() && m_bytes.at(at) >= 0x20 && m_bytes.at(at) <= 0x2f)
            intermediates.append(m_bytes.at(at++));
        if (at >= m_bytes.size()) {
            m_at = m_bytes.size();
            return;
        }
        const char final = m_bytes.at(at);
        m_at = at + 1;
        if (intermediates == "(") {
            m_left = singleByteSet(final, false);
        } else if (intermediates == ")") {
            m_right = singleByteSet(final, false);
        } else if (intermediates == "-") {
            m_right = singleByteSet(final, true);
        } else if (intermediates == "$(" || intermediates == "$") {
            m_left = Charset::UnknownDouble;
        } else if (intermediates == "$)") {
            m_right = Charset::UnknownDouble;
        } else if (intermediates == "%" && final == 'G') {
            utf8Segment();
        } else if (intermediates == "%/" && final >= '0' && final <= '4') {
            extendedSegment(final);
        }
        // ESC % @ outside a UTF-8 segment and unknown sequences change nothing.
    }

    void utf8Segment()
    {
        static const QByteArray end = QByteArrayLiteral("\x1b%@");
        qsizetype stop = m_bytes.indexOf(end, m_at);
        if (stop < 0)
            stop = m_bytes.size();
        m_out.append(QString::fromUtf8(m_bytes.mid(m_at, stop - m_at)));
        m_at = qMin(stop + end.size(), m_bytes.size());
    }

    void extendedSegment(char octetsPerCharacter)
    {
        // M and L give the length of what follows: the encoding name, STX, then the text.
        if (m_at + 2 > m_bytes.size()) {
            m_at = m_bytes.size();
            return;
        }
        const int m = static_cast<unsigned char>(m_bytes.at(m_at)) & 0x7f;
        const int l = static_cast<unsigned char>(m_bytes.at(m_at + 1)) & 0x7f;
        const qsizetype length = qsizetype(m) * 128 + l;
        const qsizetype begin = m_at + 2;
        const qsizetype stop = qMin(begin + length, m_bytes.size());
        m_at = stop;
        const QByteArray segment = m_bytes.mid(begin, stop - begin);
        const qsizetype separator = segment.indexOf('\x02');
        if (separator < 0)
            return;
        const QByteArray name = segment.left(separator).toLower();
        const QByteArray text = segment.mid(separator + 1);
        if (name == "utf-8" || name == "utf8") {
            m_out.append(QString::fromUtf8(text));
        } else if (name == "iso8859-1") {
            m_out.append(QString::fromLatin1(text));
        } else if (name == "iso10646-1" && octetsPerCharacter == '2') {
            for (qsizetype i = 0; i + 1 < text.size(); i += 2)
                m_out.append(QChar((static_cast<unsigned char>(text.at(i)) << 8) | static_cast<unsigned char>(text.at(i + 1))));
        } else {
            const int width = octetsPerCharacter == '0' ? 1 : octetsPerCharacter - '0';
            for (qsizetype i = 0; i < text.size(); i += width)
                m_out.append(kReplacement);
        }
    }

    void skipControlSequence()
    {
        // CSI, parameters, a final byte 0x40..0x7e: the direction marks of compound text.
        ++m_at;
        while (m_at < m_bytes.size()) {
            const auto byte = static_cast<unsigned char>(m_bytes.at(m_at++));
            if (byte >= 0x40 && byte <= 0x7e)
                break;
        }
    }

    const QByteArray &m_bytes;
    qsizetype m_at = 0;
    Charset m_left = Charset::Ascii;
    Charset m_right = Charset::Latin1Right;
    QString m_out;
};

} // namespace

X11TextProperty::Encoding X11TextProperty::encodingForTypeName(const QByteArray &typeName)
{
    if (typeName == "UTF8_STRING")
        return Encoding::Utf8String;
    if (typeName == "STRING" || typeName == "C_STRING")
        return Encoding::String;
    if (typeName == "COMPOUND_TEXT")
        return Encoding::CompoundText;
    return Encoding::Other;
}

QString X11TextProperty::decode(Encoding encoding, const QByteArray &raw)
{
    const QByteArray bytes = withoutTrailingNuls(raw);
    switch (encoding) {
    case Encoding::Utf8String:
        return QString::fromUtf8(bytes);
    case Encoding::String:
        return QString::fromLatin1(bytes);
    case Encoding::CompoundText:
        return decodeCompoundText(bytes);
    case Encoding::Other:
        return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    }
    return {};
}

QString X11TextProperty::decodeCompoundText(const QByteArray &bytes)
{
    return CompoundTextDecoder(withoutTrailingNuls(bytes)).run();
}

} // namespace Platform
