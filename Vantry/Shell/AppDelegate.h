#pragma once

#include "Platform/AppKit/ApplicationDelegate.h"

#include <memory>

class MainWindowController;

// The main application's delegate: starts the helper and shows the main window.
class AppDelegate : public Platform::ApplicationDelegate {
public:
    AppDelegate();
    ~AppDelegate() override;

    void applicationDidFinishLaunching(Platform::Application &application) override;
    bool applicationShouldTerminateAfterLastWindowClosed(Platform::Application &application) override;

    MainWindowController *mainWindowController() const { return m_mainWindowController.get(); }

private:
    void startHelperIfNeeded();

    std::unique_ptr<MainWindowController> m_mainWindowController;
};
