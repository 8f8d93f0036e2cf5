#pragma once

#include "Frameworks/Packages/ActivityRecordCodec/ActivityRecord.h"
#include "Frameworks/VantryUI/RunningApplicationIdentity.h"
#include "Frameworks/VantryUI/VQActivityDetails.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace VantryUI {

// One sample of the frontmost application, with what only the sampler reads: the accessibility
// windows and the window server's front window.
class VQActivity : public ActivityRecordCodec::ActivityRecord<RunningApplicationIdentity, VQActivityDetails> {
public:
    // Handles of the accessibility windows the sampler read (main window, then the focused one
    // when it differs). Opaque here; the accessibility layer gives them their type.
    using AccessibilityWindow = std::shared_ptr<void>;
    using AccessibilityWindows = QList<AccessibilityWindow>;

    using ActivityRecord::ActivityRecord;

    const std::optional<QString> &applicationLocalizedName() const { return application().localizedName; }

    const std::optional<AccessibilityWindows> &accessibilityWindows() const { return m_accessibilityWindows; }
    void setAccessibilityWindows(std::optional<AccessibilityWindows> windows) { m_accessibilityWindows = std::move(windows); }

    // The window server's front window when the sample began, as the sampler saw it: its number
    // (to tell whether it is still in front once the sample was read) and its title, which
    // also counts when deciding whether the sample is private. Absent when nobody asked.
    const std::optional<quint32> &frontWindowNumber() const { return m_frontWindowNumber; }
    void setFrontWindowNumber(std::optional<quint32> number) { m_frontWindowNumber = number; }
    const std::optional<QString> &frontWindowTitle() const { return m_frontWindowTitle; }
    void setFrontWindowTitle(std::optional<QString> title) { m_frontWindowTitle = std::move(title); }

private:
    std::optional<AccessibilityWindows> m_accessibilityWindows;
    std::optional<quint32> m_frontWindowNumber;
    std::optional<QString> m_frontWindowTitle;
};

} // namespace VantryUI
