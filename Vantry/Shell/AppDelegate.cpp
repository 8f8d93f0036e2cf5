#include "Vantry/Shell/AppDelegate.h"

#include "Frameworks/VantryLegacy/VQHelper.h"
#include "Vantry/MainWindow/MainWindowController.h"

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching(Platform::Application &)
{
    startHelperIfNeeded();
    m_mainWindowController = std::make_unique<MainWindowController>();
    m_mainWindowController->showWindow();
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed(Platform::Application &)
{
    return true;
}

void AppDelegate::startHelperIfNeeded()
{
    using VantryLegacy::VQHelper;
    if (!VQHelper::registerHelper())
        return;
    if (VQHelper::runningHelpers().isEmpty())
        VQHelper::startHelper();
}
