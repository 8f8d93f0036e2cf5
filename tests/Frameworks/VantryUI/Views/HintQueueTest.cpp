/*
 * Tests the queue that shows hints one at a time and the presenters that put them on screen. The
 * queue hands a hint, its anchor and a dismissal callback to its presenter, and goes on to the
 * next hint when that callback is called. The queue tests put a recording presenter in place and
 * call the callback themselves. The queue is shared by the whole process and keeps its record of
 * shown hints in the preferences, so the fixture resets both. The popup tests use the real bubble
 * without the queue and check how it follows its anchor and when it goes away.
 */
#include "Frameworks/VantryUI/Views/Hint.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/UserNotifications/SimulatedNotificationCenter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

using namespace VantryUI;

namespace {

// Records what it is asked to show and lets the test dismiss it.
class RecordingHintPresenter final : public HintPresenter {
public:
    struct Shown {
        QString identifier;
        QString message;
        std::optional<HintAnchor> anchor;
    };
    // Stores the callback without calling it, so a hint stays on show until the test calls
    // dismiss. Each new hint replaces the callback of the one before.
    void present(const Hint &hint, const std::optional<HintAnchor> &anchor, std::function<void()> dismissed) override
    {
        shown.push_back({hint.identifier, hint.message, anchor});
        dismiss = std::move(dismissed);
    }
    void withdraw() override { ++withdrawn; }

    std::vector<Shown> shown;
    std::function<void()> dismiss;
    int withdrawn = 0;
};

class HintQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A one-time hint recorded by an earlier test would otherwise be refused here.
        VantryLegacy::MainAppPreferences::sharedInstance().removeObject(HintQueue::shownHintsKey);
        // Emptied before the presenter is set, because setting one shows a waiting hint at once
        // and leftovers would be recorded.
        queue().clear();
        queue().setPresenter(&presenter);
    }
    void TearDown() override
    {
        // The presenter dies with the fixture while the queue lives on, so the queue must let go
        // of it here.
        queue().clear();
        queue().setPresenter(nullptr);
    }
    static HintQueue &queue() { return HintQueue::shared(); }
    QStringList shownIdentifiers() const
    {
        QStringList ids;
        for (const auto &shown : presenter.shown)
            ids << shown.identifier;
        return ids;
    }

    RecordingHintPresenter presenter;
};

TEST_F(HintQueueTest, HintsShowOneAtATimeInOrderAndEachOneTimeHintOnlyOnce)
{
    QWidget anchorView;
    anchorView.show();
    // The queue gets a function instead of a fixed place, so the anchor is looked up when it is
    // needed and may be gone by then.
    const HintViewGetter atView = [&]() -> std::optional<HintAnchor> { return HintAnchor{&anchorView, QRect(1, 2, 3, 4)}; };

    Hint::optionDragElementOntoProject().enqueue(atView);
    Hint::clickTaskSuggestions().enqueue(nullptr);
    // Already waiting or on show: not queued twice.
    Hint::optionDragElementOntoProject().enqueue(atView);
    Hint::clickTaskSuggestions().enqueue(nullptr);
    EXPECT_EQ(shownIdentifiers(), QStringList{"optionDragElementOntoProject"});
    // The hint on show does not count as waiting: of the two accepted hints, one is shown and one
    // waits.
    EXPECT_EQ(queue().waitingCount(), 1u);
    ASSERT_TRUE(presenter.shown.front().anchor);
    EXPECT_EQ(presenter.shown.front().anchor->rect, QRect(1, 2, 3, 4));

    // Dismissing the first hint presents the second within the same call.
    presenter.dismiss();
    EXPECT_EQ(shownIdentifiers(), (QStringList{"optionDragElementOntoProject", "clickTaskSuggestions"}));
    presenter.dismiss();
    EXPECT_FALSE(queue().current());

    // Shown once ever: the record is in the preferences and survives the queue.
    queue().clear();
    // The queue itself was just emptied, so the refusal can only come from the record in the
    // preferences.
    EXPECT_FALSE(queue().enqueue(Hint::optionDragElementOntoProject(), atView));
    EXPECT_EQ(presenter.shown.size(), 2u);
    EXPECT_EQ(VantryLegacy::MainAppPreferences::sharedInstance().getStringArray(HintQueue::shownHintsKey),
              (QStringList{"optionDragElementOntoProject", "clickTaskSuggestions"}));
}

