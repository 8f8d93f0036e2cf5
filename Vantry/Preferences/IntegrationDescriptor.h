#pragma once

#include <QString>

#include <optional>

// The kind of an integration that the program manages on this machine; the raw case is stored.
class IntegrationDescriptor {
public:
    enum class Kind : quint8 { reminders = 0, screenTime = 1, callHistory = 2 };

    constexpr explicit IntegrationDescriptor(Kind kind) : m_kind(kind) { }

    // "com.apple.Reminders", "com.apple.ScreenTime", "com.apple.CallHistory", compared exactly;
    // nothing for any other text.
    static std::optional<IntegrationDescriptor> fromRawValue(const QString &rawValue);
    static std::optional<IntegrationDescriptor> fromRawCase(int rawCase);

    Kind kind() const { return m_kind; }
    QString rawValue() const;
    quint8 rawCase() const { return quint8(m_kind); }

    friend bool operator==(IntegrationDescriptor, IntegrationDescriptor) = default;

private:
    Kind m_kind;
};
