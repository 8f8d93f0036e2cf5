/*
 * Saves a support request as a folder on disk and, when a usable support address is set, prepares
 * a mail link for the user to send. The getters settle product, address and folder from an
 * optional fixed configuration, falling back to the bundle, the preferences and the state
 * directory. createRequest builds everything in a ".partial" folder: attachments first, then
 * request.json and message.txt. Renaming that folder to its final name is what publishes the
 * request, so each earlier failure can be undone by removing one folder. The address is looked at
 * only after the rename, so a bad one costs the mail link but not the request.
 */
#include "Frameworks/Packages/SupportTickets/SupportRequestClient.h"

#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Paths.h"
#include "Platform/Foundation/PlatformInfo.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/Foundation/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>

namespace SupportTickets {

namespace {

Q_LOGGING_CATEGORY(lcSupport, "vantry.support")

constexpr auto kOwnerOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
// Bounds the search for a free folder name. When mkdir fails for a reason other than a taken name,
// such as a folder that cannot be written to, the loop still ends and reports a failure.
constexpr int kMaximumFoldersPerSecond = 1000;

// The order is the configured name, then the main bundle's name, then a fixed name, so the default
// subject never has an empty placeholder.
QString productOrDefault(const QString &configured)
{
    if (!configured.isEmpty())
        return configured;
    const QString name = Platform::Bundle::main().name();
    return name.isEmpty() ? QStringLiteral("Vantry") : name;
}

// The address later becomes the path of a mailto link. The pattern therefore refuses white space
// and characters with a meaning in links or address lists, such as ?, &, #, %, comma and
// semicolon. It needs exactly one @ and a dot in the part after it, with at least one character on
// each side of that dot.
bool isMailAddress(const QString &address)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[^@\s<>()\[\]\\,;:"/?#&=%]+@[^@\s<>()\[\]\\,;:"/?#&=%]+\.[^@\s<>()\[\]\\,;:"/?#&=%.]+$)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern.isValid() && pattern.match(address).hasMatch();
}

// "name.txt", "name 2.txt", ... for names used before.
QString uniqueName(const QString &name, QSet<QString> &used)
{
    // With "a.txt" taken, the next "a.txt" becomes "a 2.txt". Chosen names go into the set too, so
    // an attachment that is itself called "a 2.txt" then becomes "a 2 2.txt" and does not
    // overwrite the renamed one.
    QString candidate = name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last dot counts, so "x.tar.gz" becomes "x.tar 2.gz". A dot at position 0 starts no
    // extension: ".profile" becomes ".profile 2".
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 2; used.contains(candidate); ++n)
        candidate = stem + QLatin1Char(' ') + QString::number(n) + extension;
    used.insert(candidate);
    return candidate;
}

// Attachments, request.json and message.txt all go through here, which gives them the same
// owner-only access.
bool writeFile(const QString &path, const QByteArray &content, QString &error)
{
    return Platform::AtomicFile::writeFile(path, content, Platform::AtomicFile::Access::ownerOnly, &error);
}

// An absent body gives the subject line and the blank line after it, with nothing below.
QByteArray messageText(const QString &subject, const std::optional<QString> &body)
{
    return (QStringLiteral("Subject: ") + subject + QStringLiteral("\n\n") + body.value_or(QString())).toUtf8();
}

// Keeps an absent text (JSON null) apart from an empty one (""), and the key is written in both
// cases.
QJsonValue optionalText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace

// Leaves m_configuration unset, which the getters take as the sign to use the preferences and
// defaults.
SupportRequestClient::SupportRequestClient() = default;

SupportRequestClient::SupportRequestClient(Configuration configuration) : m_configuration(std::move(configuration)) { }

QString SupportRequestClient::defaultFolder()
{
    return Platform::Paths::vantryStateDir() + QStringLiteral("/SupportRequests");
}

QString SupportRequestClient::defaultSubject() const
{
    return VTRF("%@ Support Request",
                "Support Requests: Subject of a support request that has no subject of its own; the placeholder is the product name.",
                productOrDefault(m_configuration ? m_configuration->productName : QString()));
}

// With a configuration, an empty address means none: the preference is not consulted as a
// fallback. Trimming comes before the callers' empty test, so a value of blanks counts as no
// address.
QString SupportRequestClient::supportAddress() const
{
    if (m_configuration)
        return m_configuration->supportAddress.trimmed();
    return Platform::UserDefaults::standard().stringForKey(SupportAddressKey).value_or(QString()).trimmed();
}

QString SupportRequestClient::folder() const
{
    if (m_configuration && !m_configuration->folder.isEmpty())
        return QDir::cleanPath(m_configuration->folder);
    return defaultFolder();
}

// Works in stages: claim a folder name, write the attachments, write the two text files, rename,
// then prepare the mail link. From the claim on, a failure sets ok to false and error to the
// reason, later stages are skipped, and one place near the end cleans up. Once the rename has
// succeeded the status stays Saved.
SupportRequestResult SupportRequestClient::createRequest(const std::optional<QString> &body, const std::optional<QString> &customSubject,
                                                         const QList<SupportAttachment> &extraAttachments,
                                                         const std::optional<QString> &threadId) const
{
    SupportRequestResult result;
    // Before the request is saved, failures return through this, so each one is logged and gives
    // the user a message with the reason.
    const auto fail = [&](const QString &why) {
        qCWarning(lcSupport).noquote() << "A support request could not be saved:" << why;
        result.status = SupportRequestResult::Status::Failed;
        result.message = VTRF("The support request could not be saved: %@",
                              "Support Requests: Message when a support request could not be written; the placeholder is the reason.", why);
        return result;
    };

    const QString base = folder();
    if (!Platform::Paths::ensureDirectory(base))
        return fail(QStringLiteral("the folder “%1” cannot be created").arg(base));

    // The name holds nothing but the time, so no text of the request can shape a path.
    const QDateTime now = Platform::Scheduler::shared().now().toUTC();
    // The same instant, in UTC, names the folder and fills createdAt, so the two agree. The name
    // has a resolution of one second, hence the numbered variants below.
    const QString stamp = QStringLiteral("Request-") + now.toString(QStringLiteral("yyyy-MM-dd'T'HHmmss'Z'"));
    QDir baseDir(base);
    QString name;
    QString partial;
    // The first try is the plain stamp, the next ones add "-2", "-3" and so on. A name is skipped
    // when a finished folder has it, and also when its ".partial" folder cannot be made, as while
    // another writer is busy with it. A non-empty partial ends the loop and marks success.
    for (int n = 1; n <= kMaximumFoldersPerSecond && partial.isEmpty(); ++n) {
        const QString candidate = n == 1 ? stamp : stamp + QLatin1Char('-') + QString::number(n);
        if (baseDir.exists(candidate))
            continue;
        // mkdir fails for an existing folder, so two writers never share one.
        if (baseDir.mkdir(candidate + QStringLiteral(".partial"))) {
            name = candidate;
            partial = baseDir.filePath(candidate + QStringLiteral(".partial"));
        }
    }
    if (partial.isEmpty())
        return fail(QStringLiteral("no free folder name in “%1”").arg(base));
    QFile::setPermissions(partial, kOwnerOnlyFolder);

    // Only an absent subject is replaced by the default; an empty one is used as given.
    const QString subject = customSubject.value_or(defaultSubject());
    QString error;
    QJsonArray attachmentNames;
    bool ok = true;
    if (!extraAttachments.isEmpty()) {
        const QString attachmentsFolder = partial + QStringLiteral("/attachments");
        ok = QDir().mkdir(attachmentsFolder);
        if (!ok)
            error = QStringLiteral("the attachments folder cannot be created");
        QFile::setPermissions(attachmentsFolder, kOwnerOnlyFolder);
        QSet<QString> used;
        for (const SupportAttachment &attachment : extraAttachments) {
            if (!ok)
                break;
            // The factories allow only safe names; check again, as this is what writes the file.
            if (!SupportAttachment::isSafeFileName(attachment.fileName())) {
                ok = false;
                error = QStringLiteral("an attachment has a file name that is not allowed");
                break;
            }
            // The name actually written is also the one listed in request.json, so a renamed
            // attachment can be found from there.
            const QString fileName = uniqueName(attachment.fileName(), used);
            ok = writeFile(attachmentsFolder + QLatin1Char('/') + fileName, attachment.data(), error);
            attachmentNames.append(
                QJsonObject{{QStringLiteral("fileName"), fileName}, {QStringLiteral("mimeType"), attachment.mimeType()}});
        }
    }

    if (ok) {
        const Platform::Bundle bundle = Platform::Bundle::main();
        const QJsonObject request{
            {QStringLiteral("subject"), subject},
            {QStringLiteral("body"), optionalText(body)},
            {QStringLiteral("threadId"), optionalText(threadId)},
            {QStringLiteral("createdAt"), now.toString(Qt::ISODate)},
            {QStringLiteral("application"), QJsonObject{{QStringLiteral("name"), bundle.name()},
                                                        {QStringLiteral("identifier"), bundle.identifier()},
                                                        {QStringLiteral("version"), bundle.version()},
                                                        {QStringLiteral("build"), bundle.build()}}},
            {QStringLiteral("operatingSystem"), Platform::PlatformInfo::systemDescription()},
            {QStringLiteral("attachments"), attachmentNames},
        };
        // The && stops at the first failed write, so error keeps the reason for that one.
        ok = writeFile(partial + QStringLiteral("/request.json"), QJsonDocument(request).toJson(QJsonDocument::Indented), error)
             && writeFile(partial + QStringLiteral("/message.txt"), messageText(subject, body), error);
    }

    const QString finalPath = baseDir.filePath(name);
    // Both names lie in the same parent folder, so this is a plain rename, not a copy, and a
    // reader sees the final name only with its whole content.
    if (ok && !baseDir.rename(name + QStringLiteral(".partial"), name)) {
        ok = false;
        error = QStringLiteral("the request folder cannot be renamed");
    }
    if (!ok) {
        // Also removes attachments already written, so a failed request leaves no half-filled
        // folder behind.
        QDir(partial).removeRecursively();
        return fail(error);
    }

    result.status = SupportRequestResult::Status::Saved;
    result.folder = finalPath;
    qCInfo(lcSupport).noquote() << "Saved a support request to" << finalPath;

    const QString address = supportAddress();
    if (address.isEmpty()) {
        result.message = VTRF("The support request was saved to “%@”.",
                              "Support Requests: Message after a support request was saved; the placeholder is the folder.", finalPath);
        return result;
    }
    // A malformed address is treated like a missing one for the user: the same message and no
    // composeUrl. Only the log tells the two apart.
    if (!isMailAddress(address)) {
        qCWarning(lcSupport) << "The configured support address is no e-mail address; no mail is prepared";
        result.message = VTRF("The support request was saved to “%@”.",
                              "Support Requests: Message after a support request was saved; the placeholder is the folder.", finalPath);
        return result;
    }
    result.message = VTRF(
        "The support request was saved to “%@”. Please send it to %@.",
        "Support Requests: Message after a support request was saved; the placeholders are the folder and the support e-mail address.",
        finalPath, address);
    const QString note = VTRF("The attachments of this request are in the folder “%@”.",
                              "Support Requests: Last paragraph of the prepared support mail; the placeholder is the folder.", finalPath);
    QUrlQuery query;
    // Subject and body are encoded before they go into the query, as a raw & or # in them would
    // end the value early. "A & B" goes in as "A%20%26%20B".
    query.addQueryItem(QStringLiteral("subject"), QString::fromUtf8(QUrl::toPercentEncoding(subject)));
    query.addQueryItem(QStringLiteral("body"),
                       QString::fromUtf8(QUrl::toPercentEncoding(body.value_or(QString()) + QStringLiteral("\n\n") + note)));
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    url.setQuery(query);
    result.composeUrl = url;
    return result;
}

} // namespace SupportTickets
