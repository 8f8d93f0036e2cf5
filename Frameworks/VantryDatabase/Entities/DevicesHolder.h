/*
 * Carries the list of known devices together with the id of the current one, both fixed at
 * construction.
 */
#pragma once

#include "Frameworks/VantryDatabase/Entities/Device.h"

#include <vector>

namespace VantryDatabase {

class DevicesHolder {
public:
    // The current id is stored as given, without checking that it occurs in the list.
    DevicesHolder(std::vector<Device> devices, Identifier<Device> currentDeviceID)
        : m_devices(std::move(devices)), m_current(currentDeviceID)
    {
    }

    const std::vector<Device> &devices() const { return m_devices; }
    Identifier<Device> currentDeviceID() const { return m_current; }
    // Whether activities of more than this computer are recorded.
    bool hasMultipleDevices() const { return m_devices.size() > 1; }

private:
    std::vector<Device> m_devices;
    Identifier<Device> m_current;
};

} // namespace VantryDatabase
