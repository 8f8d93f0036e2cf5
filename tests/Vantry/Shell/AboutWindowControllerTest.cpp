/*
 * Checks the About window, from its keys and tabs to its texts, links and buttons, and saves
 * pictures of it. The window tests go through one shared controller, so the fixture closes a
 * window left open before the next test starts. The fixture also swaps in a workspace that records
 * opened URLs and restores the main bundle, which the version test replaces. Other tests build a
 * single view directly, without the window.
 */
#include "Vantry/Shell/AboutView.h"
#include "Vantry/Shell/AboutWindowController.h"
#include "Vantry/Shell/AcknowledgementsView.h"
#include "Vantry/Shell/CreditView.h"
#include "Vantry/Shell/FooterLinksView.h"
#include "Vantry/Shell/GeneralInfoView.h"
#include "Vantry/Shell/StyledButton.h"

#include "Platform/AppKit/RecordingWorkspace.h"
#include "Platform/Foundation/Bundle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QUrlQuery>

namespace {

class AboutWindowControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept by value, so that a test can set another main bundle and TearDown() can put this
        // one back.
        saved = Platform::Bundle::main();
        Platform::Workspace::setShared(&workspace);
    }
    void TearDown() override
    {
        // The controller outlives the test, and showing an open window again keeps its tab. A
        // window left open here would hand its state to the next test.
        if (QWidget *window = AboutWindowController::shared().aboutWindow())
            window->close();
        Platform::Workspace::setShared(nullptr);
        Platform::Bundle::setMain(saved);
    }
    // Where the rendered pictures go: beside the test program in the build folder.
    static QString screenshotPath(const QString &name)
    {
        QDir dir(QCoreApplication::applicationDirPath());
        // Creates the folder when needed and succeeds if it exists already. QImage::save() does
        // not create folders itself.
        dir.mkpath(QStringLiteral("screenshots"));
        return dir.filePath(QStringLiteral("screenshots/") + name);
    }

    Platform::Bundle saved;
    Platform::RecordingWorkspace workspace;
};

TEST_F(AboutWindowControllerTest, EscapeAndCloseKeysCloseTheWindow)
{
    AboutWindowController &controller = AboutWindowController::shared();
    // The second pass shows the window again after the first key has closed it, so each key is
    // tried on an open window.
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        controller.showAboutWindow();
        QWidget *window = controller.aboutWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // Real key presses go to the widget with the focus, so the test sends them there and falls
        // back on the window when nothing has it. The key must work from inside the content too.
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key.key(), key.keyboardModifiers());
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(AboutWindowControllerTest, ShowingTwiceWhileOpenKeepsTheWindowAndItsTab)
{
    AboutWindowController &controller = AboutWindowController::shared();
    controller.showAboutWindow();
    QWidget *first = controller.aboutWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("About Vantry"));
    AboutView *view = controller.aboutView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->count(), 2);
    EXPECT_EQ(view->tabText(0), QStringLiteral("About"));
    EXPECT_EQ(view->tabText(1), QStringLiteral("Acknowledgements"));
    EXPECT_EQ(view->selectedTab(), AboutView::aboutTab);
    // Leaves the default tab on purpose: a window rebuilt by the second call would be back on
    // About and fail the last check.
    view->setSelectedTab(AboutView::acknowledgementsTab);

    controller.showAboutWindow();
    EXPECT_EQ(controller.aboutWindow(), first);
    EXPECT_EQ(controller.aboutView()->selectedTab(), AboutView::acknowledgementsTab);
}

