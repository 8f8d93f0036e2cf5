#pragma once

#include "Platform/Accessibility/AXElement.h"
#include "Platform/Accessibility/AXValue.h"

#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace Platform {

class SimulatedNode;

using AXAttributes = QList<std::pair<QString, AXValue>>;

// An element of a SimulatedAccessibility, with the calls that build and change it. It is an
// AXElement, so it can be handed to any request or stored as an attribute value. Editing calls
// return the element itself so they chain; they never count as requests. Calls on an invalid
// handle, or after the simulation ended, do nothing.
class SimulatedElement : public AXElement {
public:
    SimulatedElement() = default;

    // A new element with this role and attributes, appended to "AXChildren"; its "AXParent" is
    // this element. An "AXWindow" child of an application is also appended to its "AXWindows".
    SimulatedElement child(const QString &role, const AXAttributes &attributes = {}) const;
    // child("AXWindow", attributes).
    SimulatedElement window(const AXAttributes &attributes = {}) const;
    // A new element of the same application that belongs to no parent: for unusual shapes
    // (an element listed under two parents, a parent chain that returns to itself).
    SimulatedElement element(const QString &role, const AXAttributes &attributes = {}) const;

    const SimulatedElement &set(const QString &attribute, const AXValue &value) const;
    const SimulatedElement &set(const AXAttributes &attributes) const;
    // The attribute exists but holds no value: reads answer AXError::NoValue.
    const SimulatedElement &setNoValue(const QString &attribute) const;
    const SimulatedElement &remove(const QString &attribute) const;
    // Appends element to a list attribute (made when missing).
    const SimulatedElement &append(const QString &attribute, const AXElement &element) const;
    const SimulatedElement &setMainWindow(const AXElement &window) const;
    const SimulatedElement &setFocusedWindow(const AXElement &window) const;

    // A settable attribute accepts setAttributeValue(); it need not exist beforehand.
    const SimulatedElement &setSettable(const QString &attribute, bool settable = true) const;
    // Called after every accepted setAttributeValue() on this element.
    const SimulatedElement &onSet(std::function<void(const QString &attribute, const AXValue &value)> handler) const;
    const SimulatedElement &addAction(const QString &action, const QString &description = {}, std::function<void()> handler = {}) const;

    // Every request for this attribute or action answers error.
    const SimulatedElement &fail(const QString &name, AXError error) const;
    // Every request for this attribute or action runs into the messaging time-out.
    const SimulatedElement &timeOut(const QString &name) const;
    // Every request to this element answers error / runs into the time-out.
    const SimulatedElement &failAll(AXError error) const;
    const SimulatedElement &timeOutAll() const;
    const SimulatedElement &clearFailures() const;

    // The answer of copyElementAtPosition() on this element, wherever the point lies; set on an
    // application, also on each of its windows that holds it.
    const SimulatedElement &setElementAtPosition(const AXElement &element) const;

    // The element leaves the interface: every request on it answers AXError::InvalidElement.
    void destroy() const;

    // A name for fixtures and test output; SimulatedAccessibility::elementWithId() finds it.
    const SimulatedElement &setId(const QString &id) const;
    QString id() const;

    // Looks without counting a request.
    AXValue value(const QString &attribute) const;
    bool has(const QString &attribute) const;
    QString role() const;
    SimulatedElement parent() const;
    QList<SimulatedElement> children() const;
    qint64 pid() const;

    // Requests made to this element for this attribute (reads, counts, settable tests, sets), and
    // requests of any kind.
    int requestCount(const QString &attribute) const;
    int requestCount() const;

private:
    friend class SimulatedAccessibility;
    explicit SimulatedElement(const AXElement &element) : AXElement(element) { }
    SimulatedNode *simulatedNode() const;
};

} // namespace Platform
