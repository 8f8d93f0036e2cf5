#pragma once

#include "tests/VantryHelper/Sampling/SamplingTestSupport.h"

#include "Platform/Accessibility/AXError.h"
#include "Platform/Foundation/UserDefaults.h"

#include <QStringList>

#include <initializer_list>
#include <memory>
#include <optional>

// One application in the simulated accessibility, and samples of it as the sampler hands them to
// an extractor.
class ExtractorTest : public SamplingTest {
protected:
    explicit ExtractorTest(const QString &bundleIdentifier = QStringLiteral("org.example.app"), qint32 processIdentifier = 7)
        : pid(processIdentifier), bundle(bundleIdentifier), app(sim.application(pid, bundle))
    {
    }

    std::shared_ptr<VantryUI::VQActivity> sampleOf(const QList<Platform::AXElement> &windows,
                                                   const std::optional<QString> &title = std::nullopt)
    {
        auto result = activityFor(pid, bundle, windows);
        result->details().setWindowTitle(title);
        return result;
    }
    // A sample whose window list could not be read at all.
    std::shared_ptr<VantryUI::VQActivity> sampleWithoutWindows(const std::optional<QString> &title = std::nullopt)
    {
        auto result = sampleOf({}, title);
        result->setAccessibilityWindows(std::nullopt);
        return result;
    }

    // Whether advanced accessibility was asked for (it leaves its flag in the application's domain).
    void enableAdvancedAccessibilitySetting()
    {
        preferences().setAdvancedAccessibilityTrackingEnabled(true);
        AdvancedAccessibility::setHintHandler([] {});
        Platform::UserDefaults::suite(bundle).removeObject(AdvancedAccessibility::voiceOverOnOffKey);
    }
    bool advancedAccessibilityAsked() const
    {
        return Platform::UserDefaults::suite(bundle).boolForKey(AdvancedAccessibility::voiceOverOnOffKey).value_or(false);
    }

    static Platform::SimulatedElement webArea(const Platform::SimulatedElement &window)
    {
        return window.child("AXScrollArea").child("AXWebArea");
    }
    static Platform::SimulatedElement groups(Platform::SimulatedElement element, int count)
    {
        for (int i = 0; i < count; ++i)
            element = element.child("AXGroup");
        return element;
    }

    const qint32 pid;
    QString bundle;
    Platform::SimulatedElement app;
};

// A chat application with advanced accessibility allowed, counting how often an extractor
// switches it on.
class ChatExtractorTest : public ExtractorTest {
protected:
    ChatExtractorTest() : ExtractorTest(QStringLiteral("org.example.chat"), 42) { }
    void SetUp() override
    {
        ExtractorTest::SetUp();
        preferences().setAdvancedAccessibilityTrackingEnabled(true);
        AdvancedAccessibility::setHintHandler([this] { ++advancedAccessibilitySwitches; });
    }
    void setRecursionLimit(qint64 limit)
    {
        preferences().set(limit, QStringLiteral("AXUIElement_maxRecursionLevel"));
        AXUIElement::resetMaxRecursionLevelForTesting();
    }

    int advancedAccessibilitySwitches = 0;
};

inline QStringList texts(std::initializer_list<const char *> items)
{
    QStringList result;
    for (const char *item : items)
        result.append(QString::fromUtf8(item));
    return result;
}

// A window title a chat extractor turns into path components.
struct ChatTitleCase {
    const char *name;
    const char *title;
    // Nothing: the sample stays as it was.
    std::optional<QStringList> components;
};

inline void expectTitleResult(const VantryUI::VQActivity &activity, const ChatTitleCase &c)
{
    if (c.components) {
        EXPECT_EQ(activity.details().pathComponents(), c.components);
        EXPECT_EQ(activity.details().windowTitle(), std::nullopt);
    } else {
        EXPECT_EQ(activity.details().pathComponents(), std::nullopt);
        EXPECT_EQ(activity.details().windowTitle(), QString::fromUtf8(c.title));
    }
}
