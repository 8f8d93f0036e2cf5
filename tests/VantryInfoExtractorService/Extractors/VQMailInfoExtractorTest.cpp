#include "tests/VantryInfoExtractorService/Extractors/ServiceExtractorTestSupport.h"

#include "VantryInfoExtractorService/Extractors/VQMailInfoExtractor.h"

using Platform::AEDescriptor;
using Platform::ObjectSpecifier;

namespace {

struct MailTitleCase {
    const char *title;
    const char *expected;
};

class VQMailInfoExtractorTitleTest : public ServiceExtractorTest, public ::testing::WithParamInterface<MailTitleCase> { };

TEST_P(VQMailInfoExtractorTitleTest, CountsAreCutFromTheTitleWithoutEvents)
{
    EXPECT_EQ(run(QString::fromUtf8(GetParam().title), {}, "com.apple.mail").windowTitle(), QString::fromUtf8(GetParam().expected));
    EXPECT_EQ(events.sentCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Titles, VQMailInfoExtractorTitleTest,
                         ::testing::Values(MailTitleCase{"Inbox – 1,234 messages, 56 unread", "Inbox"},
                                           MailTitleCase{"Sent (12 messages)", "Sent"},
                                           MailTitleCase{"Quarterly report", "Quarterly report"}));

class VQMailInfoExtractorTest : public ServiceExtractorTest {
protected:
    void SetUp() override
    {
        ServiceExtractorTest::SetUp();
        auto &mail = add("com.apple.mail");
        const ObjectSpecifier front = app.elements("cwin").byID(AEDescriptor::integer(7));
        mail.answer(app.elements("cwin").at(1), ref(front));
        const ObjectSpecifier viewer = app.elements("mvwr").byID(AEDescriptor::integer(1));
        mail.answer(app.elements("mvwr"), AEDescriptor::list({ref(viewer)}));
        mail.answer(viewer.property("cwin"), ref(front));
        message = app.elements("mssg").byID(AEDescriptor::integer(99));
        mail.answer(viewer.property("smgs"), AEDescriptor::list({ref(message)}));
        mail.answer(message.property("subj"), text("Budget"));
        mail.answer(message.property("sndr"), text("ann@example.com"));
        const ObjectSpecifier projects = app.elements("mbxp").byName(QStringLiteral("Projects"));
        const ObjectSpecifier work = app.elements("mbxp").byName(QStringLiteral("Work"));
        mail.answer(message.property("mbxp"), ref(projects));
        mail.answer(projects.property("pnam"), text("Projects"));
        mail.answer(projects.property("mbxc"), ref(work));
        mail.answer(work.property("pnam"), text("Work"));
        mail.answer(work.property("mbxc"), AEDescriptor::missingValue());
        mail.answer(work.property("mact").property("pnam"), text("Office"));
    }
    ObjectSpecifier message;
};

TEST_F(VQMailInfoExtractorTest, FrontViewerMessageGivesAccountMailboxesSenderSubject)
{
    const VQActivityDetails details = run(QStringLiteral("Inbox – 1,234 messages, 56 unread"));
    EXPECT_EQ(details.windowTitle(), QStringLiteral("Inbox"));
    EXPECT_EQ(details.pathComponents(), (QStringList{"Office", "Work", "Projects", "ann@example.com", "Budget"}));
    EXPECT_EQ(details.automationConsentState(), AutomationConsentState::allowed);
    // window, viewers, viewer window, selection, subject, sender, mailbox, 2 per mailbox, account.
    EXPECT_EQ(events.sentCount(), 12);
    EXPECT_EQ(events.permissionCheckCount(), 0);
}

TEST_F(VQMailInfoExtractorTest, SenderThatIsNoTextIsLeftOut)
{
    events.application(42)->answer(message.property("sndr"), AEDescriptor::integer(3));
    EXPECT_EQ(run(QStringLiteral("Inbox")).pathComponents(), (QStringList{"Office", "Work", "Projects", "Budget"}));
}

TEST_F(VQMailInfoExtractorTest, ApplicationSelectionNeedsTheSubjectInTheWindowTitle)
{
    auto *mail = events.application(42);
    mail->answer(app.elements("mvwr"), AEDescriptor::list({}));
    mail->answer(app.property("slct"), AEDescriptor::list({ref(message)}));
    mail->answer(app.elements("cwin").byID(AEDescriptor::integer(7)).property("pnam"), text("Re: Budget"));
    EXPECT_EQ(run(QStringLiteral("Re: Budget")).pathComponents()->size(), 5);
    mail->answer(app.elements("cwin").byID(AEDescriptor::integer(7)).property("pnam"), text("Other"));
    EXPECT_FALSE(run(QStringLiteral("Other")).pathComponents());
}

TEST_F(VQMailInfoExtractorTest, AMailboxThatContainsItselfStopsTheWalkAtItsBound)
{
    const ObjectSpecifier work = app.elements("mbxp").byName(QStringLiteral("Work"));
    events.application(42)->answer(work.property("mbxc"), ref(work));
    const QStringList path = run(QStringLiteral("Inbox")).pathComponents().value_or(QStringList());
    EXPECT_EQ(path.count(QStringLiteral("Work")), VQMailInfoExtractor::maximumContainerDepth - 1);
    EXPECT_EQ(path.last(), QStringLiteral("Budget"));
    EXPECT_LT(events.sentCount(), 3 * VQMailInfoExtractor::maximumContainerDepth + 12);
}

} // namespace
