#pragma once

#include "Vantry/Dashboard/PieChartData.h"

#include <QAction>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

// Shares a pie chart: a short message (the card's title and the leading slices with their
// percentages) and a picture of the chart with two attribution lines. On this desktop the
// two ways to share are copying both to the clipboard and saving the picture as a PNG file.
// "ChartSharing_removeSharingAttributionMessage" removes the attribution everywhere.
class ChartSharing : public QObject {
    Q_OBJECT
public:
    struct Items {
        QString message;
        std::optional<QImage> image;
    };
    struct Subtitle {
        QString text;
        QFont font;
        QColor color;
    };
    // Shows the ways to share next to an anchor; tests install a recorder.
    using Presenter = std::function<void(const Items &items, QWidget *anchor)>;

    static ChartSharing &shared();

    // Appended to shared messages; worked out once per process, empty when the user default
    // was true at that moment.
    static QString attributionText();
    static QString makeAttributionText(bool removeAttribution);
    // Bottom left and bottom right of shared pictures; none while the default is true.
    static std::optional<Subtitle> madeWithSubtitle();
    static std::optional<Subtitle> websiteSubtitle();
    // The host of the product's web site, as the attribution names it.
    static QString websiteHost();

    // The title, then " 42% A, 30% B, …" for the slices of at least 1 %, in order, as long as
    // the whole with the attribution stays within 256 characters; then the attribution.
    static QString shareMessage(const PieChartDataSet &slices, const QString &title, const QString &attribution);
    // The chart on white at 1200 × 720 pixels (400 × 240 points at scale 3) with the subtitles
    // under it; null when the bitmap cannot be made.
    static QImage shareImage(PieChartView &chart);
    // The same for several charts side by side, such as the overview's productivity charts
    // shared with the productivity score.
    static QImage chartsShareImage(const std::vector<QChartView *> &charts);

    // Nothing without pie slices; otherwise logs "ChartSharing.share." + kind and presents the
    // message and the picture in a later turn of the main loop.
    void share(PieChartView &chart, const QString &kind, const QString &title, QWidget *anchor);
    // The ways to share, in this order: copy, save.
    QList<QAction *> sharingServices(const Items &items, QWidget *anchor);
    void present(const Items &items, QWidget *anchor);
    void setPresenterForTesting(Presenter presenter) { m_presenter = std::move(presenter); }

    static void copyToClipboard(const Items &items);
    // Writes the picture as PNG; false with a message the user can act on.
    static bool saveImage(const Items &items, const QString &path, QString *error);

private:
    ChartSharing() = default;
    void saveWithDialog(const Items &items, QWidget *anchor);

    Presenter m_presenter;
};
