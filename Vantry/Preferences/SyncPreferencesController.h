#pragma once

#include "Frameworks/Packages/PreferencesWindow/PreferencePane.h"
#include "Frameworks/VantryDatabase/Sync/DataAnalysisConsent.h"
#include "Frameworks/VantryDatabase/Sync/SyncError.h"
#include "Frameworks/VantryUI/Views/Markdown.h"
#include "Frameworks/VantryUI/Views/StackedElementsViewController.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class MixedButNotOnClickCell;
class QImage;
class QLabel;
class QPushButton;
class SyncPreferencesControllerDelegate;

namespace VantryDatabase {
class SyncCoordinator;
class SyncAccount;
} // namespace VantryDatabase

namespace VantryUI {
class TextFieldWithLinkSupport;
}

// Text with its look: the plain text (what is split and read out) and the rich text shown.
struct AttributedText {
    QString plain;
    QString html;

    bool isEmpty() const { return plain.isEmpty(); }
    // The plain text with the attributes.
    static AttributedText attributed(const QString &text, const VantryUI::TextAttributes &attributes);
    static AttributedText markdown(const QString &markdown, const VantryUI::TextAttributes &attributes);
};

// The "Account" pane: whether the user is signed in to sync and as whom, the sync status, the
// sign-in or sign-out button, the web app, and the two consents kept by the account service.
class SyncPreferencesController : public VantryUI::StackedElementsViewController, public PreferencesWindow::PreferencePane {
    Q_OBJECT
    Q_PROPERTY(QString syncAccountUsername READ syncAccountUsernameText NOTIFY syncAccountUsernameChanged)
    Q_PROPERTY(qint64 modeIntValue READ modeIntValue WRITE setModeIntValue NOTIFY modeIntValueChanged)
public:
    enum class Mode : quint8 { notLoggedIn = 0, loggedIn = 1 };
    static std::optional<Mode> modeFromInt(qint64 value);

    // Neither argument is owned; syncCoordinator may be null while no database is open (the pane
    // is then signed out and says that sync is unavailable).
    SyncPreferencesController(VantryDatabase::SyncCoordinator *syncCoordinator, SyncPreferencesControllerDelegate *delegate,
                              QObject *parent = nullptr);
    ~SyncPreferencesController() override;

    // Pane contract.
    QString preferenceIdentifier() const override;
    QString preferenceTitle() const override;
    Platform::SymbolImage preferenceIcon() const override;

    // Whether the run environment offers AI-generated summaries; the pane only reads it.
    static bool aiApprovalSwitch();
    static void setAIApprovalSwitch(bool on);

    VantryDatabase::SyncCoordinator *syncCoordinator() const { return m_syncCoordinator; }
    SyncPreferencesControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(SyncPreferencesControllerDelegate *delegate) { m_delegate = delegate; }

    // Controls, for the window and for tests.
    MixedButNotOnClickCell *aiApprovalCheckbox() const { return m_aiApprovalCheckbox; }
    VantryUI::TextFieldWithLinkSupport *aiApprovalLabel() const { return m_aiApprovalLabel; }
    MixedButNotOnClickCell *dataAnalysisConsentCheckbox() const { return m_dataAnalysisConsentCheckbox; }
    VantryUI::TextFieldWithLinkSupport *dataAnalysisConsentLabel() const { return m_dataAnalysisConsentLabel; }
    QWidget *buttonStack() const { return m_buttonStack; }
    QPushButton *signInOutButton() const { return m_signInOutButton; }
    QPushButton *openWebAppButton() const { return m_openWebAppButton; }
    VantryUI::TextFieldWithLinkSupport *resultLabel() const { return m_resultLabel; }
    QLabel *iconImageView() const { return m_iconImageView; }
    // The button that Return presses while the pane shows.
    QPushButton *returnKeyButton() const { return m_returnKeyButton; }

    std::optional<QString> syncAccountUsername() const { return m_syncAccountUsername; }
    void setSyncAccountUsername(std::optional<QString> username);
    const AttributedText &syncStatusDescription() const { return m_syncStatusDescription; }
    void setSyncStatusDescription(AttributedText text);
    // Built from the user name and the status text at every read.
    AttributedText syncResultLabelText() const;

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    qint64 modeIntValue() const { return m_modeIntValue; }
    void setModeIntValue(qint64 value);

    // The attributes that reproduce a label's present look.
    static VantryUI::TextAttributes currentTextAttributes(const QLabel &label);

    // Operations of the pane, main thread.
    void rebuildElementsForMode();
    void signInOrOut();
    void openWebApp();
    void updateConsentSettings();
    void applyConsentSettings(const VantryDatabase::Vantry_UpdateDataAnalysisConsentResponse &response);
    void applyConsentUpdateResult(const std::optional<VantryDatabase::Vantry_UpdateDataAnalysisConsentResponse> &response);
    void signOutFinished(const std::optional<VantryDatabase::SyncError> &error);
    void setControlsEnabled(bool enabled);

    // The elements shown now, without those kept hidden so that the page holds on to them.
    int shownElementCount() const;

    // How an error of the account service is shown: a message in the pane's window, introduced
    // by the prefix. Tests replace it.
    using ErrorPresenter = std::function<void(const VantryDatabase::SyncError &, const QString &prefix, QWidget *view)>;
    static void setErrorPresenter(ErrorPresenter presenter);

    // "Sync is unavailable." with the reason, for the panes that depend on sync; empty while the
    // coordinator has a service address. A null coordinator means no database is open.
    static QString unavailabilityText(const VantryDatabase::SyncCoordinator *coordinator);
    // The reason alone; empty while the coordinator has a service address.
    static QString unavailabilityReason(const VantryDatabase::SyncCoordinator *coordinator);

Q_SIGNALS:
    void syncAccountUsernameChanged();
    void syncStatusDescriptionChanged();
    void modeIntValueChanged();

protected:
    bool buildsViewsImmediately() const override { return true; }
    QMargins stackInsets() const override { return QMargins(0, 20, 20, 20); }
    void loadView() override;
    void addStackViewConstraints() override;
    void viewWillAppear() override;

private:
    QString syncAccountUsernameText() const { return m_syncAccountUsername.value_or(QString()); }
    Mode modeFromAvailability() const;
    VantryDatabase::SyncAccount *account() const;
    void loadConsentSettings();
    void loadSyncAccountUsername();
    void loadSyncStatusText();
    void refreshResultLabel();
    void showError(const VantryDatabase::SyncError &error, const QString &prefix);
    QString unavailabilityText() const { return unavailabilityText(m_syncCoordinator); }

    VantryDatabase::SyncCoordinator *m_syncCoordinator;
    MixedButNotOnClickCell *m_aiApprovalCheckbox;
    VantryUI::TextFieldWithLinkSupport *m_aiApprovalLabel;
    MixedButNotOnClickCell *m_dataAnalysisConsentCheckbox;
    VantryUI::TextFieldWithLinkSupport *m_dataAnalysisConsentLabel;
    QWidget *m_buttonStack;
    QPushButton *m_signInOutButton;
    QPushButton *m_openWebAppButton;
    VantryUI::TextFieldWithLinkSupport *m_resultLabel;
    QLabel *m_iconImageView;
    QPushButton *m_returnKeyButton = nullptr;
    std::optional<QString> m_syncAccountUsername;
    AttributedText m_syncStatusDescription;
    Mode m_mode = Mode::notLoggedIn;
    qint64 m_modeIntValue = 0;
    std::unique_ptr<QWidget> m_controlHolder;
    SyncPreferencesControllerDelegate *m_delegate;
};
