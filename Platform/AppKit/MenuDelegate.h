#pragma once

namespace Platform {

class Menu;

// Hears a menu open and close. Called on the main thread, in the order menuNeedsUpdate,
// menuWillOpen, (items validated, menu shown), menuDidClose.
class MenuDelegate {
public:
    virtual ~MenuDelegate();
    // The place to rebuild the menu's items.
    virtual void menuNeedsUpdate(Menu &) { }
    virtual void menuWillOpen(Menu &) { }
    virtual void menuDidClose(Menu &) { }
};

} // namespace Platform
