#pragma once

#include <QVariantMap>

#include <optional>

class OnboardingWindowControllerV2;

// Hears when an onboarding window closes and whether the user went through it.
class OnboardingWindowControllerV2Delegate {
public:
    virtual ~OnboardingWindowControllerV2Delegate() = default;

    // attributes describe the session for usage events (texts, flags and numbers).
    virtual void onboardingWindowDidClose(OnboardingWindowControllerV2 &controller, bool completed,
                                          const std::optional<QVariantMap> &attributes) = 0;
};
