#pragma once

namespace Platform {

class MenuItem;

// Decides, just before a menu shows (and before an item runs), whether an item is enabled. It
// may also retitle, check, hide or otherwise adjust the item.
class MenuItemValidation {
public:
    virtual ~MenuItemValidation();
    virtual bool validateMenuItem(MenuItem &item) = 0;
};

} // namespace Platform