TEST_F(HintQueueTest, WarningsShowEachTimeAndAGoneAnchorShowsTheHintWithoutOne)
{
    VantryDatabase::TaskActivity early, late;
    early.title = QStringLiteral("Design *review*");
    early.startDate = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
    late.title = QStringLiteral("Call");
    late.startDate = QDateTime(QDate(2026, 1, 5), QTime(11, 0), Qt::UTC);
    // With no entries there is nothing to warn about, and no hint is made.
    EXPECT_FALSE(Hint::makeDraggedAppActivityIsAssociatedWithTaskWarning({}));
    const auto warning = Hint::makeDraggedAppActivityIsAssociatedWithTaskWarning({early, late});
    ASSERT_TRUE(warning);
    // The entries in the order given, their titles as text.
    EXPECT_LT(warning->message.indexOf(QStringLiteral("Design \\*review\\*")), warning->message.indexOf(QStringLiteral("Call")));

    auto *row = new QWidget;
    row->show();
    // The guard is a QPointer captured by value. It turns null when the row is deleted, so calling
    // the function later is still valid and reports that there is no anchor.
    const HintViewGetter atRow = [guard = QPointer<QWidget>(row)]() -> std::optional<HintAnchor> {
        if (!guard)
            return std::nullopt;
        return HintAnchor{guard, QRect(0, 0, 10, 10)};
    };
    // A warning may be queued again while the same one is on show, unlike the one-time hints
    // above. One is shown and the other waits.
    warning->enqueue(atRow);
    warning->enqueue(atRow);
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_TRUE(presenter.shown.back().anchor);
    delete row; // the row disappears while the first warning is on show
    presenter.dismiss();
    // The place is looked up when the hint is shown, not when it is queued. The row is gone by
    // then, so the second warning appears without an anchor instead of being dropped.
    ASSERT_EQ(presenter.shown.size(), 2u);
    EXPECT_FALSE(presenter.shown.back().anchor);
}

// A hint about something off the screen (a list of a layout not shown) waits until it shows,
// while the hints behind it go on; one whose anchor goes shows without one.
TEST_F(HintQueueTest, AHintWaitsUntilWhatItExplainsIsOnTheScreen)
{
    // Not shown yet, so the list inside it exists but is not on the screen.
    QWidget window;
    auto *list = new QWidget(&window);
    const HintViewGetter atList = [guard = QPointer<QWidget>(list)]() -> std::optional<HintAnchor> {
        if (!guard)
            return std::nullopt;
        return HintAnchor{guard, QRect(0, 0, 10, 10)};
    };
    Hint::optionDragElementOntoProject().enqueue(atList);
    Hint::clickTaskSuggestions().enqueue(nullptr);
    EXPECT_FALSE(queue().enqueue(Hint::optionDragElementOntoProject(), atList)) << "waiting already";
    ASSERT_EQ(shownIdentifiers(), QStringList{"clickTaskSuggestions"});
    // The queue is free again, but the remaining hint still has nothing visible to point at, so
    // the count stays at one.
    presenter.dismiss();
    EXPECT_EQ(presenter.shown.size(), 1u);

    // No call to the queue follows: showing the window is enough for the waiting hint to appear.
    window.show();
    ASSERT_EQ(shownIdentifiers(), (QStringList{"clickTaskSuggestions", "optionDragElementOntoProject"}));
    EXPECT_TRUE(presenter.shown.back().anchor);
    presenter.dismiss();

    window.hide();
    // A different hint is needed here, as the earlier one has been shown and would be refused.
    Hint::dragElementOntoProject().enqueue(atList);
    EXPECT_EQ(presenter.shown.size(), 2u);
    // Deleting the list ends the wait at once, as there is nothing left to wait for; the hint then
    // shows without an anchor.
    delete list;
    ASSERT_EQ(presenter.shown.size(), 3u);
    EXPECT_FALSE(presenter.shown.back().anchor);
}

TEST_F(HintQueueTest, WithoutPresenterHintsWaitAndALateDismissalOfAnOldHintDoesNothing)
{
    queue().setPresenter(nullptr);
    Hint::dragElementOntoProject().enqueue(nullptr);
    Hint::clickTaskSuggestions().enqueue(nullptr);
    EXPECT_FALSE(queue().current());
    EXPECT_EQ(queue().waitingCount(), 2u);

    // Setting a presenter starts the queue, which shows just the first of the two waiting hints.
    queue().setPresenter(&presenter);
    ASSERT_EQ(shownIdentifiers(), QStringList{"dragElementOntoProject"});
    // Copied before use, because the presenter's member is replaced when the next hint is
    // presented.
    const auto staleDismiss = presenter.dismiss;
    presenter.dismiss();
    ASSERT_EQ(presenter.shown.size(), 2u);
    staleDismiss(); // a second close of the first bubble must not take the second away
    EXPECT_EQ(queue().current()->identifier, QStringLiteral("clickTaskSuggestions"));
}

TEST_F(HintQueueTest, AProgramWithoutWindowsShowsHintsAsNotificationsOneAfterAnother)
{
    Platform::SimulatedNotificationCenter center;
    Platform::UserNotificationCenter::setCurrent(&center);
    NotificationHintPresenter notifications;
    // Both this presenter and the center are local to the test, so the queue and the current
    // center are pointed away from them before it ends.
    queue().setPresenter(&notifications);
    Hint::advancedAccessibilityTrackingEnabled().enqueueForNotification();
    Hint::optionDragElementOntoProject().enqueueForNotification();
    Hint::advancedAccessibilityTrackingEnabled().enqueueForNotification(); // once only
    // Both notifications are out without a dismissal in between: the queue does not wait for the
    // user here as it does with bubbles. The repeated third request adds none.
    ASSERT_EQ(center.shown().size(), 2);
    EXPECT_EQ(center.shown().at(0).identifier(), NotificationHintPresenter::identifierPrefix + "advancedAccessibilityTrackingEnabled");
    EXPECT_EQ(center.shown().at(0).request.content.title, Hint::advancedAccessibilityTrackingEnabled().title);
    EXPECT_TRUE(center.shown().at(1).request.content.body.contains(QStringLiteral("Hold Alt while"))) << "notifications carry plain text";
    queue().setPresenter(&presenter);
    Platform::UserNotificationCenter::setCurrent(nullptr);
}

