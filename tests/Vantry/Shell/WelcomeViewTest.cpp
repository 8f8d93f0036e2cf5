// The welcome screen: when it is offered, its dismissal, and the projects made from it.
#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/Shell/PredicateForFilePath.h"
#include "Vantry/Shell/ProjectCreationArea.h"
#include "Vantry/Shell/ProjectCreationAreaDelegate.h"
#include "Vantry/Shell/WelcomeView.h"
#include "Vantry/Shell/Layout/OverflowIndicatingScrollView.h"

#include "ShellTestFixture.h"

#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/Predicate.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>

using VantryLegacy::MainAppPreferences;

namespace {

// What one subscriber received, in order. A null entry is an answer too, meaning that no welcome
// screen is offered, so the size counts answers and not screens.
struct Delivery {
    QList<std::shared_ptr<WelcomeView>> values;
    bool completed = false;
};

// Both callbacks hold a reference to `into`, so the Delivery has to outlive the subscription. The
// tests declare it before the Disposable or the DisposeBag, which therefore goes first at the end
// of the scope.
Rx::Disposable record(const Rx::Observable<std::shared_ptr<WelcomeView>> &stream, Delivery &into)
{
    return stream.subscribe([&into](const std::shared_ptr<WelcomeView> &view) { into.values << view; }, [&into] { into.completed = true; });
}

// Folders and one plain file under a temporary directory.
class Tree {
public:
    Tree()
    {
        for (const char *name : {"Alpha", "Beta", "Gamma"})
            QDir(m_dir.path()).mkdir(QString::fromLatin1(name));
        // Opening for writing creates the file, and the destructor of `file` closes it when the
        // constructor ends, leaving an empty notes.txt on disk.
        QFile file(path(QStringLiteral("notes.txt")));
        file.open(QIODevice::WriteOnly);
    }
    QString path(const QString &name) const { return m_dir.path() + u'/' + name; }
    // The URL of a folder gets no trailing slash here, so its form does not tell a folder from a
    // file.
    QUrl url(const QString &name) const { return QUrl::fromLocalFile(path(name)); }

private:
    // Deletes the directory with its contents when the Tree goes, so a Tree has to live as long as
    // its URLs are in use.
    QTemporaryDir m_dir;
};

// Adds one entry to `created` for each call, holding the folders of that call, so a test can tell
// one call with two folders from two calls with one.
class RecordingDelegate : public ProjectCreationAreaDelegate {
public:
    void createProjects(const QList<QUrl> &folders) override { created << folders; }
    void createProjectManually() override { ++manual; }
    QList<QList<QUrl>> created;
    int manual = 0;
};

// Sends one synthetic drag event and tells whether it was accepted. A type other than DragEnter
// and DragMove is sent as a drop. Each event is set to ignored before it goes out, so a true
// answer comes from the handling and not from the state the event was built in.
bool deliverDrag(QWidget &target, QEvent::Type type, const QList<QUrl> &urls)
{
    // The events keep a bare pointer to this object. That is enough because sendEvent() returns
    // after the handlers have run.
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(5, 5);
    if (type == QEvent::DragEnter) {
        QDragEnterEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        event.ignore();
        QCoreApplication::sendEvent(&target, &event);
        // Entering has to settle on a copy as well: an accepted event with another drop action
        // counts as refused.
        return event.isAccepted() && event.dropAction() == Qt::CopyAction;
    }
    if (type == QEvent::DragMove) {
        QDragMoveEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        event.ignore();
        QCoreApplication::sendEvent(&target, &event);
        return event.isAccepted();
    }
    QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    event.ignore();
    QCoreApplication::sendEvent(&target, &event);
    return event.isAccepted();
}

class WelcomeViewTest : public ShellTestFixture { };

// One row of the offer table. An empty optional leaves the setting unwritten, which is a different
// state from a stored 0 or false. The name becomes part of the test's name, so it must be unique
// and use characters that GoogleTest allows there.
struct OfferCase {
    const char *name;
    std::optional<qint64> runCount;
    std::optional<bool> hidden;
    bool offered;
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class WelcomeOffer : public WelcomeViewTest, public ::testing::WithParamInterface<OfferCase> { };

TEST_P(WelcomeOffer, DependsOnTheLaunchCounterAndTheDismissal)
{
    const OfferCase &c = GetParam();
    if (c.runCount)
        setStoredRunCount(*c.runCount);
    if (c.hidden)
        MainAppPreferences::sharedInstance().set(*c.hidden, WelcomeView::hasHiddenWelcomeLayoutKey);

    Delivery delivery;
    const Rx::Disposable subscription = record(welcomeViewObservable(), delivery);
    // One answer arrives during the subscription in every case, also when nothing is offered: then
    // it is a null view.
    ASSERT_EQ(delivery.values.size(), 1);
    EXPECT_EQ(delivery.values.constFirst() != nullptr, c.offered);
    EXPECT_EQ(eventsNamed(QStringLiteral("MainWindowController.WelcomeLayout.show")).size(), c.offered ? 1 : 0);
    // From the fourth launch on the answer is final; before, the stream follows the setting.
    const bool final = c.runCount && *c.runCount >= 4;
    // countFour and countThreeHidden both answer null, but only countFour completes. With a count
    // of 3 the dismissal may still be taken back, so that stream stays open. An unset count is not
    // final either.
    EXPECT_EQ(delivery.completed, final);
    subscription.dispose();
}

// Three and four stand on either side of the limit. A missing count and -1 both behave like a low
// count and offer the screen, while a count of four gives none even where the dismissal is stored
// as false.
INSTANTIATE_TEST_SUITE_P(WelcomeView, WelcomeOffer,
                         ::testing::Values(OfferCase{"unsetCount", std::nullopt, std::nullopt, true},
                                           OfferCase{"countZero", 0, std::nullopt, true}, OfferCase{"countThreeNotHidden", 3, false, true},
                                           OfferCase{"countThreeHidden", 3, true, false},
                                           OfferCase{"unsetCountHidden", std::nullopt, true, false},
                                           OfferCase{"countFour", 4, std::nullopt, false}, OfferCase{"countFourNotHidden", 4, false, false},
                                           OfferCase{"countNegative", -1, std::nullopt, true}, OfferCase{"countLarge", 40, true, false}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

// Follows two subscribers of one stream through three answers: a view, null after the dismissal,
// and a different view once the setting is removed.
TEST_F(WelcomeViewTest, DismissingHidesTheScreenForEverySubscriberAndALaterResetOffersItAgain)
{
    const auto stream = welcomeViewObservable();
    Delivery first;
    Delivery second;
    Rx::DisposeBag bag;
    record(stream, first).disposed(bag);
    record(stream, second).disposed(bag);
    ASSERT_EQ(first.values.size(), 1);
    ASSERT_EQ(second.values.size(), 1);
    ASSERT_NE(first.values.constFirst(), nullptr);
    // Both subscribers get the same view object, and the single show event below confirms that a
    // second subscription does not build or log another screen.
    EXPECT_EQ(first.values.constFirst(), second.values.constFirst());
    EXPECT_EQ(eventsNamed(QStringLiteral("MainWindowController.WelcomeLayout.show")).size(), 1);

    // The click stores the dismissal, and the stream answers that change with null. All of it has
    // happened by the time click() returns, as the checks run without turning the event loop.
    first.values.constFirst()->dismissButton()->click();

    EXPECT_EQ(MainAppPreferences::sharedInstance().getBool(WelcomeView::hasHiddenWelcomeLayoutKey), true);
    const auto hides = eventsNamed(QStringLiteral("MainWindowController.WelcomeLayout.hide"));
    ASSERT_EQ(hides.size(), 1);
    EXPECT_EQ(hides.constFirst().attributes, (QVariantMap{{QStringLiteral("action"), QStringLiteral("dismiss")}}));
    ASSERT_EQ(first.values.size(), 2);
    EXPECT_EQ(first.values.constLast(), nullptr);
    EXPECT_EQ(second.values.constLast(), nullptr);

    // Writing the same value again changes nothing; removing the key offers a new screen.
    MainAppPreferences::sharedInstance().set(true, WelcomeView::hasHiddenWelcomeLayoutKey);
    EXPECT_EQ(first.values.size(), 2);
    MainAppPreferences::sharedInstance().removeObject(WelcomeView::hasHiddenWelcomeLayoutKey);
    ASSERT_EQ(first.values.size(), 3);
    ASSERT_NE(first.values.constLast(), nullptr);
    // The list still holds the first view, so its address cannot have been reused and different
    // pointers do mean a new screen.
    EXPECT_NE(first.values.constLast(), first.values.constFirst());
    // Two screens were offered to two subscribers, which gives two events and not four.
    EXPECT_EQ(eventsNamed(QStringLiteral("MainWindowController.WelcomeLayout.show")).size(), 2);
}

TEST_F(WelcomeViewTest, TheLaunchCounterIsReadOnlyWhenTheStreamIsMade)
{
    setStoredRunCount(3);
    const auto stream = welcomeViewObservable();
    // A count read on subscription would now be 10 and give a null answer. The view that arrives
    // below shows that the 3 from the making of the stream still decides.
    setStoredRunCount(10);
    Delivery delivery;
    const Rx::Disposable subscription = record(stream, delivery);
    ASSERT_EQ(delivery.values.size(), 1);
    EXPECT_NE(delivery.values.constFirst(), nullptr);
    subscription.dispose();
}

TEST_F(WelcomeViewTest, DroppedFoldersBecomeProjectsInDropOrderAndFilesAreLeftOut)
{
    // From here on the shell's services answer this database, which is how the view reaches it
    // without being handed one.
    VantryDatabase::PotentiallyMutableDatabase &db = openDatabase();
    // The database may already hold projects, so the test counts them first and later looks at the
    // added ones alone.
    const std::size_t before = VantryDatabase::Project::fetchAll(db).size();
    Tree tree;
    WelcomeView view;
    ProjectCreationArea &area = *view.projectCreationArea();
    // The order is not alphabetical and the file sits between folders, so neither sorting the
    // names nor stopping at the first file would give the expected list.
    const QList<QUrl> dropped{tree.url(QStringLiteral("Gamma")), tree.url(QStringLiteral("notes.txt")), tree.url(QStringLiteral("Alpha")),
                              tree.url(QStringLiteral("Beta"))};

    EXPECT_TRUE(deliverDrag(area, QEvent::DragEnter, dropped));
    EXPECT_TRUE(area.isDragging());
    EXPECT_TRUE(deliverDrag(area, QEvent::Drop, dropped));
    EXPECT_FALSE(area.isDragging());

    std::vector<VantryDatabase::Project> projects = VantryDatabase::Project::fetchAll(db);
    // The erase and the lookups in `names` below depend on exactly three new projects, so a wrong
    // count has to end the test here.
    ASSERT_EQ(projects.size(), before + 3);
    // Dropping the first `before` entries relies on fetchAll() listing new projects after the
    // older ones, in the order they were made.
    projects.erase(projects.begin(), projects.begin() + qsizetype(before));
    const QStringList names{QStringLiteral("Gamma"), QStringLiteral("Alpha"), QStringLiteral("Beta")};
    QStringList colors;
    for (std::size_t i = 0; i < projects.size(); ++i) {
        const VantryDatabase::Project &project = projects[i];
        SCOPED_TRACE(project.title.toStdString());
        EXPECT_EQ(project.title, names.at(qsizetype(i)));
        EXPECT_EQ(project.predicate, predicateForFilePath(tree.path(names.at(qsizetype(i)))));
        EXPECT_EQ(project.parentID, std::nullopt);
        EXPECT_EQ(project.membershipID, std::nullopt);
        EXPECT_DOUBLE_EQ(project.productivityScore, 1.0);
        EXPECT_FALSE(project.isSample);
        colors << project.color;
    }
    // Each new top-level project gets a colour of its own.
    EXPECT_EQ(QSet<QString>(colors.cbegin(), colors.cend()).size(), 3);
    // One event for each project made: four URLs were dropped, and notes.txt gives neither a
    // project nor an event.
    EXPECT_EQ(eventsNamed(QStringLiteral("MainWindowController.WelcomeLayout.projectCreated.fromFolder")).size(), 3);
    // Making projects leaves the welcome screen up.
    EXPECT_EQ(MainAppPreferences::sharedInstance().getBool(WelcomeView::hasHiddenWelcomeLayoutKey), std::nullopt);
}

TEST_F(WelcomeViewTest, InASmallWindowItsShadowsTellThatThereIsMore)
{
    WelcomeView view;
    view.resize(360, 160);
    view.show();
    // The scroll range is known once the layout has run, so pending events are handled before it
    // is read.
    QCoreApplication::processEvents();
    auto *scroll = qobject_cast<OverflowIndicatingScrollView *>(view.findChild<QScrollArea *>(QStringLiteral("welcomeScrollArea")));
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the content is taller than the window";
    // Halfway down there is hidden content above and below, so both shadows must be at full
    // strength. Back at 0 nothing lies above, and the top one must be gone.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->topOverflowShadowAlpha(), 1.0);
    EXPECT_EQ(scroll->bottomOverflowShadowAlpha(), 1.0);
    scroll->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->topOverflowShadowAlpha(), 0.0);
}

// openDatabase() is not called here. The event is tied to a project really being made, so its
// absence shows that the folders were passed over.
TEST_F(WelcomeViewTest, WithoutADatabaseFoldersAreSkippedSilently)
{
    Tree tree;
    WelcomeView view;
    view.createProjects({tree.url(QStringLiteral("Alpha")), tree.url(QStringLiteral("Beta"))});
    EXPECT_TRUE(eventsNamed(QStringLiteral("MainWindowController.WelcomeLayout.projectCreated.fromFolder")).isEmpty());
}

TEST_F(WelcomeViewTest, CreatingAProjectManuallyGoesToTheMainWindowsNewProjectCommand)
{
    markOnboardingCompleted();
    setStoredRunCount(2);
    // Puts the production stream into the fixture's services. It has to be there before launch(),
    // because the main window built there takes its welcome screen from it. The stored count of 2
    // is below four, so a screen is offered.
    services().screens.welcomeViewObservable = MainApplicationServices::standard().screens.welcomeViewObservable;
    launch();
    MainWindowController *controller = delegate().mainWindowController();
    ASSERT_NE(controller, nullptr);
    // The main window took the screen the stream offered.
    auto *view = qobject_cast<WelcomeView *>(controller->welcomeView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisibleTo(controller->window()));
    // The launch logs events of its own; without clearing them the exact list compared below would
    // not match.
    events.clear();

    QPushButton *button = view->projectCreationArea()->createProjectManuallyButton();
    EXPECT_EQ(button->shortcut(), QKeySequence(Qt::Key_Return));
    button->click();

    // The order matters: the welcome screen logs its own event first and then hands over to the
    // main window's command, which logs the second.
    EXPECT_EQ(eventNames(), (QStringList{QStringLiteral("MainWindowController.WelcomeLayout.projectCreated"),
                                         QStringLiteral("GroupingListViewController.addProject")}));
    EXPECT_EQ(
        eventsNamed(QStringLiteral("GroupingListViewController.addProject")).constFirst().attributes.value(QStringLiteral("eventSource")),
        QStringLiteral("unknown"));
    // Asking for a new project is not a dismissal, so the same screen stays in the window.
    EXPECT_EQ(controller->welcomeView(), view);

    // Dismissing takes the screen out of the window.
    view->dismissButton()->click();
    // The controller is asked rather than `view`, since the screen may be gone once the window has
    // let go of it.
    EXPECT_EQ(controller->welcomeView(), nullptr);
}

TEST_F(WelcomeViewTest, AfterFourLaunchesTheMainWindowShowsNoWelcomeScreen)
{
    markOnboardingCompleted();
    // The set-up is that of the test above with 4 in place of 2, the first count at which the
    // stream answers null and the window stays without a screen.
    setStoredRunCount(4);
    services().screens.welcomeViewObservable = MainApplicationServices::standard().screens.welcomeViewObservable;
    launch();
    ASSERT_NE(delegate().mainWindowController(), nullptr);
    EXPECT_EQ(delegate().mainWindowController()->welcomeView(), nullptr);
}

TEST_F(WelcomeViewTest, ManualCreationWithoutAMainWindowOnlyLogs)
{
    WelcomeView view;
    // launch() was not called, so there is no main window to take the command. The welcome event
    // is still logged, and the addProject event that follows it in a launched shell is missing.
    view.createProjectManually();
    EXPECT_EQ(eventNames(), QStringList{QStringLiteral("MainWindowController.WelcomeLayout.projectCreated")});
}

TEST(WelcomeViewLayoutTest, NothingOverlapsInTheContentAreaOfTheDefaultWindow)
{
    // The content area of a main window of its default size (1100 × 720) beside the sidebar and
    // under the toolbar, and smaller ones down to what a small screen leaves.
    for (const QSize size : {QSize(850, 640), QSize(700, 480), QSize(600, 400)}) {
        SCOPED_TRACE(QStringLiteral("%1×%2").arg(size.width()).arg(size.height()).toStdString());
        WelcomeView view;
        view.resize(size);
        view.show();
        // Positions and sizes are valid after the layout has run, which needs the view shown and
        // its events handled.
        QCoreApplication::processEvents();
        const QList<QWidget *> parts{
            view.findChild<QWidget *>(QStringLiteral("applicationIcon")), view.findChild<QWidget *>(QStringLiteral("welcomeTitle")),
            view.findChild<QWidget *>(QStringLiteral("welcomeText")), view.projectCreationArea(), view.dismissButton()};
        for (int i = 0; i < parts.size(); ++i) {
            // findChild() gives null for a name that does not exist, so each part is checked
            // before it is used.
            ASSERT_TRUE(parts[i]);
            const QString name = parts[i]->objectName();
            const QRect area = parts[i]->geometry();
            // Inside what it is laid out in (which scrolls when the window is small), at least as
            // large as the layout promises, and clear of every other part.
            EXPECT_TRUE(parts[i]->parentWidget()->rect().contains(area)) << name.toStdString();
            // minimumHeight() is 0 when no minimum was set on the widget; the layout then goes by
            // the size hint, and so does this check.
            const int minimum = parts[i]->minimumHeight() > 0 ? parts[i]->minimumHeight() : parts[i]->minimumSizeHint().height();
            EXPECT_GE(area.height(), minimum) << name.toStdString();
            // Starting at i + 1 compares each pair once, which makes ten pairs for the five parts.
            for (int j = i + 1; j < parts.size(); ++j) {
                // geometry() is in the parent's coordinates, so two rectangles can be compared
                // only when the parts share a parent.
                ASSERT_EQ(parts[j]->parentWidget(), parts[i]->parentWidget());
                EXPECT_FALSE(area.intersects(parts[j]->geometry()))
                    << name.toStdString() << " overlaps " << parts[j]->objectName().toStdString();
            }
        }
        const auto *text = qobject_cast<QLabel *>(view.findChild<QWidget *>(QStringLiteral("welcomeText")));
        ASSERT_TRUE(text);
        // The label wraps, so the height it needs depends on the width it got; a shorter label
        // would cut off the last lines.
        EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "the whole text has room";
    }
}

TEST(ProjectCreationAreaTest, DragsWithoutAFolderAreRefusedAndLeaveTheHighlight)
{
    Tree tree;
    RecordingDelegate delegate;
    ProjectCreationArea area;
    area.setDelegate(&delegate);
    // Taken before any drag, as the state that a refused drag must keep and a leaving drag must
    // bring back.
    const QColor normalBorder = area.borderStrokeColor();
    const QColor normalBackground = area.backgroundColor();
    // QColor stores alpha as an integer, so 0.7 does not come back exactly and the comparison
    // needs a tolerance.
    EXPECT_NEAR(normalBorder.alphaF(), 0.7, 0.01);
    EXPECT_NEAR(normalBackground.alphaF(), 0.05, 0.01);

    // A local file that exists and a web address: neither is a folder, so entering, moving and
    // dropping are all refused, as is a drop with no URLs at all.
    const QList<QUrl> filesOnly{tree.url(QStringLiteral("notes.txt")), QUrl(QStringLiteral("https://example.com/"))};
    EXPECT_FALSE(deliverDrag(area, QEvent::DragEnter, filesOnly));
    EXPECT_FALSE(area.isDragging());
    EXPECT_EQ(area.borderStrokeColor(), normalBorder);
    EXPECT_FALSE(deliverDrag(area, QEvent::DragMove, filesOnly));
    EXPECT_FALSE(deliverDrag(area, QEvent::Drop, filesOnly));
    EXPECT_FALSE(deliverDrag(area, QEvent::Drop, {}));
    EXPECT_TRUE(delegate.created.isEmpty());

    // One folder among the URLs is enough for the drag to be taken, and the highlight then raises
    // the border's alpha from 0.7 to 1.0 and the background's from 0.05 to 0.1.
    const QList<QUrl> withFolder{tree.url(QStringLiteral("notes.txt")), tree.url(QStringLiteral("Beta"))};
    EXPECT_TRUE(deliverDrag(area, QEvent::DragEnter, withFolder));
    EXPECT_TRUE(area.isDragging());
    EXPECT_NEAR(area.borderStrokeColor().alphaF(), 1.0, 0.01);
    EXPECT_NEAR(area.backgroundColor().alphaF(), 0.1, 0.01);
    EXPECT_TRUE(deliverDrag(area, QEvent::DragMove, withFolder));
    // A drag can end without a drop, and then this event is what has to clear the dragging state
    // and restore both colours.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&area, &leave);
    EXPECT_FALSE(area.isDragging());
    EXPECT_EQ(area.borderStrokeColor(), normalBorder);
    EXPECT_EQ(area.backgroundColor(), normalBackground);
}

TEST(ProjectCreationAreaTest, WithoutADelegateAFolderDropStillSucceeds)
{
    Tree tree;
    QWidget window;
    // The window owns the area and deletes it, so the bare pointer needs no delete. No delegate is
    // set: whether a drop is accepted depends on the folder and not on somebody being there to
    // receive it.
    auto *area = new ProjectCreationArea(&window);
    EXPECT_TRUE(deliverDrag(*area, QEvent::DragEnter, {tree.url(QStringLiteral("Alpha"))}));
    EXPECT_TRUE(deliverDrag(*area, QEvent::Drop, {tree.url(QStringLiteral("Alpha"))}));
}

TEST(ProjectCreationAreaTest, ChosenFoldersGoToTheDelegateAndACancelDoesNothing)
{
    Tree tree;
    RecordingDelegate delegate;
    ProjectCreationArea area;
    area.setDelegate(&delegate);
    QString askedMessage;
    QList<QUrl> answer{tree.url(QStringLiteral("Alpha")), tree.url(QStringLiteral("Gamma"))};
    // The chooser is static and so shared by all areas, and this one refers to locals of the test.
    // It has to be reset before they go out of scope, which the call with an empty function below
    // does.
    ProjectCreationArea::setFolderChooserForTesting([&](QWidget *, const QString &message) {
        askedMessage = message;
        return answer;
    });
    area.chooseFoldersClicked();
    // The chooser refers to this list, so emptying it makes the next question come back without
    // folders, as a cancelled dialog does.
    answer.clear();
    area.chooseFolders();
    ProjectCreationArea::setFolderChooserForTesting({});

    EXPECT_EQ(askedMessage, QStringLiteral("Choose folders to create projects from"));
    // The chooser was asked twice, but the empty answer must not reach the delegate, not even as
    // an empty list.
    ASSERT_EQ(delegate.created.size(), 1);
    EXPECT_EQ(delegate.created.constFirst(), (QList<QUrl>{tree.url(QStringLiteral("Alpha")), tree.url(QStringLiteral("Gamma"))}));

    area.createProjectManuallyButton()->click();
    EXPECT_EQ(delegate.manual, 1);
}

TEST(ProjectCreationAreaTest, CornersAndBorderFollowTheSystemVersion)
{
    // The platform reports version 26 here.
    EXPECT_EQ(ProjectCreationArea::projectCreationCornerRadius(), 18);
    ProjectCreationArea area;
    area.resize(400, 200);
    // The path lies one unit inside the widget on each side: 400 - 2 = 398 wide and 200 - 2 = 198
    // high, starting at (1, 1). It follows the current size, so the area need not be shown.
    EXPECT_EQ(area.borderPath().boundingRect(), QRectF(1, 1, 398, 198));
}

TEST(PredicateForFilePathTest, MatchesTheFolderAndWhatLiesBelowIt)
{
    // Site2 begins with the same text as Site but is another folder, so comparing beginnings alone
    // would be wrong. The parent folder does not match, nor does an activity without a document.
    // The root is a rule of its own kind, as its whole path is the separator.
    const struct {
        const char *rulePath;
        std::optional<QString> documentPath;
        bool matches;
    } cases[] = {
        {"/home/ana/Projects/Site", QStringLiteral("/home/ana/Projects/Site"), true},
        {"/home/ana/Projects/Site", QStringLiteral("/home/ana/Projects/Site/index.html"), true},
        {"/home/ana/Projects/Site/", QStringLiteral("/home/ana/Projects/Site/css/a.css"), true},
        {"/home/ana/Projects/Site", QStringLiteral("/home/ana/Projects/Site2/index.html"), false},
        {"/home/ana/Projects/Site", QStringLiteral("/home/ana/Projects"), false},
        {"/home/ana/Projects/Site", std::nullopt, false},
        {"/", QStringLiteral("/etc/hosts"), true},
        // Path characters that mean something to patterns are plain text here.
        {"/tmp/a.b (c)*", QStringLiteral("/tmp/a.b (c)*/x"), true},
        {"/tmp/a.b (c)*", QStringLiteral("/tmp/aXb (c)/x"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rulePath);
        VantryDatabase::AppActivityWithStrings activity;
        activity.activity.documentPath = c.documentPath;
        // The rule is read back from its stored form, the same form a project keeps, so the table
        // tests writing and reading together.
        const auto predicate = VantryDatabase::Predicate::fromStored(predicateForFilePath(QString::fromUtf8(c.rulePath)));
        EXPECT_EQ(predicate.evaluate(activity), c.matches);
    }
    // A trailing slash leaves no trace in the stored rule, so the same folder gives equal
    // predicates however its path was written.
    EXPECT_EQ(predicateForFilePath(QStringLiteral("/a/b/")), predicateForFilePath(QStringLiteral("/a/b")));
}

} // namespace
