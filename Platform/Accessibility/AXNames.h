#pragma once

#include <QLatin1String>
#include <QString>

// The names of attributes, roles, subroles and actions as accessibility clients know them.
// Backends translate their toolkit's vocabulary into these; callers may equally write the text.
namespace Platform::AXAttribute {
inline constexpr QLatin1String Role("AXRole");
inline constexpr QLatin1String Subrole("AXSubrole");
inline constexpr QLatin1String RoleDescription("AXRoleDescription");
inline constexpr QLatin1String Title("AXTitle");
inline constexpr QLatin1String Description("AXDescription");
inline constexpr QLatin1String Help("AXHelp");
inline constexpr QLatin1String Value("AXValue");
inline constexpr QLatin1String NumberOfCharacters("AXNumberOfCharacters");
inline constexpr QLatin1String Identifier("AXIdentifier");
inline constexpr QLatin1String Parent("AXParent");
inline constexpr QLatin1String Children("AXChildren");
inline constexpr QLatin1String ChildrenInNavigationOrder("AXChildrenInNavigationOrder");
inline constexpr QLatin1String Contents("AXContents");
inline constexpr QLatin1String Rows("AXRows");
inline constexpr QLatin1String SelectedRows("AXSelectedRows");
inline constexpr QLatin1String DisclosedByRow("AXDisclosedByRow");
inline constexpr QLatin1String Windows("AXWindows");
inline constexpr QLatin1String MainWindow("AXMainWindow");
inline constexpr QLatin1String FocusedWindow("AXFocusedWindow");
inline constexpr QLatin1String FocusedApplication("AXFocusedApplication");
inline constexpr QLatin1String FocusedUIElement("AXFocusedUIElement");
inline constexpr QLatin1String Frontmost("AXFrontmost");
inline constexpr QLatin1String MenuBar("AXMenuBar");
inline constexpr QLatin1String Focused("AXFocused");
inline constexpr QLatin1String Selected("AXSelected");
inline constexpr QLatin1String Enabled("AXEnabled");
inline constexpr QLatin1String Main("AXMain");
inline constexpr QLatin1String Minimized("AXMinimized");
inline constexpr QLatin1String Modal("AXModal");
inline constexpr QLatin1String FullScreen("AXFullScreen");
inline constexpr QLatin1String Position("AXPosition");
inline constexpr QLatin1String Size("AXSize");
inline constexpr QLatin1String Frame("AXFrame");
inline constexpr QLatin1String Document("AXDocument");
inline constexpr QLatin1String URL("AXURL");
inline constexpr QLatin1String Path("AXPath");
inline constexpr QLatin1String DOMIdentifier("AXDOMIdentifier");
inline constexpr QLatin1String DOMClassList("AXDOMClassList");
inline constexpr QLatin1String EnhancedUserInterface("AXEnhancedUserInterface");
inline constexpr QLatin1String ManualAccessibility("AXManualAccessibility");
} // namespace Platform::AXAttribute

