#include "Vantry/MainWindow/MainWindowController.h"

#include <QMainWindow>

MainWindowController::MainWindowController(QObject *parent)
    : Platform::WindowController(parent)
{
}

void MainWindowController::loadWindow()
{
    auto *window = new QMainWindow;
    window->setObjectName(QStringLiteral("MainWindow"));
    window->setWindowTitle(QStringLiteral("Vantry"));
    window->resize(1100, 720);
    window->setMinimumSize(640, 420);
    setWindow(window);
    setFrameAutosaveName(QStringLiteral("MainWindow"));
}
