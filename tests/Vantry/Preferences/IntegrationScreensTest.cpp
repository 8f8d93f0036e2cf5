// The screens of the integrations pane: the add list's rows and what each does, starting a
// kind's set-up from a link, the set-up sheet and the editing form writing through the pane,
// and the edit and unrecognized screens.
#include "Vantry/Preferences/IntegrationsPreferencesViewController.h"
#include "Vantry/Preferences/Integrations/AddIntegrationViewController.h"
#include "Vantry/Preferences/Integrations/EditIntegrationViewController.h"
#include "Vantry/Preferences/Integrations/IntegrationsCellView.h"
#include "Vantry/Preferences/Integrations/IntegrationsPreferencesDetailViewController.h"
#include "Vantry/Preferences/Integrations/IntegrationsPreferencesListViewController.h"
#include "Vantry/Shell/Layout/VerticallyScrollingContainerController.h"

#include "Frameworks/VantryDatabase/DatabaseTestFixture.h"
#include "Frameworks/VantryDatabase/Sync/SyncCoordinator.h"
#include "Frameworks/VantryUI/Views/SolidBackgroundView.h"
#include "Frameworks/VantryIntegrations/IntegrationCreationViewController.h"
#include "Frameworks/VantryIntegrations/IntegrationEditingForm.h"
#include "Frameworks/VantryIntegrations/IntegrationNotifications.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "IntegrationTestRecords.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "Platform/Calendar/SimulatedCalendarStore.h"

#include <gtest/gtest.h>

using VantryDatabase::Identifier;
using VantryDatabase::Integration;
using B = MacManagedIntegrationBlueprint;
using C = IntegrationsDetailContents;

namespace {

const IntegrationDescriptor reminders(IntegrationDescriptor::Kind::reminders);
const IntegrationDescriptor screenTime(IntegrationDescriptor::Kind::screenTime);
const IntegrationDescriptor callHistory(IntegrationDescriptor::Kind::callHistory);

// What the rows of one add list did.
struct Effects {
    QList<qint64> selected;
    QList<IntegrationDescriptor> created;
    QStringList opened;
    bool webAppAvailable = true;

    AddIntegrationViewController::Actions actions()
    {
        return {[this](const AddIntegrationViewController::Sendable &s) { selected << s.selectedIntegrationIdentifier->rawValue; },
                [this](IntegrationDescriptor d) { created << d; }, [this](const QString &url) { opened << url; },
                [this] { return webAppAvailable; }};
    }
    QString summary() const
    {
        QStringList parts;
        for (qint64 id : selected)
            parts << QStringLiteral("select %1").arg(id);
        for (IntegrationDescriptor d : created)
            parts << QStringLiteral("create ") + d.rawValue();
        for (const QString &url : opened)
            parts << QStringLiteral("open ") + url;
        return parts.join(u", ");
    }
};

QPushButton *buttonOf(QWidget *row)
{
    return row->findChild<QPushButton *>(QStringLiteral("actionButton"));
}
QLabel *noticeOf(QWidget *row)
{
    return row->findChild<QLabel *>(QStringLiteral("noticeLabel"));
}

TEST(AddIntegrationList, EachRowShowsItsControlAndDoesWhatItSays)
{
    const WebManagedIntegrationBlueprint web = WebManagedIntegrationBlueprint::webManagedBlueprints().at(0);
    const QString webPage = WebManagedIntegrationBlueprint::targetURL();
    const struct {
        const char *name;
        DisplayableIntegrationBlueprint blueprint;
        const char *control; // the button's title, or the notice's text
        bool button;
        QString effect; // of clicking the row and of pressing the button alike
    } cases[] = {
        {"older system", B{screenTime, B::Unavailable{B::Unavailable::Reason::requiresNewerOSVersion}},
         "Unavailable in this version of the system", false, QString()},
        {"older program", B{callHistory, B::Unavailable{B::Unavailable::Reason::requiresNewerVantryVersion}},
         "Unavailable in this version of Vantry", false, QString()},
        {"configured", B{reminders, B::Configure{Identifier<Integration>(7)}}, "Configure", true, QStringLiteral("select 7")},
        {"can be added", B{callHistory, B::Add{}}, "Add", true, QStringLiteral("create com.apple.CallHistory")},
        {"web app", web, "Set Up in Web App", true, QStringLiteral("open ") + webPage},
    };
    std::vector<DisplayableIntegrationBlueprint> blueprints;
    for (const auto &c : cases)
        blueprints.push_back(c.blueprint);
    Effects effects;
    AddIntegrationViewController list(blueprints, effects.actions());
    std::unique_ptr<QWidget> view(list.view());
    ASSERT_EQ(list.rows().size(), qsizetype(std::size(cases)));
    EXPECT_EQ(view->findChildren<VantryUI::SolidBackgroundView *>().size(), qsizetype(std::size(cases)) - 1) << "separators between rows";
    EXPECT_TRUE(webPage.endsWith(QStringLiteral("/integrations")));

    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.name);
        ClickAbsorbingView *row = list.rows()[qsizetype(i)];
        ASSERT_NE(row->findChild<QLabel *>(QStringLiteral("iconView")), nullptr);
        EXPECT_FALSE(row->findChild<QLabel *>(QStringLiteral("iconView"))->pixmap().isNull());
        ASSERT_EQ(buttonOf(row) != nullptr, c.button);
        EXPECT_EQ(c.button ? buttonOf(row)->text() : noticeOf(row)->text(), QString::fromUtf8(c.control));
        EXPECT_EQ(row->hasClickHandler(), c.button);

