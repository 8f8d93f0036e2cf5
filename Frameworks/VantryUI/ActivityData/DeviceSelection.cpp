/*
 * Holds a choice of devices, resolves it against the known ones and converts it to and from JSON.
 * The flag for all devices takes precedence over the identifier set, both in matching and in the
 * stored form.
 */
#include "Frameworks/VantryUI/ActivityData/DeviceSelection.h"

#include <QJsonArray>

#include <algorithm>

namespace VantryUI {

DeviceSelection DeviceSelection::devices(QSet<QString> globalIDs)
{
    DeviceSelection selection;
    selection.m_all = false;
    selection.m_globalIDs = std::move(globalIDs);
    return selection;
}

std::vector<VantryDatabase::Device> DeviceSelection::matchingDevices(const QHash<QString, VantryDatabase::Device> &devicesByGlobalID) const
{
    std::vector<VantryDatabase::Device> result;
    for (auto it = devicesByGlobalID.cbegin(); it != devicesByGlobalID.cend(); ++it) {
        if (m_all || m_globalIDs.contains(it.key()))
            result.push_back(it.value());
    }
    // QHash iterates in no fixed order; sorting by identifier makes the result repeatable.
    std::sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a.id.rawValue < b.id.rawValue; });
    return result;
}

QJsonObject DeviceSelection::toJson() const
{
    if (m_all)
        return {{QStringLiteral("all"), true}};
    QStringList ids(m_globalIDs.cbegin(), m_globalIDs.cend());
    // Set order can vary too, so sorting lets equal selections store the same JSON.
    ids.sort();
    return {{QStringLiteral("devices"), QJsonArray::fromStringList(ids)}};
}

std::optional<DeviceSelection> DeviceSelection::fromJson(const QJsonObject &json)
{
    if (json.value(QLatin1String("all")).toBool(false))
        return all();
    const QJsonValue devices = json.value(QLatin1String("devices"));
    if (!devices.isArray())
        return std::nullopt;
    QSet<QString> ids;
    for (const auto &value : devices.toArray()) {
        // One entry that isn't a string rejects the whole form; duplicates merge, and an empty
        // array gives a selection matching no device.
        if (!value.isString())
            return std::nullopt;
        ids.insert(value.toString());
    }
    return DeviceSelection::devices(std::move(ids));
}

} // namespace VantryUI
