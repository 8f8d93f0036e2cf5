/*
 * Makes short explanations for the user and lets them through one at a time. A hint goes to the
 * shared queue, which holds it as waiting, as parked until the view it points at shows or goes, or
 * as the current one. Showing it takes a presenter: a bubble, placed beside the anchor if there is
 * one, or a system notification. The presenter reports back through a callback, which frees the
 * current place and brings up the next hint. Hints that show once are recorded in the preferences
 * as they are presented, and later requests for them are dropped.
 */
#include "Frameworks/VantryUI/Views/Hint.h"

#include "Frameworks/VantryUI/Views/Appearance.h"
#include "Frameworks/VantryUI/Views/Markdown.h"
#include "Frameworks/VantryUI/Views/TextFieldWithLinkSupport.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UserNotifications/UserNotificationCenter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace VantryUI {

// The identifier is what the preferences keep once the hint was shown, so changing it makes the
// hint appear again to users who have seen it. The message is Markdown, and the final true makes
// this a once-only hint.
Hint Hint::dragElementOntoProject()
{
    return {QStringLiteral("dragElementOntoProject"), VTR("Assign Activities", "Hints: Drag onto Project: Title."),
            VTR("Drag activities from this list onto a project in the sidebar to assign them to it.", "Hints: Drag onto Project: Message."),
            true};
}

Hint Hint::optionDragElementOntoProject()
{
    return {QStringLiteral("optionDragElementOntoProject"), VTR("Create a Rule While Dragging", "Hints: Option-Drag onto Project: Title."),
            VTR("Hold **Alt** while dropping activities onto a project to also add a rule, so that similar activities "
                "are assigned to it automatically from now on.",
                "Hints: Option-Drag onto Project: Message."),
            true};
}

Hint Hint::clickTaskSuggestions()
{
    return {QStringLiteral("clickTaskSuggestions"), VTR("Suggested Time Entries", "Hints: Task Suggestions: Title."),
            VTR("Click a suggestion in the timeline to turn it into a time entry.", "Hints: Task Suggestions: Message."), true};
}

Hint Hint::advancedAccessibilityTrackingEnabled()
{
    return {QStringLiteral("advancedAccessibilityTrackingEnabled"),
            VTR("Detailed Tracking Enabled", "Hints: Advanced Accessibility: Title."),
            VTR("Vantry asked an application to expose its window contents, so that documents and pages can be "
                "recorded. The application may respond a little more slowly.",
                "Hints: Advanced Accessibility: Message."),
            true};
}

// Gives one line per time entry, its local start and title, under a common introduction. An empty
// list gives no hint at all.
std::optional<Hint> Hint::makeDraggedAppActivityIsAssociatedWithTaskWarning(
    const std::vector<VantryDatabase::TaskActivity> &associatedTaskActivities)
{
    if (associatedTaskActivities.empty())
        return std::nullopt;
    QStringList lines;
    const QLocale locale;
    for (const VantryDatabase::TaskActivity &entry : associatedTaskActivities) {
        const QString start = locale.toString(entry.startDate.toLocalTime(), QLocale::ShortFormat);
        // An absent title and an empty one both become the placeholder; a title that passes this
        // check exists, so it may be dereferenced.
        const QString title = entry.title.value_or(QString()).isEmpty()
                                  ? VTR("Untitled", "Hints: Activity in Time Entry: Entry without title.")
                                  : *entry.title;
        // Entry titles are the user's text, not Markdown.
        lines << start + QStringLiteral(": ") + markdownEscaped(title);
    }
    Hint hint;
    hint.identifier = QStringLiteral("draggedAppActivityIsAssociatedWithTask");
    hint.title = VTR("Already in a Time Entry", "Hints: Activity in Time Entry: Title.");
    hint.message = VTR("Some of these activities lie inside time entries, which keep their own project:",
                       "Hints: Activity in Time Entry: Message before the list of time entries.")
                   + u'\n' + lines.join(u'\n');
    // With showsOnce false the queue neither records this hint nor turns away a second one, so
    // each warning can show its own list.
    hint.showsOnce = false;
    return hint;
}

void Hint::enqueue(HintViewGetter viewGetter) const
{
    HintQueue::shared().enqueue(*this, std::move(viewGetter));
}

