// Sharing a pie chart: the message with its percentages and length limit, the attribution and
// its user default, the picture, and the two ways to share on this desktop.
#include "Vantry/Dashboard/ChartSharing.h"
#include "Vantry/Dashboard/ProductivityScoreController.h"

#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The user default that removes the attribution. It is reset around each test, because the
// preferences object is shared between them.
const QString removeKey = QStringLiteral("ChartSharing_removeSharingAttributionMessage");

class ChartSharingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected texts contain formatted percents such as "42%", which must not depend on
        // the language of the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        VantryLegacy::MainAppPreferences::sharedInstance().set(false, removeKey);
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting([this](const VantryLegacy::AnalyticsEvent &event) { events << event.name; });
        // Replaces the presentation with one that only records, so sharing opens nothing on screen
        // and the items can be checked afterwards.
        ChartSharing::shared().setPresenterForTesting([this](const ChartSharing::Items &items, QWidget *anchor) {
            presented.push_back(items);
            anchors.push_back(anchor);
        });
    }
    void TearDown() override
    {
        // Both callbacks hold a pointer to this fixture while the objects they are set on outlive
        // it, so they must be cleared before it is destroyed.
        VantryLegacy::AnalyticsWrapper::setRecorderForTesting({});
        ChartSharing::shared().setPresenterForTesting({});
        VantryLegacy::MainAppPreferences::sharedInstance().set(false, removeKey);
    }

    QStringList events;
    std::vector<ChartSharing::Items> presented;
    std::vector<QWidget *> anchors;
};

// Every slice gets the same colour; a test that has to tell charts apart changes it afterwards.
PieChartDataSet slices(const std::vector<std::pair<double, QString>> &values)
{
    PieChartDataSet set;
    for (const auto &[value, label] : values)
        set.entries.push_back({value, label, std::nullopt, QColor("#d0302a")});
    return set;
}

