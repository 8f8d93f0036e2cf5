#include "tests/VantryInfoExtractorService/Extractors/ServiceExtractorTestSupport.h"

#include "VantryInfoExtractorService/Extractors/VQOutlookInfoExtractor.h"

using Platform::AEDescriptor;
using Platform::ObjectSpecifier;

namespace {

class VQOutlookInfoExtractorTest : public ServiceExtractorTest { };

TEST_F(VQOutlookInfoExtractorTest, MessageWithFolderChain)
{
    auto &outlook = add("com.microsoft.Outlook");
    const ObjectSpecifier item = app.elements("outm").byID(AEDescriptor::integer(3));
    const ObjectSpecifier inbox = app.elements("mfdr").byID(AEDescriptor::integer(1));
    outlook.answer(app.property("CMgs"), AEDescriptor::list({ref(item)}));
    outlook.answer(item.property("subj"), text("Draft"));
    outlook.answer(item.property("sndr"), AEDescriptor::record({{"radd", text("me@example.com")}}));
    outlook.answer(item.property("cFld"), ref(inbox));
    outlook.answer(inbox.property("pnam"), text("Outbox"));
    outlook.answer(inbox.property("ctnr"), AEDescriptor::missingValue());
    outlook.answer(item.property("cAct").property("pnam"), text("Work"));
    // An outgoing message: no sender address; the folder's account is unknown, so the item's is used.
    EXPECT_EQ(run(QStringLiteral("Outlook")).pathComponents(), (QStringList{"Work", "Outbox", "Draft"}));
}

TEST_F(VQOutlookInfoExtractorTest, ContainerWalksThatNeverEndStopAtTheirBound)
{
    // Outlook: a folder that is its own container.
    auto &outlook = add("com.microsoft.Outlook");
    const ObjectSpecifier item = app.elements("outm").byID(AEDescriptor::integer(3));
    const ObjectSpecifier loop = app.elements("mfdr").byID(AEDescriptor::integer(1));
    outlook.answer(app.property("CMgs"), AEDescriptor::list({ref(item)}));
    outlook.answer(item.property("subj"), text("Draft"));
    outlook.answer(item.property("cFld"), ref(loop));
    outlook.answer(loop.property("pnam"), text("Loop"));
    outlook.answer(loop.property("ctnr"), ref(loop));
    const QStringList outlookPath = run(QStringLiteral("Outlook")).pathComponents().value_or(QStringList());
    EXPECT_EQ(outlookPath.count(QStringLiteral("Loop")), VQOutlookInfoExtractor::maximumContainerDepth);
    EXPECT_EQ(outlookPath.last(), QStringLiteral("Draft"));
}

// One item of each kind, each holder kind answering: the kind decides which title, holder and
// sender enter the components.
struct OutlookItemCase {
    const char *name;
    Platform::FourCharCode itemClass;
    QStringList expected;
};

class VQOutlookInfoExtractorItemTest : public ServiceExtractorTest, public ::testing::WithParamInterface<OutlookItemCase> {
protected:
    void SetUp() override
    {
        ServiceExtractorTest::SetUp();
        auto &outlook = add("com.microsoft.Outlook");
        item = app.elements(GetParam().itemClass).byID(AEDescriptor::integer(7));
        outlook.answer(app.property("CMgs"), AEDescriptor::list({}));
        outlook.answer(app.property("SeOb"), AEDescriptor::list({ref(item)}));
        outlook.answer(item.property("subj"), text("Subject"));
        outlook.answer(item.property("dspn"), text("Display name"));
        outlook.answer(item.property("pnam"), text("Name"));
        outlook.answer(item.property("sndr"), AEDescriptor::record({{"radd", text("ann@example.com")}, {"pnam", text("Ann")}}));
        holder(outlook, "cFld", "mfdr", "Inbox", "Work");
        holder(outlook, "cCFo", "ccal", "Calendar", "Home");
        holder(outlook, "cABo", "cabk", "Contacts", "Exchange");
    }
    void holder(Platform::SimulatedScriptableApplication &outlook, Platform::FourCharCode property, Platform::FourCharCode cls,
                const char *name, const char *account)
    {
        const ObjectSpecifier holder = app.elements(cls).byID(AEDescriptor::integer(1));
        outlook.answer(item.property(property), ref(holder));
        outlook.answer(holder.property("pnam"), text(name));
        outlook.answer(holder.property("ctnr"), AEDescriptor::missingValue());
        outlook.answer(holder.property("cAct").property("pnam"), text(account));
    }
    ObjectSpecifier item;
};

TEST_P(VQOutlookInfoExtractorItemTest, ComponentsFollowTheItemsKind)
{
    const VQActivityDetails details = run(QStringLiteral("Outlook"));
    EXPECT_EQ(details.pathComponents(), GetParam().expected);
    EXPECT_EQ(details.automationConsentState(), AutomationConsentState::allowed);
    EXPECT_EQ(events.permissionCheckCount(), 0);
    // Current messages, selected objects, title, sender, holder, its name and container, the account's name.
    EXPECT_EQ(events.sentCount(), 8);
    EXPECT_TRUE(events.sentSpecifiers().contains(item.property("sndr").canonicalText())) << "the sender is asked of every kind";
}

INSTANTIATE_TEST_SUITE_P(VQOutlookInfoExtractor, VQOutlookInfoExtractorItemTest,
                         ::testing::Values(OutlookItemCase{"IncomingMessage", "inms", {"Work", "Inbox", "ann@example.com", "Subject"}},
                                           OutlookItemCase{"OutgoingMessageHasNoSender", "outm", {"Work", "Inbox", "Subject"}},
                                           OutlookItemCase{"CalendarEvent", "cEvt", {"Home", "Calendar", "ann@example.com", "Subject"}},
                                           OutlookItemCase{"Contact", "cAbE", {"Exchange", "Contacts", "ann@example.com", "Display name"}},
                                           OutlookItemCase{"Group", "cAdG", {"Exchange", "Contacts", "ann@example.com", "Name"}},
                                           OutlookItemCase{"Task", "cTsk", {"Work", "Inbox", "ann@example.com", "Name"}},
                                           OutlookItemCase{"Note", "cNot", {"Work", "Inbox", "ann@example.com", "Name"}}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

// A message in Inbox, inside a top folder of the account Work.
class VQOutlookInfoExtractorChainTest : public ServiceExtractorTest {
protected:
    void SetUp() override
    {
        ServiceExtractorTest::SetUp();
        outlook = &add("com.microsoft.Outlook");
        message = app.elements("inms").byID(AEDescriptor::integer(3));
        inbox = app.elements("mfdr").byID(AEDescriptor::integer(2));
        top = app.elements("mfdr").byID(AEDescriptor::integer(1));
        outlook->answer(app.property("CMgs"), AEDescriptor::list({ref(message)}));
        outlook->answer(message.property("subj"), text("Budget"));
        outlook->answer(message.property("sndr"), AEDescriptor::record({{"radd", text("ann@example.com")}}));
        outlook->answer(message.property("cFld"), ref(inbox));
        outlook->answer(inbox.property("pnam"), text("Inbox"));
        outlook->answer(inbox.property("ctnr"), ref(top));
        outlook->answer(top.property("pnam"), text("Mail"));
        outlook->answer(top.property("ctnr"), AEDescriptor::missingValue());
        outlook->answer(top.property("cAct").property("pnam"), text("Work"));
        outlook->answer(message.property("cAct").property("pnam"), text("Item account"));
    }
    Platform::SimulatedScriptableApplication *outlook = nullptr;
    ObjectSpecifier message, inbox, top;
};

TEST_F(VQOutlookInfoExtractorChainTest, OneCurrentMessageGivesAccountFoldersSenderSubject)
{
    EXPECT_EQ(run(QStringLiteral("Budget")).pathComponents(), (QStringList{"Work", "Mail", "Inbox", "ann@example.com", "Budget"}));
    EXPECT_FALSE(events.sentSpecifiers().contains(app.property("SeOb").canonicalText())) << "one current message is enough";
}

TEST_F(VQOutlookInfoExtractorChainTest, TheItemsAccountStandsInOnlyWhenTheTopFoldersCannotBeGot)
{
    outlook->forget(top.property("cAct").property("pnam"));
    EXPECT_EQ(run(QStringLiteral("Budget")).pathComponents()->first(), QStringLiteral("Item account"));
    outlook->answer(top.property("cAct").property("pnam"), AEDescriptor::integer(5));
    EXPECT_EQ(run(QStringLiteral("Budget")).pathComponents(), (QStringList{"Mail", "Inbox", "ann@example.com", "Budget"}));
}

TEST_F(VQOutlookInfoExtractorChainTest, RepliesOfTheWrongKindLeaveTheirEntryOut)
{
    outlook->answer(message.property("subj"), AEDescriptor::integer(1));
    outlook->answer(message.property("sndr"), text("ann@example.com"));
    outlook->answer(inbox.property("pnam"), AEDescriptor::missingValue());
    EXPECT_EQ(run(QStringLiteral("Budget")).pathComponents(), (QStringList{"Work", "Mail"}));
}

TEST_F(VQOutlookInfoExtractorChainTest, AHolderThatIsNoReferenceAddsNoChainNorAccount)
{
    outlook->answer(message.property("cFld"), text("Inbox"));
    EXPECT_EQ(run(QStringLiteral("Budget")).pathComponents(), (QStringList{"ann@example.com", "Budget"}));
}

TEST_F(VQOutlookInfoExtractorChainTest, ComponentsReplaceThoseThatCame)
{
    auto details = std::make_shared<VQActivityDetails>();
    details->setPathComponents(QStringList{"stale"});
    Platform::RunningApplication application;
    application.processIdentifier = 42;
    application.bundleIdentifier = QStringLiteral("com.microsoft.Outlook");
    VQActivity activity(application, details);
    VQAppleScriptInfoExtractorRegistry::callInfoExtractorForActivity(activity);
    EXPECT_EQ(details->pathComponents()->first(), QStringLiteral("Work"));
    EXPECT_FALSE(details->pathComponents()->contains(QStringLiteral("stale")));
}

// How many items Outlook shows and selects decides whether there is one item to describe.
struct OutlookSelectionCase {
    const char *name;
    std::optional<int> current;
    std::optional<int> selected;
    bool described;
};

class VQOutlookInfoExtractorSelectionTest : public ServiceExtractorTest, public ::testing::WithParamInterface<OutlookSelectionCase> { };

TEST_P(VQOutlookInfoExtractorSelectionTest, OnlyASingleItemCounts)
{
    auto &outlook = add("com.microsoft.Outlook");
    outlook.setPermissionStatus(Platform::AppleEventError::errAEEventWouldRequireUserConsent);
    auto items = [](int count, int first) {
        QList<AEDescriptor> list;
        for (int i = 0; i < count; ++i)
            list.append(ref(app.elements("inms").byID(AEDescriptor::integer(first + i))));
        return AEDescriptor::list(list);
    };
    if (GetParam().current)
        outlook.answer(app.property("CMgs"), items(*GetParam().current, 1));
    if (GetParam().selected)
        outlook.answer(app.property("SeOb"), items(*GetParam().selected, 100));
    for (int id : {1, 100})
        outlook.answer(app.elements("inms").byID(AEDescriptor::integer(id)).property("subj"), text(id == 1 ? "Current" : "Selected"));
    const VQActivityDetails details = run(QStringLiteral("Outlook"));
    if (GetParam().described) {
        ASSERT_TRUE(details.pathComponents());
        EXPECT_EQ(details.pathComponents()->last(), QString::fromLatin1(GetParam().current == 1 ? "Current" : "Selected"));
        EXPECT_EQ(details.automationConsentState(), AutomationConsentState::allowed);
    } else {
        EXPECT_FALSE(details.pathComponents());
        // Outlook answered, yet nothing counts: the permission check records the state.
        EXPECT_EQ(details.automationConsentState(), AutomationConsentState::consentRequired);
        EXPECT_EQ(events.sentCount(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(VQOutlookInfoExtractor, VQOutlookInfoExtractorSelectionTest,
                         ::testing::Values(OutlookSelectionCase{"OneCurrent", 1, 2, true},
                                           OutlookSelectionCase{"TwoCurrentOneSelected", 2, 1, true},
                                           OutlookSelectionCase{"NoCurrentOneSelected", 0, 1, true},
                                           OutlookSelectionCase{"CurrentNoListOneSelected", std::nullopt, 1, true},
                                           OutlookSelectionCase{"TwoCurrentTwoSelected", 2, 2, false},
                                           OutlookSelectionCase{"NoneAtAll", 0, 0, false},
                                           OutlookSelectionCase{"NoAnswers", std::nullopt, std::nullopt, false}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(VQOutlookInfoExtractorTest, ASingleElementThatIsNoReferenceOnlyRecordsConsent)
{
    add("com.microsoft.Outlook").answer(app.property("CMgs"), AEDescriptor::list({text("not an item")}));
    const VQActivityDetails details = run(QStringLiteral("Outlook"));
    EXPECT_FALSE(details.pathComponents());
    EXPECT_EQ(details.automationConsentState(), AutomationConsentState::allowed);
    EXPECT_EQ(events.sentCount(), 1);
}

TEST_F(VQOutlookInfoExtractorTest, SendsNothingWhenOutlookIsNotRunning)
{
    auto &outlook = add("com.microsoft.Outlook");
    outlook.answer(app.property("CMgs"), AEDescriptor::list({ref(app.elements("inms").byID(AEDescriptor::integer(1)))}));
    outlook.setRunning(false);
    EXPECT_FALSE(run(QStringLiteral("Outlook")).pathComponents());
    EXPECT_EQ(events.sentCount(), 0);
}

} // namespace
