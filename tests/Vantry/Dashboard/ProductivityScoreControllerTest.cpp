// The productivity score card: the time-weighted score, the comment rule and sharing.
#include "Vantry/Dashboard/ProductivityScoreController.h"

#include "Vantry/Dashboard/ChartSharing.h"

#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityData/GraphDataHolder.h"

#include <gtest/gtest.h>

namespace {

using namespace VantryDatabase;

const QString hideKey = QStringLiteral("hideProductivityScoreComment");

ProjectsByID projectsRated(std::initializer_list<std::pair<qint64, double>> ratings)
{
    ProjectsByID projects;
    for (const auto &[id, rating] : ratings) {
        Project project;
        project.id = Identifier<Project>(id);
        project.productivityScore = rating;
        projects.insert(project.id, std::make_shared<ProjectWrapper>(project, std::nullopt));
    }
    return projects;
}

class ProductivityScoreTest : public ::testing::Test {
protected:
    void SetUp() override { VantryLegacy::MainAppPreferences::sharedInstance().set(false, hideKey); }
    void TearDown() override { VantryLegacy::MainAppPreferences::sharedInstance().set(false, hideKey); }
};

TEST_F(ProductivityScoreTest, CommentFollowsTheFirstRuleThatApplies)
{
    const ProjectsByID projects = projectsRated({{1, 1.0}, {2, 0.4}, {3, 0.0}, {4, -0.5}});
    struct Case {
        const char *name;
        ItemDurations durations;
        double score;
        QString plain;
        bool share;
        QString link;
    };
    const QString assign = "Try assigning more\ntime to projects\nfor better accuracy.";
    const QString adjust = "Try adjusting project\nproductivity ratings\nfor better accuracy.";
    const Case cases[] = {
        {"high score beats unassigned", ItemDurations({{1, 1800}}, 3600, 1800), 0.5, "50%\nWant to tell others?", true, {}},
        {"much unassigned", ItemDurations({{2, 2400}}, 3600, 1200), 2400 * 0.4 / 3600, "27%\n" + assign, false,
         "https://norvaxel.info/assignMoreTime"},
        {"just below a third",
         ItemDurations({{2, 2401}}, 3600, 1199),
         2401 * 0.4 / 3600,
         QString::fromUtf8("27%\nKeep it up \xF0\x9F\x98\x8A"),
         false,
         {}},
        {"unknown project is neutral", ItemDurations({{2, 2000}, {99, 1600}}, 3600, std::nullopt), 2000 * 0.4 / 3600, "22%\n" + adjust,
         false, "https://norvaxel.info/adjustProductivityScores"},
        {"negative", ItemDurations({{4, 3600}}, 3600, std::nullopt), -0.5, "-50%\nKeep improving\nyour productivity.", false, {}},
        {"exactly zero, little neutral time",
         ItemDurations({{3, 1000}}, 3600, 1000),
         0,
         QString::fromUtf8("0%\nKeep it up \xF0\x9F\x98\x8A"),
         false,
         {}},
    };
    for (const auto &c : cases) {
        const ProductivityScoreText text = makeProductivityScoreText(c.durations, &projects);
        EXPECT_NEAR(text.score, c.score, 1e-9) << c.name;
        EXPECT_EQ(text.plainText, c.plain) << c.name;
        EXPECT_EQ(text.showsShareButton, c.share) << c.name;
        EXPECT_EQ(text.links, c.link.isEmpty() ? QStringList() : QStringList{c.link}) << c.name;
        EXPECT_FALSE(text.hasNoData) << c.name;
    }
}

TEST_F(ProductivityScoreTest, HiddenCommentLeavesOnlyTheScoreLine)
{
    VantryLegacy::MainAppPreferences::sharedInstance().set(true, hideKey);
    const ProjectsByID projects = projectsRated({{1, 0.9}});
    const ProductivityScoreText text = makeProductivityScoreText(ItemDurations({{1, 100}}, 100, std::nullopt), &projects);
    EXPECT_EQ(text.plainText, "90%");
    EXPECT_FALSE(text.showsShareButton);
}

TEST_F(ProductivityScoreTest, NoProjectsOrNoTrackedTimeIsNoData)
{
    const ProjectsByID projects = projectsRated({{1, 1.0}});
    for (double total : {0.0, -5.0, std::nan("")}) {
        const auto text = makeProductivityScoreText(ItemDurations({{1, 100}}, total, std::nullopt), &projects);
        EXPECT_TRUE(text.hasNoData) << total;
        EXPECT_EQ(text.plainText, VantryUI::GraphEmptyMessage::noData());
        EXPECT_FALSE(text.showsShareButton);
    }
    EXPECT_TRUE(makeProductivityScoreText(ItemDurations({{1, 100}}, 100, std::nullopt), nullptr).hasNoData);
}

class Delegate : public ProductivityScoreControllerDelegate {
public:
    std::optional<QImage> productivityScoreShareImage() override { return image; }
    std::optional<QImage> image;
};

TEST_F(ProductivityScoreTest, CardShowsTheTextAndSharesTheSentenceWithTheDelegatesImage)
{
    std::vector<QString> events;
    VantryLegacy::AnalyticsWrapper::setRecorderForTesting([&](const auto &event) { events.push_back(event.name); });
    std::vector<ProductivityScoreController::ShareRequest> shared;
    ProductivityScoreController card;
    card.setSharePresenter([&](const auto &request) { shared.push_back(request); });
    card.loadViewIfNeeded();
    EXPECT_TRUE(card.textField()->isHidden());
    EXPECT_TRUE(card.shareButton()->isHidden());
    EXPECT_EQ(card.shareButton()->text(), "Share!");

    const ProjectsByID projects = projectsRated({{1, 0.8}});
    card.update(ItemDurations({{1, 100}}, 100, std::nullopt), &projects);
    EXPECT_FALSE(card.textField()->isHidden());
    EXPECT_FALSE(card.shareButton()->isHidden());
    ASSERT_TRUE(card.productivityScore());
    EXPECT_DOUBLE_EQ(*card.productivityScore(), 0.8);

    card.shareButtonClicked();
    ASSERT_EQ(shared.size(), 1u);
    // The sentence carries the attribution that every shared message has.
    EXPECT_EQ(shared[0].message, "I am spending 80% of my time productively." + ChartSharing::attributionText());
    EXPECT_FALSE(shared[0].image);
    EXPECT_EQ(shared[0].anchor, card.shareButton());

    auto delegate = std::make_shared<Delegate>();
    delegate->image = QImage(4, 4, QImage::Format_ARGB32);
    card.setDelegate(delegate);
    card.shareButtonClicked();
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_TRUE(shared[1].image);
    EXPECT_EQ(std::count(events.begin(), events.end(), "ProductivityScoreController.shareButtonPressed"), 2);

    // No data clears the score, hides the button and makes sharing do nothing.
    card.update(ItemDurations({{1, 100}}, 0, std::nullopt), &projects);
    EXPECT_FALSE(card.productivityScore());
    EXPECT_TRUE(card.shareButton()->isHidden());
    card.shareButtonClicked();
    EXPECT_EQ(shared.size(), 2u);
    VantryLegacy::AnalyticsWrapper::setRecorderForTesting(nullptr);
}

} // namespace
