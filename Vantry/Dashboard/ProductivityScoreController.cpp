/*
 * Turns a set of durations into the overview's score card: a percentage, a short comment and, for
 * high scores, a share button. update() looks up the projects or takes them from the caller,
 * makeProductivityScoreText() works out the text without touching a widget, and update() then
 * shows it and remembers the score. shareButtonClicked() builds its message from that remembered
 * score, so sharing follows the last update. The first matching condition picks the comment, so
 * the order of the branches decides what the user reads.
 */
#include "Vantry/Dashboard/ProductivityScoreController.h"

#include "Vantry/Dashboard/ChartSharing.h"

#include "Vantry/Dashboard/DashboardAppearance.h"

#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityData/GraphDataHolder.h"
#include "Frameworks/VantryUI/ActivityData/ProductivityScore.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"

#include "Platform/Foundation/Localization.h"

#include <QUrl>

#include <cmath>
#include <map>

using namespace VantryDatabase;

namespace {

// The text is escaped before its newlines become break tags; the other way round, the tags
// themselves would show up as text. A font sized in pixels reports a point size of -1 and falls
// back to 12. One arg() call fills in all four values, so a %1 inside the text is left alone.
QString styled(const QString &text, const QFont &font, const QColor &color)
{
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<span style=\"font-size:%1pt; font-weight:%2; color:%3\">%4</span>")
        .arg(QString::number(font.pointSizeF() > 0 ? font.pointSizeF() : 12), QString::number(font.weight()), color.name(QColor::HexArgb),
             html);
}

// One comment in both forms the card needs. The link stays empty for a comment without one, and
// makeProductivityScoreText() tests for that before it adds to its links.
struct Comment {
    QString html;
    QString plain;
    QString link;
};

Comment plainComment(const QString &text)
{
    const QFont font = DashboardAppearance::overviewMetricSmallExplanation();
    return {styled(text, font, DashboardAppearance::overviewSmallMetricExtra()), text, {}};
}

// Only linkText is clickable. The tail follows as ordinary text and brings its own leading
// newline, so the plain form can simply join the two. The path must start with a slash, because it
// is appended to the address as it is.
Comment linkComment(const QString &linkText, const QString &path, const QString &tail)
{
    const QFont font = DashboardAppearance::overviewMetricSmallExplanation();
    const QString url = ProductivityScoreController::helpSiteAddress() + path;
    Comment comment;
    comment.link = url;
    comment.html = QStringLiteral("<a style=\"text-decoration:none\" href=\"%1\">%2</a>")
                       .arg(url.toHtmlEscaped(), styled(linkText, font, DashboardAppearance::link()))
                   + styled(tail, font, DashboardAppearance::overviewSmallMetricExtra());
    comment.plain = linkText + tail;
    return comment;
}

} // namespace

// Rounds to the nearest whole percent, halves away from zero: 0.574 gives 57% and -0.256 gives
// -26%. Infinite and NaN scores get a dash, because lround() has no defined result for them.
QString formatProductivityScore(double score)
{
    if (!std::isfinite(score))
        return QStringLiteral("–");
    return QString::number(std::lround(score * 100)) + QLatin1Char('%');
}

