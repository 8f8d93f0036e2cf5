/*
 * Turns a chart into a message and a picture and hands both to a menu of actions. share() builds
 * the two at once, while the chart is at hand, and defers present() to a later turn of the event
 * loop. present() passes them to an installed presenter, or fills a pop-up menu from
 * sharingServices(), whose actions copy to the clipboard or save through a file dialog. The
 * attribution preference is read again for each picture, but only once for the text of messages.
 */
#include "Vantry/Dashboard/ChartSharing.h"

#include "Vantry/Dashboard/DashboardAppearance.h"
#include "Vantry/Dashboard/ProductivityScoreController.h"

#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/Localization.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QImageWriter>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace {

bool attributionRemoved()
{
    return VantryLegacy::MainAppPreferences::sharedInstance()
        .getBool(QStringLiteral("ChartSharing_removeSharingAttributionMessage"))
        .value_or(false);
}

std::optional<ChartSharing::Subtitle> subtitle(const QString &text)
{
    if (attributionRemoved())
        return std::nullopt;
    return ChartSharing::Subtitle{text, DashboardAppearance::shareableImageSubtitleFont(),
                                  DashboardAppearance::shareableImageSubtitleColor()};
}

} // namespace

ChartSharing &ChartSharing::shared()
{
    static ChartSharing *instance = new ChartSharing; // lives as long as the process
    return *instance;
}

QString ChartSharing::websiteHost()
{
    // QUrl finds a host only in an address with a scheme; a bare "example.com" parses as a path
    // and would give an empty host here.
    return QUrl(ProductivityScoreController::helpSiteAddress()).host();
}

QString ChartSharing::makeAttributionText(bool removeAttribution)
{
    // An empty text rather than an optional, so shareMessage() can append it and count its length
    // without a special case.
    if (removeAttribution)
        return QString();
    return QStringLiteral("\n\n")
           + VTRF("(Measured with %@, %@)", "Chart Sharing: Attribution text for sharing.", QStringLiteral("@vantryapp"), websiteHost());
}

QString ChartSharing::attributionText()
{
    // The static is initialised on the first call. A later change of the preference therefore
    // reaches the subtitles of pictures but not this text until the process restarts.
    static const QString text = makeAttributionText(attributionRemoved());
    return text;
}

std::optional<ChartSharing::Subtitle> ChartSharing::madeWithSubtitle()
{
    return subtitle(VTR("Made with Vantry", "Charts: Chart Sharing: Attribution text shown at the bottom of shared chart images."));
}

std::optional<ChartSharing::Subtitle> ChartSharing::websiteSubtitle()
{
    // The host is a setting, not a text to translate.
    return subtitle(websiteHost());
}

// Builds the text slice by slice and stops at the first one that is too small or does not fit.
// With the title "Today" and the values A 50, B 30 and C 20 the sum is 100 and the result "Today
// 50% A, 30% B, 20% C", then the attribution. A share of 12.5 % is written as 12%, one of 37.5 %
// as 38%.
QString ChartSharing::shareMessage(const PieChartDataSet &slices, const QString &title, const QString &attribution)
{
    double sum = 0;
    for (const auto &entry : slices.entries)
        sum += entry.value;
    const QLocale locale;
    QString text = title;
    bool first = true;
    for (const auto &entry : slices.entries) {
        // A slice without a label is left out of the text, but its value stays in the sum, so the
        // other percentages still refer to the whole pie.
        if (entry.label.isEmpty())
            continue;
        const double fraction = entry.value / sum;
        // Written as a negation so that NaN also ends the loop: when all values are zero, 0 / 0 is
        // NaN and the message is just the title and the attribution. Ending here instead of
        // skipping means that slices after a small one are not looked at, so the entries should
        // come largest first.
        if (!(fraction >= 0.01))
            break;
        // Whole percents, halves to even, with "% " as the symbol.
        const QString percent = locale.toString(qint64(std::nearbyint(fraction * 100))) + QStringLiteral("% ");
        const QString piece = (first ? QStringLiteral(" ") : QStringLiteral(", ")) + percent + entry.label;
        // The attribution is counted before it is appended, which reserves its room. Sizes are
        // UTF-16 units. The title is not shortened: if it exceeds the limit together with the
        // attribution, it goes out whole without slices.
        if (text.size() + piece.size() + attribution.size() > 256)
            break;
        text += piece;
        first = false;
    }
    return text + attribution;
}

