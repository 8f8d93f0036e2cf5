#pragma once

#include <QString>
#include <stdexcept>

namespace VantryUI {

// A report could not be written; the message says why, for the user.
class ReportExportError : public std::runtime_error {
public:
    explicit ReportExportError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) { }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace VantryUI