        effects = Effects();
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(effects.summary(), c.effect) << "clicking the row";
        effects = Effects();
        if (c.button)
            buttonOf(row)->click();
        EXPECT_EQ(effects.summary(), c.effect) << "pressing the button";
    }
}

TEST(AddIntegrationList, ActionsActOnTheirOwnBlueprintAndNotAfterTheListWent)
{
    Effects effects;
    const DisplayableIntegrationBlueprint configure = B{reminders, B::Configure{Identifier<Integration>(3)}};
    const DisplayableIntegrationBlueprint add = B{screenTime, B::Add{}};
    AddIntegrationViewController::Action action;
    {
        AddIntegrationViewController list({configure, add}, effects.actions());
        action = list.action(configure);
        action(add); // called with another blueprint: still the one that made it
        EXPECT_EQ(effects.summary(), QStringLiteral("select 3"));
    }
    effects = Effects();
    action(configure);
    EXPECT_EQ(effects.summary(), QString()) << "the list is gone";
}

TEST(AddIntegrationList, WithoutTheWebAppItsRowCannotBeActivated)
{
    Effects effects;
    effects.webAppAvailable = false;
    AddIntegrationViewController list({WebManagedIntegrationBlueprint::webManagedBlueprints().at(0)}, effects.actions());
    std::unique_ptr<QWidget> view(list.view());
    ClickAbsorbingView *row = list.rows().at(0);
    EXPECT_FALSE(buttonOf(row)->isEnabled());
    EXPECT_FALSE(row->hasClickHandler());
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(2, 2));
    const DisplayableIntegrationBlueprint web = WebManagedIntegrationBlueprint::webManagedBlueprints().at(0);
    list.action(web)(web);
    EXPECT_EQ(effects.summary(), QString());
}

