/*
 * Checks the tables that turn AT-SPI states, roles, actions, document attributes and D-Bus errors
 * into the AX names and error codes a client reads. The tests call AtSpiMapping directly with
 * literal input, so they need no bus, display or running application. The larger mappings are
 * table-driven: a row holds the input with its expected result and one loop checks the rows, so a
 * new mapping needs only a new row. A wrong row does not stop the loop, because the checks inside
 * it are EXPECT and not ASSERT.
 */
#include "Platform/Accessibility/AtSpiMapping.h"

#include <gtest/gtest.h>

#include <atspi/atspi-constants.h>

using namespace Platform;

namespace {

// Builds a state set from AT-SPI state numbers, which are bit positions and not masks:
// with({ATSPI_STATE_MULTI_LINE}) sets bit 17. An empty list gives 0, the value the rows without
// states pass. A number must be below the width of States, since a wider shift is undefined.
AtSpiMapping::States with(std::initializer_list<int> states)
{
    AtSpiMapping::States bits = 0;
    // The 1 becomes a States before it is shifted; a plain int could not reach the states numbered
    // 32 and up.
    for (int state : states)
        bits |= AtSpiMapping::States(1) << state;
    return bits;
}

TEST(AtSpiMappingTest, StatesCombineBothWords)
{
    // AT-SPI delivers the states as two 32-bit words, the low one first. ATSPI_STATE_READ_ONLY is
    // number 43, so it travels as bit 11 of the second word (43 - 32) and must be found under 43
    // again once the words are joined.
    const auto states = AtSpiMapping::states({1u << ATSPI_STATE_ACTIVE, 1u << (ATSPI_STATE_READ_ONLY - 32)});
    EXPECT_TRUE(AtSpiMapping::has(states, ATSPI_STATE_ACTIVE));
    EXPECT_TRUE(AtSpiMapping::has(states, ATSPI_STATE_READ_ONLY));
    EXPECT_FALSE(AtSpiMapping::has(states, ATSPI_STATE_FOCUSED));
    // Number 64 lies just past the two words and must read as not set.
    EXPECT_FALSE(AtSpiMapping::has(states, 64));
    // A reply without words counts as no states at all, so the joining must not rely on two words
    // being there.
    EXPECT_EQ(AtSpiMapping::states({}), 0u);
}

// The role number alone does not settle the result. A file chooser is AXWindow at top level and
// AXGroup inside another window, and a combo box is AXPopUpButton until the editable state makes
// it AXComboBox. Frames and dialogs are windows even when topLevel is false. A number beyond the
// known roles, such as ATSPI_ROLE_LAST_DEFINED + 7, falls back to AXUnknown.
TEST(AtSpiMappingTest, RolesReadAsClientRoles)
{
    const struct {
        int role;
        AtSpiMapping::States states;
        bool topLevel;
        const char *expected;
    } cases[] = {
        {ATSPI_ROLE_FRAME, 0, false, "AXWindow"},
        {ATSPI_ROLE_DIALOG, 0, false, "AXWindow"},
        {ATSPI_ROLE_ALERT, 0, true, "AXWindow"},
        {ATSPI_ROLE_WINDOW, 0, true, "AXWindow"},
        {ATSPI_ROLE_FILE_CHOOSER, 0, true, "AXWindow"},
        {ATSPI_ROLE_FILE_CHOOSER, 0, false, "AXGroup"},
        // Qt shows a plain top-level widget as a filler.
        {ATSPI_ROLE_FILLER, 0, true, "AXWindow"},
        {ATSPI_ROLE_FILLER, 0, false, "AXGroup"},
        {ATSPI_ROLE_DOCUMENT_WEB, 0, false, "AXWebArea"},
        {ATSPI_ROLE_SCROLL_PANE, 0, false, "AXScrollArea"},
        {ATSPI_ROLE_PUSH_BUTTON, 0, false, "AXButton"},
        {ATSPI_ROLE_TOGGLE_BUTTON, 0, false, "AXCheckBox"},
        {ATSPI_ROLE_PAGE_TAB, 0, false, "AXRadioButton"},
        {ATSPI_ROLE_ENTRY, 0, false, "AXTextField"},
        {ATSPI_ROLE_TEXT, with({ATSPI_STATE_MULTI_LINE}), false, "AXTextArea"},
        {ATSPI_ROLE_PASSWORD_TEXT, 0, false, "AXTextField"},
        {ATSPI_ROLE_COMBO_BOX, 0, false, "AXPopUpButton"},
        {ATSPI_ROLE_COMBO_BOX, with({ATSPI_STATE_EDITABLE}), false, "AXComboBox"},
        {ATSPI_ROLE_LABEL, 0, false, "AXStaticText"},
        {ATSPI_ROLE_STATIC, 0, false, "AXStaticText"},
        {ATSPI_ROLE_HEADING, 0, false, "AXHeading"},
        {ATSPI_ROLE_LINK, 0, false, "AXLink"},
        {ATSPI_ROLE_TOOL_BAR, 0, false, "AXToolbar"},
        {ATSPI_ROLE_TABLE_ROW, 0, false, "AXRow"},
        {ATSPI_ROLE_TREE_TABLE, 0, false, "AXOutline"},
        {ATSPI_ROLE_MENU_BAR, 0, false, "AXMenuBar"},
        {ATSPI_ROLE_PUSH_BUTTON_MENU, 0, false, "AXMenuButton"},
        {ATSPI_ROLE_PANEL, 0, false, "AXGroup"},
        {ATSPI_ROLE_SECTION, 0, false, "AXGroup"},
        {ATSPI_ROLE_LANDMARK, 0, false, "AXGroup"},
        {ATSPI_ROLE_TIMER, 0, false, "AXGroup"},
        {ATSPI_ROLE_DOCUMENT_TEXT, 0, false, "AXTextArea"},
        {ATSPI_ROLE_APPLICATION, 0, false, "AXApplication"},
        {ATSPI_ROLE_UNKNOWN, 0, false, "AXUnknown"},
        {ATSPI_ROLE_LAST_DEFINED + 7, 0, false, "AXUnknown"},
    };
    for (const auto &c : cases) {
        // Adds the role number to a failure message, which would otherwise point at the same line
        // for every row.
        SCOPED_TRACE(c.role);
        // With a std::string on one side the texts are compared; two char pointers would be
        // compared by address.
        EXPECT_EQ(AtSpiMapping::role(c.role, c.states, c.topLevel).toStdString(), c.expected);
    }
}

// A role word given by the page is more exact than the toolkit's role, so it is looked at first: a
// section says little, but a section marked "tabpanel" is AXTabPanel.
TEST(AtSpiMappingTest, SubrolesComeFromThePageRoleThenTheToolkitRole)
{
    const struct {
        int role;
        // May hold several words. In "unknownthing timer" the first word is not known and is
        // passed over, so the second decides and gives AXApplicationTimer. "Navigation" shows that
        // a capital letter does not prevent a match.
        const char *xmlRoles;
        bool topLevel;
        const char *expected;
    } cases[] = {
        {ATSPI_ROLE_FRAME, "", false, "AXStandardWindow"},
        {ATSPI_ROLE_DIALOG, "", false, "AXDialog"},
        {ATSPI_ROLE_FILE_CHOOSER, "", true, "AXDialog"},
        {ATSPI_ROLE_FILLER, "", true, "AXStandardWindow"},
        {ATSPI_ROLE_PASSWORD_TEXT, "", false, "AXSecureTextField"},
        {ATSPI_ROLE_TOGGLE_BUTTON, "", false, "AXToggle"},
        {ATSPI_ROLE_PAGE_TAB, "", false, "AXTabButton"},
        {ATSPI_ROLE_TIMER, "", false, "AXApplicationTimer"},
        {ATSPI_ROLE_LANDMARK, "banner", false, "AXLandmarkBanner"},
        {ATSPI_ROLE_SECTION, "tabpanel", false, "AXTabPanel"},
        {ATSPI_ROLE_SECTION, "unknownthing timer", false, "AXApplicationTimer"},
        {ATSPI_ROLE_LANDMARK, "Navigation", false, "AXLandmarkNavigation"},
        {ATSPI_ROLE_PANEL, "", false, ""},
        {ATSPI_ROLE_FILE_CHOOSER, "", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.xmlRoles);
        EXPECT_EQ(AtSpiMapping::subrole(c.role, QString::fromUtf8(c.xmlRoles), c.topLevel).toStdString(), c.expected);
    }
}

// Different toolkit words for the same act lead to one client action, and "ShowMenu" and
// "show-menu" both arrive at AXShowMenu. A name without a counterpart, such as "expand or
// contract", comes back unchanged, capitals and spaces included.
TEST(AtSpiMappingTest, ToolkitActionsReadAsClientActions)
{
    const struct {
        const char *toolkit;
        const char *expected;
    } cases[] = {
        {"click", "AXPress"},
        {"Press", "AXPress"},
        {"activate", "AXPress"},
        {"Toggle", "AXPress"},
        {"jump", "AXPress"},
        {"ShowMenu", "AXShowMenu"},
        {"show-menu", "AXShowMenu"},
        {"Increase", "AXIncrement"},
        {"decrease", "AXDecrement"},
        {"SetFocus", "SetFocus"},
        {"expand or contract", "expand or contract"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AtSpiMapping::actionName(QString::fromUtf8(c.toolkit)).toStdString(), c.expected);
}

TEST(AtSpiMappingTest, DocumentAddressesOfBothBrowsers)
{
    using Map = QMap<QString, QString>;
    // The address may stand under DocURL or under URI, depending on the browser; neighbours such
    // as MimeType and Title do not disturb the lookup.
    EXPECT_EQ(AtSpiMapping::documentUrl(Map{{"DocURL", "http://127.0.0.1:8777/page.html"}, {"MimeType", "text/html"}}),
              "http://127.0.0.1:8777/page.html");
    EXPECT_EQ(AtSpiMapping::documentUrl(Map{{"URI", "https://example.com/"}, {"Title", "Example"}}), "https://example.com/");
    EXPECT_EQ(AtSpiMapping::documentUrl(Map{{"DocURL", ""}, {"URI", "https://example.com/"}}), "https://example.com/");
    EXPECT_EQ(AtSpiMapping::documentUrl(Map{{"DocURL", " "}, {"URI", ""}}), "");
    EXPECT_EQ(AtSpiMapping::documentUrl(Map{}), "");

    // A file address is handed back as it stands, with its scheme, and not as a bare path. The two
    // addresses after it are the browser's own pages, one under each key, and name no file.
    EXPECT_EQ(AtSpiMapping::documentFile(Map{{"DocURL", "file:///tmp/report.odt"}}), "file:///tmp/report.odt");
    EXPECT_EQ(AtSpiMapping::documentFile(Map{{"DocURL", "chrome://browser/content/browser.xhtml"}}), "");
    EXPECT_EQ(AtSpiMapping::documentFile(Map{{"URI", "about:newtab"}}), "");
}

TEST(AtSpiMappingTest, ClassAttributeSplitsOnWhiteSpace)
{
    EXPECT_EQ(AtSpiMapping::classList("urlbar-input textbox-input"), (QStringList{"urlbar-input", "textbox-input"}));
    // Blanks at either end must not produce empty class names, which a plain split on white space
    // would keep.
    EXPECT_EQ(AtSpiMapping::classList("  OmniboxViewViews\t"), QStringList{"OmniboxViewViews"});
    EXPECT_TRUE(AtSpiMapping::classList("").isEmpty());
}

// Errors are grouped by what they tell the client. No answer in time is CannotComplete, a vanished
// service or object is InvalidElement, and an unknown method or property is AttributeUnsupported.
// Errors without a closer meaning become Failure.
TEST(AtSpiMappingTest, BusErrorsReadAsAccessibilityErrors)
{
    const struct {
        QDBusError::ErrorType type;
        AXError expected;
    } cases[] = {
        {QDBusError::NoReply, AXError::CannotComplete},
        {QDBusError::Timeout, AXError::CannotComplete},
        {QDBusError::ServiceUnknown, AXError::InvalidElement},
        {QDBusError::UnknownObject, AXError::InvalidElement},
        {QDBusError::UnknownMethod, AXError::AttributeUnsupported},
        {QDBusError::UnknownProperty, AXError::AttributeUnsupported},
        {QDBusError::InvalidArgs, AXError::IllegalArgument},
        {QDBusError::Disconnected, AXError::APIDisabled},
        {QDBusError::Failed, AXError::Failure},
        {QDBusError::Other, AXError::Failure},
    };
    // The D-Bus error name is added to the message so that a failure tells which row it came from.
    for (const auto &c : cases)
        EXPECT_EQ(AtSpiMapping::error(c.type), c.expected) << QDBusError::errorString(c.type).toStdString();
}

TEST(AtSpiMappingTest, AttributeNamesFollowWhatTheElementOffers)
{
    // This element has the document and text interfaces and the id and class attributes, all of
    // which the frame further down lacks. Comparing the two shows that the list follows the
    // element and is not fixed.
    const QStringList webDocument = AtSpiMapping::objectAttributeNames(
        ATSPI_ROLE_DOCUMENT_WEB, with({ATSPI_STATE_SHOWING}),
        {ATSPI_DBUS_INTERFACE_ACCESSIBLE, ATSPI_DBUS_INTERFACE_COMPONENT, ATSPI_DBUS_INTERFACE_DOCUMENT, ATSPI_DBUS_INTERFACE_TEXT},
        {{"id", "main"}, {"class", "page"}});
    for (const char *name :
         {"AXRole", "AXTitle", "AXChildren", "AXParent", "AXFrame", "AXURL", "AXValue", "AXDOMIdentifier", "AXDOMClassList"})
        EXPECT_TRUE(webDocument.contains(name)) << name;
    // The page has the document interface and still gets no AXDocument: it offers its address as
    // AXURL, while AXDocument is expected of the frame.
    for (const char *name : {"AXDocument", "AXMain", "AXSelected", "AXSelectedRows"})
        EXPECT_FALSE(webDocument.contains(name)) << name;

    const QStringList frame = AtSpiMapping::objectAttributeNames(ATSPI_ROLE_FRAME, 0,
                                                                 {ATSPI_DBUS_INTERFACE_ACCESSIBLE, ATSPI_DBUS_INTERFACE_COMPONENT}, {});
    // A window names a document even without the interface (its title may name a file).
    for (const char *name : {"AXMain", "AXMinimized", "AXModal", "AXFullScreen", "AXPosition", "AXSize", "AXDocument"})
        EXPECT_TRUE(frame.contains(name)) << name;
    for (const char *name : {"AXURL", "AXValue", "AXDOMIdentifier"})
        EXPECT_FALSE(frame.contains(name)) << name;
    // Same states, interfaces and attributes as the frame, so only the role can explain why
    // AXDocument is absent here.
    const QStringList panel = AtSpiMapping::objectAttributeNames(ATSPI_ROLE_PANEL, 0,
                                                                 {ATSPI_DBUS_INTERFACE_ACCESSIBLE, ATSPI_DBUS_INTERFACE_COMPONENT}, {});
    EXPECT_FALSE(panel.contains("AXDocument"));

    // These two lists take no arguments, as they do not depend on an element.
    EXPECT_TRUE(AtSpiMapping::applicationAttributeNames().contains("AXEnhancedUserInterface"));
    EXPECT_TRUE(AtSpiMapping::systemWideAttributeNames().contains("AXFocusedApplication"));
}

} // namespace
