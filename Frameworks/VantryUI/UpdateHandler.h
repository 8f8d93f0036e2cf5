#pragma once

namespace VantryUI {

class Updater;
class UpdaterUserDriver;

// The program's software-update mechanism, if it has one. By default it has none (the
// distribution updates the programs), and the update commands stay hidden or disabled.
class UpdateHandler {
public:
    static UpdateHandler &sharedInstance();

    // Not owned; null when there is none.
    Updater *updater() const { return m_updater; }
    void setUpdater(Updater *updater) { m_updater = updater; }
    UpdaterUserDriver *userDriver() const { return m_userDriver; }
    void setUserDriver(UpdaterUserDriver *driver) { m_userDriver = driver; }

private:
    UpdateHandler() = default;
    Updater *m_updater = nullptr;
    UpdaterUserDriver *m_userDriver = nullptr;
};

} // namespace VantryUI