QImage ChartSharing::shareImage(PieChartView &chart)
{
    return chartsShareImage({&chart});
}

// Draws the subtitles first and then each chart into its own column above them. The charts are the
// live ones, resized for the drawing and put back afterwards.
QImage ChartSharing::chartsShareImage(const std::vector<QChartView *> &charts)
{
    QImage bitmap(1200, 720, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return bitmap;
    // A new QImage has uninitialised pixels, so it must be filled before anything is drawn over
    // it.
    bitmap.fill(Qt::white);
    const auto left = madeWithSubtitle();
    const auto right = websiteSubtitle();
    // The first chart's margins set the distance of the subtitles from the edges, with at least 10
    // points on each side.
    const QMargins margins = charts.empty() || !charts.front() ? QMargins() : charts.front()->chart()->margins();
    const double h = std::max(10, margins.left());
    const double v = std::max(10, margins.bottom());
    // Height kept free for the subtitles: the taller font plus the margin above and below. A font
    // 14 points high with a margin of 10 takes 34 points and leaves 206 for the charts. Without
    // subtitles it stays 0 and the charts get all 240.
    double footer = 0;
    for (const auto &s : {left, right}) {
        if (s)
            footer = std::max(footer, 2 * v + QFontMetricsF(s->font).height());
    }
    {
        // The painter lives in its own block so that it has finished with the bitmap before the
        // pixel ratio is changed and the bitmap returned.
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // From here on coordinates are points in a 400 × 240 area. The bitmap's pixel ratio must
        // still be 1 at this stage, because a painter applies that ratio itself and the two scales
        // would multiply to 9.
        painter.scale(3, 3);
        auto draw = [&](const Subtitle &s, bool atRight) {
            const QFontMetricsF metrics(s.font);
            const double width = metrics.horizontalAdvance(s.text);
            painter.setFont(s.font);
            painter.setPen(s.color);
            // drawText takes the baseline, so the descent is subtracted to put the bottom of the
            // letters at the margin.
            painter.drawText(QPointF(atRight ? 400 - h - width : h, 240 - v - metrics.descent()), s.text);
        };
        if (left)
            draw(*left, false);
        if (right)
            draw(*right, true);
        // Side by side above the footer. The scene alone is drawn, without the widget's
        // background, so the picture's white shows through.
        const double width = charts.empty() ? 400 : 400.0 / double(charts.size());
        for (size_t i = 0; i < charts.size(); ++i) {
            QChartView *view = charts[i];
            // A null entry still uses up its column, which stays white; the others keep their
            // places.
            if (!view)
                continue;
            // Kept so that the chart on screen gets its size back after the drawing.
            const QSizeF original = view->chart()->size();
            const QRectF area(width * double(i), 0, width, 240 - footer);
            view->chart()->resize(area.size());
            // Lets layout events posted by the resize run before the scene is drawn. User input is
            // held back so that no click is handled while the chart has its temporary size.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // Source and target have the same size, so the chart is laid out anew for its column
            // instead of being stretched into it.
            view->scene()->render(&painter, area, view->chart()->mapRectToScene(QRectF(QPointF(0, 0), area.size())));
            view->chart()->resize(original);
        }
    }
    // 400 × 240 points: the bitmap at three pixels a point, undistorted.
    bitmap.setDevicePixelRatio(3);
    return bitmap;
}

void ChartSharing::share(PieChartView &chart, const QString &kind, const QString &title, QWidget *anchor)
{
    if (!chart.data())
        return;
    VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("ChartSharing.share.") + kind, {}, false);
    Items items{shareMessage(*chart.data(), title, attributionText()), std::nullopt};
    const QImage image = shareImage(chart);
    // Without a bitmap the message is still shared; the empty image makes sharingServices() leave
    // out the save action.
    if (!image.isNull())
        items.image = image;
    // The anchor may be deleted before the timer fires. The pointer is then null and present()
    // opens the menu at the mouse cursor.
    QPointer<QWidget> at = anchor;
    QTimer::singleShot(0, this, [this, items, at] { present(items, at); });
}

