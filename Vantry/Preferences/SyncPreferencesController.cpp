/*
 * Runs the account pane, which has a signed-out form with an explainer and a sign-in button, and a
 * signed-in form with consent boxes, account details and a sign-out button. The mode comes from
 * the coordinator's availability, and rebuildElementsForMode() lays out the same long-lived
 * controls for it, then starts the loads of consent, user name and sync status. Their answers
 * arrive through callbacks that check whether the pane still exists. User name and status share
 * one label, which is composed again when either changes. A mode change therefore needs setMode()
 * first and the rebuild after it.
 */
#include "Vantry/Preferences/SyncPreferencesController.h"

#include "Vantry/Preferences/Account/MixedButNotOnClickCell.h"
#include "Vantry/Preferences/MakerSite.h"
#include "Vantry/Preferences/SyncPreferencesControllerDelegate.h"

#include "Frameworks/VantryDatabase/Sync/SyncCoordinator.h"
#include "Frameworks/VantryUI/StatusItemInfoProvider.h"
#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Frameworks/VantryUI/Views/TextFieldWithLinkSupport.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Scheduler.h"

#include <QAction>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace {

// One switch for all panes of the process. It is read when the elements are rebuilt and when
// consent is sent, so an open pane shows a change after its next rebuild.
bool s_aiApprovalSwitch = true;

// Returns a reference to a static made on first use, which lets setErrorPresenter() replace the
// function for every pane.
SyncPreferencesController::ErrorPresenter &errorPresenter()
{
    static SyncPreferencesController::ErrorPresenter presenter = [](const VantryDatabase::SyncError &error, const QString &prefix,
                                                                    QWidget *view) {
        auto *box = new QMessageBox(QMessageBox::Warning, QString(), prefix + u' ' + error.localizedDescription(), QMessageBox::Ok,
                                    view ? view->window() : nullptr);
        box->setObjectName(QStringLiteral("syncErrorMessage"));
        box->setAccessibleName(prefix);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        // open() returns at once, so the caller goes on while the message is showing; the box
        // deletes itself when closed.
        box->open();
    };
    return presenter;
}

QString htmlSpan(const QString &text, const VantryUI::TextAttributes &attributes)
{
    QString style;
    if (attributes.font) {
        style += QStringLiteral("font-family:'%1';").arg(attributes.font->family().toHtmlEscaped());
        // A font sized in pixels reports a point size of -1, and then no size is written.
        if (attributes.font->pointSizeF() > 0)
            style += QStringLiteral("font-size:%1pt;").arg(attributes.font->pointSizeF());
        if (attributes.font->bold())
            style += QStringLiteral("font-weight:bold;");
    }
    if (attributes.color)
        style += QStringLiteral("color:%1;").arg(attributes.color->name(QColor::HexRgb));
    // Escaping has to come before the line breaks are put in, or the <br> tags would be escaped as
    // well: "a<b" and a newline become "a&lt;b<br>".
    QString escaped = text.toHtmlEscaped();
    escaped.replace(u'\n', QStringLiteral("<br>"));
    return QStringLiteral("<span style=\"%1\">%2</span>").arg(style, escaped);
}

// The explainer of sync and of the web features, with its four links.
QString explainerMarkdown()
{
    const QString webApp = VantryDatabase::SyncCoordinator::defaultWebAppURL();
    const QString main = VTR(
        "Vantry can automatically synchronize your app usage, time entries, projects and filters across your computers.",
        "Preferences: Sync: Main explainer text.");
    const QString web = VTRF("In addition, you can use our [Web App](%@) to [start and stop timers from your phone](%@),\n"
                             "integrate with other services via [Zapier](%@) and export/import data via the [Web API](%@).",
                             "Preferences: Sync: Additional explainer text about web features.", webApp,
                             MakerSite::url(QStringLiteral("/appHelp/webApp")).toString(),
                             MakerSite::url(QStringLiteral("/appHelp/zapier")).toString(),
                             MakerSite::url(QStringLiteral("/appHelp/webAPI")).toString());
    // The blank line makes markdown treat the two texts as separate paragraphs.
    return main + QStringLiteral("\n\n") + web;
}

} // namespace

