/*
 * Checks the simulated accessibility backend, mostly through the Accessibility facade that other
 * code calls. Tests build a tree of applications, windows and elements, arrange failures or
 * time-outs, send requests and compare answers, result codes and request counts. The facade
 * forwards to one installed backend at a time, so a simulation must be installed before facade
 * calls reach it. Tests that need several simulations, or none installed, make their own.
 */
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/SimulatedAccessibility.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

using namespace Platform;
using namespace std::chrono_literals;

namespace {

// Gives each test a new simulation with one application (501) and one window. Counters therefore
// start at zero in every test.
class SimulatedAccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The static readers below go through the facade, so without this they would not reach
        // sim.
        sim.install();
        app = sim.application(501, QStringLiteral("com.example.Chat"), {{"AXTitle", "Chat"}});
        window = app.window({{"AXTitle", "Inbox"}});
        // Sets the main window but no focused one; the hit tests on overlapping windows depend on
        // that.
        app.setMainWindow(window);
    }

    // Goes through the facade, so each call adds to the request counts that several tests compare
    // exactly.
    static AXValue read(const AXElement &element, const QString &attribute, AXError *error = nullptr)
    {
        AXValue value;
        const AXError result = Accessibility::copyAttributeValue(element, attribute, &value);
        if (error)
            *error = result;
        return value;
    }

    // For checks where the result code alone matters; the value is thrown away.
    static AXError readError(const AXElement &element, const QString &attribute)
    {
        AXError error = AXError::Success;
        read(element, attribute, &error);
        return error;
    }

    SimulatedAccessibility sim;
    SimulatedElement app;
    SimulatedElement window;
};

// Compares handles obtained from the facade with those the builder returned: two handles to the
// same element must be equal.
TEST_F(SimulatedAccessibilityTest, BuiltTreeReadsThroughTheFacade)
{
    const AXElement application = Accessibility::createApplication(501);
    EXPECT_EQ(application, app);
    EXPECT_EQ(read(application, "AXRole").toString(), "AXApplication");
    EXPECT_EQ(read(application, "AXTitle").toString(), "Chat");
    EXPECT_EQ(read(application, "AXMainWindow").toElement(), window);
    EXPECT_EQ(read(application, "AXWindows").toElements(), QList<AXElement>{window});
    // One call to app.window() puts the window in both AXWindows and AXChildren.
    EXPECT_EQ(read(application, "AXChildren").toElements(), QList<AXElement>{window});
    EXPECT_EQ(read(window, "AXRole").toString(), "AXWindow");
    EXPECT_EQ(read(window, "AXParent").toElement(), app);
    EXPECT_EQ(sim.bundleIdentifier(501), "com.example.Chat");

    QStringList names;
    ASSERT_EQ(Accessibility::copyAttributeNames(window, &names), AXError::Success);
    // The attributes the builder adds come first and the given title last. AXChildren is listed
    // although the window has no children yet.
    EXPECT_EQ(names, (QStringList{"AXRole", "AXChildren", "AXParent", "AXTitle"}));

    qint64 pid = 0;
    EXPECT_EQ(Accessibility::getPid(window, &pid), AXError::Success);
    EXPECT_EQ(pid, 501);

    // Windows are listed by their application only; a window-like element deeper down is a child.
    const SimulatedElement second = app.child("AXWindow", {{"AXTitle", "Thread"}});
    const SimulatedElement inner = second.child("AXWindow");
    // A direct child with the role AXWindow joins the window list even though it was added with
    // child(); inner, one level down, does not.
    EXPECT_EQ(read(app, "AXWindows").toElements(), (QList<AXElement>{window, second}));
    EXPECT_FALSE(second.has("AXWindows"));
    EXPECT_EQ(second.children(), QList<SimulatedElement>{inner});
}

// Three answers must stay apart: an attribute the element does not have, one it has without a
// value, and one whose value is an empty text.
TEST_F(SimulatedAccessibilityTest, MissingAndEmptyAttributesAreDistinguished)
{
    window.setNoValue("AXDocument");
    EXPECT_EQ(readError(window, "AXDocument"), AXError::NoValue);
    EXPECT_EQ(readError(window, "AXURL"), AXError::AttributeUnsupported);
    window.set("AXDocument", "");
    // Starts as a failure, so the success below must have been written by the read.
    AXError error = AXError::Failure;
    EXPECT_EQ(read(window, "AXDocument", &error), AXValue(""));
    EXPECT_EQ(error, AXError::Success);
}

