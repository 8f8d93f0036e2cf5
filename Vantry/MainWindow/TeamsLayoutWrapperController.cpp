/*
 * Shows the Teams page as a rounded card in the middle of an otherwise empty view; the page's
 * controller exists from construction, while the card around its view is built in loadView.
 */
#include "Vantry/MainWindow/TeamsLayoutWrapperController.h"

#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Frameworks/VantryUI/Views/SolidBackgroundView.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QVBoxLayout>

TeamsLayoutWrapperController::TeamsLayoutWrapperController(QObject *parent)
    : Platform::ViewController(parent), m_teamsLayoutController(new TeamsLayoutController)
{
    addChild(m_teamsLayoutController);
}

TeamsLayoutWrapperController::~TeamsLayoutWrapperController() = default;

void TeamsLayoutWrapperController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("teamsPage"));
    auto *grid = new QGridLayout(view);
    grid->setContentsMargins(0, 0, 0, 0);

    // The card: rounded, with a light shadow, its height from its content.
    auto *card = new VantryUI::MainWindowBackgroundView(false);
    card->setObjectName(QStringLiteral("teamsCard"));
    card->setFixedWidth(cardWidth);
    // The selector matches the object name set above, so the border stays off the widgets inside
    // the card; change both names together.
    card->setStyleSheet(QStringLiteral("#teamsCard { border-radius: %1px; border: 1px solid rgba(102, 102, 102, 89); }").arg(cornerRadius));
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 4);
    shadow->setColor(VantryUI::Appearance::colors.lightShadow());
    card->setGraphicsEffect(shadow);
    auto *cardLayout = new QVBoxLayout(card);
    // The page brings its own insets of 40 pixels, so at most 480 - 2 * 40 = 400 pixels of width
    // remain for its rows.
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->addWidget(m_teamsLayoutController->view());

    // Centred both ways, never above the view's top.
    grid->addWidget(card, 0, 0, Qt::AlignCenter);
    setView(view);
}
