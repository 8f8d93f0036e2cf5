#include "Platform/AppKit/ViewController.h"
#include "Platform/AppKit/WindowController.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>

using namespace Platform;

namespace {

class MainWindowController : public WindowController {
public:
    int didLoad = 0;
    bool allowClose = true;

protected:
    void loadWindow() override { setWindow(new QMainWindow); }
    void windowDidLoad() override { ++didLoad; }
    bool windowShouldClose() override { return allowClose; }
};

class RecordingContent : public ViewController {
public:
    QStringList log;

protected:
    void loadView() override { setView(new QLabel("content")); }
    void viewDidAppear() override { log << "didAppear"; }
    void viewDidDisappear() override { log << "didDisappear"; }
};

TEST(WindowControllerTest, WindowLoadsOnceAndShowsItsContentController)
{
    MainWindowController controller;
    auto *content = new RecordingContent;
    controller.setContentViewController(content);
    EXPECT_FALSE(controller.isWindowLoaded());

    controller.showWindow();
    auto *main = qobject_cast<QMainWindow *>(controller.window());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(controller.didLoad, 1);
    EXPECT_EQ(main->centralWidget(), content->view());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(content->log, QStringList({"didAppear"}));

    controller.setTitle("Preferences");
    EXPECT_EQ(main->windowTitle(), "Preferences");
    controller.window();
    EXPECT_EQ(controller.didLoad, 1);
}

TEST(WindowControllerTest, ReplacingTheContentControllerSwapsTheView)
{
    WindowController controller;
    auto *first = new RecordingContent;
    auto *second = new RecordingContent;
    QPointer<ViewController> firstAlive = first;
    controller.setContentViewController(first);
    controller.showWindow();
    controller.setContentViewController(second);
    EXPECT_TRUE(firstAlive.isNull());
    EXPECT_EQ(second->view()->parentWidget(), controller.window());
    EXPECT_TRUE(second->view()->isVisible());
}

TEST(WindowControllerTest, ClosingAsksFirstAndTellsBeforeClosing)
{
    MainWindowController controller;
    controller.showWindow();
    QSignalSpy willClose(&controller, &WindowController::windowWillClose);

    controller.allowClose = false;
    controller.close();
    EXPECT_TRUE(controller.window()->isVisible());
    EXPECT_EQ(willClose.count(), 0);

    controller.allowClose = true;
    controller.close();
    EXPECT_FALSE(controller.window()->isVisible());
    EXPECT_EQ(willClose.count(), 1);
}

TEST(WindowControllerTest, AutosavedFrameComesBackForTheSameName)
{
    const QRect frame(120, 80, 640, 420);
    {
        WindowController first;
        first.setFrameAutosaveName("MainWindow");
        first.showWindow();
        first.window()->setGeometry(frame);
        ASSERT_TRUE(VantryTest::waitFor([&] { return first.window()->geometry() == frame; }));
        first.close();
    }
    EXPECT_EQ(WindowController::savedFrame("MainWindow"), frame);

    WindowController second;
    second.window();
    second.setFrameAutosaveName("MainWindow");
    EXPECT_EQ(second.window()->geometry(), frame);

    WindowController other;
    other.setFrameAutosaveName("Other");
    EXPECT_NE(other.window()->geometry(), frame);
}

TEST(WindowControllerTest, FrameStoreCanBeReplaced)
{
    QHash<QString, QRect> store{{"Prefs", QRect(10, 20, 300, 200)}};
    WindowController::setFrameStore(
        [&](const QString &name) -> std::optional<QRect> {
            if (store.contains(name))
                return store.value(name);
            return std::nullopt;
        },
        [&](const QString &name, const QRect &frame) { store.insert(name, frame); });
    {
        WindowController controller;
        controller.setFrameAutosaveName("Prefs");
        EXPECT_EQ(controller.window()->geometry(), QRect(10, 20, 300, 200));
        controller.showWindow();
        controller.close();
    }
    EXPECT_TRUE(store.contains("Prefs"));
    WindowController::setFrameStore({}, {});
}

} // namespace