TEST_F(SimulatedAccessibilityTest, RequestsAreCountedPerElementAndAttribute)
{
    read(window, "AXTitle");
    read(window, "AXTitle");
    read(window, "AXDocument"); // unsupported, still a request
    read(app, "AXMainWindow");
    QStringList names;
    Accessibility::copyAttributeNames(window, &names);

    EXPECT_EQ(sim.requestCount(window, "AXTitle"), 2);
    EXPECT_EQ(window.requestCount("AXDocument"), 1);
    // Listing the attribute names does not count as a request for each of them.
    EXPECT_EQ(sim.requestCount(window, "AXRole"), 0);
    // Two reads of the title, one of the document and one listing of names make 4; the read on app
    // brings the total to 5.
    EXPECT_EQ(sim.requestCount(window), 4);
    EXPECT_EQ(sim.requestCount(app, "AXMainWindow"), 1);
    EXPECT_EQ(sim.totalRequestCount(), 5);

    // A request that never reaches an application counts nothing.
    SimulatedAccessibility other;
    // An empty handle is refused as an argument, and an element of another simulation is unknown
    // to this one. Neither changes the total of 5.
    EXPECT_EQ(readError(AXElement(), "AXTitle"), AXError::IllegalArgument);
    EXPECT_EQ(readError(other.application(9), "AXTitle"), AXError::InvalidElement);
    EXPECT_EQ(sim.totalRequestCount(), 5);

    sim.resetRequestCounts();
    EXPECT_EQ(sim.totalRequestCount(), 0);
    EXPECT_EQ(sim.requestCount(window, "AXTitle"), 0);
}

// The log keeps requests in the order they were sent, failed ones included.
TEST_F(SimulatedAccessibilityTest, RequestLogKeepsOperationNameAndResult)
{
    sim.setRecordsRequests(true);
    window.fail("AXDocument", AXError::CannotComplete);
    read(window, "AXTitle");
    read(window, "AXDocument");
    // The window has no such action, so the request is refused but must still be logged.
    Accessibility::performAction(window, "AXRaise");

    // Has to stop the test on a mismatch, since the lines below index up to 2.
    ASSERT_EQ(sim.requests().size(), 3);
    EXPECT_EQ(sim.requests()[0].operation, SimulatedAccessibility::Operation::CopyAttributeValue);
    EXPECT_EQ(sim.requests()[0].name, "AXTitle");
    EXPECT_EQ(sim.requests()[0].result, AXError::Success);
    EXPECT_EQ(sim.requests()[1].result, AXError::CannotComplete);
    EXPECT_EQ(sim.requests()[2].operation, SimulatedAccessibility::Operation::PerformAction);
    EXPECT_EQ(sim.requests()[2].result, AXError::ActionUnsupported);
    EXPECT_EQ(sim.requests()[2].element, window);
}