void Hint::enqueueForNotification() const
{
    // Without a view getter the hint has no anchor and is never parked. The queue's current
    // presenter shows it, whichever kind that is; nothing here selects notifications.
    HintQueue::shared().enqueue(*this, nullptr);
}

// Calls back once, when the watched view shows or goes (gone true).
class HintQueue::AnchorWatch : public QObject {
public:
    AnchorWatch(QWidget *view, std::function<void(AnchorWatch *watch, bool gone)> changed) : m_changed(std::move(changed))
    {
        view->installEventFilter(this);
        connect(view, &QObject::destroyed, this, [this] { fire(true); });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            fire(false);
        // False passes the event on, so the view still handles its own showing.
        return false;
    }

private:
    void fire(bool gone)
    {
        // Emptied before the call, so a view that shows and is later destroyed reports once. The
        // local copy also keeps the callback alive while it runs, whatever it does to the watch.
        if (auto changed = std::exchange(m_changed, nullptr))
            changed(this, gone);
    }
    std::function<void(AnchorWatch *, bool)> m_changed;
};

HintQueue::HintQueue() = default;
// Defined here because destroying the parked entries deletes their watches, which needs the
// complete AnchorWatch type.
HintQueue::~HintQueue() = default;

HintQueue &HintQueue::shared()
{
    static HintQueue queue;
    return queue;
}

void HintQueue::setPresenter(HintPresenter *presenter)
{
    if (m_presenter == presenter)
        return;
    if (m_presenter && m_current)
        m_presenter->withdraw();
    m_presenter = presenter;
    // A hint that was on show goes back to the front of the line.
    if (m_current) {
        m_waiting.push_front(std::move(*m_current));
        m_current.reset();
    }
    // With a null presenter this returns at once, and hints gather in the line until a presenter
    // is set.
    showNext();
}

bool HintQueue::hasBeenShown(const Hint &hint) const
{
    const auto shown = VantryLegacy::MainAppPreferences::sharedInstance().getStringArray(shownHintsKey);
    return shown && shown->contains(hint.identifier);
}

bool HintQueue::enqueue(const Hint &hint, HintViewGetter viewGetter)
{
    // A once-only hint is refused if it was shown before or is already on its way. Other hints may
    // stand in the line several times.
    if (hint.showsOnce && (hasBeenShown(hint) || isQueued(hint.identifier)))
        return false;
    m_waiting.push_back({hint, std::move(viewGetter), false});
    showNext();
    return true;
}

// Looks in all three places a hint can be. A parked hint counts too, otherwise a once-only hint
// whose view is hidden could be queued a second time.
bool HintQueue::isQueued(const QString &identifier) const
{
    if (m_current && m_current->hint.identifier == identifier)
        return true;
    for (const Entry &entry : m_waiting)
        if (entry.hint.identifier == identifier)
            return true;
    for (const Parked &parked : m_parked)
        if (parked.entry.hint.identifier == identifier)
            return true;
    return false;
}

void HintQueue::remember(const Hint &hint)
{
    if (!hint.showsOnce)
        return;
    auto &preferences = VantryLegacy::MainAppPreferences::sharedInstance();
    QStringList shown = preferences.getStringArray(shownHintsKey).value_or(QStringList());
    if (!shown.contains(hint.identifier)) {
        shown << hint.identifier;
        preferences.set(shown, shownHintsKey);
    }
}

// Safe to call after any change: it does nothing while a hint is current or no presenter is set.
// Otherwise it goes down the line, dropping or parking entries, until one can be presented or the
// line is empty.
void HintQueue::showNext()
{
    if (m_current || !m_presenter)
        return;
    while (!m_waiting.empty()) {
        Entry entry = std::move(m_waiting.front());
        m_waiting.pop_front();
        // Another program may have shown it meanwhile.
        if (entry.hint.showsOnce && hasBeenShown(entry.hint))
            continue;
        std::optional<HintAnchor> anchor;
        if (entry.viewGetter) {
            anchor = entry.viewGetter();
            // A view that was destroyed while the hint was parked must not be pointed at; the hint
            // is then shown without an anchor.
            if (anchor && (!anchor->view || entry.anchorGone))
                anchor.reset();
        }
        if (anchor && !anchor->view->isVisible()) {
            // What the hint explains is off the screen (another layout shows): it waits for it
            // there, and the hints behind it go on.
            park(std::move(entry), anchor->view);
            continue;
        }
        // Current and recorded before presenting, because the presenter may call back from inside
        // present, which resets m_current and moves on to the next hint.
        m_current = std::move(entry);
        remember(m_current->hint);
        // Ties the callback to this one showing. If this hint gets number 5, dismissing it makes
        // the number 6 and the next hint gets 7; a late second call from the first still compares
        // 5 and does nothing.
        const quint64 generation = ++m_generation;
        m_presenter->present(m_current->hint, anchor, [this, generation] {
            if (generation == m_generation)
                dismissCurrent();
        });
        return;
    }
}

