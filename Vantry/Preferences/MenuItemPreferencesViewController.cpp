/*
 * Builds the pane's form and ties each setting on it to the shared HelperPreferences, so the pane
 * keeps no copy of any value. loadView() creates the controls, viewDidLoad() then wires the
 * shortcut recorder, and viewWillAppear() reads the settings again for each showing. The check
 * boxes and the call pop-up work through pairs of reading and writing functions given to the base
 * class's binding helpers. The shortcut has its own route: the recorder's signal writes the
 * preference, and an observer on that preference's key puts the stored value back into the
 * recorder.
 */
#include "Vantry/Preferences/MenuItemPreferencesViewController.h"

#include "Vantry/Preferences/MakerSite.h"
#include "Vantry/Preferences/ShortcutRecorderView.h"

#include "Frameworks/Packages/Shortcuts/Shortcut.h"
#include "Frameworks/Packages/Shortcuts/ShortcutBackend.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/VQHelper.h"

#include "Platform/AppKit/Workspace.h"
#include "Platform/Foundation/Localization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

using VantryLegacy::CallNotificationMode;
using VantryLegacy::HelperPreferences;

MenuItemPreferencesViewController::MenuItemPreferencesViewController(QObject *parent) : PreferencePaneViewController(parent) { }

QString MenuItemPreferencesViewController::preferenceTitle() const
{
    return VTR("Tracking", "Preferences: Tracking: Title of the preferences pane.");
}

// Looked up at each call instead of being held in a member, so the functions in loadView() that
// capture only this reach the shared instance when they run.
HelperPreferences &MenuItemPreferencesViewController::helperPreferences() const
{
    return HelperPreferences::sharedInstance();
}

bool MenuItemPreferencesViewController::accessibilityAvailable() const
{
    return VantryLegacy::VQHelper::accessibilityAvailable();
}

bool MenuItemPreferencesViewController::globalShortcutsAvailable() const
{
    return Shortcuts::ShortcutBackend::shared().isAvailable();
}

QUrl MenuItemPreferencesViewController::accessibilityHelpURL()
{
    // The second argument becomes the campaign name accessibilityHelp, because
    // MakerSite::helpURL() appends Help to it.
    return MakerSite::helpURL(QStringLiteral("/help/accessibility"), QStringLiteral("accessibility"));
}

void MenuItemPreferencesViewController::openAccessibilityPreferences()
{
    VantryLegacy::VQHelper::openAccessibilityPreferencePane();
}

void MenuItemPreferencesViewController::showAccessibilityPreferencesHelp()
{
    Platform::Workspace::shared().open(accessibilityHelpURL());
}

