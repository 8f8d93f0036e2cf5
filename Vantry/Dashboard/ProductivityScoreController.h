#pragma once

#include "Vantry/Dashboard/MetricViewController.h"

#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/ItemDurations.h"

#include <QImage>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <memory>
#include <optional>

class ProductivityScoreControllerDelegate {
public:
    virtual ~ProductivityScoreControllerDelegate() = default;
    // An image of the productivity charts to share along with the sentence, if any.
    virtual std::optional<QImage> productivityScoreShareImage() = 0;
};

using ProjectsByID = QHash<VantryDatabase::Identifier<VantryDatabase::Project>, std::shared_ptr<const VantryDatabase::ProjectWrapper>>;

struct ProductivityScoreText {
    // Rich text for the card's label; every piece of it is escaped.
    QString html;
    // The same text without markup (links reduced to their text).
    QString plainText;
    // The link targets in the comment, in order.
    QStringList links;
    bool showsShareButton = false;
    double score = 0;
    bool hasNoData = false;
};

// The time-weighted productivity score of durations and the comment that goes with it.
// projects absent means no data.
ProductivityScoreText makeProductivityScoreText(const VantryDatabase::ItemDurations &durations, const ProjectsByID *projects);

// "57%": the score as a whole percentage.
QString formatProductivityScore(double score);

// The overview's productivity score card: the score, a comment and, for high scores, a share
// button.
class ProductivityScoreController : public MetricViewController {
    Q_OBJECT
public:
    struct ShareRequest {
        QString message;
        std::optional<QImage> image;
        QPointer<QWidget> anchor;
    };
    // Shows the sharing picker; the application installs one, tests record the requests.
    using SharePresenter = std::function<void(const ShareRequest &)>;

    explicit ProductivityScoreController(QObject *parent = nullptr);

    QPushButton *shareButton() const { return m_shareButton; }
    std::optional<double> productivityScore() const { return m_productivityScore; }
    void setDelegate(std::weak_ptr<ProductivityScoreControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    void setSharePresenter(SharePresenter presenter) { m_sharePresenter = std::move(presenter); }

    // The site that holds the help pages the comments link to.
    static QString helpSiteAddress();

    // Reads the current projects from the shared database wrapper.
    void update(const VantryDatabase::ItemDurations &durations);
    // The same with the projects given (nullptr: none known).
    void update(const VantryDatabase::ItemDurations &durations, const ProjectsByID *projects);

    void shareButtonClicked();

protected:
    void loadView() override;

private:
    QPointer<QPushButton> m_shareButton;
    std::optional<double> m_productivityScore;
    std::weak_ptr<ProductivityScoreControllerDelegate> m_delegate;
    SharePresenter m_sharePresenter;
};