AttributedText AttributedText::attributed(const QString &text, const VantryUI::TextAttributes &attributes)
{
    // Empty text gives empty HTML rather than an empty span, so that both forms are empty
    // together.
    return {text, text.isEmpty() ? QString() : htmlSpan(text, attributes)};
}

AttributedText AttributedText::markdown(const QString &markdown, const VantryUI::TextAttributes &attributes)
{
    // Both forms come from the same markdown: the HTML goes to the label, the plain text to its
    // accessible name.
    return {VantryUI::markdownPlainText(markdown), VantryUI::markdownAttributed(markdown, attributes)};
}

// The reverse of the number that setMode() publishes: 0 and 1 name a mode, while 2 or -1 gives
// nothing instead of an invalid enum value.
std::optional<SyncPreferencesController::Mode> SyncPreferencesController::modeFromInt(qint64 value)
{
    if (value == 0)
        return Mode::notLoggedIn;
    if (value == 1)
        return Mode::loggedIn;
    return std::nullopt;
}

SyncPreferencesController::SyncPreferencesController(VantryDatabase::SyncCoordinator *syncCoordinator,
                                                     SyncPreferencesControllerDelegate *delegate, QObject *parent)
    : VantryUI::StackedElementsViewController({}, false, parent), m_syncCoordinator(syncCoordinator),
      m_aiApprovalCheckbox(
          makeMixedCheckbox(VTR("Enable AI-generated summaries on the timeline", "Preferences: Sync: Title of the AI approval checkbox."))),
      m_aiApprovalLabel(new VantryUI::TextFieldWithLinkSupport),
      m_dataAnalysisConsentCheckbox(makeMixedCheckbox(VTR("Allow anonymous statistical analysis to improve Vantry",
                                                          "Preferences: Sync: Title of the data analysis consent checkbox."))),
      m_dataAnalysisConsentLabel(new VantryUI::TextFieldWithLinkSupport), m_buttonStack(new QWidget), m_signInOutButton(new QPushButton),
      m_openWebAppButton(new QPushButton), m_resultLabel(new VantryUI::TextFieldWithLinkSupport), m_iconImageView(new QLabel),
      m_controlHolder(std::make_unique<QWidget>()), m_delegate(delegate)
{
    // Until the page takes them, the controls belong to the pane.
    for (QWidget *control : {static_cast<QWidget *>(m_aiApprovalCheckbox), static_cast<QWidget *>(m_aiApprovalLabel),
                             static_cast<QWidget *>(m_dataAnalysisConsentCheckbox), static_cast<QWidget *>(m_dataAnalysisConsentLabel),
                             m_buttonStack, static_cast<QWidget *>(m_signInOutButton), static_cast<QWidget *>(m_openWebAppButton),
                             static_cast<QWidget *>(m_resultLabel), static_cast<QWidget *>(m_iconImageView)})
        control->setParent(m_controlHolder.get());
    m_buttonStack->setObjectName(QStringLiteral("buttonStack"));
    // Stays empty here; the signed-in branch of rebuildElementsForMode() puts the buttons in.
    auto *buttons = new QHBoxLayout(m_buttonStack);
    buttons->setContentsMargins(0, 0, 0, 0);

    // A fixed horizontal policy keeps the buttons at the width of their titles instead of
    // stretching across the pane.
    for (QPushButton *button : {m_signInOutButton, m_openWebAppButton})
        button->setSizePolicy(QSizePolicy::Fixed, button->sizePolicy().verticalPolicy());
    m_signInOutButton->setObjectName(QStringLiteral("signInOutButton"));
    m_openWebAppButton->setObjectName(QStringLiteral("openWebAppButton"));

    m_resultLabel->setObjectName(QStringLiteral("resultLabel"));
    m_resultLabel->setFont(VantryUI::Appearance::fonts.system());
    m_resultLabel->setSizePolicy(m_resultLabel->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

    connect(m_signInOutButton, &QPushButton::clicked, this, [this] { signInOrOut(); });
    connect(m_openWebAppButton, &QPushButton::clicked, this, [this] { openWebApp(); });

    for (MixedButNotOnClickCell *box : {m_aiApprovalCheckbox, m_dataAnalysisConsentCheckbox}) {
        // The mixed state stands for an answer that is not known. updateConsentSettings() sends
        // nothing while either box shows it.
        box->setTristate(true);
        box->setFont(VantryUI::Appearance::fonts.system());
        // A click only: state changes made by the pane itself send nothing.
        connect(box, &QCheckBox::clicked, this, [this] { updateConsentSettings(); });
    }
    m_aiApprovalCheckbox->setObjectName(QStringLiteral("aiApprovalCheckbox"));
    m_dataAnalysisConsentCheckbox->setObjectName(QStringLiteral("dataAnalysisConsentCheckbox"));

    // Both subtitles share these attributes; the same font is also set on the labels themselves,
    // so that label and marked-up text agree.
    const VantryUI::TextAttributes info{VantryUI::Appearance::fonts.infoLabel(), VantryUI::Appearance::colors.secondaryText()};
    m_aiApprovalLabel->setObjectName(QStringLiteral("aiApprovalLabel"));
    m_aiApprovalLabel->setFont(*info.font);
    m_aiApprovalLabel->setMarkdown(VantryUI::markdownEscaped(VTR("Your data will not be used for AI training.",
                                                                 "Preferences: Sync: Subtitle for AI approval checkbox.")),
                                   info);
    m_dataAnalysisConsentLabel->setObjectName(QStringLiteral("dataAnalysisConsentLabel"));
    m_dataAnalysisConsentLabel->setFont(*info.font);
    m_dataAnalysisConsentLabel->setMarkdown(
        VantryUI::markdownEscaped(VTR("This allows us to e.g. determine what apps are most popular, so we can improve Vantry’s "
                                      "support for them. Even with this option enabled, your data will not be used for AI training.",
                                      "Preferences: Sync: Subtitle for data analysis consent checkbox.")),
        info);

    m_iconImageView->setObjectName(QStringLiteral("iconImageView"));
    m_iconImageView->setAccessibleName(preferenceTitle());

    // These two calls come last because they write into the controls prepared above, and in this
    // order because the rebuild reads m_mode.
    setMode(modeFromAvailability());
    rebuildElementsForMode();
}

SyncPreferencesController::~SyncPreferencesController() = default;

QString SyncPreferencesController::preferenceIdentifier() const
{
    return QStringLiteral("info.norvaxel.Vantry2.preferences.sync");
}

QString SyncPreferencesController::preferenceTitle() const
{
    return VTR("Account", "Preferences: Sync: Title of the preferences pane.");
}

Platform::SymbolImage SyncPreferencesController::preferenceIcon() const
{
    return Platform::SymbolImage::named(QStringLiteral("cloud"), preferenceTitle());
}

bool SyncPreferencesController::aiApprovalSwitch()
{
    return s_aiApprovalSwitch;
}
void SyncPreferencesController::setAIApprovalSwitch(bool on)
{
    s_aiApprovalSwitch = on;
}

void SyncPreferencesController::setErrorPresenter(ErrorPresenter presenter)
{
    // Takes effect for all panes, including ones that already exist, since showError() looks the
    // function up each time.
    errorPresenter() = std::move(presenter);
}

VantryDatabase::SyncAccount *SyncPreferencesController::account() const
{
    // Null without a coordinator, so callers test the result before using it.
    return m_syncCoordinator ? &m_syncCoordinator->account() : nullptr;
}

SyncPreferencesController::Mode SyncPreferencesController::modeFromAvailability() const
{
    if (!m_syncCoordinator)
        return Mode::notLoggedIn;
    const auto availability = m_syncCoordinator->getAvailability();
    if (!availability)
        return Mode::notLoggedIn;
    // Positions 1 and 2 count as signed in. Position 0, anything from 3 up, a failed query and a
    // missing coordinator all lead to the signed-out form.
    const int position = int(availability.value());
    return position == 1 || position == 2 ? Mode::loggedIn : Mode::notLoggedIn;
}

QString SyncPreferencesController::unavailabilityReason(const VantryDatabase::SyncCoordinator *coordinator)
{
    // An empty answer means that sync can be used. Without a coordinator there is nobody to ask
    // for a reason, so the pane supplies its own.
    if (coordinator && coordinator->settings().isServiceConfigured())
        return {};
    return coordinator ? coordinator->unavailabilityReason()
                       : VTR("No database is open.", "Preferences: Sync: Reason why sync is unavailable without a database.");
}

QString SyncPreferencesController::unavailabilityText(const VantryDatabase::SyncCoordinator *coordinator)
{
    // Emptiness carries over from the reason, which is why callers use this text both as the
    // notice and as the test of whether signing in is possible.
    const QString reason = unavailabilityReason(coordinator);
    if (reason.isEmpty())
        return {};
    return VTRF("Sync is unavailable. %@", "Preferences: Sync: Notice that sync cannot be used, followed by the reason.", reason);
}

void SyncPreferencesController::setSyncAccountUsername(std::optional<QString> username)
{
    m_syncAccountUsername = std::move(username);
    // Listeners hear of the new name before the label is composed again;
    // setSyncStatusDescription() keeps the same order.
    Q_EMIT syncAccountUsernameChanged();
    refreshResultLabel();
}

void SyncPreferencesController::setSyncStatusDescription(AttributedText text)
{
    m_syncStatusDescription = std::move(text);
    Q_EMIT syncStatusDescriptionChanged();
    refreshResultLabel();
}

void SyncPreferencesController::setMode(Mode mode)
{
    // Keeps the mode and its published number in step. The layout does not follow by itself:
    // callers run rebuildElementsForMode() afterwards.
    m_mode = mode;
    setModeIntValue(qint64(mode));
}

void SyncPreferencesController::setModeIntValue(qint64 value)
{
    m_modeIntValue = value;
    Q_EMIT modeIntValueChanged();
}

VantryUI::TextAttributes SyncPreferencesController::currentTextAttributes(const QLabel &label)
{
    // Takes font and colour from the label as it is now, so that text built as HTML looks like the
    // label's own.
    return {label.font(), label.palette().color(label.foregroundRole())};
}

AttributedText SyncPreferencesController::syncResultLabelText() const
{
    const VantryUI::TextAttributes base = currentTextAttributes(*m_resultLabel);
    VantryUI::TextAttributes highlight = base;
    highlight.color = VantryUI::Appearance::colors.secondaryText();

    QList<AttributedText> parts;
    const auto add = [&](const AttributedText &part) {
        // "Signed in as: Ann" splits in two: "Signed in as: " gets the secondary colour and "Ann"
        // the normal one, both rebuilt from plain text. A part with no separator, or with several
        // as in "A: b: c", is kept as it came.
        const QStringList pieces = part.plain.split(QStringLiteral(": "));
        if (pieces.size() == 2) {
            const AttributedText prefix = AttributedText::attributed(pieces[0] + QStringLiteral(": "), highlight);
            const AttributedText rest = AttributedText::attributed(pieces[1], base);
            parts.append({prefix.plain + rest.plain, prefix.html + rest.html});
        } else {
            parts.append(part);
        }
    };
    // The mode is tested as well as the name, because signing out does not reset the name and it
    // must not show in the signed-out form.
    if (m_mode == Mode::loggedIn && m_syncAccountUsername)
        add(AttributedText::attributed(
            VTRF("Signed in as: %@", "Preferences: Sync: Template showing user's email address.", *m_syncAccountUsername), base));
    if (!m_syncStatusDescription.isEmpty())
        add(m_syncStatusDescription);
    AttributedText result;
    for (const AttributedText &part : std::as_const(parts)) {
        // The last part gets a line break too; refreshResultLabel() trims it from the accessible
        // name.
        result.plain += part.plain + u'\n';
        result.html += part.html + QStringLiteral("<br>");
    }
    return result;
}

void SyncPreferencesController::refreshResultLabel()
{
    const AttributedText text = syncResultLabelText();
    m_resultLabel->setText(text.html);
    // The plain form is used here because an accessible name is read out as it stands, tags
    // included.
    m_resultLabel->setAccessibleName(text.plain.trimmed());
}

int SyncPreferencesController::shownElementCount() const
{
    int count = 0;
    // Spacers and aligned elements count as shown, custom views only when not hidden. The
    // signed-out list holds eight elements, of which five are hidden controls, so the result is 3.
    for (const VantryUI::StackedElement &element : elements())
        if (const auto *custom = std::get_if<VantryUI::CustomViewElement>(&element); !custom || !custom->isHidden)
            ++count;
    return count;
}

void SyncPreferencesController::loadView()
{
    // The base class has to make the view before the lines below can name and size it.
    StackedElementsViewController::loadView();
    QWidget *page = view();
    page->setObjectName(QStringLiteral("sync"));
    page->setAccessibleName(preferenceTitle());
    page->setFixedWidth(700);
    // Return presses the pane's default button, as a key equivalent would.
    auto *returnKey = new QAction(page);
    // Qt tells the main Return key from the Enter key of the number pad, so both are listed.
    returnKey->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    returnKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(returnKey, &QAction::triggered, this, [this] {
        // The button is looked up at the key press, because every rebuild chooses it for the mode.
        // A disabled or hidden button ignores the key.
        if (m_returnKeyButton && m_returnKeyButton->isEnabled() && m_returnKeyButton->isVisible())
            m_returnKeyButton->click();
    });
    page->addAction(returnKey);
}

void SyncPreferencesController::addStackViewConstraints()
{
    QWidget *page = view();
    QWidget *stack = stackView();
    if (!page || !stack)
        return;
    // The icon 20 points in from the leading and top edges, 64 square and faded; the stack 20
    // points after it and 20 points from the other edges.
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(20);
    m_iconImageView->setParent(page);
    m_iconImageView->setFixedSize(64, 64);
    auto *opacity = new QGraphicsOpacityEffect(m_iconImageView);
    opacity->setOpacity(0.4);
    m_iconImageView->setGraphicsEffect(opacity);
    row->addWidget(m_iconImageView, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(stack);
    // The stretch takes up spare height, so the stack stays at the top next to the icon.
    column->addStretch(1);
    // The stretch factor gives the stack the width that is left: of 700, the two margins take 40,
    // the icon 64 and the gap 20, which leaves 576.
    row->addLayout(column, 1);
}

void SyncPreferencesController::viewWillAppear()
{
    StackedElementsViewController::viewWillAppear();
    // The account may have changed while the pane was out of sight, so the mode is asked for again
    // and the page is rebuilt even if it turns out the same.
    setMode(modeFromAvailability());
    rebuildElementsForMode();
}

// Works in a fixed order: choose the list and texts for the mode, append the unused controls as
// hidden, hand over the list, start the loads, then build the views. The sign-in button serves
// both modes, so whatever one branch sets on it the other must set too, or a tool tip, title or
// disabled state would carry over.
void SyncPreferencesController::rebuildElementsForMode()
{
    using namespace VantryUI;
    const auto custom = [](QWidget *view, bool hidden = false) {
        CustomViewElement element;
        element.view = view;
        element.gravity = StackGravity::top;
        element.isHidden = hidden;
        return element;
    };
    const auto aligned = [](QWidget *view) {
        AlignedElement element;
        element.element.view = view;
        element.element.gravity = StackGravity::top;
        return element;
    };
    std::vector<StackedElement> list;
    QList<QWidget *> shown;
    // Read once, so that the list and the record of shown controls agree.
    const bool showsAIApproval = aiApprovalSwitch();
    if (m_mode == Mode::notLoggedIn) {
        list = {custom(m_resultLabel), SpacerElement::viewSpacing(), aligned(m_signInOutButton)};
        shown = {m_resultLabel, m_signInOutButton};
        m_signInOutButton->setText(VTR("Enable Vantry Sync", "Preferences: Sync: Title of the enable sync button."));
        m_signInOutButton->setAccessibleName(m_signInOutButton->text());
        m_signInOutButton->setProperty("hasDestructiveAction", false);
        m_returnKeyButton = m_signInOutButton;
        m_iconImageView->setPixmap(Platform::SymbolImage::named(QStringLiteral("syncPreferences_sync-template")).icon().pixmap(64, 64));
        QString text = explainerMarkdown();
        const QString unavailable = unavailabilityText();
        // The reason is plain text going into markdown, so it is escaped to keep its characters
        // from acting as markup.
        if (!unavailable.isEmpty())
            text += QStringLiteral("\n\n") + markdownEscaped(unavailable);
        // Without a service the sign-in page could only repeat the notice above the button.
        m_signInOutButton->setEnabled(unavailable.isEmpty());
        m_signInOutButton->setToolTip(unavailable);
        m_signInOutButton->setAccessibleDescription(unavailable);
        // The explainer uses the place of the sync status in the shared label, so the signed-out
        // form needs no label of its own.
        setSyncStatusDescription(AttributedText::markdown(text, currentTextAttributes(*m_resultLabel)));
    } else {
        list = {custom(m_resultLabel), SpacerElement::viewSpacing()};
        shown = {m_resultLabel, m_dataAnalysisConsentCheckbox, m_dataAnalysisConsentLabel, m_buttonStack};
        if (showsAIApproval) {
            list.insert(list.end(),
                        {custom(m_aiApprovalCheckbox), SpacerElement::small(), custom(m_aiApprovalLabel), SpacerElement::small()});
            // A control put in the list must also be entered in shown, or the loop further down
            // would add it a second time as hidden.
            shown << m_aiApprovalCheckbox << m_aiApprovalLabel;
        }
        list.insert(list.end(), {custom(m_dataAnalysisConsentCheckbox), SpacerElement::small(), custom(m_dataAnalysisConsentLabel),
                                 SpacerElement::outerViewSpacing()});
        auto *buttons = static_cast<QHBoxLayout *>(m_buttonStack->layout());
        // Empties the row left by the last rebuild. takeAt() hands over the layout item, and
        // deleting that does not delete the button it refers to; without this the row would gain
        // another stretch on every rebuild.
        while (QLayoutItem *item = buttons->takeAt(0))
            delete item;
        buttons->addWidget(m_openWebAppButton, 0, Qt::AlignBaseline);
        buttons->addWidget(m_signInOutButton, 0, Qt::AlignBaseline);
        buttons->addStretch(1);
        // Qt hides a widget that moves to a new parent, so both buttons are shown explicitly.
        m_openWebAppButton->show();
        m_signInOutButton->show();
        list.push_back(aligned(m_buttonStack));
        m_openWebAppButton->setText(VTR("Open Vantry Web App", "Preferences: Sync: Title of the web app button."));
        m_openWebAppButton->setAccessibleName(m_openWebAppButton->text());
        // In this mode Return opens the web app, so a stray key press does not sign the user out.
        m_returnKeyButton = m_openWebAppButton;
        m_signInOutButton->setText(VTR("Sign out of Sync", "Preferences: Sync: Title of the sign out button."));
        m_signInOutButton->setAccessibleName(m_signInOutButton->text());
        m_signInOutButton->setEnabled(true);
        m_signInOutButton->setToolTip(QString());
        m_signInOutButton->setAccessibleDescription(QString());
        m_signInOutButton->setProperty("hasDestructiveAction", true);
        m_iconImageView->setPixmap(Platform::SymbolImage::named(QStringLiteral("syncPreferences_user-template")).icon().pixmap(64, 64));
        // Removes the explainer from the label at once; the real status replaces the empty text
        // when loadSyncStatusText() gets its answer.
        setSyncStatusDescription(AttributedText::attributed(QString(), currentTextAttributes(*m_resultLabel)));
    }
    // The page releases the views its new list does not hold; the controls of the other mode
    // stay in the list, hidden, so that the pane keeps them for the run.
    for (QWidget *control :
         {static_cast<QWidget *>(m_aiApprovalCheckbox), static_cast<QWidget *>(m_aiApprovalLabel),
          static_cast<QWidget *>(m_dataAnalysisConsentCheckbox), static_cast<QWidget *>(m_dataAnalysisConsentLabel), m_buttonStack})
        if (!shown.contains(control))
            list.push_back(custom(control, true));
    setElements(std::move(list));
    if (m_mode == Mode::loggedIn) {
        loadConsentSettings();
        loadSyncAccountUsername();
        loadSyncStatusText();
    }
    buildViews();
    if (QWidget *page = view()) {
        // The two modes differ in height. A page without a parent is its own window, and then
        // there is no surrounding window to notify.
        page->adjustSize();
        if (page->window() && page->window() != page)
            page->window()->updateGeometry();
    }
}

void SyncPreferencesController::loadConsentSettings()
{
    for (MixedButNotOnClickCell *box : {m_aiApprovalCheckbox, m_dataAnalysisConsentCheckbox}) {
        // Until the answer arrives the boxes show neither yes nor no and cannot be clicked, so an
        // unloaded value is not sent back as a choice.
        box->setEnabled(false);
        box->setCheckState(Qt::PartiallyChecked);
    }
    VantryDatabase::SyncAccount *syncAccount = account();
    if (!syncAccount)
        return;
    QPointer<SyncPreferencesController> self(this);
    // A default request serves as the read; updateConsentSettings() uses the same call with
    // isUpdate set.
    syncAccount->updateDataAnalysisConsent({}, [self](auto result) {
        // A failed read leaves both boxes disabled and mixed until the next rebuild.
        if (self && result)
            self->applyConsentSettings(result.value());
    });
}

void SyncPreferencesController::applyConsentSettings(const VantryDatabase::Vantry_UpdateDataAnalysisConsentResponse &response)
{
    m_aiApprovalCheckbox->setEnabled(true);
    m_aiApprovalCheckbox->setCheckState(response.isAIApproved() ? Qt::Checked : Qt::Unchecked);
    m_dataAnalysisConsentCheckbox->setEnabled(true);
    m_dataAnalysisConsentCheckbox->setCheckState(response.consentsToDataAnalysis ? Qt::Checked : Qt::Unchecked);
}

void SyncPreferencesController::loadSyncAccountUsername()
{
    QPointer<SyncPreferencesController> self(this);
    // getUsername() hands its answer back as a return value, so it is scheduled as a task of its
    // own instead of being called within the rebuild.
    Platform::Scheduler::shared().schedule(Platform::Milliseconds(0), [self] {
        if (!self)
            return;
        // Stays empty without an account or when the query fails, and the "Signed in as" line is
        // then left out.
        std::optional<QString> name;
        if (VantryDatabase::SyncAccount *syncAccount = self->account())
            if (const auto answer = syncAccount->getUsername())
                name = answer.value();
        self->setSyncAccountUsername(name);
    });
}

void SyncPreferencesController::loadSyncStatusText()
{
    QPointer<SyncPreferencesController> self(this);
    VantryUI::StatusItemInfoProvider::sharedInstance().getSyncStatusDescription(
        std::nullopt, true, [self](const std::optional<QString> &text) {
            // A missing status becomes empty text, which syncResultLabelText() leaves out.
            if (self)
                self->setSyncStatusDescription(
                    AttributedText::attributed(text.value_or(QString()), currentTextAttributes(*self->m_resultLabel)));
        });
}

void SyncPreferencesController::signInOrOut()
{
    if (m_mode == Mode::notLoggedIn) {
        // The button is disabled in this case, but the method checks for itself, so that another
        // caller cannot open a login screen without a service.
        if (!unavailabilityText().isEmpty())
            return;
        // The preferences window closes before the login screen is requested. The comparison
        // spares a page that is itself the top-level window.
        if (QWidget *page = view(); page && page->window() && page->window() != page)
            page->window()->close();
        if (m_delegate)
            m_delegate->showSyncLoginScreen(QStringLiteral("SyncPreferencesController"));
        return;
    }
    // Keeps the user from starting a second sign-out or changing consent while this one runs;
    // signOutFinished() ends the pause.
    setControlsEnabled(false);
    if (!m_syncCoordinator) {
        // With no coordinator there is no session to end, so this counts as a success and the pane
        // goes to its signed-out form.
        signOutFinished(std::nullopt);
        return;
    }
    QPointer<SyncPreferencesController> self(this);
    m_syncCoordinator->logOutAsynchronously([self](std::optional<VantryDatabase::SyncError> error) {
        if (self)
            self->signOutFinished(error);
    });
}

void SyncPreferencesController::signOutFinished(const std::optional<VantryDatabase::SyncError> &error)
{
    if (!error) {
        // The mode is set directly, without asking for the availability again. After an error it
        // stays signed in, so the user can repeat the attempt.
        setMode(Mode::notLoggedIn);
        rebuildElementsForMode();
    } else {
        showError(*error, VTR("Could not sign out:", "Preferences: Sync: Error message prefix for sign out failure."));
    }
    // Has to follow the mode change, because the sign-in button's state depends on the mode: after
    // a sign-out without a usable service it stays disabled.
    setControlsEnabled(true);
}

void SyncPreferencesController::setControlsEnabled(bool enabled)
{
    // Signed out without a service there is nothing to sign in to.
    m_signInOutButton->setEnabled(enabled && (m_mode == Mode::loggedIn || unavailabilityText().isEmpty()));
    m_openWebAppButton->setEnabled(enabled);
    m_aiApprovalCheckbox->setEnabled(enabled);
    m_dataAnalysisConsentCheckbox->setEnabled(enabled);
}

void SyncPreferencesController::openWebApp()
{
    // Does nothing when signed out or without an account, since the page is opened through the
    // account.
    if (m_mode == Mode::loggedIn && account())
        account()->openWebAppURL(VantryDatabase::SyncCoordinator::defaultWebAppURL());
}

void SyncPreferencesController::updateConsentSettings()
{
    // Both answers travel in one request, so both must be definite; a click on one box sends
    // nothing while the other is still mixed.
    if (m_aiApprovalCheckbox->checkState() == Qt::PartiallyChecked || m_dataAnalysisConsentCheckbox->checkState() == Qt::PartiallyChecked)
        return;
    // Blocks further clicks until applyConsentUpdateResult() enables the boxes, so that two
    // updates do not overlap.
    m_aiApprovalCheckbox->setEnabled(false);
    m_dataAnalysisConsentCheckbox->setEnabled(false);
    VantryDatabase::Vantry_UpdateDataAnalysisConsentRequest request;
    request.isUpdate = true;
    // Consent is given by sending the wording of the box, in the language the user saw. An
    // unchecked box leaves the field unset.
    if (m_dataAnalysisConsentCheckbox->checkState() == Qt::Checked)
        request.dataAnalysisConsentText = m_dataAnalysisConsentCheckbox->text();
    // With the switch off the box is hidden, so its state is not an answer by the user and goes
    // out as unspecified rather than denied.
    if (!aiApprovalSwitch())
        request.aiApproval = int(VantryDatabase::Vantry_AIApproval::unspecified);
    else
        request.aiApproval = int(m_aiApprovalCheckbox->checkState() == Qt::Checked ? VantryDatabase::Vantry_AIApproval::approved
                                                                                   : VantryDatabase::Vantry_AIApproval::denied);
    VantryDatabase::SyncAccount *syncAccount = account();
    if (!syncAccount) {
        // Takes the same path as a failed update, but without a message: the boxes become usable
        // again and show the mixed state.
        applyConsentUpdateResult(std::nullopt);
        return;
    }
    QPointer<SyncPreferencesController> self(this);
    syncAccount->updateDataAnalysisConsent(request, [self](auto result) {
        if (!self)
            return;
        if (result) {
            // The boxes follow the response, not the click, so they show what was recorded even if
            // it differs.
            self->applyConsentUpdateResult(result.value());
            return;
        }
        self->showError(result.error(), VTR("Could not update data analysis consent:",
                                            "Preferences: Sync: Error message prefix for consent update failure."));
        // Needed after the error as well, since the boxes were disabled before the request and
        // would otherwise stay so.
        self->applyConsentUpdateResult(std::nullopt);
    });
}

void SyncPreferencesController::applyConsentUpdateResult(
    const std::optional<VantryDatabase::Vantry_UpdateDataAnalysisConsentResponse> &response)
{
    m_aiApprovalCheckbox->setEnabled(true);
    m_aiApprovalCheckbox->setCheckState(response && response->isAIApproved() ? Qt::Checked : Qt::Unchecked);
    m_dataAnalysisConsentCheckbox->setEnabled(true);
    if (response) {
        m_dataAnalysisConsentCheckbox->setCheckState(response->consentsToDataAnalysis ? Qt::Checked : Qt::Unchecked);
    } else {
        // Without a response the recorded answer is unknown, so both boxes turn mixed. They stay
        // enabled, unlike after a failed load, so the user can choose again.
        m_aiApprovalCheckbox->setCheckState(Qt::PartiallyChecked);
        m_dataAnalysisConsentCheckbox->setCheckState(Qt::PartiallyChecked);
    }
}

void SyncPreferencesController::showError(const VantryDatabase::SyncError &error, const QString &prefix)
{
    // setErrorPresenter() accepts an empty function, and calling one would throw; errors then pass
    // without a message.
    if (errorPresenter())
        errorPresenter()(error, prefix, view());
}
