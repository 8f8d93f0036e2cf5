#pragma once

#include "Frameworks/VantryDatabase/Entities/Identifier.h"
#include "Frameworks/VantryDatabase/Entities/Integration.h"

#include <QIcon>
#include <QString>

#include <optional>
#include <vector>

namespace VantryIntegrations {

// An operating-system version a kind of integration needs.
struct OSVersion {
    qint64 major = 0;
    qint64 minor = 0;
    qint64 patch = 0;
    friend bool operator==(const OSVersion &, const OSVersion &) = default;
};

// One row of the integrations list.
struct IntegrationsViewModel {
    // The state of an integration as the list shows it. Statuses compare equal by case (and by
    // version for requiresMacOSUpdate); they are ordered by rank only, so the three statuses of
    // integrations run on this computer are neither less nor greater than one another.
    class Status {
    public:
        // unavailableOnThisSystem: a kind run on the computer that has no counterpart on this one
        // (a record made elsewhere, brought in by sync or a backup).
        enum class Case { requiresMacOSUpdate, functional, permissionMissing, managedByWebApp, unrecognized, unavailableOnThisSystem };

        static Status requiresMacOSUpdate(OSVersion version) { return Status(Case::requiresMacOSUpdate, version); }
        static Status functional() { return Status(Case::functional); }
        static Status permissionMissing() { return Status(Case::permissionMissing); }
        static Status managedByWebApp() { return Status(Case::managedByWebApp); }
        static Status unrecognized() { return Status(Case::unrecognized); }
        static Status unavailableOnThisSystem() { return Status(Case::unavailableOnThisSystem); }

        Case statusCase() const { return m_case; }
        std::optional<OSVersion> requiredVersion() const { return m_version; }
        // 0 for the statuses of integrations run here, 1 for web-managed, 2 for unrecognized.
        int rank() const;
        // The text under the row's title; the version is not part of it.
        QString localizedLabel() const;
        // Whether the row carries the warning sign.
        bool showsWarning() const;

        friend bool operator==(const Status &, const Status &) = default;
        friend bool operator<(const Status &a, const Status &b) { return a.rank() < b.rank(); }
        friend bool operator>(const Status &a, const Status &b) { return b < a; }
        friend bool operator<=(const Status &a, const Status &b) { return !(b < a); }
        friend bool operator>=(const Status &a, const Status &b) { return !(a < b); }

    private:
        explicit Status(Case c, std::optional<OSVersion> version = std::nullopt) : m_case(c), m_version(version) { }
        Case m_case;
        std::optional<OSVersion> m_version;
    };

    VantryDatabase::Identifier<VantryDatabase::Integration> identifier;
    QString name;
    QString label;
    QIcon icon;
    Status status = Status::functional();

    // Whether a comes before b: lower rank first, then by name in plain, case-sensitive text
    // order (every capital letter before every small one).
    static bool comesBefore(const IntegrationsViewModel &a, const IntegrationsViewModel &b);
    // Sorts rows in list order; rows tied on both keys keep their order.
    static void sort(std::vector<IntegrationsViewModel> &rows);
};

} // namespace VantryIntegrations
