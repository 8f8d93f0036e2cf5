#pragma once

#include "Platform/Accessibility/AXBackend.h"
#include "Platform/Accessibility/SimulatedElement.h"
#include "Platform/Accessibility/SimulatedNode.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>

#include <memory>
#include <vector>

namespace Platform {

// Accessibility of simulated applications, for tests: trees built in code or loaded from a
// fixture, every request counted per element and attribute, any request made to fail or to run
// into the messaging time-out. Trees may contain cycles (a child list that holds an ancestor,
// a parent chain that returns to itself): a request reads one element, and the one request that
// descends (the hit test) never visits an element twice, so none of them loops.
//
// The hit test answers the deepest element whose frame ("AXFrame", else "AXPosition" and
// "AXSize") holds the point, looking only below the element it is given. On an application it
// looks at the focused window first, then at the others in order: the focused window is the one in
// front, so two overlapping windows of one application answer from the focused one. An element
// fixed with setElementAtPosition() on an application is also the answer of its windows that
// hold it, and of no other.
//
//     SimulatedAccessibility sim;
//     sim.install();
//     auto app = sim.application(501, "com.example.Chat");
//     auto win = app.window({{"AXTitle", "Inbox"}});
//     app.setMainWindow(win);
//     win.timeOut("AXDocument");
class SimulatedAccessibility final : public AXBackend {
public:
    enum class Operation {
        CopyAttributeValue,
        CopyAttributeNames,
        GetAttributeValueCount,
        CopyMultipleAttributeValues,
        IsAttributeSettable,
        SetAttributeValue,
        CopyActionNames,
        CopyActionDescription,
        PerformAction,
        ElementAtPosition,
    };
    struct Request {
        Operation operation;
        AXElement element;
        // The attribute or action; empty for the requests that name none.
        QString name;
        QPointF point;
        AXError result = AXError::Success;
    };
    struct PerformedAction {
        AXElement element;
        QString action;
    };

    SimulatedAccessibility();
    // Every element of the simulation becomes invalid; handles still held answer
    // AXError::InvalidElement.
    ~SimulatedAccessibility() override;

    // Installs itself as Accessibility's backend for its lifetime.
    void install();

    // The running application with this pid (made on first use; later calls return it and add
    // the attributes). Its role is "AXApplication".
    SimulatedElement application(qint64 pid, const QString &bundleIdentifier = {}, const AXAttributes &attributes = {});
    // Applications in the order they were made.
    QList<SimulatedElement> applications() const;
    QString bundleIdentifier(qint64 pid) const;
    SimulatedElement systemWide();
    // The builder of an element of this simulation (invalid for any other element).
    SimulatedElement simulated(const AXElement &element) const;
    SimulatedElement elementWithId(const QString &id) const;

    // Loads applications and elements from a JSON fixture (format: SimulatedAccessibilityFixture).
    bool loadFixture(const QString &path, QString *error = nullptr);
    bool loadFixtureData(const QByteArray &json, QString *error = nullptr);

    // The application quits: its elements answer AXError::InvalidElement from now on.
    void terminate(qint64 pid);
    // The application hangs: every request to it runs into the messaging time-out.
    void setUnresponsive(qint64 pid, bool unresponsive);

    void setProcessTrusted(bool trusted) { m_trusted = trusted; }
    // Whether the applications announce their changes, so that changeCount() answers for them
    // (off by default: a tree edited between two reads is simply read again). An application
    // that quits counts as a change.
    void setAnnouncesChanges(bool on) { m_announcesChanges = on; }
    // The application announces a change (a window activated or renamed, a page loaded).
    void announceChange(qint64 pid) { m_changeCounts[pid].note(++m_announcements, std::nullopt, std::nullopt); }
    // The application announces a window activated or renamed (shown), or deactivated, with the
    // window's name.
    void announceWindowShown(qint64 pid, const QString &name) { m_changeCounts[pid].note(++m_announcements, name, std::nullopt); }
    void announceWindowHidden(qint64 pid, const QString &name) { m_changeCounts[pid].note(++m_announcements, std::nullopt, name); }
    // Whether a window without "AXDocument" reads as its document the existing file its title
    // names, as the desktop backend answers for editors that offer no document (off by default,
    // so trees read as built). Either way such a window answers AXError::NoValue otherwise, as
    // on the desktop, where every window has a document attribute.
    void setWindowDocumentsFromTitles(bool on) { m_documentsFromTitles = on; }