TEST_F(AboutWindowControllerTest, AfterClosingANewWindowOpensOnTheAboutTab)
{
    AboutWindowController &controller = AboutWindowController::shared();
    controller.showAboutWindow();
    // A QPointer becomes null when the window is destroyed, which lets the end of the test check
    // that closing also deletes it.
    QPointer<QWidget> first = controller.aboutWindow();
    controller.aboutView()->setSelectedTab(AboutView::acknowledgementsTab);
    first->close();

    controller.showAboutWindow();
    EXPECT_NE(controller.aboutWindow(), first.data());
    EXPECT_EQ(controller.aboutView()->selectedTab(), AboutView::aboutTab);
    // Deletion is deferred until the event loop handles it. No loop runs here, so the pending
    // deletions are carried out by hand before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST_F(AboutWindowControllerTest, VersionLineShowsNAForMissingBundleTexts)
{
    // Version and build are replaced independently: an empty build gives "Version 2.1.0 (Build
    // N/A)" and keeps the version.
    const struct {
        const char *version;
        const char *build;
        const char *line;
    } cases[] = {
        {"2.1.0", "421", "Version 2.1.0 (Build 421)"},
        {"2.1.0", "", "Version 2.1.0 (Build N/A)"},
        {"", "421", "Version N/A (Build 421)"},
        {"", "", "Version N/A (Build N/A)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        Platform::Bundle bundle(QStringLiteral("Vantry"), QStringLiteral("info.norvaxel.Vantry2"));
        bundle.setVersion(QString::fromUtf8(c.version));
        bundle.setBuild(QString::fromUtf8(c.build));
        // Must come before the view is built, so that its label is made from this case's bundle.
        Platform::Bundle::setMain(bundle);
        EXPECT_EQ(GeneralInfoView::versionLine(), QString::fromUtf8(c.line));
        GeneralInfoView view;
        EXPECT_EQ(view.versionLabel()->text(), QString::fromUtf8(c.line));
    }
}

TEST_F(AboutWindowControllerTest, CreditsLinkOnlyPeopleWithAPageAndEscapeTheirNames)
{
    CreditView linked(
        Person{QUuid::createUuid(), QStringLiteral("A <b>&</b> B"), QStringLiteral("Role"), QUrl(QStringLiteral("https://example.org/a"))});
    EXPECT_EQ(linked.nameLabel()->textFormat(), Qt::RichText);
    // The name becomes part of HTML here, so its own <, > and & have to be escaped; otherwise
    // "<b>" would act as a tag and not be shown.
    EXPECT_EQ(linked.nameLabel()->text(), QStringLiteral("<a href=\"https://example.org/a\">A &lt;b&gt;&amp;&lt;/b&gt; B</a>"));
    EXPECT_EQ(linked.roleLabel()->width(), 140);
    EXPECT_TRUE(linked.roleLabel()->alignment().testFlag(Qt::AlignRight));

    CreditView plain(Person{QUuid::createUuid(), QStringLiteral("<i>C</i>"), QStringLiteral("Role"), std::nullopt});
    // Without a page the label is plain text, which shows "<i>C</i>" literally, so escaping it
    // would put the entities on the screen.
    EXPECT_EQ(plain.nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(plain.nameLabel()->text(), QStringLiteral("<i>C</i>"));

    GeneralInfoView view;
    EXPECT_EQ(view.creditViews().size(), 3);
}

TEST_F(AboutWindowControllerTest, FooterOpensTheSiteAndButtonsShrinkWhilePressed)
{
    FooterLinksView footer;
    const QUrl site = FooterLinksView::websiteURL();
    EXPECT_EQ(site.path(), QStringLiteral("/"));
    EXPECT_EQ(site.query(), QStringLiteral("ref=appCredits"));
    EXPECT_EQ(footer.websiteButton()->symbolName(), QStringLiteral("safari"));
    EXPECT_EQ(footer.contactSupportButton()->symbolName(), QStringLiteral("envelope"));
    EXPECT_FALSE(footer.websiteButton()->buttonStyle().disableEffects);

    footer.show();
    StyledButton *button = footer.websiteButton();
    EXPECT_EQ(button->currentScale(), 1.0);
    // Press and release are sent separately so that the scale can be read in between: 1.0, then
    // 0.98, then 1.0 again. Together they make one click, which opens the site.
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(button->currentScale(), 0.98);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(button->currentScale(), 1.0);
    // Fatal on failure, because first() on the next line needs an entry.
    ASSERT_EQ(workspace.calls().size(), 1);
    EXPECT_EQ(workspace.calls().first().url, site);

    // Without the application's own delegate, Contact Support does nothing.
    QTest::mouseClick(footer.contactSupportButton(), Qt::LeftButton);
    EXPECT_EQ(workspace.calls().size(), 1);
}

TEST_F(AboutWindowControllerTest, RendersBothTabsAndTheAcknowledgementsAsPictures)
{
    AboutWindowController &controller = AboutWindowController::shared();
    controller.showAboutWindow();
    QWidget *window = controller.aboutWindow();
    AboutView *view = controller.aboutView();
    // Gives the event loop a moment to lay out and paint the window before it is measured and
    // grabbed.
    QTest::qWait(10);
    EXPECT_GE(window->width(), 540);
    EXPECT_GE(window->height(), 548);

    const QImage about = window->grab().toImage();
    ASSERT_FALSE(about.isNull());
    EXPECT_TRUE(about.save(screenshotPath(QStringLiteral("AboutWindow-About.png"))));

    view->setSelectedTab(AboutView::acknowledgementsTab);
    QTest::qWait(10);
    const QImage acknowledgements = window->grab().toImage();
    EXPECT_TRUE(acknowledgements.save(screenshotPath(QStringLiteral("AboutWindow-Acknowledgements.png"))));
    // Two equal pictures would mean that the tab change did not reach the screen.
    EXPECT_NE(about, acknowledgements);

    // The whole acknowledgements screen, not only what fits in the window.
    AcknowledgementsView *screen = view->acknowledgementsView();
    QWidget *content = screen->widget();
    // Keeps the visible width, so that text wraps as in the window, and takes the full height from
    // the size hint. grab() then renders the parts that would need scrolling as well.
    content->resize(screen->viewport()->width(), content->sizeHint().height());
    const QImage whole = content->grab().toImage();
    EXPECT_TRUE(whole.save(screenshotPath(QStringLiteral("Acknowledgements-Full.png"))));
}

} // namespace
