#pragma once

#include "Frameworks/Packages/SupportTickets/SupportAttachment.h"
#include "Frameworks/Packages/SupportTickets/SupportRequestResult.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace SupportTickets {

// Files support requests. A request is written as a folder of its own, so that nothing is lost
// and the user can look at what would be sent:
//   <folder>/Request-<UTC time>[-n]/request.json   subject, body, thread, time, program, system
//                                   /message.txt    subject and body as plain text
//                                   /attachments/   one file per attachment
// The folder appears complete or not at all, and only the user can read it. No request leaves
// the machine on its own: with a support address configured (an e-mail address; none by
// default) the result also carries a mail link to that address for the user to send.
class SupportRequestClient {
public:
    // The setting of the process's standard preference domain that holds the support address.
    static inline const QString SupportAddressKey = QStringLiteral("SupportRequestClient_supportAddress");

    struct Configuration {
        // Empty: none.
        QString supportAddress;
        // Where requests go; empty: $XDG_STATE_HOME/Vantry/SupportRequests.
        QString folder;
        // The product the requests are about; empty: the main bundle's name.
        QString productName;
    };

    // Reads the support address from the standard preference domain at each request.
    SupportRequestClient();
    // Uses exactly this configuration.
    explicit SupportRequestClient(Configuration configuration);

    static QString defaultFolder();

    // Attachment names that occur more than once get " 2", " 3", ... before their extension.
    SupportRequestResult createRequest(const std::optional<QString> &body = std::nullopt,
                                       const std::optional<QString> &customSubject = std::nullopt,
                                       const QList<SupportAttachment> &extraAttachments = {},
                                       const std::optional<QString> &threadId = std::nullopt) const;

    // The subject of a request without a subject of its own.
    QString defaultSubject() const;
    QString supportAddress() const;
    QString folder() const;

private:
    std::optional<Configuration> m_configuration;
};

} // namespace SupportTickets