// Each row arranges one kind of failure on a simulation of its own, because ending or hanging an
// application would spoil the rows after it.
TEST(SimulatedAccessibilityFailureTest, InjectedFailuresAnswerTheirError)
{
    using Arrange = std::function<void(SimulatedAccessibility &, const SimulatedElement &)>;
    const struct {
        const char *name;
        Arrange arrange;
        AXError expected;
    } cases[] = {
        {"error for one attribute", [](auto &, auto &w) { w.fail("AXTitle", AXError::APIDisabled); }, AXError::APIDisabled},
        {"time-out for one attribute", [](auto &, auto &w) { w.timeOut("AXTitle"); }, AXError::CannotComplete},
        {"every request of the element", [](auto &, auto &w) { w.failAll(AXError::Failure); }, AXError::Failure},
        {"element removed from the window", [](auto &, auto &w) { w.destroy(); }, AXError::InvalidElement},
        {"application quit", [](auto &s, auto &) { s.terminate(501); }, AXError::InvalidElement},
        {"application hangs", [](auto &s, auto &) { s.setUnresponsive(501, true); }, AXError::CannotComplete},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedAccessibility sim;
        // The id has to be 501, as two of the rows end or hang the application by that number.
        const SimulatedElement window = sim.application(501).window({{"AXTitle", "Inbox"}});
        c.arrange(sim, window);
        // A marker value: a failed request must leave the caller's variable alone.
        AXValue value("untouched");
        EXPECT_EQ(sim.copyAttributeValue(window, "AXTitle", &value), c.expected);
        EXPECT_EQ(value, AXValue("untouched"));
        // Failed requests count too, even after the application has quit. That differs from an
        // element of another simulation, which also gives InvalidElement but is not counted.
        EXPECT_EQ(sim.requestCount(window, "AXTitle"), 1);
        // In this table CannotComplete stands for a time-out, from one attribute or from a hanging
        // application; the other errors come at once.
        EXPECT_EQ(sim.timeoutCount(), c.expected == AXError::CannotComplete ? 1 : 0);
    }
}

TEST_F(SimulatedAccessibilityTest, FailureOfOneAttributeLeavesTheOthers)
{
    window.timeOut("AXDocument");
    EXPECT_EQ(readError(window, "AXDocument"), AXError::CannotComplete);
    EXPECT_EQ(read(window, "AXTitle").toString(), "Inbox");
    // Takes the arranged time-out away, after which the window answers as one without a document.
    window.clearFailures();
    EXPECT_EQ(readError(window, "AXDocument"), AXError::NoValue);
}

// A handle can be made before its application exists. It answers CannotComplete at first, and the
// same handle works once application 777 is there.
TEST_F(SimulatedAccessibilityTest, ApplicationAskedForBeforeItRunsDoesNotAnswer)
{
    const AXElement early = Accessibility::createApplication(777);
    ASSERT_TRUE(early.isValid());
    EXPECT_EQ(readError(early, "AXRole"), AXError::CannotComplete);
    sim.application(777, "com.example.Late");
    EXPECT_EQ(read(early, "AXRole").toString(), "AXApplication");
    // Zero is no valid process id, so here even the handle is invalid.
    EXPECT_FALSE(Accessibility::createApplication(0).isValid());
}

// A time-out lasts as long as the element's own setting, else the system-wide one, else the
// default. timeSpentWaiting adds these up, so each step shows which setting applied.
TEST_F(SimulatedAccessibilityTest, TimeOutsWaitTheMessagingTimeOutThatApplies)
{
    const AXElement systemWide = Accessibility::createSystemWide();
    window.timeOut("AXTitle");

    read(window, "AXTitle");
    // Nothing is set yet, so the default of 2000 ms applies.
    EXPECT_EQ(sim.timeSpentWaiting(), 2000ms);

    ASSERT_EQ(Accessibility::setMessagingTimeout(systemWide, 500ms), AXError::Success);
    read(window, "AXTitle");
    // The system-wide setting now covers the window: 2000 + 500 = 2500.
    EXPECT_EQ(sim.timeSpentWaiting(), 2500ms);

    ASSERT_EQ(Accessibility::setMessagingTimeout(window, 300ms), AXError::Success);
    read(window, "AXTitle");
    // The window's own 300 ms wins over the system-wide 500: 2500 + 300 = 2800. The application
    // has no setting of its own and stays at 500.
    EXPECT_EQ(sim.timeSpentWaiting(), 2800ms);
    EXPECT_EQ(sim.messagingTimeout(app), 500ms);

    // Zero removes a setting instead of meaning no wait: the window falls back to 500 ms, and to
    // the default once the system-wide setting is removed as well.
    ASSERT_EQ(Accessibility::setMessagingTimeout(window, 0ms), AXError::Success);
    EXPECT_EQ(sim.messagingTimeout(window), 500ms);
    ASSERT_EQ(Accessibility::setMessagingTimeout(systemWide, 0ms), AXError::Success);
    EXPECT_EQ(sim.messagingTimeout(window), AXBackend::defaultMessagingTimeout);
    EXPECT_EQ(Accessibility::setMessagingTimeout(window, -1ms), AXError::IllegalArgument);
    // Three reads timed out; changing or querying the settings adds nothing.
    EXPECT_EQ(sim.timeoutCount(), 3);
}

