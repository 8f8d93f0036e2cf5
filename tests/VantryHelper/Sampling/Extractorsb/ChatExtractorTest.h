#pragma once

#include "tests/VantryHelper/Sampling/SamplingTestSupport.h"

#include <QStringList>

#include <optional>

// A chat application with advanced accessibility allowed, counting how often an extractor
// switches it on.
class ChatExtractorTest : public SamplingTest {
protected:
    void SetUp() override
    {
        SamplingTest::SetUp();
        preferences().setAdvancedAccessibilityTrackingEnabled(true);
        AdvancedAccessibility::setHintHandler([this] { ++advancedAccessibilitySwitches; });
    }

    std::shared_ptr<VantryUI::VQActivity> activity(const QList<Platform::AXElement> &windows,
                                                   const std::optional<QString> &title = std::nullopt)
    {
        auto result = activityFor(pid, bundleIdentifier, windows);
        result->details().setWindowTitle(title);
        return result;
    }
    std::shared_ptr<VantryUI::VQActivity> activityWithoutWindows(const std::optional<QString> &title = std::nullopt)
    {
        auto result = activity({}, title);
        result->setAccessibilityWindows(std::nullopt);
        return result;
    }
    void setRecursionLimit(qint64 limit)
    {
        preferences().set(limit, QStringLiteral("AXUIElement_maxRecursionLevel"));
        AXUIElement::resetMaxRecursionLevelForTesting();
    }

    static constexpr qint32 pid = 42;
    QString bundleIdentifier = QStringLiteral("org.example.chat");
    Platform::SimulatedElement app = sim.application(pid, QStringLiteral("org.example.chat"));
    int advancedAccessibilitySwitches = 0;
};

inline QStringList texts(std::initializer_list<const char *> items)
{
    QStringList result;
    for (const char *item : items)
        result.append(QString::fromUtf8(item));
    return result;
}
