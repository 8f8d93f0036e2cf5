#pragma once

#include "Vantry/MainWindow/CustomizedDateRangePickerView.h"

#include "Platform/AppKit/WindowController.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class DetailLayout;
class MainWindowContentViewController;
class SidebarViewController;

namespace Platform {
class Menu;
}

// The main window: sidebar, content area and toolbar.
class MainWindowController : public Platform::WindowController {
    Q_OBJECT
public:
    explicit MainWindowController(QObject *parent = nullptr);
    ~MainWindowController() override;

    // The layouts' identifiers in list order: Detail 0, Overview 1, Reports 2, Teams 3.
    static QStringList layoutIdentifiers();
    static inline const QString hiddenLayoutIdentifiersKey = QStringLiteral("MainWindowController_hiddenLayoutIdentifiers");
    static inline const QString dateRangeKey = QStringLiteral("MainWindowControllerDateRange");

    // The toolbar's date-range picker; present once the window has loaded.
    CustomizedDateRangePickerView *dateRangePicker() const { return m_dateRangePicker; }
    DetailLayout &detailLayout() const { return *m_detailLayout; }

    // Shows the layout at a position of layoutIdentifiers(); other positions do nothing. A
    // visible layout is chosen through its sidebar row; a hidden one is shown directly with no
    // sidebar row selected.
    void selectLayout(int position);
    int currentLayoutIndex() const { return m_currentLayout; }
    // The layout chosen in the sidebar; nothing while the sidebar has no selection.
    std::optional<int> sidebarSelection() const { return m_sidebarSelection; }

    // Opens the editor of a time entry; nothing without a content area.
    void editTaskActivity(qint64 id);
    // The new-project command of the window; nothing without a content area.
    void addProject(const QObject *sender);

    // The content area shown in the main item of the window's sidebar view, if any.
    MainWindowContentViewController *currentContentViewController() const;

    // The application's menu bar, shown in the window.
    void setMainMenu(std::shared_ptr<Platform::Menu> menu);

protected:
    void loadWindow() override;
    void windowDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void requestDatabaseFlush();

    std::unique_ptr<DetailLayout> m_detailLayout;
    QPointer<CustomizedDateRangePickerView> m_dateRangePicker;
    std::shared_ptr<Platform::Menu> m_mainMenu;
    int m_currentLayout = 0;
    std::optional<int> m_sidebarSelection = 0;
};