ProductivityScoreText makeProductivityScoreText(const ItemDurations &durations, const ProjectsByID *projects)
{
    ProductivityScoreText result;
    const double total = durations.totalTime();
    // The negated comparison makes a NaN total count as no data, along with zero and negative
    // totals. The score stays 0 here, so callers must check hasNoData to tell this from a real
    // score of 0.
    if (!projects || !(total > 0)) {
        result.plainText = VantryUI::GraphEmptyMessage::noData();
        result.html = result.plainText.toHtmlEscaped();
        result.hasNoData = true;
        return result;
    }

    // Seconds summed per rating, of which only the neutral rating 0 is read below. Time whose
    // project is not in the hash, or has no backing entity, counts as neutral too.
    std::map<double, double> secondsByRating;
    for (auto it = durations.concrete().cbegin(); it != durations.concrete().cend(); ++it) {
        double rating = 0;
        const auto wrapper = projects->value(Identifier<Project>(it.key()));
        if (wrapper && wrapper->backingEntity())
            rating = wrapper->backingEntity()->productivityScore;
        secondsByRating[rating] += it.value();
    }
    // The one score the tray shows too.
    const double score = VantryUI::productivityScoreOf(durations, *projects).value_or(0);
    result.score = score;

    // Slightly under a third, so that an exact third still counts: for a total of 2700 seconds the
    // limit is 899.91, which 900 neutral seconds reach.
    const double share = 0.3333 * total;
    const auto neutral = secondsByRating.find(0.0);
    const bool hideComment =
        VantryLegacy::MainAppPreferences::sharedInstance().getBool(QStringLiteral("hideProductivityScoreComment")).value_or(false);
    Comment comment;
    // Hiding the comment also hides the share button, since only the high-score branch turns it
    // on. A high score wins over the tips: at 0.55 with 40% of the time unassigned, the user is
    // asked to share, not to assign more time.
    if (hideComment) {
    } else if (score >= 0.5) {
        comment = plainComment(VTR("Want to tell others?",
                                   "Charts: Productivity Score: Call to action text shown when the user has a high productivity score."));
        result.showsShareButton = true;
    } else if (durations.unassigned() && *durations.unassigned() >= share) {
        comment = linkComment(VTR("Try assigning more\ntime to projects",
                                  "Charts: Productivity Score: Suggestion text shown when many activities are unassigned, part 1."),
                              QStringLiteral("/assignMoreTime"),
                              VTR("\nfor better accuracy.",
                                  "Charts: Productivity Score: Suggestion text shown when many activities are unassigned, part 2."));
    } else if (neutral != secondsByRating.end() && neutral->second >= share) {
        comment = linkComment(
            VTR("Try adjusting project\nproductivity ratings",
                "Charts: Productivity Score: Suggestion text shown when many projects have neutral productivity scores, part 1."),
            QStringLiteral("/adjustProductivityScores"),
            VTR("\nfor better accuracy.",
                "Charts: Productivity Score: Suggestion text shown when many projects have neutral productivity scores, part 2."));
    } else if (score >= 0) {
        // Covers scores from 0 to just under 0.5 when neither tip applies, for example 0.3 with
        // 10% unassigned and 20% neutral time.
        comment = plainComment(
            VTR("Keep it up \U0001F60A", "Charts: Productivity Score: Encouraging message shown for a high productivity score."));
    } else {
        comment = plainComment(VTR("Keep improving\nyour productivity.",
                                   "Charts: Productivity Score: Encouraging message shown for a low productivity score."));
    }

    const QString scoreText = formatProductivityScore(score);
    const QColor scoreColor = DashboardAppearance::darkened(DashboardAppearance::colorForProductivityScore(score), 0.9);
    result.html = QStringLiteral("<div align=\"center\" style=\"margin-bottom:6px\">%1</div>")
                      .arg(styled(scoreText, DashboardAppearance::overviewBigMetric(), scoreColor));
    result.plainText = scoreText;
    // Without a comment, both forms end after the score, with no trailing newline or empty block.
    if (!scoreText.isEmpty() && !comment.plain.isEmpty()) {
        result.plainText += QLatin1Char('\n');
        result.html += QStringLiteral("<div align=\"center\">%1</div>").arg(comment.html);
    }
    result.plainText += comment.plain;
    if (!comment.link.isEmpty())
        result.links.append(comment.link);
    return result;
}

ProductivityScoreController::ProductivityScoreController(QObject *parent) : MetricViewController(parent) { }

