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

    Platform::SimulatedAppleEvents events;
    QString m_bundle;
};
