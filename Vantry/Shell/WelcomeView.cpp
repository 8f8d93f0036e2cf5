/*
 * Builds the welcome screen and decides, through an observable, when the main window should show
 * it. Dismissing does not hide anything directly: it writes a preference, the observable notices
 * the change and emits null in place of the view. The project area calls back through the delegate
 * methods, which either write one project per folder or pass the request on to the main window's
 * controller. Creating projects here leaves the dismissal preference as it is.
 */
#include "Vantry/Shell/WelcomeView.h"

#include "Vantry/Shell/Layout/OverflowIndicatingScrollView.h"

#include "Frameworks/VantryUI/ProjectColorChooser.h"

#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/Shell/AppDelegate.h"
#include "Vantry/Shell/MainApplicationServices.h"
#include "Vantry/Shell/PredicateForFilePath.h"
#include "Vantry/Shell/ProjectCreationArea.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Localization.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using VantryLegacy::AnalyticsWrapper;
using VantryLegacy::MainAppPreferences;

namespace {

QLabel *makeLabel(const QString &text, int pointSize, bool bold, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    // The quiet colour of empty-state screens.
    QPalette palette = label->palette();
    // Takes the placeholder colour from the label's palette at this moment and uses it as the
    // normal text colour.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
    return label;
}

// Accepts only a value stored as a bool. A number such as 1 or a string gives nullopt, which the
// observable below treats as not hidden.
std::optional<bool> boolValue(const std::optional<QVariant> &value)
{
    if (value && value->typeId() == QMetaType::Bool)
        return value->toBool();
    return std::nullopt;
}

} // namespace

// Starts without a parent on purpose of ownership: the deleter in welcomeViewObservable() takes a
// missing parent to mean that no window owns the view yet.
WelcomeView::WelcomeView() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("welcomeView"));
    buildWelcomeContent();
}

void WelcomeView::buildWelcomeContent()
{
    // The content scrolls when the window is too small for it, instead of being squeezed until
    // its texts overlap.
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    // Its shadows tell that there is more above or below.
    auto *scroll = new OverflowIndicatingScrollView(this);
    scroll->setObjectName(QStringLiteral("welcomeScrollArea"));
    scroll->setAccessibleName(VTR("Welcome", "Welcome layout: Accessible name of the welcome screen."));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content grow to the viewport's size, which gives the stretches above and below the
    // stack room to centre it.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    frame->addWidget(scroll);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("welcomeContent"));
    // setWidget() turns on the content's background fill, so the call that turns it off has to
    // come afterwards.
    scroll->setWidget(content);
    // Transparent, so the view's own background shows through.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);

    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->addStretch(1);

    auto *stack = new QVBoxLayout;
    outer->addLayout(stack);
    outer->addStretch(1);

    auto *image = new QLabel(content);
    image->setObjectName(QStringLiteral("applicationIcon"));
    QIcon appIcon = QApplication::windowIcon();
    // A null icon would yield an empty pixmap and leave a gap, so a clock symbol stands in.
    if (appIcon.isNull())
        appIcon = Platform::SymbolImage::named(QStringLiteral("clock")).icon();
    image->setPixmap(appIcon.pixmap(200, 200));
    // The pixmap is made once and scaled to the label, which the layout may size between 64 and
    // 200 in a small or large window.
    image->setScaledContents(true);
    image->setMinimumSize(64, 64);
    image->setMaximumSize(200, 200);
    image->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    auto *title = makeLabel(VTR("Welcome to Vantry!", "Welcome layout: Title of the screen shown when the app is first launched."), 22,
                            true, content);
    title->setObjectName(QStringLiteral("welcomeTitle"));

    auto *text = makeLabel(VTR("We don’t have much data to show you yet.\n\nIn the meantime, why not set up your first "
                               "project to start categorizing your time?",
                               "Welcome layout: Main text when the app is first launched"),
                           13, false, content);
    text->setObjectName(QStringLiteral("welcomeText"));
    text->setWordWrap(true);
    // A centred label loses its height-for-width in the layout and gets one line's height for
    // several; a fixed width with the height its wrapped text needs keeps it whole.
    text->setFixedWidth(400);
    text->setMinimumHeight(text->heightForWidth(400));

    m_area = new ProjectCreationArea(content);
    // From here on the area reports back through createProjects() and createProjectManually().
    m_area->setDelegate(this);

    m_dismissButton = new QPushButton(
        VTR("Proceed to my tracked data", "Welcome layout: Button title to dismiss the screen without creating a project."), content);
    m_dismissButton->setObjectName(QStringLiteral("dismissWelcomeButton"));
    m_dismissButton->setMinimumWidth(140);
    m_dismissButton->setMinimumHeight(32);
    connect(m_dismissButton, &QPushButton::clicked, this, &WelcomeView::noThanksClicked);

    stack->addWidget(image, 0, Qt::AlignHCenter);
    stack->addWidget(title, 0, Qt::AlignHCenter);
    stack->addWidget(text, 0, Qt::AlignHCenter);
    // The area keeps 40 points from each side of the screen.
    auto *areaRow = new QHBoxLayout;
    // These 20 and the 20 of the outer layout's margin add up to the 40 on each side.
    areaRow->setContentsMargins(20, 0, 20, 0);
    areaRow->addWidget(m_area, 0, Qt::AlignHCenter);
    stack->addLayout(areaRow);
    stack->addSpacing(16);
    stack->addWidget(m_dismissButton, 0, Qt::AlignHCenter);
}

