// The Integrations pane over a real database: what it opens on, the list and its buttons,
// removing, the detail area's screens and opening on one kind.
#include "Vantry/Preferences/IntegrationsPreferencesViewController.h"
#include "Vantry/Preferences/Integrations/IntegrationsPreferencesDetailViewController.h"
#include "Vantry/Preferences/Integrations/IntegrationsCellView.h"
#include "Vantry/Preferences/Integrations/IntegrationsPreferencesListViewController.h"

#include "Frameworks/VantryDatabase/DatabaseTestFixture.h"
#include "IntegrationTestRecords.h"
#include "Frameworks/VantryUI/Views/TextFieldWithLinkSupport.h"

#include "Frameworks/VantryDatabase/Sync/SyncCoordinator.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using VantryDatabase::Integration;
using C = IntegrationsDetailContents;

namespace {

// Holds the whole pane over the test database. The pane is not built in a set-up step, so each
// test can store its records first and then open on them.
class IntegrationsPane : public VantryTest::DatabaseTest {
protected:
    Integration add(const QString &descriptor, const QString &title, QJsonObject configuration = {})
    {
        return insertTestIntegration(*db, descriptor, title, configuration);
    }
    // Call this after adding records. The pane gets a function that yields the database rather
    // than the database itself, and the view is shown because isVisible() is false for widgets in
    // a window that is not.
    IntegrationsPreferencesViewController &open()
    {
        pane = std::make_unique<IntegrationsPreferencesViewController>([this] { return db.get(); });
        pane->view()->show();
        return *pane;
    }
    template <class T>
    bool shows() const
    {
        // Contents may not be set yet, so they are tested before the alternative is looked at.
        return pane->detail()->contents() && std::holds_alternative<T>(pane->detail()->contents()->value);
    }

