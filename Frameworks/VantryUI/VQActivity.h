#pragma once

#include "Frameworks/VantryUI/RunningApplicationIdentity.h"
#include "Frameworks/VantryUI/VQActivityDetails.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace VantryUI {

// One sample of the frontmost application: the application and the details the sampler and the
// extractors fill in. The activity holds its details by reference, so an extractor writes into
// the very record that is later recorded.
class VQActivity {
public:
    // Handles of the accessibility windows the sampler read (main window, then the focused one
    // when it differs). Opaque here; the accessibility layer gives them their type.
    using AccessibilityWindow = std::shared_ptr<void>;
    using AccessibilityWindows = QList<AccessibilityWindow>;

    VQActivity(RunningApplicationIdentity application, std::shared_ptr<VQActivityDetails> details);

    const RunningApplicationIdentity &application() const { return m_application; }
    qint32 applicationProcessIdentifier() const { return m_application.processIdentifier; }
    const std::optional<QString> &applicationBundleIdentifier() const { return m_application.bundleIdentifier; }
    const std::optional<QUrl> &applicationExecutableURL() const { return m_application.executableURL; }
    const std::optional<QString> &applicationLocalizedName() const { return m_application.localizedName; }

    VQActivityDetails &details() { return *m_details; }
    const VQActivityDetails &details() const { return *m_details; }
    const std::shared_ptr<VQActivityDetails> &sharedDetails() const { return m_details; }
    // A null record is replaced by an empty one: an activity always has details.
    void setDetails(std::shared_ptr<VQActivityDetails> details);

    bool isFullscreen() const { return m_isFullscreen; }
    void setIsFullscreen(bool fullscreen) { m_isFullscreen = fullscreen; }
    bool hasFileSheet() const { return m_hasFileSheet; }
    void setHasFileSheet(bool hasFileSheet) { m_hasFileSheet = hasFileSheet; }
    const std::optional<AccessibilityWindows> &accessibilityWindows() const { return m_accessibilityWindows; }
    void setAccessibilityWindows(std::optional<AccessibilityWindows> windows) { m_accessibilityWindows = std::move(windows); }

    // The window server's front window when the sample began, as the sampler saw it: its number
    // (to tell whether it is still in front once the sample was read) and its title, which
    // also counts when deciding whether the sample is private. Absent when nobody asked.
    const std::optional<quint32> &frontWindowNumber() const { return m_frontWindowNumber; }
    void setFrontWindowNumber(std::optional<quint32> number) { m_frontWindowNumber = number; }
    const std::optional<QString> &frontWindowTitle() const { return m_frontWindowTitle; }
    void setFrontWindowTitle(std::optional<QString> title) { m_frontWindowTitle = std::move(title); }

    // "application: <bundle identifier> (<pid>)", the details, then the two flags.
    QString description() const;

    // The same process and equal details; the other fields take no part.
    bool isEqual(const VQActivity &other) const;
    bool operator==(const VQActivity &other) const { return isEqual(other); }

private:
    RunningApplicationIdentity m_application;
    std::shared_ptr<VQActivityDetails> m_details;
    bool m_isFullscreen = false;
    bool m_hasFileSheet = false;
    std::optional<AccessibilityWindows> m_accessibilityWindows;
    std::optional<quint32> m_frontWindowNumber;
    std::optional<QString> m_frontWindowTitle;
};

} // namespace VantryUI
