/*
 * Builds, changes and inspects simulated elements through handles whose state lives in a
 * SimulatedNode. That is why the setters can be const: they change the node, not the handle, and
 * return the handle so that calls can be chained. Without a usable node they do nothing, and the
 * getters give an empty result or 0. The tree is held in ordinary attributes: child() writes
 * Parent and Children, and parent() and children() read them back.
 */
#include "Platform/Accessibility/SimulatedElement.h"

#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/SimulatedAccessibility.h"
#include "Platform/Accessibility/SimulatedNode.h"

namespace Platform {

// Answers null both for a handle without a node and for a node whose owner is null, so callers
// need a single test. The cast is unchecked, so the node must be a SimulatedNode. A node marked
// destroyed is still returned.
SimulatedNode *SimulatedElement::simulatedNode() const
{
    auto *node = static_cast<SimulatedNode *>(this->node());
    return node && node->owner ? node : nullptr;
}

// Links both ways: the new element stores its parent and goes to the end of the parent's children.
// The given attributes are written after Role and Parent and can therefore override them.
SimulatedElement SimulatedElement::child(const QString &role, const AXAttributes &attributes) const
{
    SimulatedNode *node = simulatedNode();
    if (!node)
        return {};
    SimulatedElement made = element(role);
    made.simulatedNode()->setValue(AXAttribute::Parent, AXValue(static_cast<const AXElement &>(*this)));
    made.set(attributes);
    append(AXAttribute::Children, made);
    // Tests the role argument, so a role passed in attributes does not count. A window directly
    // under an application ends up in both Children and Windows.
    if (node->isApplication && role == AXRole::Window)
        append(AXAttribute::Windows, made);
    return made;
}

SimulatedElement SimulatedElement::window(const AXAttributes &attributes) const
{
    return child(AXRole::Window, attributes);
}

// The new element belongs to the same application but has no parent and is in no list until
// someone links it, as child() does.
SimulatedElement SimulatedElement::element(const QString &role, const AXAttributes &attributes) const
{
    SimulatedNode *node = simulatedNode();
    if (!node)
        return {};
    SimulatedElement made(AXElement(node->owner->makeNode(node->application)));
    made.simulatedNode()->setValue(AXAttribute::Role, AXValue(role));
    // As on the desktop, where every object answers its children: a leaf has an empty list.
    made.simulatedNode()->setValue(AXAttribute::Children, AXValue::elements({}));
    made.set(attributes);
    return made;
}

const SimulatedElement &SimulatedElement::set(const QString &attribute, const AXValue &value) const
{
    if (SimulatedNode *node = simulatedNode())
        node->setValue(attribute, value);
    return *this;
}

const SimulatedElement &SimulatedElement::set(const AXAttributes &attributes) const
{
    for (const auto &[attribute, value] : attributes)
        set(attribute, value);
    return *this;
}

// Stores an empty value, whereas remove() takes the attribute away.
const SimulatedElement &SimulatedElement::setNoValue(const QString &attribute) const
{
    return set(attribute, AXValue());
}

const SimulatedElement &SimulatedElement::remove(const QString &attribute) const
{
    if (SimulatedNode *node = simulatedNode())
        node->remove(attribute);
    return *this;
}

const SimulatedElement &SimulatedElement::append(const QString &attribute, const AXElement &element) const
{
    SimulatedNode *node = simulatedNode();
    if (!node)
        return *this;
    QList<AXValue> items;
    // A missing attribute or one that is not a list starts a new list, which then replaces the old
    // value. Nothing looks for duplicates, so appending an element twice lists it twice.
    if (const AXValue *current = node->find(attribute); current && current->isArray())
        items = current->toArray();
    items.append(AXValue(element));
    node->setValue(attribute, AXValue(items));
    return *this;
}

const SimulatedElement &SimulatedElement::setMainWindow(const AXElement &window) const
{
    return set(AXAttribute::MainWindow, AXValue(window));
}

const SimulatedElement &SimulatedElement::setFocusedWindow(const AXElement &window) const
{
    return set(AXAttribute::FocusedWindow, AXValue(window));
}

// Changes only the set of settable names; the attribute itself need not have a value.
const SimulatedElement &SimulatedElement::setSettable(const QString &attribute, bool settable) const
{
    if (SimulatedNode *node = simulatedNode()) {
        if (settable)
            node->settable.insert(attribute);
        else
            node->settable.remove(attribute);
    }
    return *this;
}

// There is one handler for the whole element, and a later call replaces it.
const SimulatedElement &SimulatedElement::onSet(std::function<void(const QString &attribute, const AXValue &value)> handler) const
{
    if (SimulatedNode *node = simulatedNode())
        node->setHandler = std::move(handler);
    return *this;
}

// Adds to the end without comparing names, so a repeated action gets a second entry.
const SimulatedElement &SimulatedElement::addAction(const QString &action, const QString &description, std::function<void()> handler) const
{
    if (SimulatedNode *node = simulatedNode())
        node->actions.append({action, description, std::move(handler)});
    return *this;
}

const SimulatedElement &SimulatedElement::fail(const QString &name, AXError error) const
{
    if (SimulatedNode *node = simulatedNode())
        node->failures.insert(name, SimulatedFailure{false, error});
    return *this;
}

// Goes into the same table as fail(); the true flag is what sets a timeout apart from a plain
// CannotComplete.
const SimulatedElement &SimulatedElement::timeOut(const QString &name) const
{
    if (SimulatedNode *node = simulatedNode())
        node->failures.insert(name, SimulatedFailure{true, AXError::CannotComplete});
    return *this;
}

// Shares a single slot with timeOutAll(), so the later of the two calls counts. Failures set by
// name are kept apart and stay.
const SimulatedElement &SimulatedElement::failAll(AXError error) const
{
    if (SimulatedNode *node = simulatedNode())
        node->failureForAll = SimulatedFailure{false, error};
    return *this;
}

const SimulatedElement &SimulatedElement::timeOutAll() const
{
    if (SimulatedNode *node = simulatedNode())
        node->failureForAll = SimulatedFailure{true, AXError::CannotComplete};
    return *this;
}

// Both stores have to be emptied, the failures by name and the one for all requests.
const SimulatedElement &SimulatedElement::clearFailures() const
{
    if (SimulatedNode *node = simulatedNode()) {
        node->failures.clear();
        node->failureForAll.reset();
    }
    return *this;
}

const SimulatedElement &SimulatedElement::setElementAtPosition(const AXElement &element) const
{
    if (SimulatedNode *node = simulatedNode())
        node->elementAtPosition = element;
    return *this;
}

// Sets a mark only. The node keeps its values, and the methods here go on reading and changing it.
void SimulatedElement::destroy() const
{
    if (SimulatedNode *node = simulatedNode())
        node->destroyed = true;
}

// The id is kept on the node for id() and registered with the owner for lookups. Uniqueness is not
// checked here; the fixture loader does that before it calls.
const SimulatedElement &SimulatedElement::setId(const QString &id) const
{
    if (SimulatedNode *node = simulatedNode()) {
        node->id = id;
        node->owner->registerId(id, *this);
    }
    return *this;
}

// Goes to the node directly, without the test for an owner, so the id can still be read when the
// owner is null. pid() and both requestCount() methods do the same.
QString SimulatedElement::id() const
{
    const auto *node = static_cast<const SimulatedNode *>(this->node());
    return node ? node->id : QString();
}

// A missing attribute and one stored without a value both give an empty AXValue; has() is there to
// ask whether the attribute exists.
AXValue SimulatedElement::value(const QString &attribute) const
{
    const SimulatedNode *node = simulatedNode();
    const AXValue *value = node ? node->find(attribute) : nullptr;
    return value ? *value : AXValue();
}

bool SimulatedElement::has(const QString &attribute) const
{
    const SimulatedNode *node = simulatedNode();
    return node && node->find(attribute);
}

QString SimulatedElement::role() const
{
    return value(AXAttribute::Role).toString();
}

// Follows the Parent attribute as it stands now, so a parent written with set() is the one
// returned.
SimulatedElement SimulatedElement::parent() const
{
    const SimulatedNode *node = simulatedNode();
    return node ? node->owner->simulated(value(AXAttribute::Parent).toElement()) : SimulatedElement();
}

QList<SimulatedElement> SimulatedElement::children() const
{
    QList<SimulatedElement> result;
    const SimulatedNode *node = simulatedNode();
    if (!node)
        return result;
    for (const AXElement &child : value(AXAttribute::Children).toElements())
        result.append(node->owner->simulated(child));
    return result;
}

qint64 SimulatedElement::pid() const
{
    const auto *node = static_cast<const SimulatedNode *>(this->node());
    return node && node->application ? node->application->pid : 0;
}

int SimulatedElement::requestCount(const QString &attribute) const
{
    const auto *node = static_cast<const SimulatedNode *>(this->node());
    return node ? node->requestCounts.value(attribute) : 0;
}

int SimulatedElement::requestCount() const
{
    const auto *node = static_cast<const SimulatedNode *>(this->node());
    return node ? node->totalRequests : 0;
}

} // namespace Platform
