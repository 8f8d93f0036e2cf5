#include "Platform/AppKit/MessageBoxAlertPresenter.h"

#include "Platform/AppKit/Alert.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace Platform {

namespace {

constexpr const char *kButtonIndexProperty = "vantryAlertButtonIndex";

QMessageBox::Icon iconForStyle(Alert::Style style)
{
    switch (style) {
    case Alert::Style::Informational:
        return QMessageBox::Information;
    case Alert::Style::Critical:
        return QMessageBox::Critical;
    case Alert::Style::Warning:
        break;
    }
    return QMessageBox::Warning;
}

void placeAccessory(QMessageBox &box, QWidget *accessory)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    auto *buttons = box.findChild<QDialogButtonBox *>();
    if (!grid || !buttons) {
        accessory->setParent(&box);
        return;
    }
    // Under the texts and the check box, above the buttons.
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(buttons), &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(buttons);
    grid->addWidget(accessory, row, 1, 1, grid->columnCount() - 1);
    grid->addWidget(buttons, row + 1, column, rowSpan, columnSpan);
    accessory->show();
}

} // namespace

std::unique_ptr<QMessageBox> MessageBoxAlertPresenter::buildMessageBox(Alert &alert, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(QGuiApplication::applicationDisplayName());
    // Alert texts often carry recorded data (titles, paths); they are never markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(alert.messageText());
    box->setInformativeText(alert.informativeText());
    if (auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
        informative->setTextFormat(Qt::PlainText);
        informative->setOpenExternalLinks(false);
    }
    if (!alert.icon().isNull())
        box->setIconPixmap(alert.icon().pixmap(64, 64));
    else
        box->setIcon(iconForStyle(alert.alertStyle()));

    const QStringList titles = alert.effectiveButtonTitles();
    const QString cancel = QCoreApplication::translate("Platform::Alert", "Cancel");
    for (int i = 0; i < titles.size(); ++i) {
        const auto role = i == 0 ? QMessageBox::AcceptRole : (titles.at(i) == cancel ? QMessageBox::RejectRole : QMessageBox::ActionRole);
        QPushButton *button = box->addButton(titles.at(i), role);
        button->setProperty(kButtonIndexProperty, i);
        if (i == 0)
            box->setDefaultButton(button);
        if (role == QMessageBox::RejectRole || alert.escapeButtonIndex() == i)
            box->setEscapeButton(button);
    }

    if (alert.showsSuppressionButton()) {
        auto *check = new QCheckBox(alert.suppressionButtonTitle());
        check->setChecked(alert.suppressionButtonState());
        box->setCheckBox(check);
    }
    if (QWidget *accessory = alert.accessoryView())
        placeAccessory(*box, accessory);
    return box;
}

ModalResponse MessageBoxAlertPresenter::finish(Alert &alert, QMessageBox &box)
{
    if (alert.showsSuppressionButton() && box.checkBox())
        alert.setSuppressionButtonState(box.checkBox()->isChecked());
    if (QWidget *accessory = alert.accessoryView(); accessory && accessory->parent()) {
        accessory->hide();
        accessory->setParent(nullptr);
    }
    QAbstractButton *clicked = box.clickedButton();
    if (!clicked)
        return ModalResponseAbort;
    const QVariant index = clicked->property(kButtonIndexProperty);
    return index.isValid() ? alertResponseForButton(index.toInt()) : ModalResponseAbort;
}

ModalResponse MessageBoxAlertPresenter::runModal(Alert &alert)
{
    const auto box = buildMessageBox(alert);
    box->exec();
    return finish(alert, *box);
}

namespace {
// Answers completion once box is answered; the handle keeps the alert alive until then.
void completeWhenAnswered(QMessageBox *box, Alert &alert, std::function<void(ModalResponse)> completion)
{
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, alert, completion = std::move(completion)]() mutable {
        const ModalResponse response = MessageBoxAlertPresenter::finish(alert, *box);
        if (completion)
            completion(response);
    });
}
} // namespace

void MessageBoxAlertPresenter::present(Alert &alert, std::function<void(ModalResponse)> completion)
{
    QMessageBox *box = buildMessageBox(alert).release();
    box->setWindowModality(Qt::NonModal);
    completeWhenAnswered(box, alert, std::move(completion));
    // Shown as a modal alert would be, without taking the focus from the window the user works in.
    box->show();
}

void MessageBoxAlertPresenter::beginSheetModal(Alert &alert, QWidget *window, std::function<void(ModalResponse)> completion)
{
    QMessageBox *box = buildMessageBox(alert, window).release();
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    completeWhenAnswered(box, alert, std::move(completion));
    box->open();
}

} // namespace Platform
