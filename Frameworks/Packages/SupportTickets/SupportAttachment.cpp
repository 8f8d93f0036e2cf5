/*
 * Builds attachments for support requests. text() encodes its string and hands over to data(),
 * which checks the file name before it calls the private constructor, so a refused name yields
 * nullopt and no object.
 */
#include "Frameworks/Packages/SupportTickets/SupportAttachment.h"

namespace SupportTickets {

SupportAttachment::SupportAttachment(QString fileName, QByteArray data, QString mimeType)
    : m_fileName(std::move(fileName)), m_data(std::move(data)), m_mimeType(std::move(mimeType))
{
}

std::optional<SupportAttachment> SupportAttachment::text(const QString &text, const QString &fileName)
{
    // The bytes must be UTF-8 because TextMimeType declares that charset.
    return data(text.toUtf8(), fileName, TextMimeType);
}

std::optional<SupportAttachment> SupportAttachment::data(const QByteArray &data, const QString &fileName, const QString &mimeType)
{
    if (!isSafeFileName(fileName))
        return std::nullopt;
    return SupportAttachment(fileName, data, mimeType);
}

bool SupportAttachment::isSafeFileName(const QString &fileName)
{
    // The limit counts UTF-8 bytes, not characters: 128 times "é" is 256 bytes and is refused.
    if (fileName.isEmpty() || fileName.startsWith(QLatin1Char('.')) || fileName.toUtf8().size() > 255)
        return false;
    for (const QChar c : fileName) {
        const char16_t u = c.unicode();
        // Format characters are refused too, since invisible ones such as direction overrides can
        // make a name read differently from what it is.
        if (u == '/' || u == '\\' || u < 0x20 || u == 0x7f || c.category() == QChar::Other_Format || c.category() == QChar::Other_Control
            || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

} // namespace SupportTickets
