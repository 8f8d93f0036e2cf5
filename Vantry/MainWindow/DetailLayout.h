#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QTabBar>

// The Activities layout of the main window: the recorded activities, grouped in one of three
// modes chosen with modeSegment.
class DetailLayout : public QObject {
    Q_OBJECT
public:
    explicit DetailLayout(QObject *parent = nullptr);
    ~DetailLayout() override;

    static QString layoutIdentifier() { return QStringLiteral("DetailLayout"); }
    QString title() const;

    // One segment per grouping mode, in mode order. Owned by the layout until a window takes it.
    QTabBar *modeSegment() const { return m_modeSegment; }
    // The identifiers of the grouping modes, in segment order.
    static QStringList groupingModeIdentifiers();
    int activeGroupingMode() const { return m_activeGroupingMode; }

    // Takes the selected segment of modeSegment as the grouping mode: stores it under
    // "DetailLayout_selectedSection", switches to it, logs "DetailLayout.controllerSelected" and
    // asks the window to refresh. The sender is not read.
    void segmentSelected(QObject *sender);

Q_SIGNALS:
    void refreshRequested();

private:
    QPointer<QTabBar> m_modeSegment;
    int m_activeGroupingMode = 0;
};