// Leaves the view in place and only records the choice. The observer registered in
// welcomeViewObservable() on the same key then makes the screen go away, so the key must be the
// same in both places.
void WelcomeView::dismissWelcome()
{
    AnalyticsWrapper::logEvent(QStringLiteral("MainWindowController.WelcomeLayout.hide"),
                               {{QStringLiteral("action"), QStringLiteral("dismiss")}});
    MainAppPreferences::sharedInstance().set(true, hasHiddenWelcomeLayoutKey);
}

void WelcomeView::createProjectManually()
{
    // Logged before the controller is looked up, so the event counts requests, including those
    // that end at one of the returns below.
    AnalyticsWrapper::logEvent(QStringLiteral("MainWindowController.WelcomeLayout.projectCreated"), {}, false);
    AppDelegate *delegate = AppDelegate::shared();
    if (!delegate)
        return;
    MainWindowController *controller = delegate->mainWindowController();
    if (!controller)
        return;
    controller->addProject(this);
}

void WelcomeView::createProjects(const QList<QUrl> &folders)
{
    for (const QUrl &folder : folders) {
        // Services and database are looked up again for each folder, so no pointer is kept across
        // the write of the previous one.
        const auto &services = MainApplicationServices::current();
        VantryDatabase::PotentiallyMutableDatabase *db = services.data.database();
        if (!db)
            continue;
        // Cleaning removes a trailing slash, without which fileName() would be empty:
        // "/Users/me/Work/" becomes "/Users/me/Work" and gives the title "Work". The root "/" has
        // no file name even then, so the path itself becomes the title.
        const QString path = QDir::cleanPath(folder.toLocalFile());
        QString title = QFileInfo(path).fileName();
        if (title.isEmpty())
            title = path;
        VantryDatabase::Project::Create create;
        create.title = title;
        // Asked inside the loop, when the projects of the earlier folders have already been
        // through their writes, rather than once for the whole list.
        create.color = VantryUI::ProjectColorChooser::nextColor(*db, std::nullopt);
        create.productivityScore = 1.0;
        create.isSample = false;
        create.predicate = predicateForFilePath(path);
        // Filled only once create.apply() returns. If the write fails before that, it stays empty
        // and no event is logged.
        std::optional<VantryDatabase::Project> created;
        db->mutateOrPresentError(__FILE__, __LINE__, [&](VantryDatabase::DatabaseMutator &mutator) { created = create.apply(mutator); });
        if (created)
            AnalyticsWrapper::logEvent(QStringLiteral("MainWindowController.WelcomeLayout.projectCreated.fromFolder"), {}, false);
    }
}

Rx::Observable<std::shared_ptr<WelcomeView>> welcomeViewObservable()
{
    using ViewHandle = std::shared_ptr<WelcomeView>;
    // The launch counter is read once, here, and not followed. A count of 3 or none at all goes on
    // to the observable below; a count of 4, or having no defaults object to observe, gives a
    // single null.
    MainAppPreferences &preferences = MainAppPreferences::sharedInstance();
    const std::optional<qint64> runCount = preferences.getInt(WelcomeView::runCountKey);
    const std::optional<Platform::UserDefaults> defaults = preferences.defaultsObject();
    if ((runCount && *runCount >= 4) || !defaults)
        return Rx::Observable<ViewHandle>::just(nullptr);

    // Runs its body for a subscription, not now, and therefore holds its own copy of the defaults.
    // The current value goes out first so that a subscriber does not wait for a change; disposing
    // the subscription removes the observer again.
    const auto hidden = Rx::Observable<std::optional<bool>>::create(
        [defaults = *defaults](const Rx::Observer<std::optional<bool>> &observer) {
            observer.onNext(defaults.boolForKey(WelcomeView::hasHiddenWelcomeLayoutKey));
            const Platform::ObservationToken token = defaults.observe(
                WelcomeView::hasHiddenWelcomeLayoutKey, nullptr,
                [observer](const std::optional<QVariant> &value) { observer.onNext(boolValue(value)); });
            return Rx::Disposable::create([defaults, token] { defaults.removeObserver(token); });
        });

    // Repeated values must be dropped before map(), because map() builds a new view for each value
    // that is not true. After it, two views would never compare equal, and saving the same setting
    // again would replace the screen.
    return hidden.distinctUntilChanged()
        .map([](const std::optional<bool> &isHidden) -> ViewHandle {
            if (isHidden.value_or(false))
                return nullptr;
            AnalyticsWrapper::logEvent(QStringLiteral("MainWindowController.WelcomeLayout.show"), {}, false);
            auto *view = new WelcomeView;
            // Once a window has taken the view, the window owns it; until then the handles do.
            return ViewHandle(view, [guard = QPointer<WelcomeView>(view)](WelcomeView *) {
                // The guard turns null when a window has already deleted the view, which prevents
                // a second deletion. Deletion is deferred because the last handle can go while the
                // view's own dismiss button is still handling its click.
                if (guard && !guard->parent())
                    guard->deleteLater();
            });
        })
        .shareReplay(1);
}
