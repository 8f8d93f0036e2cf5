#include "Vantry/ActivityLists/ActivityListResponder.h"

#include "Platform/AppKit/WindowController.h"

ActivityListResponder::~ActivityListResponder() = default;

ActivityListResponder *ActivityListResponder::forWidget(const QWidget *widget)
{
    return dynamic_cast<ActivityListResponder *>(Platform::WindowController::controllerOfWindow(widget));
}
