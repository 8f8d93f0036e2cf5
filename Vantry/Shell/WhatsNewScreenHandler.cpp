/*
 * Compares the running version with the last one launched and makes pages for the releases in
 * between. Call whatsNewController() before updateLastLaunchedVersionNumbers(): after the update
 * the last entry is the running version, nothing is newer, and no page appears.
 */
#include "Vantry/Shell/WhatsNewScreenHandler.h"

#include "Vantry/Shell/WhatsNewPage.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/Foundation/Bundle.h"

#include <QVersionNumber>

WhatsNewScreenHandler::WhatsNewScreenHandler()
    : WhatsNewScreenHandler(VantryLegacy::MainAppPreferences::sharedInstance(), Platform::Bundle::main().version(), &ReleaseNotes::builtIn)
{
}

// Keeps a reference to the preferences, which must outlive the handler. The releases function is
// called only when there are two versions to compare.
WhatsNewScreenHandler::WhatsNewScreenHandler(VantryLegacy::PreferencesHolder &preferences, QString runningVersion,
                                             std::function<QList<ReleaseNotes::Release>()> releases)
    : m_preferences(preferences), m_runningVersion(std::move(runningVersion)), m_releases(std::move(releases))
{
}

WhatsNewScreenHandler &WhatsNewScreenHandler::sharedInstance()
{
    static WhatsNewScreenHandler instance;
    return instance;
}

QStringList WhatsNewScreenHandler::lastLaunchedVersionNumbers() const
{
    return m_preferences.getStringArray(lastLaunchedVersionNumbersKey).value_or(QStringList());
}

void WhatsNewScreenHandler::updateLastLaunchedVersionNumbers()
{
    if (m_runningVersion.isEmpty())
        return;
    QStringList versions = lastLaunchedVersionNumbers();
    if (!versions.isEmpty() && versions.last() == m_runningVersion)
        return;
    // Keeps each version once, in order of launch and not of number: with 1.0, 1.1, 1.2 stored,
    // launching 1.1 gives 1.0, 1.2, 1.1.
    versions.removeAll(m_runningVersion);
    versions.append(m_runningVersion);
    while (versions.size() > keptVersionCount)
        versions.removeFirst();
    m_preferences.set(versions, lastLaunchedVersionNumbersKey);
}

QList<ReleaseNotes::Release> WhatsNewScreenHandler::releasesToShow() const
{
    const QStringList versions = lastLaunchedVersionNumbers();
    if (versions.isEmpty())
        return {};
    // Versions compare by number, not as text, so 1.10 is newer than 1.9. Text that does not start
    // with a number gives a null version and no pages.
    const QVersionNumber last = QVersionNumber::fromString(versions.last());
    const QVersionNumber running = QVersionNumber::fromString(m_runningVersion);
    if (last.isNull() || running.isNull() || !(running > last))
        return {};
    QList<ReleaseNotes::Release> shown;
    for (const ReleaseNotes::Release &release : ReleaseNotes::between(m_releases(), last, running))
        if (!release.description.isEmpty())
            shown.append(release);
    // Cut after the filter, so releases without notes use up no page.
    return shown.mid(0, maximumPageCount);
}

std::optional<WhatsNewController> WhatsNewScreenHandler::whatsNewController() const
{
    const QList<ReleaseNotes::Release> releases = releasesToShow();
    if (releases.isEmpty())
        return std::nullopt;
    QList<Platform::ViewController *> pages;
    // Created without a parent: each call makes new pages, which belong to the caller.
    for (const ReleaseNotes::Release &release : releases)
        pages.append(new WhatsNewPage(release));
    return WhatsNewController{pages};
}