TEST(AddIntegrationList, AddingAKindFromALink)
{
    const struct {
        const char *name;
        std::vector<DisplayableIntegrationBlueprint> blueprints;
        IntegrationDescriptor asked;
        QString effect;
    } cases[] = {
        {"can be added", {B{reminders, B::Add{}}}, reminders, QStringLiteral("create com.apple.Reminders")},
        {"configured gets the sheet too",
         {B{reminders, B::Configure{Identifier<Integration>(2)}}},
         reminders,
         QStringLiteral("create com.apple.Reminders")},
        {"unavailable", {B{reminders, B::Unavailable{B::Unavailable::Reason::requiresNewerOSVersion}}}, reminders, QString()},
        {"not offered", {B{screenTime, B::Add{}}}, reminders, QString()},
        {"first of the kind decides",
         {B{reminders, B::Unavailable{B::Unavailable::Reason::requiresNewerVantryVersion}}, B{reminders, B::Add{}}},
         reminders,
         QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Effects effects;
        AddIntegrationViewController list(c.blueprints, effects.actions());
        list.addMacManagedIntegration(c.asked);
        EXPECT_EQ(effects.summary(), c.effect);
    }
}

class IntegrationScreens : public VantryTest::DatabaseTest {
protected:
    void SetUp() override
    {
        VantryTest::DatabaseTest::SetUp();
        store.setTaskLists({{QStringLiteral("errands"), QStringLiteral("Errands"), QString()}});
        store.setTasks({{QStringLiteral("t1"), QStringLiteral("errands"), QStringLiteral("Buy stamps"), false},
                        {QStringLiteral("t2"), QStringLiteral("errands"), QStringLiteral("Call the bank"), true}});
        Platform::CalendarStore::setShared(&store);
    }
    void TearDown() override
    {
        pane.reset();
        Platform::CalendarStore::setShared(nullptr);
        VantryTest::DatabaseTest::TearDown();
    }
    IntegrationsPreferencesViewController &open()
    {
        pane = std::make_unique<IntegrationsPreferencesViewController>([this] { return db.get(); }, nullptr, [this] { return &sync; });
        pane->view()->show();
        return *pane;
    }
    template <class T>
    bool shows() const
    {
        return pane->detail()->contents() && std::holds_alternative<T>(pane->detail()->contents()->value);
    }
    std::vector<Integration> listed() const { return pane->interactor()->integrations().value_or(std::vector<Integration>()); }

    VantryDatabase::SyncCoordinator sync{[] {
        VantryDatabase::SyncSettings settings;
        settings.setAccountStorage(VantryDatabase::SyncSettings::AccountStorage::fileOnly);
        return settings;
    }()};
    Platform::SimulatedCalendarStore store;
    std::unique_ptr<IntegrationsPreferencesViewController> pane;
};

TEST_F(IntegrationScreens, SettingUpAKindStoresItSelectsItAndShowsItsForm)
{
    IntegrationsPreferencesViewController &p = open();
    ASSERT_TRUE(shows<C::AddIntegration>());
    // Kinds without a counterpart here offer no button; Reminders are the store's task lists.
    ClickAbsorbingView *callsRow = p.detail()->addList()->rows().at(0);
    ASSERT_EQ(callsRow->accessibleName(), QStringLiteral("Call History"));
    EXPECT_EQ(buttonOf(callsRow), nullptr);
    callsRow->click();
    EXPECT_EQ(p.creationSheet(), nullptr);

    // Cancelling a sheet stores nothing.
    ClickAbsorbingView *remindersRow = p.detail()->addList()->rows().at(1);
    ASSERT_EQ(remindersRow->accessibleName(), QStringLiteral("Reminders"));
    buttonOf(remindersRow)->click();
    ASSERT_NE(p.creationSheet(), nullptr);
    p.creationSheet()->reject();
    QCoreApplication::processEvents();
    EXPECT_TRUE(listed().empty());

    buttonOf(p.detail()->addList()->rows().at(1))->click();
    VantryIntegrations::IntegrationCreationViewController *sheet = p.creationSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->kind().identifier, QStringLiteral("com.apple.Reminders"));

    // A blank name is refused with a message and stores nothing.
    sheet->nameField()->setText(QStringLiteral("   "));
    sheet->buttons()->findChild<QPushButton *>(QStringLiteral("addButton"))->click();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->findChild<QLabel *>(QStringLiteral("errorLabel"))->isHidden());
    EXPECT_TRUE(listed().empty());

    sheet->nameField()->setText(QStringLiteral("Errands"));
    sheet->buttons()->findChild<QPushButton *>(QStringLiteral("addButton"))->click();
    ASSERT_EQ(listed().size(), 1u);
    EXPECT_EQ(listed()[0].descriptor, QStringLiteral("com.apple.Reminders"));
    EXPECT_EQ(p.list()->selectedIntegrationIdentifier(), listed()[0].id);
    EXPECT_EQ(p.list()->cell(0)->subtitleLabel()->text(), QStringLiteral("Active"));
    ASSERT_TRUE(shows<C::ConfigureIntegration>());

    // The update after the set-up brings the open tasks as the integration's projects, and the
    // form shows them once they are read.
    EXPECT_EQ(store.tasksRequestCount(), 1);
    EXPECT_TRUE(VantryDatabase::IntegrationProject::fetch(*db, listed()[0].id, false).empty()) << "read off the main thread";
    clock.advance(std::chrono::milliseconds(0));
    const auto projects = VantryDatabase::IntegrationProject::fetch(*db, listed()[0].id, false);
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0].title, QStringLiteral("Buy stamps"));
    EXPECT_EQ(projects[0].externalID, QStringLiteral("t1"));
    auto *form = p.detail()->editScreen()->form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("Errands"));
    ASSERT_EQ(form->projectList()->count(), 1);
    EXPECT_EQ(form->projectList()->item(0)->text(), QStringLiteral("Buy stamps"));

    // Renaming in the form writes through the pane; the list follows.
    form->nameField()->setText(QStringLiteral("Home errands"));
    EXPECT_TRUE(form->commitName());
    EXPECT_EQ(Integration::fetch(*db, listed()[0].id)->title, QStringLiteral("Home errands"));
    EXPECT_EQ(p.list()->cell(0)->textField()->text(), QStringLiteral("Home errands"));
    form->nameField()->setText(QString());
    EXPECT_FALSE(form->commitName()) << "a blank name is not stored";
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("Home errands"));
}

