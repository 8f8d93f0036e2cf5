/*
 * Builds the form of the pane and ties its controls to stored settings. loadView makes the
 * controls and gives the binding helpers a getter and a setter for each setting, so this class
 * keeps no copy of a value. viewWillAppear then fills in what loadView leaves out: the colour
 * previews, the privacy text and the hour titles. Both previews come from updateColorPickers,
 * which reads the schemes back from the preferences; it runs on each appearance and after a choice
 * in either scheme pop-up.
 */
#include "Vantry/Preferences/AdvancedPreferencesViewController.h"

#include "Vantry/Preferences/BuildEnvironment.h"
#include "Vantry/Preferences/HourTitles.h"
#include "Vantry/Preferences/MakerSite.h"
#include "Frameworks/VantryUI/ProjectColorPalette.h"
#include "Frameworks/VantryUI/Views/Markdown.h"

#include "Frameworks/Packages/CrashReporting/UsageDataSharing.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include "Platform/Foundation/Localization.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QVBoxLayout>
#include <QWidget>

using VantryLegacy::MainAppPreferences;

AdvancedPreferencesViewController::AdvancedPreferencesViewController(QObject *parent)
    : PreferencePaneViewController(parent), m_colorProvider(&ProjectColorPalette::forColorable)
{
}

QString AdvancedPreferencesViewController::preferenceTitle() const
{
    return VTR("Advanced", "Preferences: Advanced: Title of the preferences pane.");
}

MainAppPreferences &AdvancedPreferencesViewController::mainAppPreferences() const
{
    return MainAppPreferences::sharedInstance();
}

bool AdvancedPreferencesViewController::mayConfigureUpdateChannel() const
{
    return mainAppPreferences().automaticUpdatesEnabled() && !BuildEnvironment::isPreRelease();
}

// The set is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QSet<QString> &AdvancedPreferencesViewController::keyPathsForValuesAffectingMayConfigureUpdateChannel()
{
    static const QSet<QString> keyPaths{QStringLiteral("mainAppPreferences.automaticUpdatesEnabled")};
    return keyPaths;
}

// An empty provider is replaced by the palette's function. m_colorProvider is therefore callable
// at any time, and updateColorPickers calls it without a test. Setting a provider does not redraw
// the previews; they show its colours after the next updateColorPickers.
void AdvancedPreferencesViewController::setColorProvider(ColorProvider provider)
{
    m_colorProvider = provider ? std::move(provider) : ColorProvider(&ProjectColorPalette::forColorable);
}

QString AdvancedPreferencesViewController::privacyExplainerMarkdown()
{
    // The two spaces before the line break are Markdown for a hard break; without them both
    // sentences would run on in one paragraph. The address is put in fully encoded, so that no
    // space in it can end the link early.
    return VTRF("Vantry’s built-in crash and error reporter collects basic usage data and crash reports. Your time tracking "
                "data will not be sent to these services. Changes to this setting take effect after restarting Vantry as "
                "well as the tracker app.  \nYou can find more information in our [Privacy Policy](%@).",
                "Preferences: Advanced: Explainer text about analytics collection.",
                MakerSite::url(QStringLiteral("/privacy_app")).toString(QUrl::FullyEncoded));
}

void AdvancedPreferencesViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(paneName());
    view->setMinimumWidth(700);
    auto *form = new QFormLayout(view);

    // The package manager that installed Vantry also updates it; the program itself has nothing
    // to check or choose.
    m_automaticUpdatesLabel = new QLabel(updatesExplanation(), view);
    m_automaticUpdatesLabel->setObjectName(QStringLiteral("automaticUpdatesLabel"));
    m_automaticUpdatesLabel->setWordWrap(true);
    form->addRow(VTR("Updates:", "Preferences: Advanced: Label of the update settings."), m_automaticUpdatesLabel.data());

    m_wrapDaysAtPopUpButton = new QComboBox(view);
    m_wrapDaysAtPopUpButton->setObjectName(QStringLiteral("wrapDaysAtPopUpButton"));
    m_wrapDaysAtPopUpButton->setAccessibleName(
        VTR("Start new days at", "Preferences: Advanced: Accessibility title of the wrap-days pop-up."));
    // Thirteen entries, 0 to 12. The hour is also the item's data, so it survives a change of the
    // titles, which are plain numbers until viewWillAppear hands the box to formatTitlesAsHours.
    for (int hour = 0; hour <= 12; ++hour)
        m_wrapDaysAtPopUpButton->addItem(QString::number(hour), hour);
    bindPopUp(
        m_wrapDaysAtPopUpButton, [this] { return mainAppPreferences().hourShift(); },
        [this](int hour) { mainAppPreferences().setHourShift(hour); });
    m_wrapDaysAtLabel = new QLabel(VTR("Start new days at:", "Preferences: Advanced: Label of the wrap-days pop-up."), view);
    form->addRow(m_wrapDaysAtLabel, m_wrapDaysAtPopUpButton);

    auto *topScheme = new QComboBox(view);
    topScheme->setObjectName(QStringLiteral("topLevelProjectColorSchemePopUpButton"));
    topScheme->setAccessibleName(VTR("Project colors", "Preferences: Advanced: Accessibility title of the project color scheme pop-up."));
    // Each item carries the number of its scheme as data; that number, not the position in the
    // list, is the value the preferences take and the colour provider gets.
    topScheme->addItem(VTR("Vivid", "Preferences: Advanced: Project colors: Pop-up item of a color scheme."),
                       int(TopLevelProjectColorScheme::vivid));
    topScheme->addItem(VTR("Soft", "Preferences: Advanced: Project colors: Pop-up item of a color scheme."),
                       int(TopLevelProjectColorScheme::soft));
    topScheme->addItem(VTR("Deep", "Preferences: Advanced: Project colors: Pop-up item of a color scheme."),
                       int(TopLevelProjectColorScheme::deep));
    bindPopUp(
        topScheme, [this] { return mainAppPreferences().topLevelProjectColorScheme(); },
        [this](int scheme) {
            // The new scheme has to be stored before the previews are drawn, because
            // updateColorPickers reads it from the preferences; the other way round they would
            // show the previous choice.
            mainAppPreferences().setTopLevelProjectColorScheme(scheme);
            updateColorPickers();
        });
    m_topLevelProjectExampleColorPicker = new ColorPicker(view);
    m_topLevelProjectExampleColorPicker->setObjectName(QStringLiteral("topLevelProjectExampleColorPicker"));
    form->addRow(VTR("Project colors:", "Preferences: Advanced: Label of the top-level project color scheme."), topScheme);
    form->addRow(QString(), m_topLevelProjectExampleColorPicker.data());

    auto *childScheme = new QComboBox(view);
    childScheme->setObjectName(QStringLiteral("childProjectColorSchemePopUpButton"));
    childScheme->setAccessibleName(
        VTR("Subproject colors", "Preferences: Advanced: Accessibility title of the subproject color scheme pop-up."));
    childScheme->addItem(VTR("Shades of the parent", "Preferences: Advanced: Subproject colors: Pop-up item."),
                         int(ChildProjectColorScheme::shadesOfParent));
    childScheme->addItem(VTR("Same as the parent", "Preferences: Advanced: Subproject colors: Pop-up item."),
                         int(ChildProjectColorScheme::sameAsParent));
    childScheme->addItem(VTR("Own colors", "Preferences: Advanced: Subproject colors: Pop-up item."),
                         int(ChildProjectColorScheme::ownHues));
    // This scheme affects the lower preview alone, while the top-level scheme above affects both:
    // the child colours are derived from top-level ones. updateColorPickers redraws the two
    // together in either case.
    bindPopUp(
        childScheme, [this] { return mainAppPreferences().childProjectColorScheme(); },
        [this](int scheme) {
            mainAppPreferences().setChildProjectColorScheme(scheme);
            updateColorPickers();
        });
    m_childProjectExampleColorPicker = new ColorPicker(view);
    m_childProjectExampleColorPicker->setObjectName(QStringLiteral("childProjectExampleColorPicker"));
    form->addRow(VTR("Subproject colors:", "Preferences: Advanced: Label of the child project color scheme."), childScheme);
    form->addRow(QString(), m_childProjectExampleColorPicker.data());

    // This setting goes through UsageDataSharing on the defaults of the preferences rather than
    // through a property of MainAppPreferences, so reading and writing here use the same functions
    // as other users of the setting.
    QCheckBox *analytics = makeBoundCheckBox(
        VTR("Share basic usage data and crash reports", "Preferences: Advanced: Title of the checkbox that shares usage data."),
        [this] { return CrashReporting::UsageDataSharing::isEnabled(mainAppPreferences().defaults()); },
        [this](bool on) { CrashReporting::UsageDataSharing::setEnabled(mainAppPreferences().defaults(), on); }, view);
    analytics->setObjectName(QStringLiteral("analyticsCheckBox"));
    form->addRow(VTR("Privacy:", "Preferences: Advanced: Label of the privacy settings."), analytics);
    m_privacyInfoLabel = new QLabel(view);
    m_privacyInfoLabel->setObjectName(QStringLiteral("privacyInfoLabel"));
    m_privacyInfoLabel->setWordWrap(true);
    // The label opens the privacy link itself, so no linkActivated handler is needed. The flags
    // below let the link be reached by keyboard as well as by mouse.
    m_privacyInfoLabel->setOpenExternalLinks(true);
    m_privacyInfoLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    form->addRow(QString(), m_privacyInfoLabel.data());

    setView(view);
}

