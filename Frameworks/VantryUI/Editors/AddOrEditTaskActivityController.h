#pragma once

#include "Frameworks/VantryDatabase/Entities/Identifier.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryUI/TaskActivityDescriptor.h"
#include "Platform/AppKit/ViewController.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace VantryDatabase {
class PotentiallyMutableDatabase;
struct Project;
} // namespace VantryDatabase

namespace VantryUI {

class ProjectPicker;

// The editor of one time entry, new or existing: heading, start, end, title, project and notes,
// with Save and Cancel. Saving hands the values as a descriptor to the save handler; without a
// handler the editor writes them itself (a new entry, or the entry it edits). Values that do not
// make an entry (an end not after the start) are refused with a message and stay as typed.
class AddOrEditTaskActivityController : public Platform::ViewController {
    Q_OBJECT
public:
    using SaveHandler = std::function<void(const TaskActivityDescriptor &descriptor)>;

    // The source file under which the editor's own writes are reported.
    static inline const char *sourceFile = "VantryUI/AddOrEditTaskActivityController";

    AddOrEditTaskActivityController(VantryDatabase::PotentiallyMutableDatabase &db,
                                    TaskActivityDescriptor::AnalyticsAttributes analyticsAttributes, QObject *parent = nullptr);
    ~AddOrEditTaskActivityController() override;

    const TaskActivityDescriptor::AnalyticsAttributes &analyticsAttributes() const { return m_analyticsAttributes; }

    QString headingLabel() const;
    void setHeadingLabel(const QString &text);

    QDateTime startDate() const;
    void setStartDate(const QDateTime &start);
    // Nothing: the entry runs (only while editing a running timer).
    std::optional<QDateTime> endDate() const;
    void setEndDate(const QDateTime &end);
    // Seconds since the reference date (2001-01-01 UTC), as the call detector's dates travel.
    void setStartTimeInterval(double secondsSinceReferenceDate);
    void setEndTimeInterval(double secondsSinceReferenceDate);

    std::optional<QString> title() const;
    void setTitle(const std::optional<QString> &title);
    std::optional<QString> notes() const;
    void setNotes(const std::optional<QString> &notes);

    const std::optional<TaskActivityDescriptor::ProvenanceMetadata> &provenanceMetadata() const { return m_provenance; }
    void setProvenanceMetadata(const std::optional<TaskActivityDescriptor::ProvenanceMetadata> &provenance) { m_provenance = provenance; }

    std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> selectedProjectID() const;
    void setSelectedProjectID(std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> projectID);

    void setSaveHandler(SaveHandler handler) { m_saveHandler = std::move(handler); }

    // The window that shows the editor; with closesWithEditor it closes once the editor is done.
    void setHostWindow(QWidget *window, bool closesWithEditor);
    QWidget *hostWindow() const { return m_hostWindow; }

    // For a new entry in the range set before. With endingRightNow the end follows the clock
    // until the user changes it, so an entry made "now" ends when it is saved.
    void configureForAddingTaskActivity(bool endingRightNow);
    // Loads an existing entry; saving then updates that entry.
    void configure(const VantryDatabase::TaskActivity &forEditing);
    bool isEditing() const { return m_editedEntry.has_value(); }
    const std::optional<VantryDatabase::TaskActivity> &editedTaskActivity() const { return m_editedEntry; }

    // The values as the user left them, or nothing with the reason in *error.
    std::optional<TaskActivityDescriptor> currentDescriptor(QString *error = nullptr) const;

    // What the Save and Cancel buttons do. save() answers whether the values were taken; on a
    // refusal (or a failed write) the editor stays open with its values and shows why.
    bool save();
    void cancel();
    QString errorText() const;

    // Keeps what the editor's database belongs to alive while the editor is open.
    void setDatabaseOwner(std::shared_ptr<const void> owner) { m_databaseOwner = std::move(owner); }

Q_SIGNALS:
    // Once per editor: saved or cancelled.
    void finished(bool saved);

protected:
    void loadView() override;

private:
    void showError(const QString &text);
    void finish(bool saved);
    bool writeItself(const TaskActivityDescriptor &descriptor);
    QDateTime now() const;

    VantryDatabase::PotentiallyMutableDatabase &m_db;
    TaskActivityDescriptor::AnalyticsAttributes m_analyticsAttributes;
    std::optional<TaskActivityDescriptor::ProvenanceMetadata> m_provenance;
    std::optional<VantryDatabase::TaskActivity> m_editedEntry;
    SaveHandler m_saveHandler;
    std::shared_ptr<const void> m_databaseOwner;
    QPointer<QWidget> m_hostWindow;
    bool m_closesHost = false;
    bool m_endFollowsClock = false;
    bool m_finished = false;

    QLabel *m_heading = nullptr;
    QDateTimeEdit *m_start = nullptr;
    QDateTimeEdit *m_end = nullptr;
    QCheckBox *m_running = nullptr;
    QLineEdit *m_title = nullptr;
    ProjectPicker *m_project = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace VantryUI