// Sets the hint aside until its anchor shows or is destroyed, then puts it at the front of the
// line, ahead of hints that came later.
void HintQueue::park(Entry entry, QWidget *anchor)
{
    auto watch = std::make_unique<AnchorWatch>(anchor, [this](AnchorWatch *fired, bool gone) {
        const auto it = std::find_if(m_parked.begin(), m_parked.end(), [fired](const Parked &p) { return p.watch.get() == fired; });
        if (it == m_parked.end())
            return;
        Entry back = std::move(it->entry);
        back.anchorGone = gone;
        // Not from inside the watch's own event filter: the watch goes later.
        it->watch.release()->deleteLater();
        m_parked.erase(it);
        m_waiting.push_front(std::move(back));
        // Comes last, since it may park the same hint again and so change m_parked, which would
        // invalidate the iterator used above.
        showNext();
    });
    m_parked.push_back({std::move(entry), std::move(watch)});
}

void HintQueue::dismissCurrent()
{
    if (!m_current)
        return;
    m_current.reset();
    ++m_generation;
    showNext();
}

std::optional<Hint> HintQueue::current() const
{
    return m_current ? std::optional(m_current->hint) : std::nullopt;
}

void HintQueue::clear()
{
    // Destroys the watches with their entries, so no view can bring a parked hint back. Hints
    // already recorded as shown stay recorded.
    m_parked.clear();
    m_waiting.clear();
    if (m_current && m_presenter)
        m_presenter->withdraw();
    m_current.reset();
    // Callbacks given out earlier now carry an old number and cannot dismiss a hint that is queued
    // later.
    ++m_generation;
}

namespace {

class HintBubble : public QFrame {
public:
    HintBubble(const Hint &hint, std::function<void()> dismissed)
        : QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint), m_dismissed(std::move(dismissed))
    {
        // The bubble appears without taking the keyboard focus from the window the user works in.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setObjectName(QStringLiteral("hintBubble"));
        setAttribute(Qt::WA_DeleteOnClose);
        setAccessibleName(hint.title);
        setFrameShape(QFrame::StyledPanel);
        setAutoFillBackground(true);
        applyColors();
        auto *layout = new QVBoxLayout(this);
        auto *title = new QLabel(hint.title, this);
        title->setObjectName(QStringLiteral("hintTitle"));
        title->setFont(Appearance::fonts.bold());
        layout->addWidget(title);
        auto *message = new TextFieldWithLinkSupport(this);
        message->setObjectName(QStringLiteral("hintMessage"));
        message->setMarkdown(hint.message);
        message->setMaximumWidth(Appearance::size.popoverWidth);
        layout->addWidget(message);
        auto *button = new QPushButton(VTR("Got It", "Hints: Title of the button that closes a hint."), this);
        button->setObjectName(QStringLiteral("hintDismissButton"));
        button->setDefault(true);
        layout->addWidget(button, 0, Qt::AlignRight);
        QObject::connect(button, &QPushButton::clicked, this, [this] { close(); });
    }

    // Closes on the presenter's behalf: the callback is dropped first, so the queue does not take
    // this for a dismissal and advance.
    void takeAway()
    {
        m_dismissed = nullptr;
        close();
    }

    // A hint explains what it points at: when that leaves the screen (another layout takes its
    // place, its window closes) or goes, the hint goes too, as if dismissed.
    void follow(QWidget *anchor, const QRect &rect)
    {
        m_anchor = anchor;
        m_anchorRect = rect;
        m_anchorWindow = anchor->window();
        anchor->installEventFilter(this);
        // Moving the window does not move the anchor within it, so the window needs watching as
        // well, unless the anchor is itself the window.
        if (m_anchorWindow != anchor)
            m_anchorWindow->installEventFilter(this);
        QObject::connect(anchor, &QObject::destroyed, this, [this] { close(); });
        placeBesideAnchor();
    }

