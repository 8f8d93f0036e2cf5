/*
 * Draws a rounded drop zone with a button and turns what the user drops or picks into calls on a
 * delegate. Construction builds the labels and the button once and sets the first colours. After
 * that the drag handlers flip one flag, derive two colours from it and request a repaint, and
 * painting reads only those stored colours. Folders from a drop and folders from the dialog both
 * end in createProjects. A drop is filtered down to local directories first, while a chooser's
 * answer goes on as it is.
 */
#include "Vantry/Shell/ProjectCreationArea.h"

#include "Vantry/Shell/ProjectCreationAreaDelegate.h"

#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/PlatformInfo.h"

#include <QAbstractItemView>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One chooser is shared by every area in the process. It is returned by reference so that the test
// setter can assign through it, and it starts out empty, which chooseFolders reads as "use the
// dialog".
ProjectCreationArea::FolderChooser &folderChooser()
{
    static ProjectCreationArea::FolderChooser chooser;
    return chooser;
}

QList<QUrl> runFolderDialog(QWidget *parent, const QString &message)
{
    // The platform dialog picks one folder at most; ours allows several.
    QFileDialog dialog(parent, message);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // This has to come before the search for views: a native dialog has no Qt item views, so the
    // loop below would find nothing to switch to extended selection.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    for (auto *view : dialog.findChildren<QAbstractItemView *>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cancelling gives an empty list, which chooseFolders treats as nothing to do.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedUrls();
}

// The scheme is tested first, so a remote URL never reaches the file system. A symbolic link to a
// directory counts as a directory, as QFileInfo follows it.
bool isDirectory(const QUrl &url)
{
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir();
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

ProjectCreationArea::ProjectCreationArea(QWidget *parent) : QWidget(parent)
{
    setUp();
}

qreal ProjectCreationArea::projectCreationCornerRadius()
{
    static const qreal radius = Platform::PlatformInfo::isAtLeast(26) ? 18 : 8;
    return radius;
}

void ProjectCreationArea::setFolderChooserForTesting(FolderChooser chooser)
{
    // The chooser is looked up at each question, so areas that already exist use the new one too.
    folderChooser() = std::move(chooser);
}

void ProjectCreationArea::setUp()
{
    setObjectName(QStringLiteral("projectCreationArea"));
    setAcceptDrops(true);
    buildContent();
    // Gives both colours their first values; until then they are invalid QColors, and a paint
    // would have nothing to go by.
    updateDragHighlight();
}

void ProjectCreationArea::buildContent()
{
    const QColor accent = palette().color(QPalette::Highlight);

    auto *stack = new QVBoxLayout(this);
    stack->setSpacing(8);
    stack->setContentsMargins(0, 20, 0, 20);
    stack->setAlignment(Qt::AlignHCenter);

    auto *icon = new QLabel;
    icon->setObjectName(QStringLiteral("projectCreationIcon"));
    const Platform::SymbolImage image = Platform::SymbolImage::named(QStringLiteral("folder.badge.plus")).withPointSize(24);
    icon->setProperty("symbolName", image.symbolName());
    icon->setPixmap(image.icon().pixmap(24, 24));
    icon->setAlignment(Qt::AlignCenter);
    icon->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *title = new QLabel(VTR("Drop folders here", "Welcome layout: Drop area title"));
    title->setObjectName(QStringLiteral("dropTitle"));
    // Plain text keeps a translation that contains markup characters from being read as rich text.
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    titleFont.setPointSize(16);
    titleFont.setWeight(QFont::Medium);
    title->setFont(titleFont);
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, accent);
    title->setPalette(titlePalette);
    title->setAlignment(Qt::AlignCenter);

    auto *separator = new QLabel(VTR("or", "Welcome layout: 'or' separator text"));
    separator->setObjectName(QStringLiteral("orSeparator"));
    separator->setTextFormat(Qt::PlainText);
    QFont separatorFont = separator->font();
    separatorFont.setPointSize(13);
    separator->setFont(separatorFont);
    QPalette separatorPalette = separator->palette();
    // A label draws its text with the WindowText role, so the dimmer placeholder colour is copied
    // into that role.
    separatorPalette.setColor(QPalette::WindowText, separatorPalette.color(QPalette::PlaceholderText));
    separator->setPalette(separatorPalette);
    separator->setAlignment(Qt::AlignCenter);

    m_createButton = new QPushButton(VTR("Create Project Manually", "Welcome layout: Create project manually button"));
    m_createButton->setObjectName(QStringLiteral("createProjectManuallyButton"));
    QFont buttonFont = m_createButton->font();
    buttonFont.setPointSize(13);
    buttonFont.setWeight(QFont::Medium);
    m_createButton->setFont(buttonFont);
    m_createButton->setMinimumWidth(200);
    m_createButton->setMinimumHeight(36);
    // Return presses it wherever the focus is in the window.
    m_createButton->setShortcut(QKeySequence(Qt::Key_Return));
    connect(m_createButton, &QPushButton::clicked, this, &ProjectCreationArea::createProjectManuallyClicked);

    // The widgets were made without a parent. Adding them to a layout installed on this area makes
    // the area their parent, and so their owner.
    stack->addWidget(icon, 0, Qt::AlignHCenter);
    stack->addWidget(title, 0, Qt::AlignHCenter);
    stack->addWidget(separator, 0, Qt::AlignHCenter);
    stack->addWidget(m_createButton, 0, Qt::AlignHCenter);
}

