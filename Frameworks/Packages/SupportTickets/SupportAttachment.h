#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace SupportTickets {

// A file that goes with a support request. Made only through the factories, which refuse a
// file name that could leave the request's folder or hide in it: empty, "." or "..", starting
// with a dot, holding a path separator or a control character, or longer than 255 bytes.
class SupportAttachment {
public:
    static inline const QString TextMimeType = QStringLiteral("text/plain; charset=utf-8");

    // The text in UTF-8.
    static std::optional<SupportAttachment> text(const QString &text, const QString &fileName);
    static std::optional<SupportAttachment> data(const QByteArray &data, const QString &fileName,
                                                 const QString &mimeType = QStringLiteral("application/octet-stream"));

    static bool isSafeFileName(const QString &fileName);

    QString fileName() const { return m_fileName; }
    QByteArray data() const { return m_data; }
    QString mimeType() const { return m_mimeType; }

    friend bool operator==(const SupportAttachment &, const SupportAttachment &) = default;

private:
    SupportAttachment(QString fileName, QByteArray data, QString mimeType);

    QString m_fileName;
    QByteArray m_data;
    QString m_mimeType;
};

} // namespace SupportTickets
