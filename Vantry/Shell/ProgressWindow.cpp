#include "Vantry/Shell/ProgressWindow.h"

#include <QTimer>

#include <algorithm>

ProgressWindow::ProgressWindow(QWidget *parent, const QString &title, const QString &text) : QProgressDialog(parent)
{
    setWindowTitle(title);
    setLabelText(text);
    setAccessibleName(text);
    setCancelButton(nullptr);
    setRange(0, 0);
    setMinimumDuration(0);
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
}

void ProgressWindow::setProgressSource(std::function<std::optional<double>()> source)
{
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, source = std::move(source)] {
        const std::optional<double> done = source();
        if (!done)
            return;
        // The bar counts in thousandths, so any amount of work fits its range.
        setRange(0, 1000);
        setValue(int(std::clamp(*done, 0.0, 1.0) * 1000));
    });
    timer->start(100);
}

QWidget *ProgressWindow::lastingWindow(QWidget *window)
{
    while (window) {
        window = window->window();
        if (!dynamic_cast<ProgressWindow *>(window))
            return window;
        window = window->parentWidget();
    }
    return nullptr;
}
