#pragma once

#include "Frameworks/VantryUI/InfoLoggerAccessibilityStatsProvider.h"
#include "Frameworks/VantryUI/InfoLoggerCallDetector.h"
#include "Frameworks/VantryUI/InfoLoggerExtractor.h"
#include "Frameworks/VantryUI/InfoLoggerPresenter.h"
#include "Frameworks/VantryUI/VQActivity.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace VantryTest {

// One frontmost application whose window title the test changes at will.
inline std::shared_ptr<VantryUI::VQActivity> makeActivity(const QString &bundleIdentifier, const std::optional<QString> &windowTitle,
                                                          qint32 pid = 4242)
{
    VantryUI::RunningApplicationIdentity application;
    application.processIdentifier = pid;
    application.bundleIdentifier = bundleIdentifier;
    application.localizedName = bundleIdentifier.section(u'.', -1);
    application.executableURL = QUrl::fromLocalFile(QStringLiteral("/usr/bin/") + bundleIdentifier.section(u'.', -1).toLower());
    auto details = std::make_shared<VantryUI::VQActivityDetails>();
    details->setWindowTitle(windowTitle);
    return std::make_shared<VantryUI::VQActivity>(application, details);
}

// Shared by the fakes below, so a test sees the order of all calls of one sample.
using CallLog = std::shared_ptr<QStringList>;

// The helper's delegate as the engine sees it: answers what current() makes (nothing by default)
// and lets extract() fill the details in.
class ScriptedExtractor final : public VantryUI::InfoLoggerExtractor {
public:
    explicit ScriptedExtractor(CallLog log = std::make_shared<QStringList>()) : log(std::move(log)) { }

    std::shared_ptr<VantryUI::VQActivity> getCurrentActivity() override
    {
        log->append(QStringLiteral("getCurrentActivity"));
        return current ? current() : nullptr;
    }
    void callInfoExtractorFor(VantryUI::VQActivity &activity) override
    {
        log->append(QStringLiteral("callInfoExtractorFor"));
        if (extract)
            extract(activity);
    }
    bool isStillInFront(const VantryUI::VQActivity &activity) override
    {
        log->append(QStringLiteral("isStillInFront"));
        return stillInFront ? stillInFront(activity) : true;
    }
    void forgetSample(const VantryUI::VQActivity &activity) override
    {
        forgotten.append(activity.details().windowTitle().value_or(QString()));
    }
    const VantryUI::InfoLoggerAccessibilityStatsProvider *accessibilityStatsProvider() const override { return stats; }
    void relaunchWithDelay(double delaySeconds, const QVariantMap &) override { relaunchDelays.append(delaySeconds); }

    CallLog log;
    std::function<std::shared_ptr<VantryUI::VQActivity>()> current;
    std::function<void(VantryUI::VQActivity &)> extract;
    // Whether the front window is still the sample's once it was read; yes when unset.
    std::function<bool(const VantryUI::VQActivity &)> stillInFront;
    const VantryUI::InfoLoggerAccessibilityStatsProvider *stats = nullptr;
    QList<double> relaunchDelays;
    // The window titles of the samples the engine told it to forget.
    QStringList forgotten;
};

class RecordingCallDetector final : public VantryUI::InfoLoggerCallDetector {
public:
    explicit RecordingCallDetector(CallLog log) : log(std::move(log)) { }

    bool hasRunningCall() const override { return runningCall; }
    std::optional<QString> descriptionOfRunningCalls() const override { return description; }
    void updateCallStatusForActivity(VantryUI::VQActivity *activity) override
    {
        log->append(QStringLiteral("updateCallStatusForActivity"));
        seenActivities.append(activity != nullptr);
        seenTitles.append(activity ? activity->details().windowTitle() : std::nullopt);
    }

    CallLog log;
    bool runningCall = false;
    std::optional<QString> description;
    QList<bool> seenActivities;
    QList<std::optional<QString>> seenTitles;
};

class RecordingPresenter final : public VantryUI::InfoLoggerPresenter {
public:
    explicit RecordingPresenter(std::function<bool()> appearsActive) : appearsActive(std::move(appearsActive)) { }
    void updateStatusItemTransparency() override { states.append(appearsActive()); }

    std::function<bool()> appearsActive;
    // appearsActive as the engine reported it at each call.
    QList<bool> states;
};

class FixedAccessibilityStats final : public VantryUI::InfoLoggerAccessibilityStatsProvider {
public:
    qint64 numberOfTimesWeHaveSeenAlwaysIgnoredApplications() const override { return ignored; }
    std::optional<QString> lastAlwaysIgnoredApplication() const override { return std::nullopt; }
    bool hasEnteredAccessibilityBranchAtAll() const override { return enteredBranch; }
    bool hasSuccessfullyFetchedAccessibilityApplication() const override { return fetchedApplication; }
    bool hasSuccessfullyFetchedAccessibilityWindow() const override { return fetchedWindow; }
    std::optional<QDateTime> lastSuccessfulAccessibilityWindowFetch() const override { return std::nullopt; }
    qint64 unsuccessfulWindowFetchesSinceLastSuccessful() const override { return failures; }
    std::optional<QString> lastApplicationWithoutWindow() const override { return lastWithoutWindow; }
    qint64 lastWindowFetchError() const override { return 1; }
    bool hasSuccessfullyUsedAccessibility() const override { return fetchedWindow; }

    qint64 ignored = 0;
    bool enteredBranch = false;
    bool fetchedApplication = false;
    bool fetchedWindow = false;
    qint64 failures = 0;
    std::optional<QString> lastWithoutWindow;
};

} // namespace VantryTest
