#include "Platform/AppKit/MenuDelegate.h"
#include "Platform/AppKit/MenuItemValidation.h"

namespace Platform {

MenuDelegate::~MenuDelegate() = default;
MenuItemValidation::~MenuItemValidation() = default;

} // namespace Platform
