/*
 * Frames the Teams page in a card and creates the page's controller in the constructor, so
 * teamsLayoutController() works before the view is loaded.
 */
#pragma once

#include "Vantry/MainWindow/TeamsLayoutController.h"

#include "Platform/AppKit/ViewController.h"

// The Teams page in a centred card, 480 pixels wide with rounded corners.
class TeamsLayoutWrapperController final : public Platform::ViewController {
    Q_OBJECT
public:
    explicit TeamsLayoutWrapperController(QObject *parent = nullptr);
    ~TeamsLayoutWrapperController() override;

    TeamsLayoutController &teamsLayoutController() const { return *m_teamsLayoutController; }

    static constexpr int cardWidth = 480;
    static constexpr int cornerRadius = 24;

protected:
    void loadView() override;

private:
    // Set in the constructor and never replaced.
    TeamsLayoutController *m_teamsLayoutController;
};