void MenuItemPreferencesViewController::loadView()
{
    // The root widget has no parent while it is being filled; setView() receives it at the end,
    // when all rows are in place.
    auto *view = new QWidget;
    view->setObjectName(paneName());
    view->setMinimumWidth(700);
    auto *form = new QFormLayout(view);

    // The recorder is a child of view and is held in a QPointer, as are the note and the button
    // below. When view is deleted these members turn null, which is what the checks in the later
    // methods test for.
    m_shortcutView = new ShortcutRecorderView(view);
    m_shortcutView->setObjectName(QStringLiteral("shortcutView"));
    m_shortcutView->setMinimumWidth(180);
    form->addRow(VTR("Start a task:", "Preferences: Tracking: Label of the start-task shortcut recorder."), m_shortcutView.data());
    m_shortcutUnavailableLabel = new QLabel(
        VTR("This desktop lets no program take a global shortcut, so a shortcut recorded here would never start a task. Global "
            "shortcuts work on X11, and on Wayland where the desktop portal offers them.",
            "Preferences: Tracking: Note under the start-task shortcut recorder when the desktop offers no global shortcuts."),
        view);
    m_shortcutUnavailableLabel->setObjectName(QStringLiteral("shortcutUnavailableLabel"));
    m_shortcutUnavailableLabel->setWordWrap(true);
    m_shortcutUnavailableLabel->setAccessibleName(m_shortcutUnavailableLabel->text());
    // Starts hidden; showShortcutAvailability() decides whether it appears, first from
    // viewDidLoad() and then at each showing of the pane.
    m_shortcutUnavailableLabel->setVisible(false);
    form->addRow(QString(), m_shortcutUnavailableLabel.data());

    auto *accessibility = new QWidget(view);
    auto *accessibilityLayout = new QHBoxLayout(accessibility);
    // The container sits in one form cell, so margins of its own would push the button out of line
    // with the fields in the other rows.
    accessibilityLayout->setContentsMargins(0, 0, 0, 0);
    m_accessibilityPreferencesButton = new QPushButton(
        VTR("Open Accessibility Settings…", "Preferences: Tracking: Button title that opens the Accessibility settings."), accessibility);
    m_accessibilityPreferencesButton->setObjectName(QStringLiteral("accessibilityPreferencesButton"));
    connect(m_accessibilityPreferencesButton, &QPushButton::clicked, this,
            &MenuItemPreferencesViewController::openAccessibilityPreferences);
    auto *help = new QPushButton(QStringLiteral("?"), accessibility);
    help->setObjectName(QStringLiteral("accessibilityHelpButton"));
    help->setAccessibleName(VTR("Help", "Preferences: Tracking: Accessibility title of the help button about accessibility."));
    connect(help, &QPushButton::clicked, this, &MenuItemPreferencesViewController::showAccessibilityPreferencesHelp);
    accessibilityLayout->addWidget(m_accessibilityPreferencesButton);
    accessibilityLayout->addWidget(help);
    accessibilityLayout->addStretch();
    form->addRow(VTR("Accessibility:", "Preferences: Tracking: Label of the accessibility settings."), accessibility);

    // The first function reads the setting and the second writes it. Both capture this, so they
    // must not run after the controller is gone.
    QCheckBox *advanced = makeBoundCheckBox(
        VTR("Use accessibility to track more window details",
            "Preferences: Tracking: Title of the checkbox that enables advanced accessibility tracking."),
        [this] { return helperPreferences().advancedAccessibilityTrackingEnabled(); },
        [this](bool on) { helperPreferences().setAdvancedAccessibilityTrackingEnabled(on); }, view);
    advanced->setObjectName(QStringLiteral("advancedAccessibilityTrackingCheckBox"));
    // The empty label keeps the check box in the field column. Passing the widget alone to
    // addRow() would make it span both columns.
    form->addRow(QString(), advanced);

    QCheckBox *suspend = makeBoundCheckBox(
        VTR("Pause tracking while I am away", "Preferences: Tracking: Title of the checkbox that suspends tracking when idle."),
        [this] { return helperPreferences().shouldSuspendTrackingUponIdle(); },
        [this](bool on) { helperPreferences().setShouldSuspendTrackingUponIdle(on); }, view);
    suspend->setObjectName(QStringLiteral("shouldSuspendTrackingUponIdleCheckBox"));
    form->addRow(VTR("Idle time:", "Preferences: Tracking: Label of the idle settings."), suspend);
    QCheckBox *ask = makeBoundCheckBox(
        VTR("Ask what I did when I come back", "Preferences: Tracking: Title of the checkbox that asks for a task after idle time."),
        [this] { return helperPreferences().shouldAskForTaskAfterIdle(); },
        [this](bool on) { helperPreferences().setShouldAskForTaskAfterIdle(on); }, view);
    ask->setObjectName(QStringLiteral("shouldAskForTaskAfterIdleCheckBox"));
    form->addRow(QString(), ask);

    auto *calls = new QComboBox(view);
    calls->setObjectName(QStringLiteral("callNotificationModePopUpButton"));
    calls->setAccessibleName(VTR("After a call", "Preferences: Tracking: Accessibility title of the call notification pop-up."));
    // Each item carries its mode as an integer in its item data, beside the translated title. A
    // mode added to the enum needs an item here before the user can choose it.
    calls->addItem(VTR("Offer to save the call", "Preferences: Tracking: Call detection: Pop-up item that shows a notification."),
                   int(CallNotificationMode::notification));
    calls->addItem(VTR("Open the time entry editor", "Preferences: Tracking: Call detection: Pop-up item that opens the editor."),
                   int(CallNotificationMode::editorPopover));
    calls->addItem(VTR("Do nothing", "Preferences: Tracking: Call detection: Pop-up item that does nothing."),
                   int(CallNotificationMode::nothing));
    // The pop-up deals in plain integers, so the reading function casts the stored mode to int and
    // the writing function casts the chosen number back to the enum. The numbers must therefore be
    // those stored with the items above.
    bindPopUp(
        calls, [this] { return int(helperPreferences().callNotificationMode()); },
        [this](int mode) { helperPreferences().setCallNotificationMode(CallNotificationMode(mode)); });
    form->addRow(VTR("After a call:", "Preferences: Tracking: Label of the call notification pop-up."), calls);

    QCheckBox *color = makeBoundCheckBox(
        VTR("Color the status icon with the current task's project",
            "Preferences: Tracking: Title of the checkbox that colors the status icon."),
        [this] { return helperPreferences().colorStatusItemForCurrentTaskProject(); },
        [this](bool on) { helperPreferences().setColorStatusItemForCurrentTaskProject(on); }, view);
    color->setObjectName(QStringLiteral("colorStatusItemCheckBox"));
    form->addRow(VTR("Status icon:", "Preferences: Tracking: Label of the status icon settings."), color);

    setView(view);
}

