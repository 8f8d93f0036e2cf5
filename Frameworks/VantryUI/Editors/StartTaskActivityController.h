#pragma once

#include "Frameworks/VantryDatabase/Entities/Identifier.h"
#include "Frameworks/VantryUI/Editors/PopoverSubstituteWindow.h"
#include "Platform/AppKit/ViewController.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Platform {
class DistributedNotificationCenter;
}

namespace VantryDatabase {
class PotentiallyMutableDatabase;
struct Project;
} // namespace VantryDatabase

namespace VantryUI {

class ProjectPicker;

// The start-timer editor: a title and a project, then Start or Cancel. Starting hands both to
// the start handler.
class StartTaskActivityController : public Platform::ViewController {
    Q_OBJECT
public:
    using StartHandler = std::function<void(const std::optional<QString> &title,
                                            std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> projectID)>;

    explicit StartTaskActivityController(VantryDatabase::PotentiallyMutableDatabase &db, QObject *parent = nullptr);
    ~StartTaskActivityController() override;

    std::optional<QString> title() const;
    void setTitle(const std::optional<QString> &title);
    std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> selectedProjectID() const;
    void setSelectedProjectID(std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> projectID);

    void setStartHandler(StartHandler handler) { m_startHandler = std::move(handler); }
    void setHostWindow(QWidget *window, bool closesWithEditor);

    // What the Start and Cancel buttons do.
    void start();
    void cancel();

    // The main application's timer popover: shown beside rect of view, it asks the helper (which
    // owns the timer) to start it. distributedCenter null: the default one. Answers the window.
    static QWidget *presentForSendingNotification(VantryDatabase::PotentiallyMutableDatabase &db, const QRect &relativeTo, QWidget *of,
                                                  PopoverEdge preferredEdge,
                                                  std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> suggestedProjectID,
                                                  const std::optional<QString> &suggestedTitle,
                                                  Platform::DistributedNotificationCenter *distributedCenter = nullptr);

Q_SIGNALS:
    void finished(bool started);

protected:
    void loadView() override;

private:
    void finish(bool started);

    VantryDatabase::PotentiallyMutableDatabase &m_db;
    StartHandler m_startHandler;
    QPointer<QWidget> m_hostWindow;
    bool m_closesHost = false;
    bool m_finished = false;
    QLineEdit *m_title = nullptr;
    ProjectPicker *m_project = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace VantryUI
