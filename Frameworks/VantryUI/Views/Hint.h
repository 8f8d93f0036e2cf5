#pragma once

#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace VantryUI {

// Where a hint points: a view and a rectangle in the view's coordinates.
struct HintAnchor {
    QPointer<QWidget> view;
    QRect rect;
};
// Asked when the hint is about to show; none once the thing it points at is gone.
using HintViewGetter = std::function<std::optional<HintAnchor>()>;

// A short explanation shown next to what it explains. A one-time hint is shown once ever (the
// preferences remember it); a warning is shown each time it is raised.
struct Hint {
    QString identifier;
    QString title;
    // Markdown.
    QString message;
    bool showsOnce = true;

    static Hint dragElementOntoProject();
    static Hint optionDragElementOntoProject();
    static Hint clickTaskSuggestions();
    static Hint advancedAccessibilityTrackingEnabled();
    // The warning after activities were dropped that already lie in time entries, listing
    // those entries in the order given; none for no entries.
    static std::optional<Hint> makeDraggedAppActivityIsAssociatedWithTaskWarning(
        const std::vector<VantryDatabase::TaskActivity> &associatedTaskActivities);

    // Queues the hint in the application's queue, pointing where viewGetter says at show time.
    void enqueue(HintViewGetter viewGetter) const;
    // Queues it for a program without windows: it shows without anchor.
    void enqueueForNotification() const;

    bool operator==(const Hint &other) const { return identifier == other.identifier && message == other.message; }
};

// Shows one hint and reports when the user has dismissed it.
class HintPresenter {
public:
    virtual ~HintPresenter() = default;
    virtual void present(const Hint &hint, const std::optional<HintAnchor> &anchor, std::function<void()> dismissed) = 0;
    // Takes the hint on show away (the queue is being cleared).
    virtual void withdraw() = 0;
};

// The hints waiting to be shown, one at a time, in the order they came. A one-time hint that
// was already shown, or is already waiting, is not queued again; nothing new shows while a
// hint is on show. Main thread.
class HintQueue {
public:
    HintQueue();
    ~HintQueue();
    static HintQueue &shared();

    // Key of the preferences' list of one-time hints already shown.
    static inline const QString shownHintsKey = QStringLiteral("Hint_shownHintIdentifiers");

    // Not owned; null shows nothing and keeps the hints waiting.
    void setPresenter(HintPresenter *presenter);
    HintPresenter *presenter() const { return m_presenter; }

    // Answers whether the hint was queued.
    bool enqueue(const Hint &hint, HintViewGetter viewGetter);
    // The user closed the hint on show: the next one follows.
    void dismissCurrent();

    bool hasBeenShown(const Hint &hint) const;
    std::optional<Hint> current() const;
    size_t waitingCount() const { return m_waiting.size(); }
    // Forgets the waiting hints and takes the one on show away; the record of shown hints stays.
    void clear();

private:
    struct Entry {
        Hint hint;
        HintViewGetter viewGetter;
        // Its anchor is being destroyed (a widget tells so while a pointer to it still reads as set).
        bool anchorGone = false;
    };
    class AnchorWatch;
    // A hint whose anchor is off the screen, waiting for it to show (or go).
    struct Parked {
        Entry entry;
        std::unique_ptr<AnchorWatch> watch;
    };
    void showNext();
    void remember(const Hint &hint);
    void park(Entry entry, QWidget *anchor);
    bool isQueued(const QString &identifier) const;

    HintPresenter *m_presenter = nullptr;
    std::deque<Entry> m_waiting;
    std::optional<Entry> m_current;
    std::vector<Parked> m_parked;
    // Increments with each hint shown, so a late dismissal of an older one does nothing.
    quint64 m_generation = 0;
};

// The hint as a small bubble beside its anchor (centred over the active window without one),
// with a button that dismisses it.
class PopupHintPresenter : public HintPresenter {
public:
    PopupHintPresenter();
    ~PopupHintPresenter() override;
    void present(const Hint &hint, const std::optional<HintAnchor> &anchor, std::function<void()> dismissed) override;
    void withdraw() override;
    // The bubble on show, if any.
    QWidget *bubble() const { return m_bubble; }

private:
    QPointer<QWidget> m_bubble;
};

// The hint as a desktop notification, for a program without windows (the helper). The queue
// moves on at once: a notification does not wait for an answer.
class NotificationHintPresenter : public HintPresenter {
public:
    static inline const QString identifierPrefix = QStringLiteral("info.norvaxel.Vantry2.hint.");
    void present(const Hint &hint, const std::optional<HintAnchor> &anchor, std::function<void()> dismissed) override;
    void withdraw() override;

private:
    QString m_shown;
};

} // namespace VantryUI