TEST_F(IntegrationScreens, WithoutACalendarStoreRemindersLackAccessAndTheSetUpSaysWhy)
{
    store.setAvailability(Platform::CalendarStore::Availability::unavailable, QStringLiteral("No calendar store runs on this desktop."));
    IntegrationsPreferencesViewController &p = open();
    buttonOf(p.detail()->addList()->rows().at(1))->click();
    ASSERT_NE(p.creationSheet(), nullptr);
    p.creationSheet()->nameField()->setText(QStringLiteral("Errands"));
    p.creationSheet()->buttons()->findChild<QPushButton *>(QStringLiteral("addButton"))->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(listed().size(), 1u);
    EXPECT_EQ(p.list()->cell(0)->subtitleLabel()->text(), QStringLiteral("Missing Permissions"));
    auto *error = p.view()->window()->findChild<QMessageBox *>(QStringLiteral("integrationSetUpError"));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->text().contains(QStringLiteral("No calendar store runs on this desktop.")));
    EXPECT_TRUE(VantryDatabase::IntegrationProject::fetch(*db, listed()[0].id, false).empty());
}

TEST_F(IntegrationScreens, TheRowOfAConfiguredKindSelectsIt)
{
    const Integration stored = insertTestIntegration(*db, QStringLiteral("com.apple.Reminders"), QStringLiteral("Errands"));
    IntegrationsPreferencesViewController &p = open();
    ASSERT_TRUE(shows<C::AddIntegration>());
    ClickAbsorbingView *row = p.detail()->addList()->rows().at(1);
    ASSERT_EQ(buttonOf(row)->text(), QStringLiteral("Configure"));
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(p.list()->selectedIntegrationIdentifier(), stored.id);
    EXPECT_TRUE(shows<C::ConfigureIntegration>());
    EXPECT_EQ(p.creationSheet(), nullptr);
}

