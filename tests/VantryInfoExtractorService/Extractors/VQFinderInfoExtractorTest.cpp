#include "tests/VantryInfoExtractorService/Extractors/ServiceExtractorTestSupport.h"

#include "VantryInfoExtractorService/Extractors/VQFinderInfoExtractor.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace {

class VQFinderInfoExtractorTest : public ServiceExtractorTest {
protected:
    void SetUp() override
    {
        ServiceExtractorTest::SetUp();
        desktop = QStandardPaths::standardLocations(QStandardPaths::DesktopLocation).value(0);
        ASSERT_FALSE(desktop.isEmpty());
        QDir().mkpath(desktop);
        auto &finder = add("com.apple.finder");
        finder.answer(app.elements("brow").at(1).property("fvtg").property("pURL"), text("file:///home/a/Projects/"));
    }
    QString desktop;
};

TEST_F(VQFinderInfoExtractorTest, FrontWindowFolderBecomesTheDocumentPath)
{
    const VQActivityDetails details = run(QStringLiteral("Projects"));
    EXPECT_EQ(details.documentPath(), QStringLiteral("file:///home/a/Projects/"));
    EXPECT_EQ(details.automationConsentState(), AutomationConsentState::allowed);
    EXPECT_EQ(events.sentCount(), 2);
}

TEST_F(VQFinderInfoExtractorTest, DesktopInsertionLocationGivesTheDesktopFolder)
{
    const QString name = QDir(desktop).dirName();
    events.application(42)->answer(app.property("pins"), ref(app.elements("cfol").byName(name)));
    EXPECT_EQ(run(QStringLiteral("Projects")).documentPath(), QUrl::fromLocalFile(desktop + u'/').toString());

    events.application(42)->answer(app.elements("brow").at(1).property("fvtg").property("pURL"),
                                   text(("file:///x/" + name).toUtf8().constData()));
    EXPECT_EQ(run(QStringLiteral("Desktop")).documentPath(), QStringLiteral("file:///x/") + name);
}

TEST_F(VQFinderInfoExtractorTest, NoTitleOrAirDropSendsNothing)
{
    EXPECT_FALSE(run(std::nullopt).documentPath());
    EXPECT_FALSE(run(QStringLiteral("AirDrop")).documentPath());
    EXPECT_EQ(events.sentCount(), 0);
}

} // namespace