// The environment variable replaces the built-in address only when it parses strictly as an https
// URL with a host. Any other value, or none, falls back without a message.
QString ProductivityScoreController::helpSiteAddress()
{
    const QString configured = qEnvironmentVariable("VANTRY_SITE_ADDRESS");
    const QUrl url(configured, QUrl::StrictMode);
    if (!configured.isEmpty() && url.isValid() && url.scheme() == u"https" && !url.host().isEmpty())
        return url.toString(QUrl::StripTrailingSlash);
    return QStringLiteral("https://norvaxel.info");
}

// The base class loads first, since the stack and the label used here come from it. The label is
// taken out and added again to place it in the centre group, ahead of the button. Both stay hidden
// until update() has something to show.
void ProductivityScoreController::loadView()
{
    MetricViewController::loadView();
    DashboardStackView *stack = stackView();
    stack->setOrientation(Qt::Vertical);
    stack->setDistribution(DashboardStackView::Distribution::gravityAreas);
    stack->setCenteredAcross(true);
    stack->setSpacing(8);
    QLabel *text = textField();
    text->hide();
    stack->removeArrangedView(text);
    text->setAlignment(Qt::AlignHCenter);
    stack->addArrangedView(text, DashboardStackView::Gravity::center);
    text->hide();

    m_shareButton = new QPushButton(VTR("Share!", "Charts: Productivity Score: Title of the button to share the productivity score."));
    m_shareButton->setMinimumWidth(80);
    // Acts on mouse down rather than on release.
    connect(m_shareButton, &QPushButton::pressed, this, &ProductivityScoreController::shareButtonClicked);
    stack->addArrangedView(m_shareButton, DashboardStackView::Gravity::center);
    m_shareButton->hide();
}

void ProductivityScoreController::update(const ItemDurations &durations)
{
    const ProjectsByID *projects = nullptr;
    // Keeps the projects alive for the whole call, because the bare pointer above points into this
    // holder. Without a database wrapper or a holder, that pointer stays null and the card shows
    // the no-data text.
    std::shared_ptr<const CombinedProjectsHolder> holder;
    if (auto wrapper = VantryUI::DatabaseWrapper::sharedInstance()) {
        holder = wrapper->db().combinedProjectsHolderRelay().value();
        if (holder)
            projects = &holder->projectsByID();
    }
    update(durations, projects);
}

void ProductivityScoreController::update(const ItemDurations &durations, const ProjectsByID *projects)
{
    // The share button is made in loadView(), so the view must be loaded before the lines below
    // touch it.
    loadViewIfNeeded();
    const ProductivityScoreText text = makeProductivityScoreText(durations, projects);
    textField()->setText(text.html);
    textField()->show();
    // Cleared when there is no data, which makes shareButtonClicked() return at once.
    m_productivityScore = text.hasNoData ? std::nullopt : std::optional<double>(text.score);
    m_shareButton->setVisible(text.showsShareButton);
}

void ProductivityScoreController::shareButtonClicked()
{
    if (!m_productivityScore)
        return;
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("ProductivityScoreController.shareButtonPressed"), {}, false);
    // The attribution goes in before the score, so that nothing of the score is read as a
    // placeholder.
    const QString message = Platform::format(
        VTR("I am spending %@ of my time productively.",
            "Charts: Productivity Score: Message template for sharing productivity score on social media.")
            + ChartSharing::attributionText(),
        {formatProductivityScore(*m_productivityScore)});
    // The anchor is a guarded pointer, so it turns null if the button is destroyed before a
    // presenter uses it. The image stays absent when the delegate is gone or offers none.
    ShareRequest request{message, std::nullopt, QPointer<QWidget>(m_shareButton.data())};
    if (auto delegate = m_delegate.lock())
        request.image = delegate->productivityScoreShareImage();
    if (m_sharePresenter) {
        m_sharePresenter(request);
        return;
    }
    // Shown at once, not in a later turn.
    ChartSharing::shared().present({request.message, request.image}, request.anchor);
}
