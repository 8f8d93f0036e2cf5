#pragma once

#include "Frameworks/VantryDatabase/Entities/Device.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace VantryUI {

// Which computers' activities the lists show: all, or those with the given global
// identifiers (the devices' uuids, the same on every computer of a user).
class DeviceSelection {
public:
    static DeviceSelection all() { return DeviceSelection(); }
    static DeviceSelection devices(QSet<QString> globalIDs);

    bool isAll() const { return m_all; }
    const QSet<QString> &globalIDs() const { return m_globalIDs; }

    // The selected devices among those known; identifiers of unknown devices are skipped.
    // For all, every known device.
    std::vector<VantryDatabase::Device> matchingDevices(const QHash<QString, VantryDatabase::Device> &devicesByGlobalID) const;

    // The stored form, as preferences keep it: {"all": true} or {"devices": [...]}.
    QJsonObject toJson() const;
    // Nothing for a damaged stored form.
    static std::optional<DeviceSelection> fromJson(const QJsonObject &json);

    bool operator==(const DeviceSelection &) const = default;

private:
    DeviceSelection() = default;
    bool m_all = true;
    QSet<QString> m_globalIDs;
};

} // namespace VantryUI
