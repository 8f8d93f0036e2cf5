#include "Vantry/ActivityLists/ActivityRowDelegate.h"

#include "Vantry/ActivityLists/ActivityListItemModel.h"

#include "Frameworks/VantryDatabase/Formatting/DurationFormatter.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QWidget>

int ActivityRowDelegate::widthForLongestDuration(const QWidget *view)
{
    const QString longest = VantryDatabase::DurationFormatter::format(999 * 3600.0 + 59 * 60,
                                                                      VantryDatabase::DurationFormatter::Abbreviated);
    // The style keeps this margin, plus one pixel, on either side of a cell's text.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->fontMetrics().horizontalAdvance(longest) + 2 * margin + 2;
}

QSize ActivityRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QVariant duration = index.data(ActivityListItemModel::DetailsDurationRole);
    if (duration.isValid())
        size.rwidth() += option.fontMetrics.horizontalAdvance(
                             VantryDatabase::DurationFormatter::format(duration.toDouble(), VantryDatabase::DurationFormatter::Abbreviated))
                         + 12;
    size.setHeight(m_rowHeight);
    return size;
}

void ActivityRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    const QVariant mode = index.data(ActivityListItemModel::LineBreakModeRole);
    if (mode.isValid())
        opt.textElideMode = Qt::TextElideMode(mode.toInt());
    const QVariant duration = index.data(ActivityListItemModel::DetailsDurationRole);
    if (!duration.isValid()) {
        QStyledItemDelegate::paint(painter, opt, index);
        return;
    }
    const QString text = VantryDatabase::DurationFormatter::format(duration.toDouble(), VantryDatabase::DurationFormatter::Abbreviated);
    const int durationWidth = opt.fontMetrics.horizontalAdvance(text) + 12;
    QStyleOptionViewItem details = opt;
    details.rect.setRight(opt.rect.right() - durationWidth);
    QStyledItemDelegate::paint(painter, details, index);
    painter->save();
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(opt.rect.adjusted(0, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    painter->restore();
}
