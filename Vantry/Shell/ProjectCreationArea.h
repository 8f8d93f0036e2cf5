#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class ProjectCreationAreaDelegate;
class QLabel;
class QMimeData;
class QPushButton;

// A dashed, rounded area of the welcome screen: dropping folders on it turns each into a project,
// and its button asks for a project made by hand. The work itself goes to the delegate.
class ProjectCreationArea : public QWidget {
    Q_OBJECT
public:
    explicit ProjectCreationArea(QWidget *parent = nullptr);

    // Held, not owned; it must outlive the area (the welcome view that contains it does).
    ProjectCreationAreaDelegate *delegate() const { return m_delegate; }
    void setDelegate(ProjectCreationAreaDelegate *delegate) { m_delegate = delegate; }

    bool isDragging() const { return m_isDragging; }
    QColor borderStrokeColor() const { return m_borderStrokeColor; }
    QColor backgroundColor() const { return m_backgroundColor; }
    // The dashed border, one point inside the bounds.
    QPainterPath borderPath() const;
    QPushButton *createProjectManuallyButton() const { return m_createButton; }

    // 18 points on systems of version 26 and later, else 8; decided once per process.
    static qreal projectCreationCornerRadius();

    QSize sizeHint() const override;

    // Whether any of the dragged items is a local folder.
    static bool containsFolder(const QMimeData *data);

    // Asks for folders (several may be chosen) and hands them to the delegate.
    void chooseFolders();
    // Tests answer the folder question themselves: the chooser gets the area and the message and
    // answers the chosen folders, nothing when cancelled. Empty restores the dialog.
    using FolderChooser = std::function<QList<QUrl>(QWidget *parent, const QString &message)>;
    static void setFolderChooserForTesting(FolderChooser chooser);

public Q_SLOTS:
    void chooseFoldersClicked() { chooseFolders(); }
    void createProjectManuallyClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setUp();
    void buildContent();
    void updateDragHighlight();
    bool handleDrop(const QMimeData *data);

    ProjectCreationAreaDelegate *m_delegate = nullptr;
    bool m_isDragging = false;
    QColor m_borderStrokeColor;
    QColor m_backgroundColor;
    QPushButton *m_createButton = nullptr;
};
