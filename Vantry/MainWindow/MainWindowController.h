#pragma once

#include "Platform/AppKit/WindowController.h"

// The main window: sidebar, content area and toolbar.
class MainWindowController : public Platform::WindowController {
    Q_OBJECT
public:
    explicit MainWindowController(QObject *parent = nullptr);

protected:
    void loadWindow() override;
};