namespace Platform::AXRole {
inline constexpr QLatin1String SystemWide("AXSystemWide");
inline constexpr QLatin1String Application("AXApplication");
inline constexpr QLatin1String Window("AXWindow");
inline constexpr QLatin1String Sheet("AXSheet");
inline constexpr QLatin1String Drawer("AXDrawer");
inline constexpr QLatin1String Group("AXGroup");
inline constexpr QLatin1String ScrollArea("AXScrollArea");
inline constexpr QLatin1String ScrollBar("AXScrollBar");
inline constexpr QLatin1String WebArea("AXWebArea");
inline constexpr QLatin1String Button("AXButton");
inline constexpr QLatin1String CheckBox("AXCheckBox");
inline constexpr QLatin1String RadioButton("AXRadioButton");
inline constexpr QLatin1String RadioGroup("AXRadioGroup");
inline constexpr QLatin1String PopUpButton("AXPopUpButton");
inline constexpr QLatin1String MenuButton("AXMenuButton");
inline constexpr QLatin1String ComboBox("AXComboBox");
inline constexpr QLatin1String TextField("AXTextField");
inline constexpr QLatin1String TextArea("AXTextArea");
inline constexpr QLatin1String StaticText("AXStaticText");
inline constexpr QLatin1String Heading("AXHeading");
inline constexpr QLatin1String Link("AXLink");
inline constexpr QLatin1String Image("AXImage");
inline constexpr QLatin1String List("AXList");
inline constexpr QLatin1String Table("AXTable");
inline constexpr QLatin1String Outline("AXOutline");
inline constexpr QLatin1String Row("AXRow");
inline constexpr QLatin1String Cell("AXCell");
inline constexpr QLatin1String Column("AXColumn");
inline constexpr QLatin1String Toolbar("AXToolbar");
inline constexpr QLatin1String TabGroup("AXTabGroup");
inline constexpr QLatin1String SplitGroup("AXSplitGroup");
inline constexpr QLatin1String Splitter("AXSplitter");
inline constexpr QLatin1String MenuBar("AXMenuBar");
inline constexpr QLatin1String MenuBarItem("AXMenuBarItem");
inline constexpr QLatin1String Menu("AXMenu");
inline constexpr QLatin1String MenuItem("AXMenuItem");
inline constexpr QLatin1String Slider("AXSlider");
inline constexpr QLatin1String Incrementor("AXIncrementor");
inline constexpr QLatin1String ProgressIndicator("AXProgressIndicator");
inline constexpr QLatin1String LevelIndicator("AXLevelIndicator");
inline constexpr QLatin1String DateField("AXDateField");
inline constexpr QLatin1String HelpTag("AXHelpTag");
inline constexpr QLatin1String Unknown("AXUnknown");
} // namespace Platform::AXRole

namespace Platform::AXSubrole {
inline constexpr QLatin1String StandardWindow("AXStandardWindow");
inline constexpr QLatin1String Dialog("AXDialog");
inline constexpr QLatin1String SystemDialog("AXSystemDialog");
inline constexpr QLatin1String FloatingWindow("AXFloatingWindow");
inline constexpr QLatin1String SecureTextField("AXSecureTextField");
inline constexpr QLatin1String SearchField("AXSearchField");
inline constexpr QLatin1String Toggle("AXToggle");
inline constexpr QLatin1String Switch("AXSwitch");
inline constexpr QLatin1String TabButton("AXTabButton");
inline constexpr QLatin1String TabPanel("AXTabPanel");
inline constexpr QLatin1String ApplicationTimer("AXApplicationTimer");
inline constexpr QLatin1String ApplicationDialog("AXApplicationDialog");
inline constexpr QLatin1String ApplicationAlertDialog("AXApplicationAlertDialog");
inline constexpr QLatin1String ApplicationAlert("AXApplicationAlert");
inline constexpr QLatin1String ApplicationLog("AXApplicationLog");
inline constexpr QLatin1String ApplicationMarquee("AXApplicationMarquee");
inline constexpr QLatin1String ApplicationStatus("AXApplicationStatus");
inline constexpr QLatin1String LandmarkBanner("AXLandmarkBanner");
inline constexpr QLatin1String LandmarkComplementary("AXLandmarkComplementary");
inline constexpr QLatin1String LandmarkContentInfo("AXLandmarkContentInfo");
inline constexpr QLatin1String LandmarkMain("AXLandmarkMain");
inline constexpr QLatin1String LandmarkNavigation("AXLandmarkNavigation");
inline constexpr QLatin1String LandmarkRegion("AXLandmarkRegion");
inline constexpr QLatin1String LandmarkSearch("AXLandmarkSearch");
inline constexpr QLatin1String DocumentArticle("AXDocumentArticle");
inline constexpr QLatin1String DocumentNote("AXDocumentNote");
inline constexpr QLatin1String TextAttachment("AXTextAttachment");
} // namespace Platform::AXSubrole

namespace Platform::AXAction {
inline constexpr QLatin1String Press("AXPress");
inline constexpr QLatin1String ShowMenu("AXShowMenu");
inline constexpr QLatin1String Increment("AXIncrement");
inline constexpr QLatin1String Decrement("AXDecrement");
inline constexpr QLatin1String Confirm("AXConfirm");
inline constexpr QLatin1String Cancel("AXCancel");
inline constexpr QLatin1String Raise("AXRaise");
inline constexpr QLatin1String Pick("AXPick");
} // namespace Platform::AXAction
