#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace SupportTickets {

// What became of a support request.
struct SupportRequestResult {
    enum class Status {
        // Written to folder; message says where.
        Saved,
        // Nothing was written; message says why.
        Failed,
    };

    Status status = Status::Failed;
    // The request's folder (Saved only).
    QString folder;
    // For the user, in their language.
    QString message;
    // With a support address configured: a message to that address, for the user's mail
    // program, that names the folder (mail links cannot carry files).
    std::optional<QUrl> composeUrl;

    bool saved() const { return status == Status::Saved; }
};

} // namespace SupportTickets
