#pragma once

#include "Vantry/Preferences/PreferencePaneViewController.h"

#include <QPointer>
#include <QUrl>

#include <QLabel>
#include <QPushButton>
#include "Vantry/Preferences/ShortcutRecorderView.h"

namespace VantryLegacy {
class HelperPreferences;
}

// The "Tracking" pane of the preferences window: the start-task shortcut, the Accessibility
// permission, and the helper's idle, call and status-icon settings.
class MenuItemPreferencesViewController : public PreferencePaneViewController {
    Q_OBJECT
public:
    static constexpr int shortcutViewHeight = 22;

    explicit MenuItemPreferencesViewController(QObject *parent = nullptr);

    QString paneName() const override { return QStringLiteral("menuItem"); }
    QString preferenceTitle() const override;

    VantryLegacy::HelperPreferences &helperPreferences() const;
    // Asked anew on every read.
    bool accessibilityAvailable() const;
    // Whether this desktop lets the tracker take a global shortcut (an X11 key grab, or the
    // desktop portal's global shortcuts); asked anew each time the pane shows.
    bool globalShortcutsAvailable() const;

    ShortcutRecorderView *shortcutView() const { return m_shortcutView; }
    // Says why no shortcut can be recorded; hidden where global shortcuts work.
    QLabel *shortcutUnavailableLabel() const { return m_shortcutUnavailableLabel; }
    QPushButton *accessibilityPreferencesButton() const { return m_accessibilityPreferencesButton; }

    // The help page about the Accessibility permission.
    static QUrl accessibilityHelpURL();

public Q_SLOTS:
    void openAccessibilityPreferences();
    void showAccessibilityPreferencesHelp();

protected:
    QString iconSymbolName() const override { return QStringLiteral("eye.circle"); }
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    void showStoredShortcut();
    void showShortcutAvailability();

    QPointer<ShortcutRecorderView> m_shortcutView;
    QPointer<QLabel> m_shortcutUnavailableLabel;
    QPointer<QPushButton> m_accessibilityPreferencesButton;
};
