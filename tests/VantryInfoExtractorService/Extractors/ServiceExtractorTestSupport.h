#pragma once

#include "Platform/AppleEvents/SimulatedAppleEvents.h"
#include "VantryInfoExtractorService/Extractors/ServiceExtractors.h"
#include "VantryInfoExtractorService/Service/VQAppleScriptInfoExtractorRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

inline const Platform::ObjectSpecifier app = Platform::ObjectSpecifier::application();

inline Platform::AEDescriptor text(const char *value)
{
    return Platform::AEDescriptor::text(QString::fromUtf8(value));
}

inline Platform::AEDescriptor ref(const Platform::ObjectSpecifier &specifier)
{
    return Platform::AEDescriptor::specifier(specifier);
}

inline std::optional<QString> optionalText(const std::optional<const char *> &value)
{
    return value ? std::optional(QString::fromUtf8(*value)) : std::nullopt;
}

// One case of an extractor that fills one field of the record from one reply: what the field held
// (known), what the application answers (nothing: it does not), how many events go out, what the
// field holds after, and whether the extractor set the consent state itself (otherwise the
// permission check does).
struct OneFieldCase {
    const char *name;
    std::optional<const char *> known;
    std::optional<Platform::AEDescriptor> reply;
    int expectedEvents;
    std::optional<const char *> expected;
    bool consentByExtractor;
};

// Every service extractor registered, and one scriptable application at a time answering them.
class ServiceExtractorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VQAppleScriptInfoExtractorRegistry::reset();
        VQAppleScriptInfoExtractorRegistry::setDesktopFileLookup([](const QString &) { return std::nullopt; });
        ServiceExtractors::registerAll();
        events.install();
    }
    void TearDown() override { VQAppleScriptInfoExtractorRegistry::reset(); }

    Platform::SimulatedScriptableApplication &add(const char *bundleIdentifier)
    {
        m_bundle = QString::fromLatin1(bundleIdentifier);
        return events.addApplication(42, m_bundle);
    }

    VQActivityDetails run(std::optional<QString> windowTitle, std::optional<QString> documentPath = {},
                          const char *bundleIdentifier = nullptr)
    {
        auto details = std::make_shared<VQActivityDetails>();
        details->setWindowTitle(std::move(windowTitle));
        details->setDocumentPath(std::move(documentPath));
        Platform::RunningApplication application;
        application.processIdentifier = 42;
        application.bundleIdentifier = bundleIdentifier ? QString::fromLatin1(bundleIdentifier) : m_bundle;
        VQActivity activity(application, details);
        VQAppleScriptInfoExtractorRegistry::callInfoExtractorForActivity(activity);
        return *details;
    }

    // Checks what a OneFieldCase expects of the events sent and of field, asked of the record.
    void expectOneField(const OneFieldCase &c, const std::optional<QString> &field, const VQActivityDetails &details,
                        const Platform::ObjectSpecifier &asked)
    {
        EXPECT_EQ(events.sentCount(), c.expectedEvents);
        if (c.expectedEvents > 0) {
            EXPECT_EQ(events.sentSpecifiers().first(), asked.canonicalText());
        }
        EXPECT_EQ(field, optionalText(c.expected));
        EXPECT_EQ(events.permissionCheckCount(), c.consentByExtractor ? 0 : 1);
        if (c.consentByExtractor) {
            EXPECT_EQ(details.automationConsentState(), AutomationConsentState::allowed);
        }
    }

    Platform::SimulatedAppleEvents events;
    QString m_bundle;
};

inline std::string oneFieldCaseName(const ::testing::TestParamInfo<OneFieldCase> &testCase)
{
    return testCase.param.name;
}
