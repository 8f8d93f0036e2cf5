#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace Platform {

// Where a service lives on the bus: well-known name, object path and interface.
struct XPCServiceAddress {
    QString serviceName;
    QString objectPath;
    QString interfaceName;
};

// The one request a service answers: a record and the process it is about, answered with a record.
// The reply must be called exactly once; later calls are ignored. A reply that is dropped without
// being called (every copy destroyed) fails the request, so the caller is answered and the next
// request is served.
using XPCReply = std::function<void(const QVariantMap &record)>;
using XPCRequestHandler = std::function<void(const QVariantMap &record, int processIdentifier, XPCReply reply)>;

// Serves one method, `GetDetails(a{sv}, i) -> a{sv}`, one request at a time in arrival order: the
// next request is handed to the handler only after the previous one was answered. Only callers that
// run as the service's own user are served; others get an access-denied error. With an allowed
// record class set, a record whose "class" entry names another class is refused before the
// handler sees it.
class XPCServiceListener : public QObject {
    Q_OBJECT
public:
    explicit XPCServiceListener(XPCServiceAddress address, QObject *parent = nullptr);
    ~XPCServiceListener() override;

    void setRequestHandler(XPCRequestHandler handler);
    // Empty (the default) admits records of any class.
    void setAllowedRecordClass(const QString &className);
    QString allowedRecordClass() const;

    // Registers the object and claims the bus name. Answers false (and logs why) when the session
    // bus is missing or the name is taken.
    bool resume();

    // Requests accepted so far and requests waiting; for tests and diagnostics.
    int servedCount() const;
    int queuedCount() const;

    // Feeds one request as if it came from the bus; the reply reaches done. Used by the in-process
    // transport, and follows the same one-at-a-time queue. failed, when given, is called instead of
    // done when the request is refused, when the handler drops the reply without answering, or when
    // the listener goes away before answering.
    void submit(const QVariantMap &record, int processIdentifier, XPCReply done, std::function<void()> failed = {});

private:
    struct State;
    std::shared_ptr<State> d;
};

} // namespace Platform
