// The Account pane against a simulated account service on 127.0.0.1, so the real client runs.
#include "Vantry/Preferences/Account/MixedButNotOnClickCell.h"
#include "Vantry/Preferences/Account/SyncLoginPage.h"
#include "Vantry/Preferences/SyncPreferencesController.h"
#include "Vantry/Preferences/SyncPreferencesControllerDelegate.h"

#include "Frameworks/VantryDatabase/RecordedSyncService.h"
#include "Frameworks/VantryDatabase/Sync/SyncCoordinator.h"
#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Frameworks/VantryUI/Views/TextFieldWithLinkSupport.h"
#include "Platform/Foundation/Scheduler.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace VantryDatabase;
using VantryTest::RecordedService;

namespace {

// In a plain tri-state QCheckBox a click on an unchecked box makes it partially checked. This box
// must skip that state, so that mixed can be set by code but not by the user.
TEST(MixedCheckbox, AClickNeverLeavesItMixed)
{
    std::unique_ptr<MixedButNotOnClickCell> box(makeMixedCheckbox(QStringLiteral("Consent")));
    EXPECT_EQ(box->text(), QStringLiteral("Consent"));
    EXPECT_FALSE(box->isTristate()) << "two-state until the caller allows mixed";
    box->click();
    EXPECT_EQ(box->checkState(), Qt::Checked);
    box->click();
    EXPECT_EQ(box->checkState(), Qt::Unchecked);

    // Starting from mixed, four clicks must give on, off, on, off. A plain tri-state box would
    // agree for the first two and turn mixed on the third, which is why the sequence goes beyond
    // two clicks.
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
    const Qt::CheckState expected[] = {Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked};
    for (Qt::CheckState state : expected) {
        box->click();
        EXPECT_EQ(box->checkState(), state);
    }
}

// Stands in for the part of the application that shows the sign-in screen: it keeps the context of
// each request, so a test can check both that the pane asked and how often.
struct RecordingDelegate : SyncPreferencesControllerDelegate {
    QStringList contexts;
    void showSyncLoginScreen(const QString &context) override { contexts << context; }
};

// Holds one pane, the coordinator behind it and the simulated service they talk to. A test usually
// sets the service's answers, gets a coordinator from coordinator() or signedIn(), builds the pane
// with makePane() and then polls with waitFor(), because answers arrive asynchronously.
class AccountPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scheduler, the AI approval switch and the error presenter are static and outlive a
        // single test, so TearDown() has to put each of them back.
        Platform::Scheduler::setShared(&clock);
        SyncPreferencesController::setAIApprovalSwitch(true);
        // Records the prefix in place of presenting the error. The lambda holds a pointer to this
        // fixture and must therefore be removed before the fixture is destroyed.
        SyncPreferencesController::setErrorPresenter(
            [this](const SyncError &, const QString &prefix, QWidget *) { shownErrors << prefix; });
        // Default answers for a successful run. A test replaces one by calling answer() again for
        // the same path, before the action that sends the request.
        service.answer("/service/api/v1/login", {200, R"({"token":"t-1","username":"ada@example.org"})"});
        service.answer("/service/api/v1/logout", {204, {}});
        service.answer("/service/api/v1/dataAnalysisConsent", {200, R"({"consentsToDataAnalysis":true,"aiApproval":2})"});
    }
    void TearDown() override
    {
        // The pane goes first, while the fake clock, the switch and the error presenter it was
        // used with are still in place.
        pane.reset();
        SyncPreferencesController::setErrorPresenter({});
        SyncPreferencesController::setAIApprovalSwitch(true);
        Platform::Scheduler::setShared(nullptr);
    }

    // Work queued on the fake clock does not run by itself, so each poll runs what is pending
    // before it looks at the condition. Waiting without this could time out although the service
    // has answered.
    bool waitFor(const std::function<bool()> &done)
    {
        return VantryTest::waitFor([&] {
            clock.runPending();
            return done();
        });
    }
    // Replaces the coordinator held in sync, so a reference or pane from an earlier call must not
    // be used afterwards. The account file lies in the test's temporary directory.
    SyncCoordinator &coordinator(const QString &address)
    {
        SyncSettings settings(address, dir.filePath(QStringLiteral("account.json")));
        // Never the keyring of whoever runs the test.
        settings.setAccountStorage(SyncSettings::AccountStorage::fileOnly);
        sync = std::make_unique<SyncCoordinator>(settings);
        return *sync;
    }
    // Signs in over the simulated service and returns once the callback has run. The callback
    // writes to the local variable done, so the function has to wait for it before leaving.
    SyncCoordinator &signedIn()
    {
        SyncCoordinator &c = coordinator(service.address());
        bool done = false;
        // The credentials need not match anything: the service replies with whatever answer was
        // set for the login path.
        c.logInAsynchronously(QStringLiteral("ada@example.org"), QStringLiteral("pw"), [&](auto error) {
            EXPECT_FALSE(error.has_value());
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return c;
    }
    // Replaces the previous pane, so earlier references to it become invalid. Both building the
    // pane and showing it start a consent read when signed in, hence set the service's answer
    // before calling this. A null coordinator is allowed.
    SyncPreferencesController &makePane(SyncCoordinator *c)
    {
        pane = std::make_unique<SyncPreferencesController>(c, &delegate);
        pane->view()->show();
        return *pane;
    }
    // Reads and updates go to the same path and are counted together. Tests tell them apart by
    // isUpdate in the body or by comparing the count before and after a click.
    int consentRequests() const
    {
        int n = 0;
        for (const auto &request : service.requests)
            n += request.path.endsWith("dataAnalysisConsent");
        return n;
    }
    // Both boxes settled (enabled, not mixed) after the read.
    bool consentsLoaded() const
    {
        return pane->dataAnalysisConsentCheckbox()->isEnabled()
               && pane->dataAnalysisConsentCheckbox()->checkState() != Qt::PartiallyChecked;
    }

    // Members are destroyed from the last to the first, so the pane goes before its coordinator,
    // and both go before the delegate, the service, the clock and the directory they were given.
    QTemporaryDir dir;
    Platform::FakeScheduler clock;
    RecordedService service;
    RecordingDelegate delegate;
    std::unique_ptr<SyncCoordinator> sync;
    std::unique_ptr<SyncPreferencesController> pane;
    QStringList shownErrors;
};

TEST_F(AccountPane, WithTheDefaultEmptyAddressItSaysSyncIsUnavailableAndSendsNothing)
{
    // The pane must look and behave the same with a coordinator that has no address and with no
    // coordinator at all, so both go through the same checks.
    for (SyncCoordinator *c : {&coordinator(QString()), static_cast<SyncCoordinator *>(nullptr)}) {
        SCOPED_TRACE(c ? "empty address" : "no database");
        SyncPreferencesController &p = makePane(c);
        EXPECT_EQ(p.mode(), SyncPreferencesController::Mode::notLoggedIn);
        EXPECT_EQ(p.shownElementCount(), 3);
        EXPECT_EQ(p.signInOutButton()->text(), QStringLiteral("Enable Vantry Sync"));
        EXPECT_EQ(p.returnKeyButton(), p.signInOutButton());
        const QString shown = p.resultLabel()->accessibleName();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Vantry can automatically synchronize"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("across your computers."))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("Sync is unavailable."))) << shown.toStdString();
        EXPECT_TRUE(p.resultLabel()->text().contains(QStringLiteral("appHelp/zapier")));
        EXPECT_FALSE(p.openWebAppButton()->isVisible());

        // Nothing to sign in to: the button says why and does nothing, Return included.
        EXPECT_FALSE(p.signInOutButton()->isEnabled());
        EXPECT_TRUE(p.signInOutButton()->toolTip().startsWith(QStringLiteral("Sync is unavailable.")));
        EXPECT_EQ(p.signInOutButton()->accessibleDescription(), p.signInOutButton()->toolTip());
        // Calls the action directly, past the disabled button, and the loop below does the same
        // through the Return shortcut. Neither may reach the delegate or close the view.
        p.signInOrOut();
        for (QAction *action : p.view()->actions())
            if (action->shortcuts().contains(QKeySequence(Qt::Key_Return)))
                action->trigger();
        EXPECT_TRUE(delegate.contexts.isEmpty());
        EXPECT_TRUE(p.view()->isVisible()) << "the window closed";
        // A general request to enable the controls must not bring back a button that has nothing
        // to sign in to.
        p.setControlsEnabled(true);
        EXPECT_FALSE(p.signInOutButton()->isEnabled());
    }
    // The simulated service has been there all along, so a count of zero covers both passes of the
    // loop.
    EXPECT_EQ(service.connections, 0);
}

TEST_F(AccountPane, WithAServiceEnablingSyncClosesTheWindowAndAsksForTheSignInScreen)
{
    SyncPreferencesController &p = makePane(&coordinator(service.address()));
    // In a window, as in the preferences window.
    QWidget window;
    (new QVBoxLayout(&window))->addWidget(p.view());
    window.show();
    EXPECT_TRUE(p.signInOutButton()->isEnabled());
    EXPECT_TRUE(p.signInOutButton()->toolTip().isEmpty());
    EXPECT_FALSE(p.resultLabel()->accessibleName().contains(QStringLiteral("Sync is unavailable.")));
    // One click has two effects to check: the delegate is asked once, with the pane's name as
    // context, and the window around the view is closed. The mode stays as it was because no login
    // has taken place.
    p.signInOutButton()->click();
    EXPECT_EQ(delegate.contexts, QStringList{QStringLiteral("SyncPreferencesController")});
    EXPECT_FALSE(window.isVisible()) << "the preferences window stayed open";
    EXPECT_EQ(p.mode(), SyncPreferencesController::Mode::notLoggedIn) << "sign-in happens outside the pane";
}

TEST_F(AccountPane, SignedInItShowsTheUserAndTheConsentsRead)
{
    // Of the aiApproval values used here 2 alone checks the box; 0, 1 and the unknown 9 leave it
    // unchecked. With the switch off the AI controls are hidden, which takes the element count
    // from 11 to 7, but the hidden box still takes the value that was read.
    const struct {
        const char *name;
        bool aiSwitch;
        QByteArray reply;
        int elements;
        Qt::CheckState ai;
        Qt::CheckState analysis;
    } cases[] = {
        {"approved, switch on", true, R"({"consentsToDataAnalysis":true,"aiApproval":2})", 11, Qt::Checked, Qt::Checked},
        {"denied", true, R"({"consentsToDataAnalysis":false,"aiApproval":1})", 11, Qt::Unchecked, Qt::Unchecked},
        {"unspecified", true, R"({"consentsToDataAnalysis":true,"aiApproval":0})", 11, Qt::Unchecked, Qt::Checked},
        {"unknown value", true, R"({"consentsToDataAnalysis":false,"aiApproval":9})", 11, Qt::Unchecked, Qt::Unchecked},
        {"switch off", false, R"({"consentsToDataAnalysis":true,"aiApproval":2})", 7, Qt::Checked, Qt::Checked},
    };
    SyncCoordinator &c = signedIn();
    for (const auto &t : cases) {
        SCOPED_TRACE(t.name);
        SyncPreferencesController::setAIApprovalSwitch(t.aiSwitch);
        // Set before the pane is built, because construction already starts a read and would
        // otherwise get the previous case's answer.
        service.answer("/service/api/v1/dataAnalysisConsent", {200, t.reply});
        SyncPreferencesController &p = makePane(&c);
        EXPECT_EQ(p.mode(), SyncPreferencesController::Mode::loggedIn);
        EXPECT_EQ(p.modeIntValue(), 1);
        EXPECT_EQ(p.shownElementCount(), t.elements);
        EXPECT_EQ(p.aiApprovalCheckbox()->isVisible(), t.aiSwitch);
        // Checked before any waiting, while the answer cannot have been processed yet. The box
        // must not show a choice, or accept one, until the real value is known.
        EXPECT_EQ(p.dataAnalysisConsentCheckbox()->checkState(), Qt::PartiallyChecked) << "mixed while reading";
        EXPECT_FALSE(p.dataAnalysisConsentCheckbox()->isEnabled());
        // The user name is awaited as well as the consents, since the label checked below needs it
        // and it may arrive separately.
        ASSERT_TRUE(waitFor([&] { return consentsLoaded() && p.syncAccountUsername().has_value(); }));
        EXPECT_EQ(p.aiApprovalCheckbox()->checkState(), t.ai);
        EXPECT_EQ(p.dataAnalysisConsentCheckbox()->checkState(), t.analysis);
        EXPECT_TRUE(p.resultLabel()->accessibleName().startsWith(QStringLiteral("Signed in as: ada@example.org")));
        EXPECT_EQ(p.signInOutButton()->text(), QStringLiteral("Sign out of Sync"));
        EXPECT_EQ(p.returnKeyButton(), p.openWebAppButton());
        // toBool() is also false for a missing field, so a read may leave isUpdate out.
        EXPECT_FALSE(service.requests.last().body.value(QStringLiteral("isUpdate")).toBool()) << "a read, not an update";
    }
}

TEST_F(AccountPane, AFailedConsentReadLeavesBothBoxesDisabledAndMixed)
{
    SyncCoordinator &c = signedIn();
    // Replaced after signedIn(), so the login itself succeeds and the consent reads are what
    // fails.
    service.answer("/service/api/v1/dataAnalysisConsent", {500, "{}"});
    SyncPreferencesController &p = makePane(&c);
    // One read from construction and one as the pane appears.
    ASSERT_TRUE(waitFor([&] { return consentRequests() == 2; }));
    // The count of 2 says that the service has received the requests, not that the pane has
    // handled the answers. A state that should stay unchanged gives nothing to wait for, so the
    // event loop gets twenty rounds in which a wrong change could show.
    for (int i = 0; i < 20; ++i) {
        clock.runPending();
        QCoreApplication::processEvents();
    }
    for (QCheckBox *box : {static_cast<QCheckBox *>(p.aiApprovalCheckbox()), static_cast<QCheckBox *>(p.dataAnalysisConsentCheckbox())}) {
        EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
        EXPECT_FALSE(box->isEnabled());
    }
    EXPECT_TRUE(shownErrors.isEmpty()) << "read errors are not shown";
}

TEST_F(AccountPane, UpdatesSendBothChoicesAndAFailureAsksForBothAgain)
{
    SyncCoordinator &c = signedIn();
    // Both choices start as off, so each click below is a change to on and the values sent can be
    // told from the starting ones.
    service.answer("/service/api/v1/dataAnalysisConsent", {200, R"({"consentsToDataAnalysis":false,"aiApproval":1})"});
    SyncPreferencesController &p = makePane(&c);
    // Both reads (construction, appearance) are answered before the update, so that a late read
    // answer is not taken for the update's.
    ASSERT_TRUE(waitFor([&] { return consentRequests() == 2; }));
    for (int i = 0; i < 20; ++i) {
        clock.runPending();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(waitFor([&] { return consentsLoaded(); }));

    // Turning the analysis consent on sends its title and the AI choice (off: 1).
    service.answer("/service/api/v1/dataAnalysisConsent", {200, R"({"consentsToDataAnalysis":true,"aiApproval":1})"});
    // The click sends the update at once, which is why the new answer had to be in place before
    // it.
    p.dataAnalysisConsentCheckbox()->click();
    EXPECT_FALSE(p.dataAnalysisConsentCheckbox()->isEnabled()) << "disabled while the update runs";
    ASSERT_TRUE(waitFor([&] { return consentsLoaded(); }));
    QJsonObject sent = service.requests.last().body;
    EXPECT_TRUE(sent.value(QStringLiteral("isUpdate")).toBool());
    EXPECT_EQ(sent.value(QStringLiteral("dataAnalysisConsentText")).toString(), p.dataAnalysisConsentCheckbox()->text());
    // The AI box was not touched, yet its current choice goes along: an update carries both
    // values.
    EXPECT_EQ(sent.value(QStringLiteral("aiApproval")).toInt(), 1);

    // A failed update: the error with its prefix, then both boxes enabled and mixed.
    service.answer("/service/api/v1/dataAnalysisConsent", {503, "{}"});
    p.aiApprovalCheckbox()->click();
    // The click first checks the box, and the failure then turns it mixed. Waiting for mixed
    // therefore waits for the answer, not for the click.
    ASSERT_TRUE(waitFor([&] { return p.aiApprovalCheckbox()->checkState() == Qt::PartiallyChecked; }));
    EXPECT_EQ(shownErrors, QStringList{QStringLiteral("Could not update data analysis consent:")});
    EXPECT_TRUE(p.aiApprovalCheckbox()->isEnabled());
    // The other box turns mixed too although it was not clicked: after a failure the user is asked
    // for both choices again.
    EXPECT_EQ(p.dataAnalysisConsentCheckbox()->checkState(), Qt::PartiallyChecked);
    // The request carried the choice just clicked, on as 2, even though the service then refused
    // it.
    EXPECT_EQ(service.requests.last().body.value(QStringLiteral("aiApproval")).toInt(), 2);

    // The first click sends nothing while the other box is still mixed; the second sends both.
    const int before = consentRequests();
    service.answer("/service/api/v1/dataAnalysisConsent", {200, R"({"consentsToDataAnalysis":true,"aiApproval":2})"});
    p.aiApprovalCheckbox()->click();
    // From mixed a click goes to checked. The box stays enabled because no update is running,
    // unlike after a click that sends one.
    EXPECT_EQ(p.aiApprovalCheckbox()->checkState(), Qt::Checked);
    EXPECT_TRUE(p.aiApprovalCheckbox()->isEnabled());
    clock.runPending();
    QCoreApplication::processEvents();
    EXPECT_EQ(consentRequests(), before);
    // Now neither box is mixed, so this click sends one request with both choices. The expected
    // count is before + 1, not one request for each box.
    p.dataAnalysisConsentCheckbox()->click();
    ASSERT_TRUE(waitFor([&] { return consentRequests() == before + 1 && consentsLoaded(); }));
    EXPECT_EQ(service.requests.last().body.value(QStringLiteral("aiApproval")).toInt(), 2);
    EXPECT_EQ(p.aiApprovalCheckbox()->checkState(), Qt::Checked);
}

TEST_F(AccountPane, WithTheSwitchOffAnUpdateSendsNoAIApproval)
{
    SyncPreferencesController::setAIApprovalSwitch(false);
    SyncCoordinator &c = signedIn();
    SyncPreferencesController &p = makePane(&c);
    ASSERT_TRUE(waitFor([&] { return consentsLoaded(); }));
    // Taken after the load, so that the click must add exactly one request to this number.
    const int reads = consentRequests();
    p.dataAnalysisConsentCheckbox()->click(); // on → off
    ASSERT_TRUE(waitFor([&] { return consentsLoaded() && consentRequests() == reads + 1; }));
    // toInt() gives 0 for a missing field as well as for a 0, and either means that no AI choice
    // was made. The value read earlier was 2, so this also shows that the hidden box's state is
    // not sent.
    EXPECT_EQ(service.requests.last().body.value(QStringLiteral("aiApproval")).toInt(), 0);
    // The title goes along when consent is given, as in the test above; here the click withdraws
    // it.
    EXPECT_EQ(service.requests.last().body.value(QStringLiteral("dataAnalysisConsentText")).toString(), QString());
}

TEST_F(AccountPane, SigningOut)
{
    SyncCoordinator &c = signedIn();
    SyncPreferencesController &p = makePane(&c);
    ASSERT_TRUE(waitFor([&] { return consentsLoaded(); }));

    // The refused sign-out comes first because it must leave the user signed in, which allows the
    // second attempt on the same pane.
    service.answer("/service/api/v1/logout", {500, "{}"});
    p.signInOutButton()->click();
    EXPECT_FALSE(p.openWebAppButton()->isEnabled());
    // The button is disabled while the request runs, so its return marks the end of the attempt.
    ASSERT_TRUE(waitFor([&] { return p.signInOutButton()->isEnabled(); }));
    EXPECT_EQ(shownErrors, QStringList{QStringLiteral("Could not sign out:")});
    EXPECT_EQ(p.mode(), SyncPreferencesController::Mode::loggedIn);
    EXPECT_EQ(p.shownElementCount(), 11);
    // The button awaited above is not the only control switched off for the request, so the others
    // are checked for having come back too.
    for (QWidget *control : {static_cast<QWidget *>(p.openWebAppButton()), static_cast<QWidget *>(p.aiApprovalCheckbox()),
                             static_cast<QWidget *>(p.dataAnalysisConsentCheckbox())})
        EXPECT_TRUE(control->isEnabled());

    service.answer("/service/api/v1/logout", {204, {}});
    p.signInOutButton()->click();
    // The mode changes when the service has accepted the sign-out. The element count then falls
    // from 11 to 3, the same as for a pane that was never signed in.
    ASSERT_TRUE(waitFor([&] { return p.mode() == SyncPreferencesController::Mode::notLoggedIn; }));
    EXPECT_EQ(p.shownElementCount(), 3);
    EXPECT_EQ(p.signInOutButton()->text(), QStringLiteral("Enable Vantry Sync"));
    EXPECT_FALSE(p.resultLabel()->accessibleName().contains(QStringLiteral("Signed in as")));
    EXPECT_EQ(c.getAvailability().value(), SyncCoordinator::Availability::notLoggedIn);
    // The controls of the signed-in page survive the switch and come back on the next sign-in.
    ASSERT_NE(p.aiApprovalCheckbox(), nullptr);
    EXPECT_FALSE(p.aiApprovalCheckbox()->isVisible());
}

// Checks the label text built from the mode, the user name and the status. Each part that is shown
// ends with a line break, and the secondary colour marks a text that splits at a single colon.
TEST_F(AccountPane, TheResultTextSplitsAtOneColonOnly)
{
    // Without a service address no answer can arrive and overwrite the values that the loop sets.
    SyncCoordinator &c = coordinator(QString());
    SyncPreferencesController &p = makePane(&c);
    const QString highlight = VantryUI::Appearance::colors.secondaryText().name();
    const struct {
        const char *name;
        SyncPreferencesController::Mode mode;
        std::optional<QString> user;
        QString status;
        QString plain;
        bool highlighted;
    } cases[] = {
        {"user only", SyncPreferencesController::Mode::loggedIn, QStringLiteral("ada@example.org"), QString(),
         QStringLiteral("Signed in as: ada@example.org\n"), true},
        {"user and status", SyncPreferencesController::Mode::loggedIn, QStringLiteral("ada@example.org"),
         QStringLiteral("Sync Unavailable"), QStringLiteral("Signed in as: ada@example.org\nSync Unavailable\n"), true},
        {"signed out hides the user", SyncPreferencesController::Mode::notLoggedIn, QStringLiteral("ada@example.org"),
         QStringLiteral("Status"), QStringLiteral("Status\n"), false},
        {"user with a colon is kept whole", SyncPreferencesController::Mode::loggedIn, QStringLiteral("a: b"), QString(),
         QStringLiteral("Signed in as: a: b\n"), false},
        {"status with one colon", SyncPreferencesController::Mode::notLoggedIn, std::nullopt, QStringLiteral("Last: today"),
         QStringLiteral("Last: today\n"), true},
        {"nothing", SyncPreferencesController::Mode::notLoggedIn, std::nullopt, QString(), QString(), false},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.name);
        p.setMode(t.mode);
        p.setSyncAccountUsername(t.user);
        p.setSyncStatusDescription(AttributedText::attributed(t.status, {}));
        const AttributedText text = p.syncResultLabelText();
        EXPECT_EQ(text.plain, t.plain);
        // The colour's name is looked for in the HTML, since the plain text cannot show whether a
        // part was highlighted.
        EXPECT_EQ(text.html.contains(highlight), t.highlighted);
    }
}

TEST_F(AccountPane, TheSignInPageSendsTheCredentialsOnceAndKeepsNoPassword)
{
    {
        // The inner block destroys this page before coordinator() is called again below, because
        // that call destroys the coordinator the page was given.
        SyncLoginPage unavailable(&coordinator(QString()));
        EXPECT_EQ(unavailable.view()->findChild<QLineEdit *>(), nullptr) << "no form without a service";
        EXPECT_TRUE(unavailable.messageLabel()->text().startsWith(QStringLiteral("Sync is unavailable.")));
    }
    EXPECT_EQ(service.connections, 0);

    SyncCoordinator &c = coordinator(service.address());
    SyncLoginPage page(&c);
    page.view()->show();
    EXPECT_FALSE(page.signInButton()->isEnabled());
    // The blanks around the address are deliberate input: the request checked below must carry it
    // without them.
    page.emailField()->setText(QStringLiteral(" ada@example.org "));
    page.passwordField()->setText(QStringLiteral("hunter2-secret"));
    ASSERT_TRUE(page.signInButton()->isEnabled());

    service.answer("/service/api/v1/login", {401, "{}"});
    page.signInButton()->click();
    // Checked right after the click, before any answer is processed: the password leaves the form
    // when it is sent, whether or not the sign-in succeeds.
    EXPECT_TRUE(page.passwordField()->text().isEmpty()) << "the password is not kept in the form";
    ASSERT_TRUE(waitFor([&] { return !page.messageLabel()->text().isEmpty(); }));
    EXPECT_TRUE(page.messageLabel()->text().startsWith(QStringLiteral("Could not sign in:")));
    // The error message must not repeat the password, not even in part.
    EXPECT_FALSE(page.messageLabel()->text().contains(QStringLiteral("hunter2")));
    EXPECT_EQ(service.requests.last().body.value(QStringLiteral("email")).toString(), QStringLiteral("ada@example.org"));
    EXPECT_EQ(c.getAvailability().value(), SyncCoordinator::Availability::notLoggedIn);

    service.answer("/service/api/v1/login", {200, R"({"token":"t-2","username":"ada@example.org"})"});
    // The spy has to exist before signIn(), or it could miss the signal.
    QSignalSpy signedIn(&page, &SyncLoginPage::signedIn);
    // Typed again because the failed attempt emptied the field.
    page.passwordField()->setText(QStringLiteral("hunter2-secret"));
    page.signIn();
    // Requires exactly one signal, so a page that reported the same sign-in twice before the poll
    // would not pass.
    ASSERT_TRUE(waitFor([&] { return signedIn.count() == 1; }));
    EXPECT_EQ(c.getAvailability().value(), SyncCoordinator::Availability::loggedIn);
}

} // namespace
