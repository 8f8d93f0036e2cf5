#include "Platform/AppKit/Alert.h"

#include "Platform/AppKit/AlertPresenter.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace Platform {

struct Alert::Private {
    ~Private() { delete accessory.data(); }

    Style style = Style::Warning;
    QString messageText;
    QString informativeText;
    QStringList buttons;
    std::optional<int> escapeButton;
    bool showsSuppressionButton = false;
    QString suppressionTitle;
    bool suppressionState = false;
    QIcon icon;
    QPointer<QWidget> accessory;
};

Alert::Alert() : d(std::make_shared<Private>()) { }

Alert::Style Alert::alertStyle() const
{
    return d->style;
}
void Alert::setAlertStyle(Style style)
{
    d->style = style;
}

QString Alert::messageText() const
{
    return d->messageText;
}
void Alert::setMessageText(const QString &text)
{
    d->messageText = text;
}
QString Alert::informativeText() const
{
    return d->informativeText;
}
void Alert::setInformativeText(const QString &text)
{
    d->informativeText = text;
}

int Alert::addButton(const QString &title)
{
    d->buttons.append(title);
    return int(d->buttons.size()) - 1;
}

QStringList Alert::buttonTitles() const
{
    return d->buttons;
}

QStringList Alert::effectiveButtonTitles() const
{
    if (!d->buttons.isEmpty())
        return d->buttons;
    return {QCoreApplication::translate("Platform::Alert", "OK")};
}

std::optional<int> Alert::escapeButtonIndex() const
{
    return d->escapeButton;
}

void Alert::setEscapeButtonIndex(std::optional<int> index)
{
    d->escapeButton = index;
}

bool Alert::showsSuppressionButton() const
{
    return d->showsSuppressionButton;
}
void Alert::setShowsSuppressionButton(bool shows)
{
    d->showsSuppressionButton = shows;
}

QString Alert::suppressionButtonTitle() const
{
    if (!d->suppressionTitle.isEmpty())
        return d->suppressionTitle;
    return QCoreApplication::translate("Platform::Alert", "Do not show this message again");
}

void Alert::setSuppressionButtonTitle(const QString &title)
{
    d->suppressionTitle = title;
}
bool Alert::suppressionButtonState() const
{
    return d->suppressionState;
}
void Alert::setSuppressionButtonState(bool checked)
{
    d->suppressionState = checked;
}

QIcon Alert::icon() const
{
    return d->icon;
}
void Alert::setIcon(const QIcon &icon)
{
    d->icon = icon;
}

QWidget *Alert::accessoryView() const
{
    return d->accessory;
}

void Alert::setAccessoryView(QWidget *view)
{
    if (d->accessory == view)
        return;
    delete d->accessory.data();
    d->accessory = view;
}

ModalResponse Alert::runModal()
{
    return AlertPresenter::shared().runModal(*this);
}

void Alert::beginSheetModal(QWidget *window, std::function<void(ModalResponse)> completion)
{
    AlertPresenter::shared().beginSheetModal(*this, window, std::move(completion));
}

void Alert::present(std::function<void(ModalResponse)> completion)
{
    AlertPresenter::shared().present(*this, std::move(completion));
}

} // namespace Platform
