#include "SamplingTestSupport.h"

#include "VantryHelper/Sampling/UIElementUtilities.h"

#include "Platform/Foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

using Platform::AXValue;
using Platform::SimulatedElement;

namespace {

class AccessibilityLayerTest : public SamplingTest {
protected:
    SimulatedElement app = sim.application(501, QStringLiteral("com.example.editor"));
};

TEST_F(AccessibilityLayerTest, MissingRefusedAndTimedOutReadsAllLookAbsent)
{
    auto window = app.window({{"AXTitle", "Report"}});
    auto leaf = window.child("AXStaticText");
    EXPECT_EQ(UIElementUtilities::titleOfUIElement(window), QStringLiteral("Report"));
    EXPECT_EQ(UIElementUtilities::titleOfUIElement(leaf), std::nullopt);
    EXPECT_TRUE(AXUIElement::children(leaf).isEmpty());

    window.timeOut("AXTitle");
    EXPECT_EQ(AXUIElement::title(window), std::nullopt);
    window.clearFailures().fail("AXTitle", Platform::AXError::APIDisabled);
    EXPECT_EQ(AXUIElement::title(window), std::nullopt);

    window.clearFailures();
    sim.terminate(501);
    EXPECT_EQ(AXUIElement::title(window), std::nullopt);
}

TEST_F(AccessibilityLayerTest, TypedAccessorsOnlyAnswerTheirKind)
{
    auto area = app.window().child("AXWebArea", {{"AXURL", QUrl(QStringLiteral("https://example.com/a b"))}});
    auto textUrl = app.window().child("AXWebArea", {{"AXURL", "not a url"}, {"AXTitle", 42}});
    EXPECT_EQ(AXUIElement::url(area), QStringLiteral("https://example.com/a%20b"));
    EXPECT_EQ(AXUIElement::url(textUrl), QStringLiteral("not a url"));
    EXPECT_EQ(AXUIElement::title(textUrl), std::nullopt);
    textUrl.set("AXChildren", AXValue(QList<AXValue>{AXValue("text")}));
    EXPECT_TRUE(AXUIElement::children(textUrl).isEmpty());
}

struct SetStringCase {
    const char *name;
    AXValue current;
    const char *text;
    AXValue expected;
};

class SetStringValueTest : public AccessibilityLayerTest, public ::testing::WithParamInterface<SetStringCase> { };

TEST_P(SetStringValueTest, ConvertsToTheKindOfTheCurrentValue)
{
    const auto &param = GetParam();
    auto element = app.window().set("AXTarget", param.current).setSettable("AXTarget");
    UIElementUtilities::setStringValue(QString::fromUtf8(param.text), QStringLiteral("AXTarget"), element);
    EXPECT_EQ(element.value("AXTarget"), param.expected) << param.name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, SetStringValueTest,
                         ::testing::Values(SetStringCase{"boolean", AXValue(false), "1", AXValue(1.0)},
                                           SetStringCase{"point", AXValue(QPointF(1, 1)), "x=10 y=20", AXValue(QPointF(10, 20))},
                                           SetStringCase{"point missing y", AXValue(QPointF(1, 1)), "x=10", AXValue(QPointF(10, 0))},
                                           SetStringCase{"size", AXValue(QSizeF(1, 1)), "w=3.5 h=4", AXValue(QSizeF(3.5, 4))},
                                           SetStringCase{"rect", AXValue(QRectF()), "x=1 y=2 w=3 h=4", AXValue(QRectF(1, 2, 3, 4))},
                                           SetStringCase{"range", AXValue(Platform::AXRange{}), "pos=5000000000 len=7",
                                                         AXValue(Platform::AXRange{5000000000LL, 7})},
                                           SetStringCase{"text", AXValue("old"), "x=%s %n", AXValue("x=%s %n")}),
                         [](const auto &testCase) {
                             QString name = QString::fromUtf8(testCase.param.name);
                             return name.replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
                         });

TEST_F(AccessibilityLayerTest, SetStringValueNeverSetsAnUnreadableAttribute)
{
    auto element = app.window().setSettable("AXEnhancedUserInterface");
    UIElementUtilities::setStringValue(QStringLiteral("1"), QStringLiteral("AXEnhancedUserInterface"), element);
    EXPECT_FALSE(element.has("AXEnhancedUserInterface"));
    EXPECT_EQ(element.requestCount("AXEnhancedUserInterface"), 1); // the read, no set
}

TEST_F(AccessibilityLayerTest, GeometryConversions)
{
    auto element = app.window({{"AXPosition", QPointF(0, 0)}, {"AXSize", QSizeF(100, 50)}});
    EXPECT_EQ(UIElementUtilities::frameOfUIElement(element), QRectF(0, 850, 100, 50));
    element.remove("AXSize");
    EXPECT_EQ(UIElementUtilities::frameOfUIElement(element), QRectF());
    EXPECT_EQ(UIElementUtilities::carbonScreenPointFromCocoaScreenPoint({10, 10}), QPointF(10, 889));
    EXPECT_EQ(UIElementUtilities::carbonScreenPointFromCocoaScreenPoint({2000, 10}), QPointF(0, 0));
}

TEST_F(AccessibilityLayerTest, TextForms)
{
    auto window = app.window({{"AXTitle", "Main"}});
    auto ok = window.child("AXButton", {{"AXTitle", "OK"}, {"AXDescription", ""}});
    window.child("AXButton");
    window.child("AXButton");
    using U = UIElementUtilities;
    EXPECT_EQ(U::descriptionOfValue(AXValue(ok), false), QStringLiteral("<AXButton: \u201COK\u201D>"));
    EXPECT_EQ(U::descriptionOfValue(window.value("AXChildren"), false), QStringLiteral("<array of size 3>"));
    EXPECT_EQ(U::descriptionForUIElement(window, QStringLiteral("AXChildren"), false), QStringLiteral("<array of size 3>"));
    EXPECT_EQ(U::descriptionOfValue(AXValue(), false), std::nullopt);
    EXPECT_EQ(U::stringDescriptionOfAXValue(AXValue(QRectF(1, 2, 3, 4)), true), QStringLiteral("<AXRectValue  x=1 y=2 w=3 h=4>"));
    EXPECT_EQ(U::stringDescriptionOfAXValue(AXValue(Platform::AXRange{2, 3}), false), QStringLiteral("pos=2 len=3"));
    EXPECT_EQ(U::stringDescriptionOfAXValue(AXValue("text"), false), QStringLiteral("AXValue???"));
    EXPECT_EQ(U::descriptionOfAXDescriptionOfUIElement(ok), QStringLiteral("No Description"));
    EXPECT_EQ(U::lineageDescriptionOfUIElement(ok),
              QStringLiteral("<AXApplication>\n <AXWindow: \u201CMain\u201D>\n  <AXButton: \u201COK\u201D>\n"));
}

TEST_F(AccessibilityLayerTest, LineageOfACyclicParentChainEnds)
{
    auto a = app.element("AXGroup");
    auto b = app.element("AXGroup");
    a.set("AXParent", AXValue(b));
    b.set("AXParent", AXValue(a));
    EXPECT_EQ(UIElementUtilities::lineageOfUIElement(a).size(), 2);
}

// --- searches ---

struct DepthCase {
    qint64 depth;
    bool findsSelf;
    bool findsChild;
    bool findsGrandchild;
};

class FirstDescendantDepthTest : public AccessibilityLayerTest, public ::testing::WithParamInterface<DepthCase> { };

TEST_P(FirstDescendantDepthTest, DepthBoundsTheSearch)
{
    auto root = app.window({{"AXIdentifier", "root"}});
    auto child = root.child("AXGroup", {{"AXIdentifier", "child"}});
    child.child("AXGroup", {{"AXIdentifier", "grandchild"}});
    const auto finds = [&](const char *id) {
        return AXUIElement::firstDescendant(root, GetParam().depth,
                                            [&](const Platform::AXElement &e) {
                                                return AXUIElement::string(e, QStringLiteral("AXIdentifier")) == QString::fromLatin1(id);
                                            })
            .has_value();
    };
    sim.resetRequestCounts();
    EXPECT_EQ(finds("root"), GetParam().findsSelf);
    if (GetParam().depth < 0) {
        EXPECT_EQ(sim.totalRequestCount(), 0);
    }
    EXPECT_EQ(finds("child"), GetParam().findsChild);
    EXPECT_EQ(finds("grandchild"), GetParam().findsGrandchild);
}

INSTANTIATE_TEST_SUITE_P(Depths, FirstDescendantDepthTest,
                         ::testing::Values(DepthCase{-1, false, false, false}, DepthCase{0, true, false, false},
                                           DepthCase{1, true, true, false}, DepthCase{2, true, true, true}));

TEST_F(AccessibilityLayerTest, DeepMatchInEarlierChildWinsAndCyclesEnd)
{
    auto root = app.window();
    auto first = root.child("AXGroup");
    auto deep = first.child("AXGroup").child("AXGroup").child("AXButton", {{"AXTitle", "deep"}});
    root.child("AXButton", {{"AXTitle", "shallow"}});
    const auto isButton = [](const Platform::AXElement &e) { return AXUIElement::role(e) == QStringLiteral("AXButton"); };
    EXPECT_EQ(AXUIElement::firstDescendant(root, 20, isButton), std::optional<Platform::AXElement>(deep));

    first.append("AXChildren", root); // a child list that holds an ancestor
    EXPECT_EQ(AXUIElement::firstDescendant(root, 20, [](const auto &) { return false; }), std::nullopt);
}

TEST_F(AccessibilityLayerTest, AlongFirstChildrenIgnoresLaterChildren)
{
    auto root = app.window();
    auto first = root.child("AXGroup");
    root.child("AXButton");
    const auto isButton = [](const Platform::AXElement &e) { return AXUIElement::role(e) == QStringLiteral("AXButton"); };
    EXPECT_EQ(AXUIElement::firstDescendantAlongFirstChildren(root, 5, isButton), std::nullopt);
    auto button = first.child("AXButton");
    EXPECT_EQ(AXUIElement::firstDescendantAlongFirstChildren(root, 5, isButton), std::optional<Platform::AXElement>(button));
    EXPECT_EQ(AXUIElement::firstDescendantAlongFirstChildren(root, 1, isButton), std::nullopt);
}

TEST_F(AccessibilityLayerTest, FirstAndLastElementWithRole)
{
    auto window = app.window();
    auto a = window.child("AXButton");
    window.child("AXGroup");
    auto b = window.child("AXButton");
    const auto list = AXUIElement::children(window);
    EXPECT_EQ(AXUIElement::firstElementWithRole(QStringLiteral("AXButton"), {}), std::nullopt);
    EXPECT_EQ(AXUIElement::firstElementWithRole(QStringLiteral("AXButton"), list), std::optional<Platform::AXElement>(a));
    EXPECT_EQ(AXUIElement::lastElementWithRole(QStringLiteral("AXButton"), list), std::optional<Platform::AXElement>(b));
}

TEST_F(AccessibilityLayerTest, MaxRecursionLevelIsReadOnceFromTheSetting)
{
    preferences().set(qint64(3), QStringLiteral("AXUIElement_maxRecursionLevel"));
    EXPECT_EQ(AXUIElement::maxRecursionLevel(), 3);
    preferences().set(qint64(7), QStringLiteral("AXUIElement_maxRecursionLevel"));
    EXPECT_EQ(AXUIElement::maxRecursionLevel(), 3);
    AXUIElement::resetMaxRecursionLevelForTesting();
    preferences().removeObject(QStringLiteral("AXUIElement_maxRecursionLevel"));
    EXPECT_EQ(AXUIElement::maxRecursionLevel(), 20);
}

TEST_F(AccessibilityLayerTest, WebAreasInScrollAreasNeedNoHitTest)
{
    auto window = app.window();
    auto scroll = window.child("AXScrollArea");
    auto one = scroll.child("AXWebArea", {{"AXTitle", ""}});
    auto two = scroll.child("AXWebArea", {{"AXTitle", "Second"}});
    scroll.child("AXGroup");
    auto activity = activityFor(501, QStringLiteral("com.example.editor"), {window});
    EXPECT_EQ(AXUIElement::webAreas(window, activity.get()), (QList<Platform::AXElement>{one, two}));
    EXPECT_TRUE(sim.hitTestPoints().isEmpty());
    EXPECT_EQ(activity->details().windowTitle(), QStringLiteral("Second"));
}

TEST_F(AccessibilityLayerTest, WebAreaFoundByHitTestAtTheWindowsMiddle)
{
    auto window = app.window({{"AXPosition", QPointF(100, 200)}, {"AXSize", QSizeF(801, 601)}});
    auto area = window.child("AXGroup").child("AXWebArea");
    auto text = area.child("AXStaticText");
    app.setElementAtPosition(text);
    EXPECT_EQ(AXUIElement::webAreas(window, nullptr), (QList<Platform::AXElement>{area}));
    ASSERT_EQ(sim.hitTestPoints().size(), 1);
    EXPECT_EQ(sim.hitTestPoints().first(), QPointF(500, 500));
}

// Two windows of one browser on top of each other, the other one in front (focused): each
// window's web area is its own, whatever the application would answer for that point.
TEST_F(AccessibilityLayerTest, HitTestAnswersFromTheWindowAskedAboutNotTheOneInFront)
{
    const QRectF frame(0, 0, 800, 600);
    const auto browserWindow = [&](const char *title) {
        auto window = app.window({{"AXTitle", title}, {"AXFrame", frame}});
        auto area = window.child("AXGroup", {{"AXFrame", frame}}).child("AXWebArea", {{"AXFrame", frame}, {"AXTitle", title}});
        area.child("AXStaticText", {{"AXFrame", frame}});
        return std::pair{window, area};
    };
    const auto [normal, normalArea] = browserWindow("Normal page");
    const auto [secret, secretArea] = browserWindow("Private page");
    app.setMainWindow(secret).setFocusedWindow(secret);

    auto activity = activityFor(501, QStringLiteral("com.example.browser"), {normal});
    EXPECT_EQ(AXUIElement::webAreas(normal, activity.get()), (QList<Platform::AXElement>{normalArea}));
    EXPECT_EQ(activity->details().windowTitle(), QStringLiteral("Normal page"));
    EXPECT_EQ(AXUIElement::webAreas(secret, nullptr), (QList<Platform::AXElement>{secretArea}));
}

struct TitleCase {
    const char *name;
    std::optional<QString> before;
    std::optional<QString> areaTitle;
    std::optional<QString> after;
};

class WebAreaTitleFillTest : public AccessibilityLayerTest, public ::testing::WithParamInterface<TitleCase> { };

TEST_P(WebAreaTitleFillTest, OnlyAnAbsentTitleIsFilled)
{
    auto window = app.window();
    auto area = window.child("AXScrollArea").child("AXWebArea");
    if (GetParam().areaTitle)
        area.set("AXTitle", *GetParam().areaTitle);
    auto activity = activityFor(501, QStringLiteral("com.example.editor"), {window});
    activity->details().setWindowTitle(GetParam().before);
    AXUIElement::webAreas(window, activity.get());
    EXPECT_EQ(activity->details().windowTitle(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Titles, WebAreaTitleFillTest,
                         ::testing::Values(TitleCase{"empty kept", QString(""), QStringLiteral("Page"), QString("")},
                                           TitleCase{"absent filled", std::nullopt, QStringLiteral("Page"), QStringLiteral("Page")},
                                           TitleCase{"untitled stays absent", std::nullopt, std::nullopt, std::nullopt}),
                         [](const auto &testCase) {
                             QString name = QString::fromUtf8(testCase.param.name);
                             return name.replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
                         });

TEST_F(AccessibilityLayerTest, EnclosingWebAreaPrefersOuterWebAddress)
{
    auto window = app.window();
    auto outer = window.child("AXWebArea", {{"AXURL", "https://outer.example"}});
    auto inner = outer.child("AXGroup").child("AXWebArea", {{"AXURL", "about:blank"}});
    auto element = inner.child("AXButton");
    EXPECT_EQ(AXUIElement::enclosingWebArea(element), std::optional<Platform::AXElement>(outer));
    outer.set("AXURL", "file:///x");
    EXPECT_EQ(AXUIElement::enclosingWebArea(element), std::optional<Platform::AXElement>(inner));
}

TEST_F(AccessibilityLayerTest, EnclosingWebAreaLooksAtMostNinetyNineLevelsUp)
{
    auto area = app.window().child("AXWebArea");
    SimulatedElement current = area;
    for (int level = 0; level < 99; ++level)
        current = current.child("AXGroup");
    EXPECT_EQ(AXUIElement::enclosingWebArea(current), std::optional<Platform::AXElement>(area));
    EXPECT_EQ(AXUIElement::enclosingWebArea(current.child("AXGroup")), std::nullopt);
}

TEST_F(AccessibilityLayerTest, WindowTitlesOfApplications)
{
    app.window({{"AXTitle", "A"}});
    app.window();
    app.window({{"AXTitle", ""}});
    sim.application(502, QStringLiteral("com.example.empty"));
    const auto titles = AXUIElement::windowTitles(
        {Platform::SimulatedWindowServer::application(501, "a", "A"), Platform::SimulatedWindowServer::application(502, "b", "B")});
    EXPECT_EQ(titles, QStringList{QStringLiteral("A")});
}

// --- advanced accessibility ---

class AdvancedAccessibilityTest : public AccessibilityLayerTest {
protected:
    void SetUp() override
    {
        AccessibilityLayerTest::SetUp();
        AdvancedAccessibility::setHintHandler([this] { ++hints; });
        Platform::UserDefaults::suite(bundle).removeObject(AdvancedAccessibility::voiceOverOnOffKey);
    }
    std::shared_ptr<VantryUI::VQActivity> activity(const QString &identifier) { return activityFor(501, identifier, {window}); }
    bool keyIsSet(const QString &identifier) const
    {
        return Platform::UserDefaults::suite(identifier).boolForKey(AdvancedAccessibility::voiceOverOnOffKey).value_or(false);
    }

    const QString bundle = QStringLiteral("com.example.webapp");
    SimulatedElement window = app.window();
    int hints = 0;
};

TEST_F(AdvancedAccessibilityTest, OffDoesNothing)
{
    app.set("AXEnhancedUserInterface", false).setSettable("AXEnhancedUserInterface");
    sim.resetRequestCounts();
    AdvancedAccessibility::enableAdvancedAccessibilityTracking(*activity(bundle), true);
    EXPECT_EQ(app.requestCount(), 0);
    EXPECT_FALSE(keyIsSet(bundle));
    EXPECT_EQ(hints, 0);
}

TEST_F(AdvancedAccessibilityTest, FirstCallSwitchesOnLaterCallsOnlyLook)
{
    preferences().setAdvancedAccessibilityTrackingEnabled(true);
    preferences().set(true, AdvancedAccessibility::shouldSetManualAccessibilityKey);
    app.set("AXEnhancedUserInterface", false).setSettable("AXEnhancedUserInterface").setSettable("AXManualAccessibility");

    AdvancedAccessibility::enableAdvancedAccessibilityTracking(*activity(bundle), true);
    EXPECT_TRUE(keyIsSet(bundle));
    EXPECT_EQ(hints, 1);
    EXPECT_EQ(app.value("AXEnhancedUserInterface"), AXValue(1.0));
    EXPECT_EQ(app.value("AXManualAccessibility"), AXValue(true));

    app.set("AXEnhancedUserInterface", true);
    AdvancedAccessibility::enableAdvancedAccessibilityTracking(*activity(bundle), true);
    EXPECT_EQ(hints, 1);
}

TEST_F(AdvancedAccessibilityTest, AnApplicationWithoutTheAttributeIsHintedEveryTime)
{
    preferences().setAdvancedAccessibilityTrackingEnabled(true);
    for (int call = 0; call < 3; ++call)
        AdvancedAccessibility::enableAdvancedAccessibilityTracking(*activity(bundle), false);
    EXPECT_TRUE(keyIsSet(bundle));
    EXPECT_EQ(hints, 3);
    EXPECT_FALSE(app.has("AXEnhancedUserInterface"));
    EXPECT_FALSE(app.has("AXManualAccessibility"));
}

TEST_F(AdvancedAccessibilityTest, MissingWindowsOrIdentifierDoNothing)
{
    preferences().setAdvancedAccessibilityTrackingEnabled(true);
    AdvancedAccessibility::enableAdvancedAccessibilityTracking(*activityFor(501, bundle, {}), true);
    AdvancedAccessibility::enableAdvancedAccessibilityTracking(*activityFor(501, std::nullopt, {window}), true);
    EXPECT_EQ(hints, 0);
    EXPECT_FALSE(keyIsSet(bundle));
}

TEST_F(AdvancedAccessibilityTest, IdentifiersThatAreNoPlainNameWriteNothing)
{
    preferences().setAdvancedAccessibilityTrackingEnabled(true);
    for (const char *identifier : {"-delete", "../escape", "a/b", "", ".hidden", "a..b"}) {
        EXPECT_FALSE(AdvancedAccessibility::isPlainBundleIdentifier(QString::fromLatin1(identifier))) << identifier;
    }
    EXPECT_TRUE(AdvancedAccessibility::isPlainBundleIdentifier(QStringLiteral("WhatsApp")));
    EXPECT_TRUE(AdvancedAccessibility::isPlainBundleIdentifier(QStringLiteral("com.stack-beta.io")));

    AdvancedAccessibility::enableAdvancedAccessibilityTracking(*activity(QStringLiteral("-delete")), true);
    const QDir folder = QFileInfo(Platform::UserDefaults::suite(QStringLiteral("info.norvaxel.VantryHelper")).filePath()).dir();
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("-delete.json"))));
    // The application is still asked to switch on; only the domain write is refused.
    EXPECT_EQ(hints, 1);
}

} // namespace