    // Beside the anchor's right edge, its middle level with the rectangle's.
    void placeBesideAnchor()
    {
        if (!m_anchor)
            return;
        // An anchor rectangle of 50 by 20 at global (100, 200) has its right edge at 149 and its
        // middle at 209; a bubble 80 high then gets its top at 169 and its left at 149 plus the
        // spacing.
        const QRect global(m_anchor->mapToGlobal(m_anchorRect.topLeft()), m_anchorRect.size());
        move(global.right() + Appearance::size.viewSpacing, global.center().y() - height() / 2);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The bubble keeps pointing at its anchor while the window or the anchor moves.
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && (watched == m_anchor || watched == m_anchorWindow))
            placeBesideAnchor();
        if (watched != m_anchor)
            return QFrame::eventFilter(watched, event);
        // Looked at once the change is over: a view that is only moved shows again at once.
        if (event->type() == QEvent::Hide || event->type() == QEvent::ParentChange)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!m_anchor || !m_anchor->isVisible())
                        close();
                },
                Qt::QueuedConnection);
        return QFrame::eventFilter(watched, event);
    }
    // The button, Escape and a lost anchor all end here, so the queue hears of each in the same
    // way. The callback is taken out before it is called, so a repeated close cannot report twice.
    void closeEvent(QCloseEvent *event) override
    {
        QFrame::closeEvent(event);
        if (auto dismissed = std::exchange(m_dismissed, nullptr))
            dismissed();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            close();
        else
            QFrame::keyPressEvent(event);
    }
    void changeEvent(QEvent *event) override
    {
        QFrame::changeEvent(event);
        // Setting the palette raises PaletteChange again; the second pass sets equal colours,
        // which Qt treats as no change, so this ends.
        if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
            applyColors();
    }

private:
    void applyColors()
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, Appearance::colors.hintBackground());
        p.setColor(QPalette::WindowText, Appearance::colors.hintText());
        setPalette(p);
    }
    std::function<void()> m_dismissed;
    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_anchorWindow;
    QRect m_anchorRect;
};

} // namespace

PopupHintPresenter::PopupHintPresenter() = default;

PopupHintPresenter::~PopupHintPresenter()
{
    withdraw();
}

void PopupHintPresenter::present(const Hint &hint, const std::optional<HintAnchor> &anchor, std::function<void()> dismissed)
{
    // Just one bubble exists at a time. The previous one goes without calling back, so it cannot
    // advance the queue.
    withdraw();
    auto *bubble = new HintBubble(hint, std::move(dismissed));
    // The size must be settled before placing, as each placement below uses the bubble's height or
    // width. Centred on (500, 400), a bubble of 200 by 100 starts at (400, 350).
    bubble->adjustSize();
    if (anchor && anchor->view) {
        bubble->follow(anchor->view, anchor->rect);
    } else if (QWidget *window = QApplication::activeWindow()) {
        bubble->move(window->geometry().center() - QPoint(bubble->width() / 2, bubble->height() / 2));
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        bubble->move(screen->availableGeometry().center() - QPoint(bubble->width() / 2, bubble->height() / 2));
    }
    bubble->show();
    m_bubble = bubble;
}

void PopupHintPresenter::withdraw()
{
    if (auto *bubble = static_cast<HintBubble *>(m_bubble.data()))
        bubble->takeAway();
    m_bubble = nullptr;
}

void NotificationHintPresenter::present(const Hint &hint, const std::optional<HintAnchor> &, std::function<void()> dismissed)
{
    Platform::NotificationRequest request;
    request.identifier = identifierPrefix + hint.identifier;
    request.content.title = hint.title;
    // Notifications show plain text only.
    request.content.body = markdownPlainText(hint.message);
    Platform::UserNotificationCenter::current().add(request);
    // Stored before the callback, which may present the next hint from within and store its
    // identifier; the newest one then remains.
    m_shown = request.identifier;
    // A notification counts as dismissed once it is posted, so the queue does not wait for the
    // user. The call can destroy the queue's current entry, and hint with it, so hint must not be
    // read afterwards.
    if (dismissed)
        dismissed();
}

void NotificationHintPresenter::withdraw()
{
    if (!m_shown.isEmpty())
        Platform::UserNotificationCenter::current().removeDeliveredNotifications({m_shown});
    m_shown.clear();
}

} // namespace VantryUI