// Only the width is fixed. The base class asks the layout for the height, which therefore follows
// the fonts and the margins.
QSize ProjectCreationArea::sizeHint() const
{
    // Wide enough for the title and button with room around them; callers may shrink it.
    return {400, QWidget::sizeHint().height()};
}

// Must run after each change of m_isDragging, because the painting and the colour getters don't
// look at the flag. The border goes from 70 % to full opacity during a drag, the fill from 5 % to
// 10 %.
void ProjectCreationArea::updateDragHighlight()
{
    const QColor accent = palette().color(QPalette::Highlight);
    m_borderStrokeColor = m_isDragging ? withAlpha(accent, 1.0) : withAlpha(accent, 0.7);
    m_backgroundColor = withAlpha(accent, m_isDragging ? 0.1 : 0.05);
    update();
}

// The pen is 2 wide and centred on this path, so the inset of 1 keeps the whole stroke visible. In
// an area 400 wide the path runs from 1 to 399 and the line covers 0 to 400; without the inset its
// outer half would be clipped.
QPainterPath ProjectCreationArea::borderPath() const
{
    const qreal radius = projectCreationCornerRadius();
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    return path;
}

void ProjectCreationArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = projectCreationCornerRadius();
    QPainterPath background;
    // The fill takes the full bounds rather than the border path, so that it also lies under the
    // outer half of the dashed line and shows in its gaps.
    background.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(background, m_backgroundColor);
    QPen pen(m_borderStrokeColor, 2);
    // Qt counts dashes in pen widths: 4 × 2 gives 8 points on and 8 off.
    pen.setDashPattern({4, 4});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(borderPath());
}

// One folder among other items is enough to accept the drag; handleDrop sorts out the rest later.
bool ProjectCreationArea::containsFolder(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.cbegin(), urls.cend(), isDirectory);
}

void ProjectCreationArea::dragEnterEvent(QDragEnterEvent *event)
{
    if (!containsFolder(event->mimeData())) {
        event->ignore();
        return;
    }
    m_isDragging = true;
    updateDragHighlight();
    // Copy tells the source to keep its folders. A plain accept() follows, since
    // acceptProposedAction() would put the source's own action back.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ProjectCreationArea::dragMoveEvent(QDragMoveEvent *event)
{
    if (containsFolder(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ProjectCreationArea::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_isDragging = false;
    updateDragHighlight();
    event->accept();
}

void ProjectCreationArea::dropEvent(QDropEvent *event)
{
    if (handleDrop(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// The highlight is cleared before anything can return, because a drop is not followed by a leave
// event. Two folders dropped with a text file give the delegate the two folders in their order and
// the answer true; the text file alone gives false, and the event is ignored.
bool ProjectCreationArea::handleDrop(const QMimeData *data)
{
    m_isDragging = false;
    updateDragHighlight();
    if (!data || !data->hasUrls())
        return false;
    QList<QUrl> folders;
    for (const QUrl &url : data->urls())
        if (isDirectory(url))
            folders << url;
    if (folders.isEmpty())
        return false;
    if (m_delegate)
        m_delegate->createProjects(folders);
    return true;
}

void ProjectCreationArea::chooseFolders()
{
    const QString message = VTR("Choose folders to create projects from", "Welcome layout: Open panel message");
    // Either way the call blocks until there is an answer, and the delegate is read only
    // afterwards.
    const QList<QUrl> chosen = folderChooser() ? folderChooser()(this, message) : runFolderDialog(this, message);
    if (chosen.isEmpty())
        return;
    if (m_delegate)
        m_delegate->createProjects(chosen);
}

void ProjectCreationArea::createProjectManuallyClicked()
{
    if (m_delegate)
        m_delegate->createProjectManually();
}
