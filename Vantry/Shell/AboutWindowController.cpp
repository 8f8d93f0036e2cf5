/*
 * Builds a fixed-size About window around an AboutView and tracks it through a QPointer, which
 * turns null by itself if the window is destroyed.
 */
#include "Vantry/Shell/AboutWindowController.h"

#include "Vantry/Shell/AboutView.h"

#include "Platform/AppKit/WindowShortcuts.h"
#include "Platform/Foundation/Localization.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

AboutWindowController &AboutWindowController::shared()
{
    static AboutWindowController instance;
    return instance;
}

AboutView *AboutWindowController::aboutView() const
{
    // Null before the first showing; after a close it can still return the closed window's view.
    return m_aboutWindow ? m_aboutWindow->findChild<AboutView *>() : nullptr;
}

void AboutWindowController::showAboutWindow()
{
    // A closed window can leave a non-null pointer, so visibility is tested too; otherwise the
    // hidden window would be raised instead of rebuilt.
    if (m_aboutWindow && m_aboutWindow->isVisible()) {
        m_aboutWindow->raise();
        m_aboutWindow->activateWindow();
        return;
    }

    auto *window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    window->setObjectName(QStringLiteral("AboutWindow"));
    window->setWindowTitle(VTR("About Vantry", "About Screen: Window title"));
    window->resize(500, 508);
    Platform::closeWithKeyboard(window);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the window the view's parent, so deleting the window deletes the view.
    layout->addWidget(new AboutView);
    // Not resizable: the content decides the size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The layout has not resized the unshown window yet, so centring goes by sizeHint().
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - QPoint(window->sizeHint().width() / 2, window->sizeHint().height() / 2));

    // A closed window stays until the next showing replaces it.
    if (m_aboutWindow)
        m_aboutWindow->deleteLater();
    m_aboutWindow = window;
    window->show();
    window->raise();
    window->activateWindow();
}
