// The centre's bookkeeping, over the simulated backend.
#include "Platform/Foundation/Scheduler.h"
#include "Platform/UserNotifications/SimulatedNotificationCenter.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {

// The default category of request(), registered by SetUp, so a request built without a second
// argument gets its buttons.
const QString kCategory = QStringLiteral("info.norvaxel.Vantry2.callEnded");

// Keeps the responses in the order they arrive, so a test can count answers as well as read them;
// a single remembered response would hide one delivered twice.
struct RecordingDelegate : UserNotificationCenterDelegate {
    QList<NotificationResponse> responses;
    void didReceiveResponse(const NotificationResponse &response) override { responses.append(response); }
};

// Builds a new value on each call, so tests can compare what the centre stored or offered with a
// fresh callEnded(). The options change how closing is treated, not the three buttons.
NotificationCategory callEnded(NotificationCategory::Options options = NotificationCategory::Option::None)
{
    return {kCategory,
            {{QStringLiteral("createTaskForCall"), QStringLiteral("Create Time Entry"), NotificationAction::Option::Foreground},
             {QStringLiteral("reportFalsePositive"), QStringLiteral("Report False Positive"), {}},
             {QStringLiteral("doNotAskAgain"), QStringLiteral("Don’t Ask Again"), NotificationAction::Option::Destructive}},
            options};
}

// Two calls with the same arguments give equal requests, which tests rely on when they compare a
// shown request or its userInfo with a newly built one. The delay stays at its default; tests that
// need one set it on the returned copy.
NotificationRequest request(const QString &identifier, const QString &category = kCategory)
{
    NotificationRequest r;
    r.identifier = identifier;
    r.content.title = QStringLiteral("Zoom call has ended (5 min)");
    r.content.body = QStringLiteral("Click here to record time for this call.");
    r.content.categoryIdentifier = category;
    // The map mixes a string with a byte array on purpose of comparison: a response has to bring
    // both back unchanged to equal a fresh request's userInfo.
    r.content.userInfo = {{QStringLiteral("bundleIdentifier"), QStringLiteral("us.zoom.xos")},
                          {QStringLiteral("callProperties"), QByteArray(R"({"startedAt":1})")}};
    return r;
}

class UserNotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before anything is added, because the dates and delays of the centre are
        // checked against this clock, which moves only when a test advances it.
        clock.install();
        center.setNotificationCategories({callEnded()});
        center.setDelegate(&delegate);
    }

    // Adds a request and returns the error the centre answered with, or nullopt on success. The
    // handler writes to a local of this function, so the helper suits answers given before
    // center.add returns; the test of late answers keeps its own variable instead.
    std::optional<QString> add(const NotificationRequest &r)
    {
        // Starts as an error, so a handler that is not called looks like a failure and not like
        // success, which is nullopt.
        std::optional<QString> error = QStringLiteral("not answered");
        center.add(r, [&](const std::optional<QString> &e) { error = e; });
        return error;
    }

    // Declared ahead of the centre, so it is built before it and destroyed after it.
    FakeScheduler clock;
    SimulatedNotificationCenter center;
    RecordingDelegate delegate;
};

} // namespace

TEST_F(UserNotificationCenterTest, ShowsRequestsWithTheirCategorysButtons)
{
    EXPECT_EQ(add(request(QStringLiteral("a"))), std::nullopt);
    // A category nobody registered is no error: the request is shown, just without buttons.
    EXPECT_EQ(add(request(QStringLiteral("b"), QStringLiteral("unregistered"))), std::nullopt);

    ASSERT_EQ(center.shown().size(), 2);
    EXPECT_EQ(center.shown().at(0).request, request(QStringLiteral("a")));
    EXPECT_EQ(center.shown().at(0).date, clock.now());
    // offeredActions() runs parallel to shown(): index 0 belongs to "a" and index 1 to "b".
    EXPECT_EQ(center.offeredActions().at(0), callEnded().actions);
    EXPECT_TRUE(center.offeredActions().at(1).isEmpty());
    ASSERT_EQ(center.deliveredNotifications().size(), 2);
    EXPECT_EQ(center.deliveredNotifications().at(0).identifier(), QStringLiteral("a"));
    EXPECT_EQ(center.category(kCategory), callEnded());
    EXPECT_EQ(center.category(QStringLiteral("unregistered")), std::nullopt);

    // A request without an identifier is refused with an error and leaves the count of shown ones
    // at 2.
    NotificationRequest unnamed = request(QString());
    EXPECT_TRUE(add(unnamed).has_value());
    EXPECT_EQ(center.shown().size(), 2);
}

