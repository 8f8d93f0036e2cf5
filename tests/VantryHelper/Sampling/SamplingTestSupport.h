#pragma once

#include "VantryHelper/Sampling/AXUIElement.h"
#include "VantryHelper/Sampling/AdvancedAccessibility.h"
#include "VantryHelper/Sampling/Extractors/GeneralAccessibilityInfoExtractor.h"
#include "VantryHelper/Sampling/VQInfoExtractor.h"

#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryUI/VQActivity.h"
#include "Platform/Accessibility/SimulatedAccessibility.h"
#include "Platform/WindowServer/SimulatedWindowServer.h"
#include "Platform/WindowServer/WindowServer.h"

#include <gtest/gtest.h>

#include <memory>

// Simulated accessibility and window server, with the helper's settings and every cache of the
// sampling layer cleared, so each test starts as a freshly started helper.
class SamplingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearPreferences();
        resetCaches();
        sim.install();
        Platform::WindowServer::setBackend(&windowServer);
        windowServer.setScreens({Platform::Screen{QRect(0, 0, 1440, 900), QRect(0, 0, 1440, 900), 1.0}});
    }
    void TearDown() override
    {
        Platform::WindowServer::setBackend(nullptr);
        clearPreferences();
        resetCaches();
    }

    static void resetCaches()
    {
        VQInfoExtractor::resetForTesting();
        AXUIElement::resetMaxRecursionLevelForTesting();
        AdvancedAccessibility::resetForTesting();
        GeneralAccessibilityInfoExtractor::resetForTesting();
    }
    static void clearPreferences()
    {
        auto &preferences = VantryLegacy::HelperPreferences::sharedInstance();
        for (const QString &key : preferences.defaults().allKeys())
            preferences.removeObject(key);
    }
    static VantryLegacy::HelperPreferences &preferences() { return VantryLegacy::HelperPreferences::sharedInstance(); }

    // An activity of application pid whose sample windows are windows, as the sampler leaves it.
    static std::shared_ptr<VantryUI::VQActivity> activityFor(qint32 pid, const std::optional<QString> &bundleIdentifier,
                                                             const QList<Platform::AXElement> &windows,
                                                             const std::optional<QString> &localizedName = std::nullopt)
    {
        VantryUI::RunningApplicationIdentity identity;
        identity.processIdentifier = pid;
        identity.bundleIdentifier = bundleIdentifier;
        identity.localizedName = localizedName;
        auto activity = std::make_shared<VantryUI::VQActivity>(identity, std::make_shared<VantryUI::VQActivityDetails>());
        VantryUI::VQActivity::AccessibilityWindows handles;
        for (const auto &window : windows)
            handles.append(AXUIElement::toAccessibilityWindow(window));
        activity->setAccessibilityWindows(handles);
        return activity;
    }

    Platform::SimulatedAccessibility sim;
    Platform::SimulatedWindowServer windowServer;
};
