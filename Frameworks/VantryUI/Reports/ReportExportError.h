#pragma once

#include <QString>
#include <stdexcept>

namespace VantryUI {

// A report could not be written; the message says why, for the user.
class ReportExportError : public std::runtime_error {
public:
    // reason: the cause alone ("No space left on device"), for a message that names the file; empty:
    // the message itself.
    explicit ReportExportError(const QString &message, const QString &reason = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_reason(reason.isEmpty() ? message : reason)
    {
    }
    const QString &message() const { return m_message; }
    const QString &reason() const { return m_reason; }

private:
    QString m_message;
    QString m_reason;
};

} // namespace VantryUI
