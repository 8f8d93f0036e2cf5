#pragma once

#include "Vantry/Dashboard/DashboardStackView.h"

#include "Platform/AppKit/ViewController.h"

#include <QLabel>
#include <QPointer>

// A dashboard card showing one big figure; the figure is a rich-text label whose links open.
// The figure starts hidden until its owner shows it.
class MetricViewController : public Platform::ViewController {
    Q_OBJECT
public:
    explicit MetricViewController(QObject *parent = nullptr);

    DashboardStackView *stackView() const { return m_stackView; }
    QLabel *textField() const { return m_textField; }

    // Whether a figure's text has no characters (the owner hides the figure then).
    static bool isEmptyText(const QString &plainText) { return plainText.isEmpty(); }

protected:
    void loadView() override;

private:
    QPointer<DashboardStackView> m_stackView;
    QPointer<QLabel> m_textField;
};
