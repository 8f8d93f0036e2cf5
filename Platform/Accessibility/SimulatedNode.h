#pragma once

#include "Platform/Accessibility/AXNode.h"
#include "Platform/Accessibility/AXValue.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Platform {

class SimulatedAccessibility;

// One simulated application process, shared by all of its elements.
struct SimulatedApplicationState {
    enum class Status {
        // Asked for by pid but never started: nothing answers.
        NotRunning,
        Running,
        // Quit: its elements are gone.
        Terminated,
    };
    qint64 pid = 0;
    QString bundleIdentifier;
    Status status = Status::NotRunning;
    bool unresponsive = false;
};

// A failure a request for one name (or for everything) runs into.
struct SimulatedFailure {
    bool timesOut = false;
    AXError error = AXError::Failure;
};

// The data of one simulated element. Plain data on purpose: SimulatedElement edits it and
// SimulatedAccessibility answers requests from it.
class SimulatedNode final : public AXNode {
public:
    SimulatedNode(std::uint64_t backendId, SimulatedAccessibility *owner, std::shared_ptr<SimulatedApplicationState> application,
                  bool systemWide, int serial);

    QString debugDescription() const override;

    const AXValue *find(const QString &attribute) const;
    // Sets or replaces the value; a new attribute goes to the end of the names.
    void setValue(const QString &attribute, const AXValue &value);
    bool remove(const QString &attribute);
    // Drops everything the node holds, so that cycles of elements come apart.
    void clear();

    struct Action {
        QString name;
        QString description;
        std::function<void()> handler;
    };

    // Null once the simulation that made the node has ended.
    SimulatedAccessibility *owner;
    // Null for the system-wide element.
    std::shared_ptr<SimulatedApplicationState> application;
    int serial;
    QString id;
    bool isApplication = false;
    bool destroyed = false;

    // In the order the element reports its attribute names.
    QList<std::pair<QString, AXValue>> attributes;
    QSet<QString> settable;
    QList<Action> actions;
    QHash<QString, SimulatedFailure> failures;
    std::optional<SimulatedFailure> failureForAll;
    std::function<void(const QString &attribute, const AXValue &value)> setHandler;
    std::optional<AXElement> elementAtPosition;

    QHash<QString, int> requestCounts;
    int totalRequests = 0;
};

} // namespace Platform
