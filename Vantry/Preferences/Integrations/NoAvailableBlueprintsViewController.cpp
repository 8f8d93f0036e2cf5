/*
 * Builds the placeholder as a column of two centred labels, a heading and a line of advice, held
 * in the vertical middle by a stretch above and below.
 */
#include "Vantry/Preferences/Integrations/NoAvailableBlueprintsViewController.h"

#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Platform/Foundation/Localization.h"

#include <QLabel>
#include <QVBoxLayout>

QWidget *NoAvailableBlueprintsViewController::makeView() const
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("noAvailableBlueprints"));
    auto *layout = new QVBoxLayout(view);
    layout->addStretch(1);
    const struct {
        QString text;
        QFont font;
    } lines[] = {{VTR("No additional integrations available",
                      "Preferences: Integrations: Placeholder title when no more integrations can be added."),
                  VantryUI::Appearance::fonts.heading()},
                 {VTR("Please pick an existing integration on the left to configure it.",
                      "Preferences: Integrations: Placeholder detail text when no more integrations can be added."),
                  VantryUI::Appearance::fonts.system()}};
    // Text and font are the only differences between the labels; another entry in lines gives
    // another label in the same style, in array order.
    for (const auto &line : lines) {
        auto *label = new QLabel(line.text, view);
        label->setFont(line.font);
        // Without wrapping, the longer sentence would set the minimum width of the detail area.
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setForegroundRole(QPalette::PlaceholderText);
        label->setAccessibleName(line.text);
        layout->addWidget(label);
    }
    layout->addStretch(1);
    return view;
}
