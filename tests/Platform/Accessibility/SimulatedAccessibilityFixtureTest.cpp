/*
 * Loads JSON descriptions of accessibility trees into a SimulatedAccessibility and checks what it
 * then answers. One test reads a full fixture file back through the simulation's own calls,
 * without installing it as the backend. The others feed it faulty or absent input and check the
 * error text. Each simulation is local to its test or table case, so nothing carries over.
 */
#include "Platform/Accessibility/SimulatedAccessibility.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace Platform;

namespace {

// Builds the path from VANTRY_SOURCE_DIR; when that is unset the path is relative to the working
// directory.
QString fixture(const QString &name)
{
    return QDir(qEnvironmentVariable("VANTRY_SOURCE_DIR")).filePath("tests/Platform/Accessibility/fixtures/" + name);
}

// The value is handed over default-constructed, and the result code is dropped unless the caller
// passes error.
AXValue read(SimulatedAccessibility &sim, const AXElement &element, const QString &attribute, AXError *error = nullptr)
{
    AXValue value;
    const AXError result = sim.copyAttributeValue(element, attribute, &value);
    if (error)
        *error = result;
    return value;
}

// Walks from values and references to failures, settable attributes, actions and a hit test, all
// on one loaded tree.
TEST(SimulatedAccessibilityFixtureTest, LoadsTreeValuesReferencesAndFailures)
{
    SimulatedAccessibility sim;
    QString error;
    // Stops here when loading fails, as every later check needs the tree; the loader's message is
    // printed.
    ASSERT_TRUE(sim.loadFixture(fixture("browser-window.json"), &error)) << error.toStdString();

    // The process id has to match the one in the fixture, since it is what ties this handle to the
    // loaded application.
    const AXElement app = sim.createApplication(4242);
    const SimulatedElement window = sim.elementWithId("page-window");
    const SimulatedElement page = sim.elementWithId("page");
    const SimulatedElement content = sim.elementWithId("content");
    ASSERT_TRUE(window.isValid());
    EXPECT_EQ(sim.bundleIdentifier(4242), "org.mozilla.firefox");
    EXPECT_EQ(read(sim, app, "AXTitle").toString(), "Firefox");
    EXPECT_EQ(read(sim, app, "AXMainWindow").toElement(), window);
    EXPECT_EQ(read(sim, app, "AXWindows").toElements().size(), 2);
    EXPECT_EQ(read(sim, window, "AXRole").toString(), "AXWindow");
    EXPECT_EQ(read(sim, window, "AXSubrole").toString(), "AXStandardWindow");
    EXPECT_EQ(read(sim, window, "AXPosition"), AXValue(QPointF(100, 200)));
    EXPECT_EQ(read(sim, window, "AXSize"), AXValue(QSizeF(801, 601)));
    // A URL, like the points, sizes and rectangles nearby, must come back as a typed value and not
    // as plain text.
    EXPECT_EQ(read(sim, page, "AXURL"), AXValue(QUrl("http://127.0.0.1:8777/page.html")));
    EXPECT_EQ(read(sim, page, "AXFrame"), AXValue(QRectF(100, 260, 801, 541)));
    EXPECT_EQ(read(sim, page, "AXParent").toElement(), content);
    EXPECT_EQ(read(sim, sim.elementWithId("address"), "AXSelectedTextRange"), AXValue(AXRange{0, 5}));
    EXPECT_EQ(read(sim, sim.elementWithId("address"), "AXDOMClassList"), AXValue::strings({"urlbar-input", "textbox-input"}));
    EXPECT_EQ(read(sim, sim.createSystemWide(), "AXFocusedApplication").toElement(), app);

    // The page lists its own parent as its child: a cycle written by reference.
    EXPECT_EQ(read(sim, page, "AXChildren").toElements(), QList<AXElement>{content});

    // Three ways of having no text are kept apart: AXDescription fails outright, AXHelp reports
    // that it has no value, and the title of "preloaded" is read successfully but is empty.
    AXError failure = AXError::Success;
    read(sim, page, "AXDescription", &failure);
    EXPECT_EQ(failure, AXError::CannotComplete);
    read(sim, page, "AXHelp", &failure);
    EXPECT_EQ(failure, AXError::NoValue);
    read(sim, sim.elementWithId("preloaded"), "AXDocument", &failure);
    EXPECT_EQ(failure, AXError::NoValue);
    EXPECT_EQ(read(sim, sim.elementWithId("preloaded"), "AXTitle"), AXValue(""));

    // Starts as false, so the true below can only come from the call.
    bool settable = false;
    EXPECT_EQ(sim.isAttributeSettable(app, "AXEnhancedUserInterface", &settable), AXError::Success);
    EXPECT_TRUE(settable);
    QStringList actions;
    EXPECT_EQ(sim.copyActionNames(sim.elementWithId("address"), &actions), AXError::Success);
    EXPECT_EQ(actions, QStringList{"AXPress"});

    AXElement hit;
    // The page spans x 100 to 901 and y 260 to 801, so (500, 500) lies inside it. Its child list
    // leads back to its parent, so the search has to end despite the cycle.
    EXPECT_EQ(sim.copyElementAtPosition(app, QPointF(500, 500), &hit), AXError::Success);
    EXPECT_EQ(hit, page);
}

// Each faulty text must be refused with a message that leads to the exact spot, so that a mistake
// in a large fixture can be found.
TEST(SimulatedAccessibilityFixtureTest, FaultsNameThePlaceAndTheReason)
{
    // Messages hold the path from the top level, then the reason. For an id used twice the path is
    // that of the second use: the application takes "a" first, so windows[0].id is named. An
    // unknown key is reported at the object that holds it, a wrong value at the value itself.
    const struct {
        const char *json;
        const char *error;
    } cases[] = {
        {"{", "not JSON"},
        {"[]", "fixture: the top level must be an object"},
        {R"({"apps": []})", "fixture: unknown key \"apps\""},
        {R"({"applications": [{}]})", "applications[0].pid: must be a whole number above 0"},
        {R"({"applications": [{"pid": 1.5}]})", "applications[0].pid: must be a whole number above 0"},
        {R"({"applications": [{"pid": 1, "children": [{"title": "x"}]}]})", "applications[0].children[0]: an element needs a role"},
        {R"({"applications": [{"pid": 1, "windows": [{"childs": []}]}]})", "applications[0].windows[0]: unknown key \"childs\""},
        {R"({"applications": [{"pid": 1, "mainWindow": "w"}]})", "applications[0].mainWindow: no element has the id \"w\""},
        {R"({"applications": [{"pid": 1, "id": "a", "windows": [{"id": "a"}]}]})", "applications[0].windows[0].id: \"a\" is used twice"},
        {R"({"applications": [{"pid": 1, "attributes": {"AXPosition": {"point": [1]}}}]})",
         "applications[0].attributes.AXPosition.point: must be a list of 2 numbers"},
        {R"({"applications": [{"pid": 1, "attributes": {"AXSize": {"size": [1, 2], "point": [1, 2]}}}]})",
         "applications[0].attributes.AXSize: a typed value is an object with exactly one key"},
        {R"({"applications": [{"pid": 1, "attributes": {"AXThing": {"colour": 1}}}]})",
         "applications[0].attributes.AXThing: unknown kind of value \"colour\""},
        {R"({"applications": [{"pid": 1, "failures": {"AXTitle": "slow"}}]})",
         "applications[0].failures.AXTitle: must be \"timeout\" or an error name"},
        {R"({"applications": [{"pid": 1, "windows": [{"attributes": {"AXParent": {"element": 3}}}]}]})",
         "applications[0].windows[0].attributes.AXParent.element: must be an element id"},
    };
    // A new simulation for each case keeps ids and applications of an earlier text from causing
    // the error.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        SimulatedAccessibility sim;
        QString error;
        EXPECT_FALSE(sim.loadFixtureData(c.json, &error));
        // Compares the beginning only, which leaves room for details after it, such as those a
        // JSON parser adds to "not JSON".
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString();
    }
}

TEST(SimulatedAccessibilityFixtureTest, MissingFileIsReported)
{
    SimulatedAccessibility sim;
    QString error;
    EXPECT_FALSE(sim.loadFixture(fixture("no-such-file.json"), &error));
    // The message must name the file, whatever else it says about the reason.
    EXPECT_TRUE(error.contains("no-such-file.json"));
}

} // namespace