TEST_F(SimulatedAccessibilityTest, CyclicTreesReadWithoutLooping)
{
    // A child list that holds its own ancestor, and a parent chain that returns to itself.
    const SimulatedElement group = window.child("AXGroup", {{"AXFrame", QRectF(0, 0, 100, 100)}});
    // The window now holds group, and group holds the window.
    group.append("AXChildren", window);
    window.set("AXFrame", QRectF(0, 0, 100, 100));
    const SimulatedElement loose = app.element("AXGroup");
    loose.set("AXParent", loose);

    EXPECT_EQ(read(group, "AXChildren").toElements(), QList<AXElement>{window});
    EXPECT_EQ(read(loose, "AXParent").toElement(), loose);
    AXElement hit;
    // The point lies in both frames, so a search that followed the child lists blindly would go
    // round for ever. It must stop at group and not return to the window as a deeper match.
    EXPECT_EQ(Accessibility::copyElementAtPosition(app, QPointF(5, 5), &hit), AXError::Success);
    EXPECT_EQ(hit, group);
}

// Window and group refer to each other, so reference counting alone might never free them. The
// simulation has to undo the links when it is destroyed.
TEST(SimulatedAccessibilityLifetimeTest, CyclicTreesComeApartWithTheSimulation)
{
    // Weak pointers watch the nodes without keeping them alive.
    std::weak_ptr<AXNode> windowNode;
    std::weak_ptr<AXNode> groupNode;
    {
        SimulatedAccessibility sim;
        const SimulatedElement window = sim.application(3).window();
        const SimulatedElement group = window.child("AXGroup");
        group.append("AXChildren", window);
        windowNode = window.sharedNode();
        // The handles are declared after sim and so are destroyed before it; they cannot be what
        // keeps a node alive when the simulation ends.
        groupNode = group.sharedNode();
    }
    EXPECT_TRUE(windowNode.expired());
    EXPECT_TRUE(groupNode.expired());
}

TEST_F(SimulatedAccessibilityTest, HandlesOutliveTheirSimulation)
{
    AXElement kept;
    {
        SimulatedAccessibility scratch;
        // Takes the place of the fixture's simulation as the installed backend until the block
        // ends.
        scratch.install();
        kept = scratch.application(3).window({{"AXTitle", "Gone"}});
    }
    // The installed backend went with the simulation.
    EXPECT_EQ(readError(kept, "AXTitle"), AXError::APIDisabled);
    // With a backend again the error changes from APIDisabled to InvalidElement: the service is
    // there, but it does not know the element.
    sim.install();
    EXPECT_EQ(readError(kept, "AXTitle"), AXError::InvalidElement);
    // A handle whose simulation is gone must still be able to describe itself for messages.
    EXPECT_FALSE(kept.debugDescription().isEmpty());
}

// An attribute takes a value only after it was marked settable, whether or not it had a value
// before.
TEST_F(SimulatedAccessibilityTest, OnlySettableAttributesTakeValues)
{
    QList<std::pair<QString, AXValue>> seen;
    app.set("AXEnhancedUserInterface", false).setSettable("AXEnhancedUserInterface");
    // Marked settable without ever getting a value; the write further down gives it its first.
    app.setSettable("AXManualAccessibility");
    // Called for accepted writes: three are tried below, and the refused one to AXTitle must not
    // show up in seen.
    app.onSet([&](const QString &attribute, const AXValue &value) { seen.append({attribute, value}); });

    bool settable = false;
    EXPECT_EQ(Accessibility::isAttributeSettable(app, "AXEnhancedUserInterface", &settable), AXError::Success);
    EXPECT_TRUE(settable);
    // settable still holds true from the call before, so the false below shows that this call
    // wrote it.
    EXPECT_EQ(Accessibility::isAttributeSettable(app, "AXTitle", &settable), AXError::Success);
    EXPECT_FALSE(settable);
    EXPECT_EQ(Accessibility::isAttributeSettable(app, "AXNothing", &settable), AXError::AttributeUnsupported);

    // Writes a number over a boolean. The value is stored as given, so it reads back as 1.0 and
    // not as true.
    EXPECT_EQ(Accessibility::setAttributeValue(app, "AXEnhancedUserInterface", 1.0), AXError::Success);
    EXPECT_EQ(Accessibility::setAttributeValue(app, "AXManualAccessibility", true), AXError::Success);
    EXPECT_EQ(Accessibility::setAttributeValue(app, "AXTitle", "Other"), AXError::AttributeUnsupported);

    EXPECT_EQ(read(app, "AXEnhancedUserInterface"), AXValue(1.0));
    EXPECT_EQ(read(app, "AXManualAccessibility"), AXValue(true));
    EXPECT_EQ(read(app, "AXTitle").toString(), "Chat");
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].first, "AXEnhancedUserInterface");
    // One write and one read; marking the attribute settable is part of building the tree and does
    // not count.
    EXPECT_EQ(sim.requestCount(app, "AXManualAccessibility"), 2);
}