void MenuItemPreferencesViewController::viewDidLoad()
{
    PreferencePaneViewController::viewDidLoad();
    // Without a recorder there is nothing to wire, and the calls below would go through a null
    // pointer.
    if (!m_shortcutView)
        return;
    m_shortcutView->setStyle(0);
    m_shortcutView->setFixedHeight(shortcutViewHeight);
    // The recorder takes ownership of the validator through the unique_ptr.
    m_shortcutView->setShortcutValidator(std::make_unique<CustomShortcutValidator>());
    // Recording, changing and clearing all land in the helper's preference, which the tracker watches.
    connect(m_shortcutView, &ShortcutRecorderView::shortcutValueChanged, this, [this](const std::optional<Shortcuts::Shortcut> &shortcut) {
        // A cleared recorder sends no shortcut, and that is stored as an absent value rather than
        // an empty dictionary. showStoredShortcut() relies on the same distinction when it reads
        // the preference back.
        helperPreferences().setStartTaskShortcut(shortcut ? std::optional(shortcut->dictionary()) : std::nullopt);
    });
    // A shortcut set elsewhere while the pane is open shows at once, as a binding would.
    helperPreferences().observe(HelperPreferences::startTaskShortcutKey, this,
                                [this](const std::optional<QVariant> &) { showStoredShortcut(); });
    // The connections above only react to later changes, so the value already stored and the
    // present availability have to be shown once explicitly.
    showStoredShortcut();
    showShortcutAvailability();
}

// Where nothing can take a global shortcut the recorder would accept one that never fires.
void MenuItemPreferencesViewController::showShortcutAvailability()
{
    if (!m_shortcutView || !m_shortcutUnavailableLabel)
        return;
    // One answer drives both widgets, so the recorder is enabled exactly when the note is hidden.
    // The answer is not remembered, and the next showing of the pane asks again.
    const bool available = globalShortcutsAvailable();
    m_shortcutView->setEnabled(available);
    m_shortcutUnavailableLabel->setVisible(!available);
}

void MenuItemPreferencesViewController::showStoredShortcut()
{
    if (!m_shortcutView)
        return;
    const auto stored = helperPreferences().startTaskShortcut();
    // Reverses the conversion made when a shortcut is recorded: a stored dictionary is turned back
    // into a shortcut, and an absent one empties the recorder.
    m_shortcutView->setShortcutValue(stored ? Shortcuts::Shortcut::fromDictionary(*stored) : std::nullopt);
}

void MenuItemPreferencesViewController::viewWillAppear()
{
    PreferencePaneViewController::viewWillAppear();
    // The settings and the desktop's abilities can change while the pane is out of sight, so what
    // viewDidLoad() showed may be stale by now.
    showStoredShortcut();
    showShortcutAvailability();
    refreshBindings();
    if (accessibilityAvailable() && m_accessibilityPreferencesButton)
        m_accessibilityPreferencesButton->setText(
            VTR("Accessibility is enabled", "Preferences: Tracking: Button title when accessibility is enabled."));
}