    // Called at every counted request, before it is answered: what an application does while
    // it is being read (an announcement that arrives in the middle of a sample).
    void setOnRequest(std::function<void()> handler) { m_onRequest = std::move(handler); }

    int totalRequestCount() const { return m_totalRequests; }
    int requestCount(const AXElement &element, const QString &attribute) const;
    int requestCount(const AXElement &element) const;
    void resetRequestCounts();
    // Keeps a log of every request (off by default, so long runs stay lean).
    void setRecordsRequests(bool records) { m_recordsRequests = records; }
    const QList<Request> &requests() const { return m_requests; }
    const QList<PerformedAction> &performedActions() const { return m_performedActions; }
    // The points of every copyElementAtPosition(), in order.
    const QList<QPointF> &hitTestPoints() const { return m_hitTestPoints; }
    // What requests that ran into the time-out would have waited, in total.
    Milliseconds timeSpentWaiting() const { return m_timeSpentWaiting; }
    int timeoutCount() const { return m_timeouts; }

    // AXBackend
    bool isProcessTrusted() override { return m_trusted; }
    AXElement createApplication(qint64 pid) override;
    AXElement createSystemWide() override;
    AXError copyAttributeValue(const AXElement &element, const QString &attribute, AXValue *value) override;
    AXError copyAttributeNames(const AXElement &element, QStringList *names) override;
    AXError getAttributeValueCount(const AXElement &element, const QString &attribute, qint64 *count) override;
    AXError copyMultipleAttributeValues(const AXElement &element, const QStringList &attributes, AXCopyMultipleOptions options,
                                        QList<AXValue> *values) override;
    AXError isAttributeSettable(const AXElement &element, const QString &attribute, bool *settable) override;
    AXError setAttributeValue(const AXElement &element, const QString &attribute, const AXValue &value) override;
    AXError copyActionNames(const AXElement &element, QStringList *names) override;
    AXError copyActionDescription(const AXElement &element, const QString &action, QString *description) override;
    AXError performAction(const AXElement &element, const QString &action) override;
    AXError copyElementAtPosition(const AXElement &element, QPointF point, AXElement *result) override;
    AXError getPid(const AXElement &element, qint64 *pid) override;
    std::optional<quint64> changeCount(qint64 pid, const std::optional<QStringList> &windowsRead) override;

private:
    friend class SimulatedElement;

    std::shared_ptr<SimulatedNode> makeNode(const std::shared_ptr<SimulatedApplicationState> &application, bool systemWide = false);
    std::shared_ptr<SimulatedNode> applicationNode(qint64 pid);
    void registerId(const QString &id, const AXElement &element);
    // Counts and logs a request and answers whether it may go on; on Success, *node is set.
    AXError begin(const AXElement &element, Operation operation, const QString &name, SimulatedNode **node, QPointF point = {});
    AXError answer(const AXElement &element, const SimulatedFailure &failure);
    void finish(AXError result);
    AXElement hitTest(SimulatedNode *node, QPointF point, int depth, QSet<const AXNode *> &visited) const;
    // Whether ancestor is element or on its parent chain (read without counting requests).
    bool isInside(const AXElement &element, const AXElement &ancestor) const;

    std::vector<std::shared_ptr<SimulatedNode>> m_nodes;
    QHash<qint64, std::shared_ptr<SimulatedNode>> m_applications;
    QList<qint64> m_applicationOrder;
    std::shared_ptr<SimulatedNode> m_systemWide;
    QHash<QString, AXElement> m_ids;
    bool m_trusted = true;
    bool m_documentsFromTitles = false;
    bool m_announcesChanges = false;
    std::function<void()> m_onRequest;
    QHash<qint64, Announcements> m_changeCounts;
    quint64 m_announcements = 0;
    bool m_installed = false;
    int m_totalRequests = 0;
    bool m_recordsRequests = false;
    QList<Request> m_requests;
    QList<PerformedAction> m_performedActions;
    QList<QPointF> m_hitTestPoints;
    Milliseconds m_timeSpentWaiting{0};
    int m_timeouts = 0;
};

} // namespace Platform