TEST_F(ChartSharingTest, TheMessageListsTheLeadingSlicesWithWholePercents)
{
    const QString attribution = ChartSharing::makeAttributionText(false);
    struct Case {
        const char *name;
        PieChartDataSet set;
        QString expected;
    };
    // The values of the filled cases add up to 100, so they can be read as percents. 27.4 is shown
    // as 27, 0.6 ends the list, and in the second case C is dropped despite its 39.5 because B
    // before it is below 1.
    const Case cases[] = {
        {"below 1 % ends the walk", slices({{42, "A"}, {30, "B"}, {27.4, "C"}, {0.6, "D"}}), "T 42% A, 30% B, 27% C"},
        {"later slices are not looked at", slices({{60, "A"}, {0.5, "B"}, {39.5, "C"}}), "T 60% A"},
        {"slices without a label are skipped", slices({{50, ""}, {50, "B"}}), "T 50% B"},
        {"no slices", slices({}), "T"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChartSharing::shareMessage(c.set, "T", attribution), c.expected + attribution) << c.name;
}

TEST_F(ChartSharingTest, TheMessageStaysWithin256CharactersWithItsAttribution)
{
    const QString attribution = ChartSharing::makeAttributionText(false);
    ASSERT_FALSE(attribution.isEmpty());
    // "T" + " 50% " + label + attribution: a label of this length brings it to exactly 256.
    const qsizetype fits = 256 - 6 - attribution.size();
    const QString exact(fits, QLatin1Char('x'));
    const QString message = ChartSharing::shareMessage(slices({{50, exact}, {50, "B"}}), "T", attribution);
    EXPECT_EQ(message.size(), 256);
    // The second slice is dropped because the first one already uses up the whole length.
    EXPECT_EQ(message, "T 50% " + exact + attribution);

    const QString tooLong(fits + 1, QLatin1Char('x'));
    // One character more and the label is left out as a whole, not shortened. The walk ends there,
    // so the short "B" is not tried in its place.
    EXPECT_EQ(ChartSharing::shareMessage(slices({{50, tooLong}, {50, "B"}}), "T", attribution), "T" + attribution);

    std::vector<std::pair<double, QString>> many;
    // Forty equal slices are 2.5 percent each, above the limit of 1, so it is the length and not
    // the share that has to end this list.
    for (int i = 0; i < 40; ++i)
        many.push_back({1, QStringLiteral("Project with a long name %1").arg(i)});
    EXPECT_LE(ChartSharing::shareMessage(slices(many), "T", attribution).size(), 256);
}

TEST_F(ChartSharingTest, TheAttributionNamesTheProductUnlessTheUserRemovedIt)
{
    const QString attribution = ChartSharing::makeAttributionText(false);
    EXPECT_TRUE(attribution.startsWith("\n\n(Measured with @"));
    EXPECT_TRUE(attribution.endsWith(ChartSharing::websiteHost() + ")"));
    EXPECT_TRUE(ChartSharing::makeAttributionText(true).isEmpty());

    // The subtitle is optional and is dereferenced below, so the test stops here if it is absent.
    ASSERT_TRUE(ChartSharing::madeWithSubtitle());
    EXPECT_EQ(ChartSharing::madeWithSubtitle()->text, QStringLiteral("Made with Vantry"));
    EXPECT_EQ(ChartSharing::websiteSubtitle()->text, ChartSharing::websiteHost());
    // Read before the preference changes, to have a value to compare with after the change.
    const QString before = ChartSharing::attributionText();
    // Turned off in the same process: the subtitles go at once, the message keeps its
    // attribution until the next start.
    VantryLegacy::MainAppPreferences::sharedInstance().set(true, removeKey);
    EXPECT_FALSE(ChartSharing::madeWithSubtitle());
    EXPECT_FALSE(ChartSharing::websiteSubtitle());
    EXPECT_EQ(ChartSharing::attributionText(), before);
}

bool anyNonWhite(const QImage &image, const QRect &area)
{
    // The bottom and right edges of a QRect are inclusive, hence the <= in both loops. The area
    // must lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (QColor(image.pixel(x, y)).lightness() < 240)
                return true;
    return false;
}

TEST_F(ChartSharingTest, ThePictureIsTheChartOnWhiteWithTheSubtitlesUnderIt)
{
    PieChartView chart;
    PieChartSlices::withData(slices({{3, "A"}, {1, "B"}}))(chart);
    // A size unlike that of the picture, to show that the picture does not depend on it and that
    // it is restored afterwards.
    chart.resize(300, 200);
    const QImage withLines = ChartSharing::shareImage(chart);
    ASSERT_FALSE(withLines.isNull());
    EXPECT_EQ(withLines.size(), QSize(1200, 720));
    // 1200 by 720 pixels stand for 400 by 240 units, a scale of 3. The areas below are given in
    // pixels.
    EXPECT_EQ(withLines.deviceIndependentSize(), QSizeF(400, 240));
    EXPECT_EQ(QColor(withLines.pixel(2, 2)), QColor(Qt::white));
    // The subtitles stand in the bottom corners; the chart keeps its size afterwards.
    EXPECT_TRUE(anyNonWhite(withLines, QRect(30, 600, 300, 110)));
    EXPECT_TRUE(anyNonWhite(withLines, QRect(870, 600, 300, 110)));
    EXPECT_EQ(chart.size(), QSize(300, 200));

    VantryLegacy::MainAppPreferences::sharedInstance().set(true, removeKey);
    const QImage without = ChartSharing::shareImage(chart);
    // This narrow strip near the bottom must be empty in both corners once the subtitles are off.
    EXPECT_FALSE(anyNonWhite(without, QRect(30, 690, 300, 25)));
    EXPECT_FALSE(anyNonWhite(without, QRect(870, 690, 300, 25)));
    // Without the footer the chart fills the whole canvas, so the pie sits lower.
    auto pieTop = [](const QImage &image) {
        // Walks down a strip 20 pixels wide around the middle of the 1200 pixel width and returns
        // the first row that is not white, or -1 if there is none.
        for (int y = 0; y < image.height(); ++y)
            if (anyNonWhite(image, QRect(590, y, 20, 1)))
                return y;
        return -1;
    };
    EXPECT_GT(pieTop(without), pieTop(withLines));
}

TEST_F(ChartSharingTest, SeveralChartsShareOnePictureSideBySide)
{
    PieChartView first, second;
    PieChartSlices::withData(slices({{1, "A"}}))(first);
    // The second chart gets its own colour, which is how its half of the picture is recognised.
    PieChartDataSet green = slices({{1, "B"}});
    green.entries[0].color = QColor("#3fb34f");
    PieChartSlices::withData(green)(second);
    const QImage image = ChartSharing::chartsShareImage({&first, &second});
    ASSERT_EQ(image.size(), QSize(1200, 720));
    // Samples every second pixel and compares red and green only, which is enough here: the two
    // colours differ by more than 100 in both channels.
    auto has = [&](const QRect &area, const QColor &color) {
        for (int y = area.top(); y <= area.bottom(); y += 2)
            for (int x = area.left(); x <= area.right(); x += 2)
                if (std::abs(QColor(image.pixel(x, y)).red() - color.red()) < 20
                    && std::abs(QColor(image.pixel(x, y)).green() - color.green()) < 20)
                    return true;
        return false;
    };
    // The halves meet at x = 600. Only the upper 600 of the 720 rows are searched.
    EXPECT_TRUE(has(QRect(0, 0, 600, 600), QColor("#d0302a")));
    EXPECT_FALSE(has(QRect(600, 0, 600, 600), QColor("#d0302a")));
    EXPECT_TRUE(has(QRect(600, 0, 600, 600), QColor("#3fb34f")));
}

TEST_F(ChartSharingTest, SharingLogsAndPresentsTheMessageAndPictureLater)
{
    PieChartView chart;
    PieChartSlices::withData(slices({{3, "A"}, {1, "B"}}))(chart);
    QWidget anchor;
    ChartSharing::shared().share(chart, "ProjectListAndPieChartController.shareButtonClicked", "My most important projects:", &anchor);
    // The event is logged during the call itself, with the given kind appended to a fixed prefix.
    EXPECT_EQ(events, QStringList{"ChartSharing.share.ProjectListAndPieChartController.shareButtonClicked"});
    EXPECT_TRUE(presented.empty()); // in a later turn of the main loop
    // Runs the presentation that share() left for the main loop.
    QApplication::processEvents();
    ASSERT_EQ(presented.size(), 1u);
    // The values 3 and 1 add up to 4, so the message shows 75% and 25%: slices are given as plain
    // amounts and turned into shares here.
    EXPECT_EQ(presented[0].message, "My most important projects: 75% A, 25% B" + ChartSharing::attributionText());
    EXPECT_TRUE(presented[0].image.has_value());
    EXPECT_EQ(anchors[0], &anchor);
}

TEST_F(ChartSharingTest, AChartWithoutSlicesSharesNothing)
{
    PieChartView chart;
    PieChartSlices::noData("Nothing")(chart);
    ChartSharing::shared().share(chart, "kind", "T", nullptr);
    // Gives a delayed presentation the chance to run. Without this the empty list below would
    // prove nothing.
    QApplication::processEvents();
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(presented.empty());
}

TEST_F(ChartSharingTest, TheWaysToShareAreCopyThenSave)
{
    QImage image(30, 20, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const ChartSharing::Items items{"T 100% A", image};
    // The actions have no parent here, so the test owns them and deletes them itself.
    const QList<QAction *> services = ChartSharing::shared().sharingServices(items, nullptr);
    ASSERT_EQ(services.size(), 2);
    EXPECT_EQ(services[0]->text(), QStringLiteral("Copy to Clipboard"));
    EXPECT_EQ(services[1]->text(), QStringLiteral("Save Image…"));
    // The copy puts the text and the picture on the clipboard together, and both are checked
    // below.
    services[0]->trigger();
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->text(), QStringLiteral("T 100% A"));
    EXPECT_TRUE(copied->hasImage());
    qDeleteAll(services);
    // Without a picture only the copy is offered.
    const QList<QAction *> textOnly = ChartSharing::shared().sharingServices({"T", std::nullopt}, nullptr);
    EXPECT_EQ(textOnly.size(), 1);
    qDeleteAll(textOnly);

    QTemporaryDir dir;
    QString error;
    EXPECT_TRUE(ChartSharing::saveImage(items, dir.filePath("chart.png"), &error)) << error.toStdString();
    EXPECT_EQ(QImage(dir.filePath("chart.png")).size(), QSize(30, 20));
    // The folder "missing" does not exist and is not created, so saving fails and the error has to
    // name the path.
    EXPECT_FALSE(ChartSharing::saveImage(items, dir.filePath("missing/chart.png"), &error));
    EXPECT_TRUE(error.contains("missing/chart.png"));
}

TEST_F(ChartSharingTest, TheProductivityScoreSentenceCarriesTheAttribution)
{
    ProductivityScoreController card;
    std::vector<QString> messages;
    // This card hands over its message during the click, so it is checked below without running
    // the event loop.
    card.setSharePresenter([&](const ProductivityScoreController::ShareRequest &request) { messages.push_back(request.message); });
    VantryDatabase::Project project;
    project.id = VantryDatabase::Identifier<VantryDatabase::Project>(1);
    project.productivityScore = 1;
    const auto holder = std::make_shared<VantryDatabase::CombinedProjectsHolder>(std::vector<VantryDatabase::Project>{project});
    // The one project has a score of 1 and all 3600 seconds, so the overall score is 1 too. The
    // holder stays in a local variable because the card is given a pointer to its table.
    card.update(VantryDatabase::ItemDurations({{1, 3600}}, 3600, std::nullopt), &holder->projectsByID());
    // The click comes after update(), which supplies the durations and projects the sentence is
    // built from.
    card.shareButtonClicked();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "I am spending " + formatProductivityScore(1) + " of my time productively." + ChartSharing::attributionText());
}

} // namespace
