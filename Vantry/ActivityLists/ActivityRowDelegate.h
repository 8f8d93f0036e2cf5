#pragma once

#include <QStyledItemDelegate>

// Draws a row's cells at the list's row height; the details cell takes its own elide mode and,
// when given one, shows the row's duration at its trailing edge.
class ActivityRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ActivityRowDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) { }

    void setRowHeight(int height) { m_rowHeight = height; }
    // The width a duration cell of `view` needs to show its widest value ("999h 59m") whole.
    static int widthForLongestDuration(const QWidget *view);
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_rowHeight = 24;
};
