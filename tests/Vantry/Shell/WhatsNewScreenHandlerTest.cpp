// What's new since the last launch: which launches show pages, and what they say.
#include "Vantry/Shell/WhatsNewScreenHandler.h"
#include "Vantry/Shell/WhatsNewPage.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

ReleaseNotes::Release release(const char *version, const char *note = "A note.")
{
    ReleaseNotes::Release r;
    r.version = QString::fromLatin1(version);
    r.date = QDate(2027, 1, 1);
    if (note)
        r.description = {{ReleaseNotes::Block::Kind::paragraph, QString::fromUtf8(note)}};
    return r;
}

class WhatsNewScreenHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { preferences.removeObject(WhatsNewScreenHandler::lastLaunchedVersionNumbersKey); }
    void TearDown() override { preferences.removeObject(WhatsNewScreenHandler::lastLaunchedVersionNumbersKey); }

    WhatsNewScreenHandler handler(const char *running)
    {
        return WhatsNewScreenHandler(preferences, QString::fromLatin1(running), [this] { return releases; });
    }
    QStringList shownVersions(const char *running)
    {
        QStringList versions;
        for (const auto &r : handler(running).releasesToShow())
            versions.append(r.version);
        return versions;
    }

    VantryLegacy::MainAppPreferences &preferences = VantryLegacy::MainAppPreferences::sharedInstance();
    QList<ReleaseNotes::Release> releases{release("2.2"), release("2.1.1", nullptr), release("2.1"), release("2.0"), release("1.9")};
};

struct LaunchCase {
    const char *name;
    QStringList stored;
    const char *running;
    QStringList shown;
};

class WhatsNewScreenHandlerLaunchTest : public WhatsNewScreenHandlerTest, public ::testing::WithParamInterface<LaunchCase> { };

TEST_P(WhatsNewScreenHandlerLaunchTest, ShowsTheReleasesSinceTheLastLaunchedVersion)
{
    if (!GetParam().stored.isEmpty())
        preferences.set(GetParam().stored, WhatsNewScreenHandler::lastLaunchedVersionNumbersKey);
    EXPECT_EQ(shownVersions(GetParam().running), GetParam().shown);
    EXPECT_EQ(handler(GetParam().running).whatsNewController().has_value(), !GetParam().shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(WhatsNewScreenHandler, WhatsNewScreenHandlerLaunchTest,
                         ::testing::Values(LaunchCase{"FirstLaunch", {}, "2.2", {}}, LaunchCase{"SameVersion", {"2.2"}, "2.2", {}},
                                           // A release without notes gets no page.
                                           LaunchCase{"Upgrade", {"2.0"}, "2.2", {"2.2", "2.1"}},
                                           LaunchCase{"UpgradeToAReleaseWithoutNotes", {"2.1"}, "2.1.1", {}},
                                           // The last launched version counts, not the oldest.
                                           LaunchCase{"LastOfSeveral", {"1.9", "2.1"}, "2.2", {"2.2"}},
                                           LaunchCase{"Downgrade", {"2.2"}, "2.1", {}},
                                           LaunchCase{"StoredVersionUnreadable", {"beta"}, "2.2", {}},
                                           LaunchCase{"RunningVersionUnknown", {"2.0"}, "", {}}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST_F(WhatsNewScreenHandlerTest, EachLaunchNotesItsVersionOnce)
{
    handler("2.0").updateLastLaunchedVersionNumbers();
    handler("2.0").updateLastLaunchedVersionNumbers();
    EXPECT_EQ(handler("2.0").lastLaunchedVersionNumbers(), QStringList{"2.0"});
    handler("2.1").updateLastLaunchedVersionNumbers();
    handler("2.0").updateLastLaunchedVersionNumbers();
    EXPECT_EQ(handler("2.0").lastLaunchedVersionNumbers(), (QStringList{"2.1", "2.0"}));
    for (int minor = 0; minor < 20; ++minor)
        handler(QStringLiteral("3.%1").arg(minor).toLatin1().constData()).updateLastLaunchedVersionNumbers();
    const QStringList kept = handler("3.19").lastLaunchedVersionNumbers();
    EXPECT_EQ(kept.size(), WhatsNewScreenHandler::keptVersionCount);
    EXPECT_EQ(kept.last(), QStringLiteral("3.19"));
}

TEST_F(WhatsNewScreenHandlerTest, AnUpgradeShowsItsPagesOnceAndTheNextLaunchNone)
{
    preferences.set(QStringList{"2.0"}, WhatsNewScreenHandler::lastLaunchedVersionNumbersKey);
    WhatsNewScreenHandler launch = handler("2.2");
    auto whatsNew = launch.whatsNewController();
    ASSERT_TRUE(whatsNew);
    ASSERT_TRUE(whatsNew->isPages());
    ASSERT_EQ(whatsNew->pages().size(), 2);
    EXPECT_EQ(whatsNew->description(), QStringLiteral("pages([WhatsNewPage, WhatsNewPage])"));
    launch.updateLastLaunchedVersionNumbers();
    EXPECT_FALSE(handler("2.2").whatsNewController());
    qDeleteAll(whatsNew->pages());
}

TEST_F(WhatsNewScreenHandlerTest, APageShowsItsReleasesVersionAndNotes)
{
    ReleaseNotes::Release r = release("2.1", nullptr);
    r.description = {{ReleaseNotes::Block::Kind::paragraph, QStringLiteral("Faster <start>.")},
                     {ReleaseNotes::Block::Kind::listItem, QStringLiteral("One fix")}};
    WhatsNewPage page(r);
    EXPECT_EQ(page.title(), QStringLiteral("What’s New in Vantry 2.1"));
    auto *notes = page.view()->findChild<QLabel *>(QStringLiteral("releaseNotes"));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->textFormat(), Qt::RichText);
    EXPECT_EQ(notes->text(), QStringLiteral("<p>Faster &lt;start&gt;.</p><ul><li>One fix</li></ul>"));
    EXPECT_FALSE(notes->accessibleName().isEmpty());
    EXPECT_EQ(page.view()->findChild<QLabel *>(QStringLiteral("pageTitle"))->text(), page.title());
    EXPECT_NE(page.view()->findChild<QLabel *>(QStringLiteral("releaseDate")), nullptr);
}

TEST_F(WhatsNewScreenHandlerTest, ManyReleasesShowTheNewestFew)
{
    releases.clear();
    for (int minor = 20; minor > 0; --minor)
        releases.append(release(QStringLiteral("4.%1").arg(minor).toLatin1().constData()));
    preferences.set(QStringList{"4.0"}, WhatsNewScreenHandler::lastLaunchedVersionNumbersKey);
    const QStringList shown = shownVersions("4.20");
    EXPECT_EQ(shown.size(), WhatsNewScreenHandler::maximumPageCount);
    EXPECT_EQ(shown.first(), QStringLiteral("4.20"));
}

} // namespace