// The actions are created without a parent, so the caller has to take ownership, as present()
// does. Each holds its own copy of the items because it can be triggered long after this call.
QList<QAction *> ChartSharing::sharingServices(const Items &items, QWidget *anchor)
{
    auto *copy = new QAction(VTR("Copy to Clipboard", "Chart Sharing: Menu item that copies the shared chart and its text."));
    connect(copy, &QAction::triggered, this, [items] { copyToClipboard(items); });
    QList<QAction *> actions{copy};
    if (items.image) {
        auto *save = new QAction(VTR("Save Image…", "Chart Sharing: Menu item that saves the shared chart as a PNG file."));
        QPointer<QWidget> at = anchor;
        connect(save, &QAction::triggered, this, [this, items, at] { saveWithDialog(items, at); });
        actions << save;
    }
    return actions;
}

void ChartSharing::present(const Items &items, QWidget *anchor)
{
    if (m_presenter) {
        m_presenter(items, anchor);
        return;
    }
    auto *menu = new QMenu(anchor);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(VTR("Share", "Chart Sharing: Accessible name of the menu of ways to share."));
    for (QAction *action : sharingServices(items, anchor)) {
        // QMenu::addAction() does not take ownership. With the menu as parent, the actions go away
        // when the menu deletes itself on closing.
        action->setParent(menu);
        menu->addAction(action);
    }
    const QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos();
    // popup() returns at once, before the user has chosen anything.
    menu->popup(at);
}

void ChartSharing::copyToClipboard(const Items &items)
{
    auto *data = new QMimeData;
    data->setText(items.message);
    if (items.image)
        data->setImageData(*items.image);
    // The clipboard takes ownership of the data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(data);
}

bool ChartSharing::saveImage(const Items &items, const QString &path, QString *error)
{
    if (!items.image) {
        if (error)
            *error = VTR("There is no picture to save.", "Chart Sharing: Error when a shared chart has no picture.");
        return false;
    }
    QImage image = *items.image;
    // Affects this copy only; the number of pixels stays the same.
    image.setDevicePixelRatio(1);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    QString reason;
    // The PNG is encoded in memory first, so a failure to encode leaves an existing file at the
    // path untouched. Both steps report failure through the reason, and an empty one counts as
    // success.
    if (!writer.write(image))
        reason = writer.errorString();
    else
        Platform::AtomicFile::writeFile(path, png, Platform::AtomicFile::Access::likeNewFile, &reason);
    if (!reason.isEmpty()) {
        if (error)
            *error = VTRF("Could not save the picture to “%@”: %@", "Chart Sharing: Error when saving a shared chart fails.", path, reason);
        return false;
    }
    return true;
}

void ChartSharing::saveWithDialog(const Items &items, QWidget *anchor)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QString path = QFileDialog::getSaveFileName(anchor, VTR("Save Chart", "Chart Sharing: Title of the dialog that saves a shared chart."),
                                                folder + QStringLiteral("/Chart.png"),
                                                VTR("PNG images (*.png)", "Chart Sharing: File type of saved charts."));
    // The path is empty when the user cancels.
    if (path.isEmpty())
        return;
    // "week" becomes "week.png" and "week.jpg" becomes "week.jpg.png", while "week.PNG" stays as
    // it is.
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    QString error;
    if (!saveImage(items, path, &error))
        QMessageBox::warning(anchor, VTR("Save Chart", "Chart Sharing: Title of the dialog that saves a shared chart."), error);
}