TEST_F(IntegrationScreens, NotificationsOfTheIntegrationScreensReachThePane)
{
    IntegrationsPreferencesViewController &p = open();
    const Integration stored = insertTestIntegration(*db, QStringLiteral("com.apple.ScreenTime"), QStringLiteral("Screen"));
    EXPECT_EQ(p.list()->tableView()->count(), 0);
    VantryIntegrations::IntegrationNotifications::shared().postStatusChanged();
    EXPECT_EQ(p.list()->tableView()->count(), 1) << "a changed status reloads the rows";

    VantryIntegrations::IntegrationNotifications::shared().postCreationFailed(QStringLiteral("the list could not be read"));
    auto *message = p.view()->window()->findChild<QMessageBox *>(QStringLiteral("integrationSetUpError"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().contains(QStringLiteral("the list could not be read")));
    EXPECT_EQ(listed().size(), 1u);
    EXPECT_FALSE(Integration::fetch(*db, stored.id)->isDeleted());
}

TEST_F(IntegrationScreens, AFinishedSetUpIsLoggedEvenWithoutADatabase)
{
    QStringList logged;
    VantryLegacy::AnalyticsWrapper::setRecorderForTesting([&](const VantryLegacy::AnalyticsEvent &event) {
        if (event.name == QStringLiteral("integrationCreated"))
            logged << event.attributes.value(QStringLiteral("kind")).toString();
    });
    pane = std::make_unique<IntegrationsPreferencesViewController>(
        [] { return static_cast<VantryDatabase::PotentiallyMutableDatabase *>(nullptr); });
    pane->view()->show();
    bool applied = false;
    VantryIntegrations::IntegrationNotifications::shared().postCreationCompleted(
        QStringLiteral("com.apple.Reminders"),
        {VantryDatabase::AnyEntityMutation(QStringLiteral("Add"), [&](VantryDatabase::DatabaseMutator &, bool) { applied = true; })});
    VantryLegacy::AnalyticsWrapper::setRecorderForTesting({});
    EXPECT_EQ(logged, QStringList{QStringLiteral("com.apple.Reminders")});
    EXPECT_FALSE(applied) << "without a database nothing is written";
}

using IntegrationEditScreen = VantryTest::DatabaseTest;

TEST_F(IntegrationEditScreen, FormByStatusAndNoFormWithoutADatabase)
{
    Integration record;
    record.id = Identifier<Integration>(4);
    record.descriptor = QStringLiteral("com.apple.Reminders");
    record.title = QStringLiteral("Errands");
    VantryDatabase::IntegrationProject project;
    project.title = QStringLiteral("Groceries");
    const struct {
        const char *name;
        IntegrationStatus status;
        bool editable;
    } cases[] = {{"ordinary", {}, true},
                 {"newer version's", {IntegrationStatus::Case::outdated, std::nullopt}, false},
                 {"newer system needed", {IntegrationStatus::Case::requiresNewerOSVersion, VantryIntegrations::OSVersion{15, 0, 0}}, false},
                 {"no counterpart here", {IntegrationStatus::Case::unavailableOnThisSystem, std::nullopt}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EditIntegrationViewController edit(record, reminders, {project}, c.status);
        std::unique_ptr<QWidget> view(edit.makeView(db.get()));
        ASSERT_NE(edit.form(), nullptr);
        EXPECT_EQ(edit.form()->nameField()->isReadOnly(), !c.editable);
        EXPECT_EQ(edit.form()->noticeLabel()->isHidden(), c.editable);
        EXPECT_EQ(edit.form()->projectList()->item(0)->text(), QStringLiteral("Groceries"));
    }
    EditIntegrationViewController edit(record, reminders, {}, {});
    std::unique_ptr<QWidget> view(edit.makeView(nullptr));
    EXPECT_EQ(edit.form(), nullptr);
    EXPECT_TRUE(view->findChildren<QWidget *>().isEmpty());
}

TEST(IntegrationUnrecognizedScreen, ShowsTheStoredTitleAndAnIcon)
{
    IntegrationsPreferencesDetailViewController detail(nullptr);
    Integration record;
    record.id = Identifier<Integration>(9);
    record.descriptor = QStringLiteral("com.example.Tracker");
    for (const std::optional<QString> &title : {std::optional<QString>(QStringLiteral("<b>Tracker</b>")), std::optional<QString>()}) {
        record.id = Identifier<Integration>(record.id.rawValue + 1);
        record.title = title;
        detail.setContents({C::UnrecognizedIntegration{record}});
        const QLabel *titleLabel = detail.hostedView()->findChild<QLabel *>(QStringLiteral("titleLabel"));
        EXPECT_EQ(titleLabel->text(), title.value_or(QString()));
        EXPECT_EQ(titleLabel->textFormat(), Qt::PlainText) << "a stored title is never read as markup";
        EXPECT_FALSE(detail.hostedView()->findChild<QLabel *>(QStringLiteral("iconView"))->pixmap().isNull());
    }
}

TEST(IntegrationDetailArea, ItsScreensScrollInTheSharedContainer)
{
    QWidget pane;
    IntegrationsPreferencesDetailViewController detail(&pane);
    VerticallyScrollingContainerController *container = detail.container();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(detail.detailHostingView(), container->view());
    EXPECT_EQ(detail.detailHostingView()->parentWidget(), &pane);
    EXPECT_EQ(detail.detailHostingView()->objectName(), QStringLiteral("detailHostingView"));

    // Each screen is the container's one hosted child, in its document view; a new screen
    // replaces the old one there.
    ASSERT_NE(container->viewController(), nullptr);
    EXPECT_EQ(container->viewController()->view(), detail.hostedView());
    EXPECT_EQ(detail.hostedView()->parentWidget(), container->flippedView());
    QPointer<QWidget> first = detail.hostedView();
    Integration record;
    record.id = Identifier<Integration>(4);
    record.descriptor = QStringLiteral("com.example.Tracker");
    detail.setContents({C::UnrecognizedIntegration{record}});
    EXPECT_EQ(container->children().size(), 1);
    EXPECT_EQ(container->viewController()->view(), detail.hostedView());
    EXPECT_NE(detail.hostedView(), first.data());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the screen shown before goes";

    // A screen taller than the area scrolls from its top; the area never scrolls sideways.
    pane.resize(400, 200);
    detail.detailHostingView()->resize(400, 200);
    detail.hostedView()->setMinimumHeight(900);
    pane.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(container->scrollView()->verticalScrollBar()->value(), 0);
    EXPECT_GT(container->scrollView()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(container->scrollView()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

} // namespace