TEST_F(SimulatedAccessibilityTest, ActionsAreListedDescribedAndPerformed)
{
    int pressed = 0;
    const SimulatedElement button = window.child("AXButton", {{"AXTitle", "OK"}});
    // The second action has neither description nor callback, which is allowed.
    button.addAction("AXPress", "press", [&] { ++pressed; }).addAction("AXShowMenu");

    QStringList names;
    ASSERT_EQ(Accessibility::copyActionNames(button, &names), AXError::Success);
    EXPECT_EQ(names, (QStringList{"AXPress", "AXShowMenu"}));
    QString description;
    EXPECT_EQ(Accessibility::copyActionDescription(button, "AXPress", &description), AXError::Success);
    EXPECT_EQ(description, "press");
    EXPECT_EQ(Accessibility::copyActionDescription(button, "AXCancel", &description), AXError::ActionUnsupported);

    EXPECT_EQ(Accessibility::performAction(button, "AXPress"), AXError::Success);
    EXPECT_EQ(Accessibility::performAction(button, "AXCancel"), AXError::ActionUnsupported);
    // Failures can be arranged for an action by its name, just as for an attribute.
    button.fail("AXShowMenu", AXError::CannotComplete);
    EXPECT_EQ(Accessibility::performAction(button, "AXShowMenu"), AXError::CannotComplete);
    EXPECT_EQ(pressed, 1);
    // Three actions were tried, but one unknown and one failing action leave no entry here.
    ASSERT_EQ(sim.performedActions().size(), 1);
    EXPECT_EQ(sim.performedActions()[0].element, button);
}

TEST_F(SimulatedAccessibilityTest, HitTestFindsTheDeepestElementUnderThePoint)
{
    // This window has a position and a size while the elements below have an AXFrame; the search
    // has to work with both forms.
    window.set({{"AXPosition", QPointF(100, 200)}, {"AXSize", QSizeF(801, 601)}});
    const SimulatedElement scroll = window.child("AXScrollArea", {{"AXFrame", QRectF(100, 250, 801, 551)}});
    const SimulatedElement page = scroll.child("AXWebArea", {{"AXFrame", QRectF(100, 250, 801, 551)}});
    const SimulatedElement link = page.child("AXLink", {{"AXFrame", QRectF(490, 490, 20, 20)}});
    const SimulatedElement other = app.window({{"AXFrame", QRectF(2000, 0, 100, 100)}});

    AXElement hit;
    // The link covers 490 to 510 in both directions, so (500, 500) is inside all four nested
    // elements and the innermost wins.
    EXPECT_EQ(Accessibility::copyElementAtPosition(app, QPointF(500, 500), &hit), AXError::Success);
    EXPECT_EQ(hit, link);
    // Outside the link but inside both the scroll area and the page, whose frames are equal; the
    // page wins because it is deeper.
    EXPECT_EQ(Accessibility::copyElementAtPosition(app, QPointF(300, 700), &hit), AXError::Success);
    EXPECT_EQ(hit, page);
    EXPECT_EQ(Accessibility::copyElementAtPosition(app, QPointF(2050, 50), &hit), AXError::Success);
    EXPECT_EQ(hit, other);
    // No window covers this point, which gives NoValue.
    EXPECT_EQ(Accessibility::copyElementAtPosition(app, QPointF(5000, 5000), &hit), AXError::NoValue);
    EXPECT_EQ(Accessibility::copyElementAtPosition(Accessibility::createSystemWide(), QPointF(500, 500), &hit), AXError::Success);
    EXPECT_EQ(hit, link);

    // From here on the application gives a fixed answer. The point (1, 1) lies in no frame, so the
    // hit can only come from that.
    app.setElementAtPosition(scroll);
    EXPECT_EQ(Accessibility::copyElementAtPosition(app, QPointF(1, 1), &hit), AXError::Success);
    EXPECT_EQ(hit, scroll);
    // Six hit tests were made, including the one without a result. One of them went to the
    // system-wide element, which leaves 5 counted for the application.
    EXPECT_EQ(sim.hitTestPoints().size(), 6);
    EXPECT_EQ(sim.hitTestPoints().last(), QPointF(1, 1));
    EXPECT_EQ(sim.requestCount(app), 5);
}