// Every round reuses the identifier "n", so each must leave the centre empty for the next:
// accepted answers do that themselves, refused ones need the removal by hand.
TEST_F(UserNotificationCenterTest, AnswersReachTheDelegateOnceWithTheNotificationsUserInfo)
{
    const struct {
        const char *label;
        QString action;
        bool accepted;
    } cases[] = {
        {"click", NotificationResponse::DefaultActionIdentifier, true},
        {"first button", QStringLiteral("createTaskForCall"), true},
        {"last button", QStringLiteral("doNotAskAgain"), true},
        {"a button the category lacks", QStringLiteral("deleteEverything"), false},
        {"dismiss without asking for dismissals", NotificationResponse::DismissActionIdentifier, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The counts below are per round, so answers from the round before must not be left in the
        // list.
        delegate.responses.clear();
        ASSERT_EQ(add(request(QStringLiteral("n"))), std::nullopt);
        // respond() tells whether the answer was taken. It has to agree with what the delegate
        // saw: one response for true, none for false.
        EXPECT_EQ(center.respond(QStringLiteral("n"), c.action, QStringLiteral("token-1")), c.accepted);
        ASSERT_EQ(delegate.responses.size(), c.accepted ? 1 : 0);
        if (!c.accepted) {
            // A refused answer leaves the notification standing, so it is cleared here before the
            // next round adds "n" again.
            EXPECT_TRUE(center.deliveredNotifications().size() == 1);
            center.removeAllDeliveredNotifications();
            continue;
        }
        const NotificationResponse &response = delegate.responses.at(0);
        EXPECT_EQ(response.actionIdentifier, c.action);
        EXPECT_EQ(response.notification.request.content.userInfo, request(QStringLiteral("n")).content.userInfo);
        EXPECT_EQ(response.notification.request.content.categoryIdentifier, kCategory);
        EXPECT_EQ(response.activationToken, QStringLiteral("token-1"));
        // Answered means gone: neither a second answer nor the close that follows counts.
        EXPECT_TRUE(center.deliveredNotifications().isEmpty());
        // The second click is refused outright, while dismiss() has no result to check; the
        // unchanged count of 1 shows that neither reached the delegate.
        EXPECT_FALSE(center.click(QStringLiteral("n")));
        center.dismiss(QStringLiteral("n"));
        EXPECT_EQ(delegate.responses.size(), 1);
    }
    EXPECT_FALSE(center.click(QStringLiteral("never-shown")));
}

TEST_F(UserNotificationCenterTest, ClosingIsAnAnswerOnlyForCategoriesThatAskForIt)
{
    // This set takes over from the one in SetUp: the category of the same identifier now asks for
    // dismissals, while "quiet" has neither buttons nor options.
    center.setNotificationCategories(
        {callEnded(NotificationCategory::Option::CustomDismissAction), NotificationCategory{QStringLiteral("quiet"), {}, {}}});
    ASSERT_EQ(add(request(QStringLiteral("asks"))), std::nullopt);
    ASSERT_EQ(add(request(QStringLiteral("expires"))), std::nullopt);
    ASSERT_EQ(add(request(QStringLiteral("quiet"), QStringLiteral("quiet"))), std::nullopt);

    // Three closings, one answer. "asks" is closed by the user and its category wants to know;
    // "expires" has the same category but runs out by itself; "quiet" is closed by the user but
    // its category does not ask.
    center.dismiss(QStringLiteral("asks"));
    center.expire(QStringLiteral("expires"));
    center.dismiss(QStringLiteral("quiet"));
    ASSERT_EQ(delegate.responses.size(), 1);
    EXPECT_TRUE(delegate.responses.at(0).isDismissal());
    EXPECT_EQ(delegate.responses.at(0).notification.identifier(), QStringLiteral("asks"));
    // The notifications are gone in all three cases, whether or not the delegate heard of it.
    EXPECT_TRUE(center.deliveredNotifications().isEmpty());

    // Without a delegate an answer is still taken (and the notification forgotten).
    center.setDelegate(nullptr);
    ASSERT_EQ(add(request(QStringLiteral("late"))), std::nullopt);
    EXPECT_TRUE(center.click(QStringLiteral("late")));
    // Still the one response from "asks": the click on "late" was accepted with no delegate to
    // tell.
    EXPECT_EQ(delegate.responses.size(), 1);
}

TEST_F(UserNotificationCenterTest, ANewRequestWithTheSameIdentifierReplacesTheShownOne)
{
    ASSERT_EQ(add(request(QStringLiteral("same"))), std::nullopt);
    NotificationRequest second = request(QStringLiteral("same"));
    second.content.title = QStringLiteral("second");
    // Time passes between the two requests so that the date checked below can belong only to the
    // second.
    clock.advance(Milliseconds(1000));
    ASSERT_EQ(add(second), std::nullopt);

    ASSERT_EQ(center.deliveredNotifications().size(), 1);
    EXPECT_EQ(center.deliveredNotifications().at(0).request.content.title, QStringLiteral("second"));
    EXPECT_EQ(center.deliveredNotifications().at(0).date, clock.now());
    // deliveredNotifications() holds what is up now, hence 1, while shown() keeps a record of each
    // showing, the replaced one included, hence 2.
    EXPECT_EQ(center.shown().size(), 2);

    // Removing an identifier that is not up does nothing: "unknown" does not appear among the
    // withdrawn.
    center.removeDeliveredNotifications({QStringLiteral("same"), QStringLiteral("unknown")});
    EXPECT_EQ(center.withdrawn(), QStringList{QStringLiteral("same")});
    EXPECT_FALSE(center.click(QStringLiteral("same")));
}

TEST_F(UserNotificationCenterTest, DelayedRequestsWaitOnTheSchedulerAndCanBeWithdrawn)
{
    NotificationRequest later = request(QStringLiteral("later"));
    later.delay = Milliseconds(60'000);
    NotificationRequest cancelled = request(QStringLiteral("cancelled"));
    cancelled.delay = Milliseconds(30'000);
    // The handler reports success at once, although nothing is shown until the delay has passed.
    ASSERT_EQ(add(later), std::nullopt);
    ASSERT_EQ(add(cancelled), std::nullopt);
    EXPECT_EQ(center.pendingNotificationRequests().size(), 2);
    EXPECT_TRUE(center.shown().isEmpty());

    center.removePendingNotificationRequests({QStringLiteral("cancelled")});
    // At 59,999 ms the 30,000 ms of "cancelled" are long over, so the empty list also proves its
    // withdrawal. One millisecond more reaches the 60,000 of "later".
    clock.advance(Milliseconds(59'999));
    EXPECT_TRUE(center.shown().isEmpty());
    clock.advance(Milliseconds(1));
    ASSERT_EQ(center.shown().size(), 1);
    EXPECT_EQ(center.shown().at(0).identifier(), QStringLiteral("later"));
    EXPECT_TRUE(center.pendingNotificationRequests().isEmpty());

    // A request given again while pending replaces the pending one and its time.
    NotificationRequest again = request(QStringLiteral("again"));
    again.delay = Milliseconds(10'000);
    ASSERT_EQ(add(again), std::nullopt);
    clock.advance(Milliseconds(5'000));
    // The delay counts from the second add. The first would be due at 10,000 ms, but replacing it
    // at 5,000 moves that to 15,000: after 6,000 more (11,000) nothing new is shown, after another
    // 4,000 (15,000) it is.
    again.delay = Milliseconds(10'000);
    again.content.title = QStringLiteral("replaced");
    ASSERT_EQ(add(again), std::nullopt);
    clock.advance(Milliseconds(6'000));
    EXPECT_EQ(center.shown().size(), 1);
    clock.advance(Milliseconds(4'000));
    ASSERT_EQ(center.shown().size(), 2);
    EXPECT_EQ(center.shown().at(1).request.content.title, QStringLiteral("replaced"));

    NotificationRequest dropped = request(QStringLiteral("dropped"));
    dropped.delay = Milliseconds(1'000);
    ASSERT_EQ(add(dropped), std::nullopt);
    center.removeAllPendingNotificationRequests();
    // Runs well past the 1,000 ms delay, so a timer left behind by the removal would raise the
    // count to 3.
    clock.advance(Milliseconds(2'000));
    EXPECT_EQ(center.shown().size(), 2);
}

TEST_F(UserNotificationCenterTest, PermissionFollowsWhetherTheServerCanBeReached)
{
    EXPECT_EQ(center.lastKnownAuthorizationStatus(), UserNotificationCenter::AuthorizationStatus::NotDetermined);
    // The order matters: the last round leaves the server unreachable, which the add after the
    // loop depends on.
    for (const bool available : {true, false}) {
        SCOPED_TRACE(available);
        center.setAvailable(available);
        // Empty until the handler runs. An empty optional equals neither true nor false, so a
        // missing answer fails the comparison in both rounds.
        std::optional<bool> granted;
        std::optional<QString> error;
        center.requestAuthorization(UserNotificationCenter::AuthorizationOption::Alert | UserNotificationCenter::AuthorizationOption::Sound,
                                    [&](bool g, const std::optional<QString> &e) {
                                        granted = g;
                                        error = e;
                                    });
        EXPECT_EQ(granted, available);
        EXPECT_EQ(error.has_value(), !available);
        std::optional<UserNotificationCenter::AuthorizationStatus> status;
        center.getAuthorizationStatus([&](UserNotificationCenter::AuthorizationStatus s) { status = s; });
        const auto expected = available ? UserNotificationCenter::AuthorizationStatus::Authorized
                                        : UserNotificationCenter::AuthorizationStatus::Denied;
        EXPECT_EQ(status, expected);
        // The last known status is read without a handler and has to follow what the latest
        // request found.
        EXPECT_EQ(center.lastKnownAuthorizationStatus(), expected);
    }
    // Nothing can be shown while the server is away.
    EXPECT_TRUE(add(request(QStringLiteral("x"))).has_value());
    EXPECT_TRUE(center.deliveredNotifications().isEmpty());
}

TEST_F(UserNotificationCenterTest, LateAnswersArriveAfterTheCallReturned)
{
    // From here on answers are held back until answerPending() is called.
    center.setAnswersLater(true);
    std::optional<bool> granted;
    center.requestAuthorization({}, [&](bool g, const std::optional<QString> &) { granted = g; });
    std::optional<QString> error = QStringLiteral("not answered");
    center.add(request(QStringLiteral("slow")), [&](const std::optional<QString> &e) { error = e; });
    // Tests whether the optional holds a value, not whether permission was granted: the handler
    // has not run yet.
    EXPECT_FALSE(granted);
    EXPECT_TRUE(center.deliveredNotifications().isEmpty());
    // Returns how many answers it gave: one for the authorization, one for the add. The delivery
    // itself waits too, as the list is empty before this call and holds one afterwards.
    EXPECT_EQ(center.answerPending(), 2);
    EXPECT_EQ(granted, true);
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(center.deliveredNotifications().size(), 1);
}

TEST_F(UserNotificationCenterTest, AFailedDeliveryIsReportedAndNotShown)
{
    center.setDeliveryError(QStringLiteral("server full"));
    // The error text reaches the handler unchanged, and the failed request leaves nothing behind
    // that could be clicked.
    EXPECT_EQ(add(request(QStringLiteral("f"))), QStringLiteral("server full"));
    EXPECT_TRUE(center.deliveredNotifications().isEmpty());
    EXPECT_FALSE(center.click(QStringLiteral("f")));
}
