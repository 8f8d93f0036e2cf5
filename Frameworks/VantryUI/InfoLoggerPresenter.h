#pragma once

namespace VantryUI {

// Shows the sampling engine's state; the helper's status item.
class InfoLoggerPresenter {
public:
    virtual ~InfoLoggerPresenter() = default;
    // The engine's appearsActive changed (tracking paused or resumed, idle began or ended).
    virtual void updateStatusItemTransparency() = 0;
};

} // namespace VantryUI
