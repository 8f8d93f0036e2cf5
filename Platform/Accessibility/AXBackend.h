#pragma once

#include "Platform/Accessibility/AXElement.h"
#include "Platform/Accessibility/AXError.h"
#include "Platform/Accessibility/AXValue.h"
#include "Platform/Foundation/Scheduler.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace Platform {

enum class AXCopyMultipleOptions {
    None,
    // Stop at the first attribute that cannot be read and answer its error.
    StopOnError,
};

// One way of reaching other applications' accessibility objects. Every request is synchronous,
// answers an AXError and fills its out-parameter only on success. A request that cannot be
// answered within the element's messaging time-out answers AXError::CannotComplete.
// Requests are made on the main thread.
class AXBackend {
public:
    AXBackend();
    virtual ~AXBackend();
    AXBackend(const AXBackend &) = delete;
    AXBackend &operator=(const AXBackend &) = delete;

    // Unique among all backends of the process, never reused: a node made by another (or an
    // earlier) backend is never mistaken for one of this backend's.
    std::uint64_t id() const { return m_id; }

    // Whether this process may read other applications' accessibility objects.
    virtual bool isProcessTrusted() = 0;

    // The element of the application with this process id. Making it asks nothing of the
    // application; whether it answers shows in the first request. Invalid for pid <= 0.
    virtual AXElement createApplication(qint64 pid) = 0;
    // The element that stands for the whole desktop. Its messaging time-out is the global one.
    virtual AXElement createSystemWide() = 0;

    virtual AXError copyAttributeValue(const AXElement &element, const QString &attribute, AXValue *value) = 0;
    virtual AXError copyAttributeNames(const AXElement &element, QStringList *names) = 0;
    // How many values a list attribute holds, without fetching them when the backend can.
    // The default reads the value; a value that is not a list is AXError::IllegalArgument.
    virtual AXError getAttributeValueCount(const AXElement &element, const QString &attribute, qint64 *count);
    // One value per attribute, in order; an attribute that cannot be read gives an
    // AXValue::error() entry, unless options ask to stop at the first failure.
    virtual AXError copyMultipleAttributeValues(const AXElement &element, const QStringList &attributes, AXCopyMultipleOptions options,
                                                QList<AXValue> *values);
    virtual AXError isAttributeSettable(const AXElement &element, const QString &attribute, bool *settable) = 0;
    virtual AXError setAttributeValue(const AXElement &element, const QString &attribute, const AXValue &value) = 0;

    virtual AXError copyActionNames(const AXElement &element, QStringList *names) = 0;
    virtual AXError copyActionDescription(const AXElement &element, const QString &action, QString *description) = 0;
    virtual AXError performAction(const AXElement &element, const QString &action) = 0;

    // The deepest element at a point in screen coordinates (origin at the top-left corner of the
    // primary screen) inside element: an application (its window in front where windows overlap),
    // a window or anything in one (only what lies inside it, whatever covers it on screen), or
    // anywhere, for the system-wide element. AXError::NoValue when nothing of it is there.
    virtual AXError copyElementAtPosition(const AXElement &element, QPointF point, AXElement *result) = 0;

    virtual AXError getPid(const AXElement &element, qint64 *pid) = 0;

    // A number that changes whenever the backend hears that what the application with this pid
    // shows may have changed: a window activated, closed or renamed, a page loaded or renamed.
    // Nothing when it hears no such news of the application (then anything read from it may
    // have changed at any time): the default, and until the application was first reached.
    // Changes it is not told of (a toolkit that announces no renames) it cannot count.
    // With windowsRead, the titles of the windows a read found (all of them), announcements
    // that tell nothing new to that read do not count: a window activated or renamed under one
    // of those titles, or another window deactivated. They often arrive just after the read.
    // The numbers only grow: an answer larger than an earlier one, with or without windowsRead,
    // tells of news since that earlier one.
    virtual std::optional<quint64> changeCount(qint64 pid, const std::optional<QStringList> &windowsRead);

    // While a batch is open the backend may answer a read it already answered in the batch
    // again, without asking: one sample's reads, taken to show one moment. Changing something
    // (setting a value, performing an action) ends that for what was read before. Batches nest;
    // by default they change nothing.
    virtual void beginReadBatch() { }
    virtual void endReadBatch() { }

    // The time-out of requests to element. On the system-wide element it sets the global
    // time-out, which bounds every element without one of its own. Zero restores the default
    // (the global time-out for an element, defaultMessagingTimeout globally); negative is
    // AXError::IllegalArgument.
    virtual AXError setMessagingTimeout(const AXElement &element, Milliseconds timeout);

    static constexpr Milliseconds defaultMessagingTimeout{2000};
    Milliseconds globalMessagingTimeout() const { return m_globalTimeout; }
    // The time-out that bounds a request to element.
    Milliseconds messagingTimeout(const AXElement &element) const;

protected:
    // The node when element is valid and was made by this backend, else nullptr.
    AXNode *ownNode(const AXElement &element) const;
    // Success when element belongs to this backend; the error a request on it answers otherwise.
    AXError check(const AXElement &element) const;
    // The announcements heard of an application: the last of those that name no window, and the
    // last of each window name activated or renamed to (shown) and deactivated (hidden).
    struct Announcements {
        quint64 plain = 0;
        QHash<QString, quint64> shown;
        QHash<QString, quint64> hidden;
        // What changeCount() answers from them.
        quint64 countFor(const std::optional<QStringList> &windowsRead) const;
        // Notes an announcement numbered count; a window name only where it is known.
        void note(quint64 count, const std::optional<QString> &shownName, const std::optional<QString> &hiddenName);
    };

private:
    std::uint64_t m_id;
    Milliseconds m_globalTimeout = defaultMessagingTimeout;
};

} // namespace Platform