    std::unique_ptr<IntegrationsPreferencesViewController> pane;
};

// Covers the way from opening to selecting and back: nothing selected gives the add list with both
// buttons off, a selection turns them on, and the add button returns to the start.
TEST_F(IntegrationsPane, OpensOnTheAddListWithNothingSelected)
{
    // Stored first but listed second, since an unrecognized integration ranks behind a working
    // one.
    add(QStringLiteral("com.example.Unknown"), QStringLiteral("Mystery"));
    add(QStringLiteral("com.apple.Reminders"), QStringLiteral("Reminders"));
    IntegrationsPreferencesViewController &p = open();
    ASSERT_EQ(p.list()->tableView()->count(), 2);
    // Each row's cell: name, status label, and the warning sign only where the integration does
    // not work as it is.
    const struct {
        const char *name, *label;
        bool warning;
    } rows[] = {{"Reminders", "Active", false}, {"Mystery", "Unrecognized", true}};
    for (int i = 0; i < 2; ++i) {
        IntegrationsCellView *cell = p.list()->cell(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->textField()->text(), QString::fromUtf8(rows[i].name));
        EXPECT_EQ(cell->subtitleLabel()->text(), QString::fromUtf8(rows[i].label));
        EXPECT_EQ(cell->warningLabel()->isVisible(), rows[i].warning);
        // The accessible text joins both labels, for example "Mystery, Unrecognized", so the
        // status is also available to those who do not see the cell.
        EXPECT_EQ(p.list()->tableView()->item(i)->data(Qt::AccessibleTextRole).toString(),
                  QString::fromUtf8(rows[i].name) + QStringLiteral(", ") + QString::fromUtf8(rows[i].label));
    }
    EXPECT_EQ(p.list()->cell(2), nullptr) << "past the end";
    EXPECT_TRUE(p.list()->tableView()->selectedItems().isEmpty());
    EXPECT_TRUE(shows<C::AddIntegration>());
    // With no selection there is nothing to remove, and the add list is already showing, so
    // neither button has anything to do.
    EXPECT_FALSE(p.actions()->removeButton()->isEnabled());
    EXPECT_FALSE(p.actions()->addButton()->isEnabled());
    EXPECT_TRUE(p.integrationExplanationLabel()->text().contains(QStringLiteral("/appHelp/integrationsPreferences")));

    // Selecting a row shows it and enables both buttons; the add button clears the selection.
    p.list()->tableView()->setCurrentRow(1);
    EXPECT_TRUE(shows<C::UnrecognizedIntegration>());
    EXPECT_TRUE(p.actions()->removeButton()->isEnabled());
    p.list()->tableView()->setCurrentRow(0);
    EXPECT_TRUE(shows<C::ConfigureIntegration>());
    // Counts how often the detail area has built its widgets. Selecting the integration that is
    // already shown must not add to it.
    const int builds = p.detail()->buildCount();
    p.selectIntegration(p.list()->selectedIntegrationIdentifier());
    EXPECT_EQ(p.detail()->buildCount(), builds) << "the same integration keeps its screen";
    p.actions()->addButton()->click();
    EXPECT_TRUE(p.list()->tableView()->selectedItems().isEmpty());
    EXPECT_TRUE(shows<C::AddIntegration>());
}

// Without a service address the pane says that sync is unavailable and the web app's set-up
// cannot be started; with one the notice goes and the row works. Nothing is sent either way.
TEST_F(IntegrationsPane, SaysWhenSyncIsUnavailableAndKeepsTheWebAppRowFromActing)
{
    VantryDatabase::SyncSettings settings;
    settings.setAccountStorage(VantryDatabase::SyncSettings::AccountStorage::fileOnly);
    VantryDatabase::SyncCoordinator sync(settings);
    pane = std::make_unique<IntegrationsPreferencesViewController>([this] { return db.get(); }, nullptr, [&] { return &sync; });
    pane->view()->show();
    // Looks the button up afresh on each call, because the detail area can replace its widgets and
    // a kept pointer could then dangle.
    const auto webButton = [&]() -> QPushButton * {
        for (auto *button : pane->detail()->hostedView()->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Set Up in Web App"))
                return button;
        return nullptr;
    };
    // The cases run in order on one open pane: off, on, off again. The last one shows that the
    // notice comes back and the button is disabled again.
    const struct {
        const char *name;
        QString address;
        bool available;
    } cases[] = {{"no address", QString(), false},
                 {"service address", QStringLiteral("http://127.0.0.1:9/service"), true},
                 {"address removed", QString(), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VantryDatabase::SyncSettings changed(c.address);
        // This is a new settings object, so the storage choice made on `settings` above does not
        // carry over.
        changed.setAccountStorage(VantryDatabase::SyncSettings::AccountStorage::fileOnly);
        // The pane is not reopened or reloaded here; it has to follow the coordinator's change by
        // itself.
        sync.setSettings(changed);
        ASSERT_TRUE(shows<C::AddIntegration>());
        QLabel *notice = pane->syncUnavailableLabel();
        EXPECT_EQ(notice->isVisible(), !c.available);
        EXPECT_EQ(notice->text().startsWith(QStringLiteral("Sync is unavailable. No sync service is configured.")), !c.available);
        EXPECT_EQ(pane->isSyncAvailable(), c.available);
        ASSERT_NE(webButton(), nullptr);
        EXPECT_EQ(webButton()->isEnabled(), c.available);
    }
    // Even with an address set, showing the pane and enabling the button start no request.
    EXPECT_EQ(sync.client().requestsStarted(), 0);
}

// A row number given to removeIntegration() takes precedence; without one the selected row is
// used, and without either nothing happens.
TEST_F(IntegrationsPane, RemovingTheSelectedOrClickedRow)
{
    const Integration first = add(QStringLiteral("com.apple.CallHistory"), QStringLiteral("Calls"));
    const Integration second = add(QStringLiteral("com.apple.Reminders"), QStringLiteral("Reminders"));
    IntegrationsPreferencesViewController &p = open();
    // Both rows have rank 0 and sort by name, so row 0 is Calls and row 1 is Reminders. The
    // selection is on the one that must survive.
    p.list()->tableView()->setCurrentRow(1);
    p.list()->removeIntegration(0); // the context menu on row 0 wins over the selection
    EXPECT_TRUE(Integration::fetch(*db, first.id)->isDeleted());
    EXPECT_FALSE(Integration::fetch(*db, second.id)->isDeleted());
    ASSERT_EQ(p.list()->tableView()->count(), 1);
    // The detail area goes to the add list even though the removed row was not the selected one.
    EXPECT_TRUE(shows<C::AddIntegration>());

    p.list()->deselectAll();
    p.list()->removeIntegration();
    EXPECT_FALSE(Integration::fetch(*db, second.id)->isDeleted()) << "no selection, no click: nothing";
    // Reminders has moved up to row 0 now that Calls is gone.
    p.list()->tableView()->setCurrentRow(0);
    p.actions()->removeButton()->click();
    EXPECT_TRUE(Integration::fetch(*db, second.id)->isDeleted());
    EXPECT_EQ(p.list()->tableView()->count(), 0);
}

// Opening on a kind first looks for its record: with one, the row is selected and its settings
// appear, and no new set-up is requested.
TEST_F(IntegrationsPane, OpeningOnAKind)
{
    const Integration reminders = add(QStringLiteral("com.apple.Reminders"), QStringLiteral("Reminders"));
    IntegrationsPreferencesViewController &p = open();
    p.showMacManagedIntegration(IntegrationDescriptor(IntegrationDescriptor::Kind::reminders));
    EXPECT_EQ(p.list()->selectedIntegrationIdentifier(), reminders.id);
    EXPECT_EQ(p.presentation(), IntegrationsPreferencesViewController::Presentation::configuredIntegration);
    EXPECT_TRUE(p.requestedSetUps().isEmpty());

    // A kind without a counterpart on this system is shown in the add list, where it says so; no
    // set-up starts.
    p.showMacManagedIntegration(IntegrationDescriptor(IntegrationDescriptor::Kind::callHistory));
    EXPECT_FALSE(p.list()->selectedIntegrationIdentifier().has_value());
    EXPECT_TRUE(shows<C::AddIntegration>());
    EXPECT_TRUE(p.requestedSetUps().isEmpty());
    EXPECT_EQ(p.creationSheet(), nullptr);
}

// The database function may return null. The pane then has no interactor, so each request must be
// ignored and the placeholder kept.
TEST_F(IntegrationsPane, WithoutADatabaseItShowsThePlaceholderAndDoesNothing)
{
    pane = std::make_unique<IntegrationsPreferencesViewController>(
        [] { return static_cast<VantryDatabase::PotentiallyMutableDatabase *>(nullptr); });
    pane->view()->show();
    EXPECT_EQ(pane->interactor(), nullptr);
    EXPECT_TRUE(shows<C::NoAvailableBlueprints>());
    pane->showMacManagedIntegration(IntegrationDescriptor(IntegrationDescriptor::Kind::reminders));
    EXPECT_TRUE(shows<C::NoAvailableBlueprints>());
    EXPECT_TRUE(pane->requestedSetUps().isEmpty());
}

// The message contains a link when the stored address is a web one. A missing address and one of
// another scheme both give the plain text.
TEST_F(IntegrationsPane, TheUnrecognizedScreenLinksOnlyToAWebAppAddress)
{
    const struct {
        const char *name;
        QJsonObject configuration;
        const char *text;
        bool link;
    } cases[] = {
        {"no address", {}, "You cannot edit this integration", false},
        {"web app", {{QStringLiteral("webAppURL"), QStringLiteral("https://app.example/i/4")}}, "managed by the Vantry web app", true},
        {"not a web address",
         {{QStringLiteral("webAppURL"), QStringLiteral("file:///etc/passwd")}},
         "You cannot edit this integration",
         false},
    };
    // Built on its own with a null argument: this screen needs nothing beyond the contents it is
    // given.
    IntegrationsPreferencesDetailViewController detail(nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Integration record;
        // Gives the records the identifiers 1, 2 and 3 from their place in the table. The loop
        // must go by reference, as the subtraction needs the address of the array element and not
        // of a copy.
        record.id = VantryDatabase::Identifier<Integration>(qint64(&c - cases) + 1);
        record.descriptor = QStringLiteral("com.example.Other");
        record.configuration = c.configuration;
        detail.setContents({C::UnrecognizedIntegration{record}});
        // Fetched again in each round, since new contents bring a new screen and the earlier label
        // may be gone.
        auto *message = detail.hostedView()->findChild<VantryUI::TextFieldWithLinkSupport *>(QStringLiteral("messageLabel"));
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->text().contains(QString::fromUtf8(c.text)));
        EXPECT_EQ(message->text().contains(QStringLiteral("href=\"https://app.example/i/4\"")), c.link);
    }
    // Setting equal contents a second time must keep the screen that is there; the build count
    // shows whether it was made again.
    detail.setContents({C::NoAvailableBlueprints{}});
    const int builds = detail.buildCount();
    detail.setContents({C::NoAvailableBlueprints{}});
    EXPECT_EQ(detail.buildCount(), builds);
}

} // namespace