TEST(PopupHintPresenter, TheBubbleShowsTheHintAndItsButtonDismissesIt)
{
    PopupHintPresenter presenter;
    bool dismissed = false;
    QWidget anchor;
    anchor.resize(100, 30);
    anchor.show();
    // The callback is all the presenter has to report a dismissal; the queue would pass the one
    // that moves it on.
    presenter.present(Hint::optionDragElementOntoProject(), HintAnchor{&anchor, QRect(0, 0, 100, 30)}, [&] { dismissed = true; });
    ASSERT_TRUE(presenter.bubble());
    EXPECT_TRUE(presenter.bubble()->isVisible());
    EXPECT_EQ(presenter.bubble()->accessibleName(), Hint::optionDragElementOntoProject().title);
    auto *button = presenter.bubble()->findChild<QPushButton *>(QStringLiteral("hintDismissButton"));
    ASSERT_TRUE(button);
    button->click();
    EXPECT_TRUE(dismissed);
}

// The bubble explains what it points at: once that is off the screen (another layout took its
// place) or gone, the bubble goes as if dismissed, and the queue can go on.
TEST(PopupHintPresenter, TheBubbleGoesWithItsAnchor)
{
    // Runs the same steps twice, as the bubble must go both when its anchor is hidden and when it
    // is destroyed.
    for (const bool destroyAnchor : {false, true}) {
        PopupHintPresenter presenter;
        bool dismissed = false;
        // Held by a pointer so that the window, and with it the anchor, can be destroyed in the
        // middle of the test.
        auto window = std::make_unique<QWidget>();
        auto *anchor = new QWidget(window.get());
        anchor->resize(100, 30);
        window->show();
        presenter.present(Hint::optionDragElementOntoProject(), HintAnchor{anchor, QRect(0, 0, 100, 30)}, [&] { dismissed = true; });
        // The presenter may delete the bubble once the anchor is gone, so the checks below go
        // through a guarded pointer.
        QPointer<QWidget> bubble = presenter.bubble();
        ASSERT_TRUE(bubble && bubble->isVisible());
        // A view moved from one place to another comes back at once; the bubble stays.
        anchor->hide();
        anchor->show();
        // The bubble's reaction to a hidden anchor arrives as a queued call. Delivering it now
        // shows that it finds the anchor visible again and leaves the bubble open.
        QCoreApplication::sendPostedEvents(bubble.data(), QEvent::MetaCall);
        EXPECT_TRUE(bubble && bubble->isVisible());
        EXPECT_FALSE(dismissed);
        if (destroyAnchor)
            window.reset();
        else
            window->hide();
        // This time the anchor stays away, so the queued call closes the bubble and reports the
        // dismissal. If the bubble is already gone the receiver is null, and queued calls for all
        // objects are delivered.
        QCoreApplication::sendPostedEvents(bubble.data(), QEvent::MetaCall);
        EXPECT_TRUE(!bubble || !bubble->isVisible()) << (destroyAnchor ? "anchor destroyed" : "anchor hidden");
        EXPECT_TRUE(dismissed);
    }
}

// The bubble points at its anchor wherever the window or the anchor goes.
TEST(PopupHintPresenter, TheBubbleFollowsItsAnchorWhenTheWindowMoves)
{
    PopupHintPresenter presenter;
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    auto *anchor = new QWidget(&window);
    anchor->setGeometry(20, 40, 100, 30);
    window.show();
    presenter.present(Hint::optionDragElementOntoProject(), HintAnchor{anchor, QRect(0, 0, 100, 30)}, [] {});
    QWidget *bubble = presenter.bubble();
    ASSERT_TRUE(bubble);
    // The distance from the anchor's top left corner to the bubble's, in screen coordinates. It is
    // worked out anew on each call and must stay the same wherever the two move.
    const auto offset = [&] { return bubble->pos() - anchor->mapToGlobal(QPoint(0, 0)); };
    const QPoint initial = offset();
    struct Case {
        const char *name;
        std::function<void()> change;
    };
    // The cases build on each other: each one moves on from where the previous one left the
    // window. The last moves only the anchor, so following the window alone would not be enough.
    const Case cases[] = {
        {"window moved", [&] { window.move(500, 260); }},
        {"window moved back", [&] { window.move(90, 120); }},
        {"anchor moved inside the window", [&] { anchor->move(60, 150); }},
    };
    for (const Case &c : cases) {
        c.change();
        // Gives the bubble the chance to react to the move before its position is compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(offset(), initial) << c.name;
        EXPECT_TRUE(bubble->isVisible()) << c.name;
    }
}

} // namespace
