#pragma once

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace ActivityRecordCodec {

// One sample of an application as both programs hold it: the running application and the details
// the sampler and the extractors fill in. The activity holds its details by reference, so an
// extractor writes into the very record that is later recorded or sent back. Application is the
// program's own description of the process (a process identifier, an optional bundle identifier
// and executable); Details its details record.
template <class Application, class Details>
class ActivityRecord {
public:
    ActivityRecord(Application application, std::shared_ptr<Details> details)
        : m_application(std::move(application)), m_details(details ? std::move(details) : std::make_shared<Details>())
    {
    }

    const Application &application() const { return m_application; }
    qint32 applicationProcessIdentifier() const { return m_application.processIdentifier; }
    const std::optional<QString> &applicationBundleIdentifier() const { return m_application.bundleIdentifier; }
    const std::optional<QUrl> &applicationExecutableURL() const { return m_application.executableURL; }

    Details &details() { return *m_details; }
    const Details &details() const { return *m_details; }
    const std::shared_ptr<Details> &sharedDetails() const { return m_details; }
    // A null record is replaced by an empty one: an activity always has details.
    void setDetails(std::shared_ptr<Details> details) { m_details = details ? std::move(details) : std::make_shared<Details>(); }

    bool isFullscreen() const { return m_isFullscreen; }
    void setIsFullscreen(bool fullscreen) { m_isFullscreen = fullscreen; }
    bool hasFileSheet() const { return m_hasFileSheet; }
    void setHasFileSheet(bool hasFileSheet) { m_hasFileSheet = hasFileSheet; }

    // "application: <bundle identifier> (<pid>)", the details, then the two flags.
    QString description() const
    {
        const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
        return QStringLiteral("application: ") + m_application.bundleIdentifier.value_or(QStringLiteral("(nil)")) + QStringLiteral(" (")
               + QString::number(m_application.processIdentifier) + QStringLiteral(")\n") + m_details->description()
               + QStringLiteral("\nfullscreen: ") + flag(m_isFullscreen) + QStringLiteral(" hasFileSheet: ") + flag(m_hasFileSheet);
    }

    // The same process and equal details; the other fields take no part.
    bool isEqual(const ActivityRecord &other) const
    {
        return m_application.processIdentifier == other.m_application.processIdentifier && m_details->isEqual(*other.m_details);
    }
    bool operator==(const ActivityRecord &other) const { return isEqual(other); }

private:
    Application m_application;
    std::shared_ptr<Details> m_details;
    bool m_isFullscreen = false;
    bool m_hasFileSheet = false;
};

} // namespace ActivityRecordCodec