// Two windows of one application at the same place: the application answers from the one in
// front (focused), a window only from itself.
TEST_F(SimulatedAccessibilityTest, HitTestOfAnApplicationFindsItsFrontWindowAndOfAWindowOnlyItself)
{
    // All four elements share this frame, so position cannot decide between them; the order of the
    // windows has to.
    const QRectF frame(0, 0, 800, 600);
    window.set("AXFrame", frame);
    const SimulatedElement page = window.child("AXWebArea", {{"AXFrame", frame}});
    const SimulatedElement front = app.window({{"AXFrame", frame}});
    const SimulatedElement frontPage = front.child("AXWebArea", {{"AXFrame", frame}});

    AXElement hit;
    EXPECT_EQ(Accessibility::copyElementAtPosition(app, QPointF(400, 300), &hit), AXError::Success);
    EXPECT_EQ(hit, page) << "without a focused window the first one in the list is in front";
    // Focus brings the second window to the front although the list order is unchanged.
    app.setFocusedWindow(front);
    EXPECT_EQ(Accessibility::copyElementAtPosition(app, QPointF(400, 300), &hit), AXError::Success);
    EXPECT_EQ(hit, frontPage);
    EXPECT_EQ(Accessibility::copyElementAtPosition(window, QPointF(400, 300), &hit), AXError::Success);
    EXPECT_EQ(hit, page);
    // x = 900 is beyond the width of 800, and a window does not pass the question on to its
    // application.
    EXPECT_EQ(Accessibility::copyElementAtPosition(window, QPointF(900, 300), &hit), AXError::NoValue);

    // A fixed answer of the application is the answer of the window that holds it, only.
    const SimulatedElement link = frontPage.child("AXLink");
    // The link has no frame, so geometry cannot find it; front returns it because the fixed answer
    // lies inside that window.
    app.setElementAtPosition(link);
    EXPECT_EQ(Accessibility::copyElementAtPosition(front, QPointF(1, 1), &hit), AXError::Success);
    EXPECT_EQ(hit, link);
    EXPECT_EQ(Accessibility::copyElementAtPosition(window, QPointF(400, 300), &hit), AXError::Success);
    EXPECT_EQ(hit, page);
}

TEST_F(SimulatedAccessibilityTest, WindowDocumentFromItsTitleOnlyWhenAskedFor)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    // Creates the file empty, so that the title below names a path that exists.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The title is the path followed by a program name, which must not end up in the document.
    window.set("AXTitle", QString(path + QStringLiteral(" - Mousepad")));
    const SimulatedElement group = window.child("AXGroup", {{"AXTitle", path}});
    // Has a document of its own, which must win over the path in its title.
    const SimulatedElement saved = app.window({{"AXTitle", path}, {"AXDocument", "file:///elsewhere.txt"}});

    // The option is still off here, so the path in the title is ignored.
    EXPECT_EQ(readError(window, "AXDocument"), AXError::NoValue);
    sim.setWindowDocumentsFromTitles(true);
    // The answer is a file URL, so it is turned back into a local path before comparing.
    EXPECT_EQ(QUrl(read(window, "AXDocument").toString()).toLocalFile(), path);
    EXPECT_EQ(read(saved, "AXDocument").toString(), "file:///elsewhere.txt");
    // The title of the group is the same path, but the option applies to windows.
    EXPECT_EQ(readError(group, "AXDocument"), AXError::AttributeUnsupported);
    window.set("AXTitle", "Untitled 1 - Mousepad");
    EXPECT_EQ(readError(window, "AXDocument"), AXError::NoValue);
    // The three reads of the window count as usual, whether the answer came from the title or not.
    EXPECT_EQ(sim.requestCount(window, "AXDocument"), 3);
}