QString AdvancedPreferencesViewController::updatesExplanation()
{
    return VTR("Vantry is updated together with your system’s other packages, by the package manager that installed it.",
               "Preferences: Advanced: Text in place of the update settings.");
}

// Runs on each appearance, so each step has to give the same result when repeated. The controls
// are tested for null because they are QPointers, empty before the view is loaded and after it is
// deleted.
void AdvancedPreferencesViewController::viewWillAppear()
{
    PreferencePaneViewController::viewWillAppear();
    refreshBindings();
    // The two pickers are examples of a scheme, not a choice of colour, so they take no input.
    for (ColorPicker *picker : {m_topLevelProjectExampleColorPicker.data(), m_childProjectExampleColorPicker.data()})
        if (picker)
            picker->setInteractionEnabled(false);
    updateColorPickers();
    if (m_privacyInfoLabel) {
        QFont font = m_privacyInfoLabel->font();
        // The size is taken from the application's default font, not from the label's, or the text
        // would shrink by a point on each appearance. With a default of 10 it is 9. A default font
        // set in pixels reports -1, which would give -2; the lower bound makes that 1, as a point
        // size must be positive.
        font.setPointSizeF(qMax(1.0, QFont().pointSizeF() - 1));
        m_privacyInfoLabel->setFont(font);
        m_privacyInfoLabel->setTextFormat(Qt::MarkdownText);
        m_privacyInfoLabel->setText(privacyExplainerMarkdown());
        // The accessible name gets the text without Markdown marks, so that a screen reader
        // doesn't read out brackets and the address.
        m_privacyInfoLabel->setAccessibleName(VantryUI::markdownPlainText(privacyExplainerMarkdown()));
    }
    if (m_wrapDaysAtPopUpButton)
        formatTitlesAsHours(*m_wrapDaysAtPopUpButton);
}

// Computes the colours of both previews from the stored schemes. The top-level row comes first,
// because its length sets the length of the child row and its colours serve as the children's own
// ones.
void AdvancedPreferencesViewController::updateColorPickers()
{
    QList<QColor> topLevel;
    // Fourteen hues, 19 apart, as the first projects get them (ProjectColorChooser).
    for (const int hue : ProjectColorPalette::hues())
        if (const auto color = m_colorProvider(hue, mainAppPreferences().topLevelProjectColorScheme()))
            topLevel.append(*color);
    // The provider may have no colour for a hue, and such hues are skipped. If it lacks one of the
    // fourteen, count is 13 and the child row is limited to 13 as well.
    const qsizetype count = topLevel.size();
    if (m_topLevelProjectExampleColorPicker)
        m_topLevelProjectExampleColorPicker->setColors(topLevel);

    // Hue 0 plays the parent in the child preview. It is asked for separately, since the first
    // entry of topLevel is another hue if the provider has no colour for 0.
    const auto hueZero = m_colorProvider(0, mainAppPreferences().topLevelProjectColorScheme());
    QList<QColor> children;
    // The stored number is cast without a check; a value that matches neither of the first two
    // cases falls to the default and is shown like own colours.
    switch (ChildProjectColorScheme(mainAppPreferences().childProjectColorScheme())) {
    case ChildProjectColorScheme::shadesOfParent:
        // The range is cut to the length of the upper row; a shorter range is shown whole. Without
        // a colour for hue 0 the list stays empty, and the picker is given no colours.
        if (hueZero)
            children = ProjectColorPalette::makeRangeOfSimilarColors(*hueZero, childShadeStep).mid(0, count);
        break;
    case ChildProjectColorScheme::sameAsParent:
        // The parent's colour once per swatch: with fourteen top-level colours, fourteen equal
        // ones.
        if (hueZero)
            children = QList<QColor>(count, *hueZero);
        break;
    default:
        children = topLevel;
        break;
    }
    if (m_childProjectExampleColorPicker)
        m_childProjectExampleColorPicker->setColors(children);
}