TEST_F(SimulatedAccessibilityTest, CountingAListNeedsAList)
{
    window.child("AXGroup");
    window.child("AXGroup");
    qint64 count = 0;
    EXPECT_EQ(Accessibility::getAttributeValueCount(window, "AXChildren", &count), AXError::Success);
    EXPECT_EQ(count, 2);
    // The title exists but is no list, which is a wrong argument; AXRows does not exist on the
    // window at all and is unsupported.
    EXPECT_EQ(Accessibility::getAttributeValueCount(window, "AXTitle", &count), AXError::IllegalArgument);
    EXPECT_EQ(Accessibility::getAttributeValueCount(window, "AXRows", &count), AXError::AttributeUnsupported);
    EXPECT_EQ(sim.requestCount(window, "AXChildren"), 1);
}

// One call asks for several attributes. The option decides whether a failing one fills its own
// place in the list or ends the call.
TEST_F(SimulatedAccessibilityTest, MultipleValuesInOneRequest)
{
    window.fail("AXDocument", AXError::NoValue);
    QList<AXValue> values;
    ASSERT_EQ(Accessibility::copyMultipleAttributeValues(window, {"AXTitle", "AXDocument", "AXRole"}, AXCopyMultipleOptions::None, &values),
              AXError::Success);
    // Values keep the order of the names, and the error sits in the place of the attribute that
    // failed.
    EXPECT_EQ(values, (QList<AXValue>{"Inbox", AXValue::error(AXError::NoValue), "AXWindow"}));
    EXPECT_EQ(Accessibility::copyMultipleAttributeValues(window, {"AXTitle", "AXDocument"}, AXCopyMultipleOptions::StopOnError, &values),
              AXError::NoValue);
    // Two calls make 2 requests in total, however many names they carry, while each named
    // attribute is counted on its own as well.
    EXPECT_EQ(sim.totalRequestCount(), 2);
    EXPECT_EQ(sim.requestCount(window, "AXTitle"), 2);

    // A time-out fails the whole call even without StopOnError, unlike the NoValue above, which
    // took a place in the list.
    window.timeOut("AXRole");
    EXPECT_EQ(Accessibility::copyMultipleAttributeValues(window, {"AXTitle", "AXRole"}, AXCopyMultipleOptions::None, &values),
              AXError::CannotComplete);
}

TEST(AccessibilityFacadeTest, WithoutABackendNothingIsAvailable)
{
    // Removes whatever backend is set, so the checks do not depend on tests that ran earlier.
    Accessibility::setBackend(nullptr);
    EXPECT_FALSE(Accessibility::isProcessTrusted());
    EXPECT_FALSE(Accessibility::createApplication(42).isValid());
    EXPECT_FALSE(Accessibility::createSystemWide().isValid());

    SimulatedAccessibility notInstalled;
    AXValue value;
    // The element itself exists, but its simulation is not installed, so the facade has nobody to
    // ask.
    EXPECT_EQ(Accessibility::copyAttributeValue(notInstalled.application(42), "AXRole", &value), AXError::APIDisabled);
    // An empty element is refused before the lack of a backend matters, hence the different error.
    EXPECT_EQ(Accessibility::copyAttributeValue(AXElement(), "AXRole", &value), AXError::IllegalArgument);
    // Building a simulation and holding its elements is not enough to receive facade requests.
    EXPECT_EQ(notInstalled.totalRequestCount(), 0);

    notInstalled.setProcessTrusted(false);
    notInstalled.install();
    EXPECT_FALSE(Accessibility::isProcessTrusted());
}

} // namespace
