/*
 * Answers accessibility requests from an in-memory tree of nodes instead of a real desktop.
 * Requests other than getPid() pass through begin(), which checks the element, counts and logs the
 * request, runs the request hook and applies simulated failures; only on Success does the method
 * read or change the node. A method that fails after that calls finish() again, so the log shows
 * the final result. m_nodes owns the nodes, while m_applications and m_applicationOrder index the
 * application nodes by pid and by creation. Hit tests read nodes directly, so their descent adds
 * nothing to the counts.
 */
#include "Platform/Accessibility/SimulatedAccessibility.h"

#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/SimulatedAccessibilityFixture.h"
#include "Platform/Accessibility/WindowTitleDocument.h"

#include <QSet>

#include <optional>

namespace Platform {

namespace {

// Every window on the desktop has a document attribute, without a value when it shows none.
bool isWindowDocument(const SimulatedNode &node, const QString &attribute)
{
    if (attribute != AXAttribute::Document)
        return false;
    const AXValue *role = node.find(AXAttribute::Role);
    // The role decides, so a node without a role, or with one that is not a string, is no window
    // here.
    return role && role->isString() && role->toString() == AXRole::Window;
}

// Hit tests descend at most this far, so a tree that contains itself cannot hold them up.
constexpr int maximumHitTestDepth = 64;

// Tells begin() whether the request's name is an attribute to count on the node. Action names stay
// out of those counts, and so does copyMultipleAttributeValues(), which passes no name and counts
// its attributes itself.
bool isAttributeOperation(SimulatedAccessibility::Operation operation)
{
    switch (operation) {
    case SimulatedAccessibility::Operation::CopyAttributeValue:
    case SimulatedAccessibility::Operation::GetAttributeValueCount:
    case SimulatedAccessibility::Operation::IsAttributeSettable:
    case SimulatedAccessibility::Operation::SetAttributeValue:
        return true;
    default:
        return false;
    }
}

// A frame attribute of the right kind wins. One of another kind is passed over in favour of
// position and size, which must both be present. A node without either form has no place on
// screen, and hit tests skip it together with its subtree.
std::optional<QRectF> frameOf(const SimulatedNode &node)
{
    if (const AXValue *frame = node.find(AXAttribute::Frame); frame && frame->kind() == AXValue::Kind::Rect)
        return frame->toRect();
    const AXValue *position = node.find(AXAttribute::Position);
    const AXValue *size = node.find(AXAttribute::Size);
    if (position && size && position->kind() == AXValue::Kind::Point && size->kind() == AXValue::Kind::Size)
        return QRectF(position->toPoint(), size->toSize());
    return std::nullopt;
}

// Left and top edges belong to the rectangle, right and bottom edges do not, so a point on a
// shared border has one owner. With frames spanning x 0 to 100 and 100 to 200, x = 100 lies in the
// second only. An empty rectangle holds no point.
bool contains(const QRectF &rect, QPointF point)
{
    return point.x() >= rect.left() && point.x() < rect.left() + rect.width() && point.y() >= rect.top()
           && point.y() < rect.top() + rect.height();
}

} // namespace

SimulatedAccessibility::SimulatedAccessibility() = default;

SimulatedAccessibility::~SimulatedAccessibility()
{
    // Another backend may have been installed since; it must stay in force, so only this object's
    // own installation is undone.
    if (m_installed && &Accessibility::backend() == this)
        Accessibility::setBackend(nullptr);
    // Elements refer to each other (parents, children, cycles); emptying every node breaks those
    // references so the nodes go away with the last outside handle.
    for (const auto &node : m_nodes) {
        // m_nodes still holds a reference to each node during this loop, so dropping the links
        // between nodes cannot free one that is yet to be visited.
        node->clear();
        node->owner = nullptr;
    }
    m_ids.clear();
    m_requests.clear();
    m_performedActions.clear();
}

void SimulatedAccessibility::install()
{
    Accessibility::setBackend(this);
    m_installed = true;
}

// Nodes are numbered from 1 in the order they are made. The entry in m_nodes keeps a node alive
// after the last outside handle is gone, which lets begin() and hitTest() work with raw pointers.
std::shared_ptr<SimulatedNode> SimulatedAccessibility::makeNode(const std::shared_ptr<SimulatedApplicationState> &application,
                                                                bool systemWide)
{
    auto node = std::make_shared<SimulatedNode>(id(), this, application, systemWide, int(m_nodes.size()) + 1);
    m_nodes.push_back(node);
    return node;
}

// Finds or makes the one node for a pid. A new node does not get the Running status here;
// application() sets that. So asking for an unknown pid through createApplication() gives an
// element without starting the application.
std::shared_ptr<SimulatedNode> SimulatedAccessibility::applicationNode(qint64 pid)
{
    if (auto found = m_applications.constFind(pid); found != m_applications.constEnd())
        return *found;
    auto state = std::make_shared<SimulatedApplicationState>();
    state->pid = pid;
    auto node = makeNode(state);
    node->isApplication = true;
    node->setValue(AXAttribute::Role, AXValue(AXRole::Application));
    m_applications.insert(pid, node);
    m_applicationOrder.append(pid);
    return node;
}

SimulatedElement SimulatedAccessibility::application(qint64 pid, const QString &bundleIdentifier, const AXAttributes &attributes)
{
    if (pid <= 0)
        return {};
    auto node = applicationNode(pid);
    // Set on each call, so an application that was terminated runs again on the same node, and
    // elements sharing its state stop answering InvalidElement for that reason.
    node->application->status = SimulatedApplicationState::Status::Running;
    // An empty identifier leaves the earlier one in place, so application(501) can be called later
    // just to fetch the element.
    if (!bundleIdentifier.isEmpty())
        node->application->bundleIdentifier = bundleIdentifier;
    SimulatedElement element{AXElement(node)};
    element.set(attributes);
    return element;
}

// Leaves out pids that were only asked for and never started. Terminated applications stay in the
// list.
QList<SimulatedElement> SimulatedAccessibility::applications() const
{
    QList<SimulatedElement> result;
    for (qint64 pid : m_applicationOrder) {
        const auto &node = m_applications.value(pid);
        if (node->application->status != SimulatedApplicationState::Status::NotRunning)
            result.append(SimulatedElement{AXElement(node)});
    }
    return result;
}

QString SimulatedAccessibility::bundleIdentifier(qint64 pid) const
{
    const auto node = m_applications.value(pid);
    return node ? node->application->bundleIdentifier : QString();
}

// The node is made once and reused. It has no application state, so begin() skips the terminated,
// not running and unresponsive checks for it, and getPid() has no pid to give.
SimulatedElement SimulatedAccessibility::systemWide()
{
    if (!m_systemWide) {
        m_systemWide = makeNode(nullptr, true);
        m_systemWide->setValue(AXAttribute::Role, AXValue(AXRole::SystemWide));
    }
    return SimulatedElement{AXElement(m_systemWide)};
}

SimulatedElement SimulatedAccessibility::simulated(const AXElement &element) const
{
    return ownNode(element) ? SimulatedElement{element} : SimulatedElement();
}

// An unknown id yields a default element, which simulated() turns into an invalid builder.
SimulatedElement SimulatedAccessibility::elementWithId(const QString &id) const
{
    return simulated(m_ids.value(id));
}

// Registering an id a second time replaces the earlier element.
void SimulatedAccessibility::registerId(const QString &id, const AXElement &element)
{
    m_ids.insert(id, element);
}

bool SimulatedAccessibility::loadFixture(const QString &path, QString *error)
{
    return SimulatedAccessibilityFixture::load(*this, path, error);
}

bool SimulatedAccessibility::loadFixtureData(const QByteArray &json, QString *error)
{
    return SimulatedAccessibilityFixture::loadData(*this, json, error);
}

// Only the shared application state changes; the nodes keep their attributes. Since the elements
// of the application refer to that state, begin() refuses them all at once.
void SimulatedAccessibility::terminate(qint64 pid)
{
    if (auto node = m_applications.value(pid))
        node->application->status = SimulatedApplicationState::Status::Terminated;
    announceChange(pid);
}

// Nothing means that no count can be given: announcements are off, or the pid was never made. A
// known application that has announced nothing yet is answered from an empty Announcements.
std::optional<quint64> SimulatedAccessibility::changeCount(qint64 pid, const std::optional<QStringList> &windowsRead)
{
    if (!m_announcesChanges || !m_applications.contains(pid))
        return std::nullopt;
    return m_changeCounts.value(pid).countFor(windowsRead);
}

// Makes the application node if needed but does not start it. Until application() does, begin()
// answers CannotComplete for the status before it looks at this flag, and no time-out is counted.
void SimulatedAccessibility::setUnresponsive(qint64 pid, bool unresponsive)
{
    applicationNode(pid)->application->unresponsive = unresponsive;
}

// Answers 0 for an element of another backend and for an attribute never asked for. An attribute
// read through copyMultipleAttributeValues() counts here too.
int SimulatedAccessibility::requestCount(const AXElement &element, const QString &attribute) const
{
    const auto *node = static_cast<const SimulatedNode *>(ownNode(element));
    return node ? node->requestCounts.value(attribute) : 0;
}

int SimulatedAccessibility::requestCount(const AXElement &element) const
{
    const auto *node = static_cast<const SimulatedNode *>(ownNode(element));
    return node ? node->totalRequests : 0;
}

// Clears what was measured and nothing of what was built: trees, ids, failures and change counts
// stay, so a test can set up first and then count from zero.
void SimulatedAccessibility::resetRequestCounts()
{
    m_totalRequests = 0;
    for (const auto &node : m_nodes) {
        node->requestCounts.clear();
        node->totalRequests = 0;
    }
    m_requests.clear();
    m_performedActions.clear();
    m_hitTestPoints.clear();
    m_timeSpentWaiting = Milliseconds(0);
    m_timeouts = 0;
}

// Turns a configured failure into the error to return. A time-out does not sleep; it adds the
// element's messaging time-out to the total. Two time-outs at 500 ms leave timeSpentWaiting() at
// 1000 ms and timeoutCount() at 2, with no delay in the test.
AXError SimulatedAccessibility::answer(const AXElement &element, const SimulatedFailure &failure)
{
    if (failure.timesOut) {
        m_timeSpentWaiting += messagingTimeout(element);
        ++m_timeouts;
        return AXError::CannotComplete;
    }
    return failure.error;
}

// On an error from check(), *out stays unset and nothing is counted or logged. Later errors do set
// *out, but callers must still return at once on anything but Success.
AXError SimulatedAccessibility::begin(const AXElement &element, Operation operation, const QString &name, SimulatedNode **out,
                                      QPointF point)
{
    // Requests that never leave the process (no element, someone else's element) are not counted.
    if (const AXError error = check(element); error != AXError::Success)
        return error;
    auto *node = static_cast<SimulatedNode *>(element.node());
    ++m_totalRequests;
    ++node->totalRequests;
    if (isAttributeOperation(operation))
        ++node->requestCounts[name];
    if (m_recordsRequests)
        m_requests.append({operation, element, name, point, AXError::Success});
    // Runs before the state is examined, so a handler that terminates or hangs the application
    // already affects this very request. The request is counted and logged by then.
    if (m_onRequest)
        m_onRequest();

    AXError result = AXError::Success;
    const SimulatedApplicationState *application = node->application.get();
    // The order decides which error wins: a dead element first, then an application that is not
    // running, then one that hangs, then a failure for the whole node, and last one for the named
    // attribute or action.
    if (!node->owner || node->destroyed || (application && application->status == SimulatedApplicationState::Status::Terminated))
        result = AXError::InvalidElement;
    else if (application && application->status == SimulatedApplicationState::Status::NotRunning)
        result = AXError::CannotComplete;
    else if (application && application->unresponsive)
        result = answer(element, SimulatedFailure{true, AXError::CannotComplete});
    else if (node->failureForAll)
        result = answer(element, *node->failureForAll);
    else if (!name.isEmpty() && !node->failures.isEmpty()) {
        // Requests without a name never get here, so copyMultipleAttributeValues() has to look up
        // failures per attribute itself.
        if (auto failure = node->failures.constFind(name); failure != node->failures.constEnd())
            result = answer(element, *failure);
    }
    *out = node;
    finish(result);
    return result;
}

// Rewrites the result of the newest log entry, which begin() appended as Success. Methods that
// succeed after begin() therefore need no further call.
void SimulatedAccessibility::finish(AXError result)
{
    if (m_recordsRequests && !m_requests.isEmpty())
        m_requests.last().result = result;
}

AXElement SimulatedAccessibility::createApplication(qint64 pid)
{
    if (pid <= 0)
        return {};
    return AXElement(applicationNode(pid));
}

AXElement SimulatedAccessibility::createSystemWide()
{
    return systemWide();
}

// Separates three cases: an attribute the node lacks is unsupported, one stored as null has no
// value, and anything else is copied. *value is written only on Success.
AXError SimulatedAccessibility::copyAttributeValue(const AXElement &element, const QString &attribute, AXValue *value)
{
    if (!value)
        return AXError::IllegalArgument;
    SimulatedNode *node = nullptr;
    if (const AXError error = begin(element, Operation::CopyAttributeValue, attribute, &node); error != AXError::Success)
        return error;
    const AXValue *found = node->find(attribute);
    AXError result = AXError::Success;
    // Reached only when the window has no document entry at all. One stored as null goes on to the
    // NoValue branch below, and its title is not consulted.
    if (!found && isWindowDocument(*node, attribute)) {
        // For editors that offer no document, the desktop backend can answer the file the title
        // names.
        const AXValue *title = node->find(AXAttribute::Title);
        const QString address = m_documentsFromTitles && title && title->isString() ? WindowTitleDocument::fileAddress(title->toString())
                                                                                    : QString();
        result = address.isEmpty() ? AXError::NoValue : AXError::Success;
        if (result == AXError::Success)
            *value = address;
        finish(result);
        return result;
    }
    if (!found)
        result = AXError::AttributeUnsupported;
    else if (found->isNull())
        result = AXError::NoValue;
    else
        *value = *found;
    finish(result);
    return result;
}

// Lists the stored attributes in their stored order, including those whose value is null. The
// document attribute implied for windows is not listed unless it was set.
AXError SimulatedAccessibility::copyAttributeNames(const AXElement &element, QStringList *names)
{
    if (!names)
        return AXError::IllegalArgument;
    SimulatedNode *node = nullptr;
    if (const AXError error = begin(element, Operation::CopyAttributeNames, {}, &node); error != AXError::Success)
        return error;
    QStringList result;
    result.reserve(node->attributes.size());
    for (const auto &entry : node->attributes)
        result.append(entry.first);
    *names = result;
    return AXError::Success;
}

// Works for arrays only: an empty array answers Success with 0, while a value of another kind
// answers IllegalArgument.
AXError SimulatedAccessibility::getAttributeValueCount(const AXElement &element, const QString &attribute, qint64 *count)
{
    if (!count)
        return AXError::IllegalArgument;
    SimulatedNode *node = nullptr;
    if (const AXError error = begin(element, Operation::GetAttributeValueCount, attribute, &node); error != AXError::Success)
        return error;
    const AXValue *found = node->find(attribute);
    AXError result = AXError::Success;
    if (!found)
        result = AXError::AttributeUnsupported;
    else if (found->isNull())
        result = AXError::NoValue;
    else if (!found->isArray())
        result = AXError::IllegalArgument;
    else
        *count = found->toArray().size();
    finish(result);
    return result;
}

// Reads several attributes as one request: for three attributes the node's total rises by 1 and
// each attribute's own count by 1. *values is replaced only on Success, so after any error it
// holds what the caller put there.
AXError SimulatedAccessibility::copyMultipleAttributeValues(const AXElement &element, const QStringList &attributes,
                                                            AXCopyMultipleOptions options, QList<AXValue> *values)
{
    if (!values)
        return AXError::IllegalArgument;
    SimulatedNode *node = nullptr;
    if (const AXError error = begin(element, Operation::CopyMultipleAttributeValues, {}, &node); error != AXError::Success)
        return error;
    // begin() logged an empty name, so the entry is completed here with the list of attributes.
    if (m_recordsRequests)
        m_requests.last().name = attributes.join(QLatin1Char(','));
    // One request carries every attribute: a time-out on any of them holds up the whole answer.
    for (const QString &attribute : attributes)
        ++node->requestCounts[attribute];
    for (const QString &attribute : attributes) {
        // Checked for the whole list before any value is read. The first match returns, so several
        // attributes that time out cost one wait, not one each.
        if (auto failure = node->failures.constFind(attribute); failure != node->failures.constEnd() && failure->timesOut) {
            const AXError result = answer(element, *failure);
            finish(result);
            return result;
        }
    }
    QList<AXValue> result;
    result.reserve(attributes.size());
    for (const QString &attribute : attributes) {
        AXError error = AXError::Success;
        const AXValue *found = node->find(attribute);
        // A configured failure hides a stored value, so a test can make an attribute fail without
        // removing it.
        if (auto failure = node->failures.constFind(attribute); failure != node->failures.constEnd())
            error = failure->error;
        else if (!found)
            error = isWindowDocument(*node, attribute) ? AXError::NoValue : AXError::AttributeUnsupported;
        else if (found->isNull())
            error = AXError::NoValue;
        if (error != AXError::Success) {
            // Without StopOnError the error takes the attribute's place in the list, so result i
            // belongs to attribute i. Asking for a title that exists and then an unknown attribute
            // gives the title followed by an AttributeUnsupported value, and the request as a
            // whole is a Success.
            if (options == AXCopyMultipleOptions::StopOnError) {
                finish(error);
                return error;
            }
            result.append(AXValue::error(error));
        } else {
            result.append(*found);
        }
    }
    *values = result;
    return AXError::Success;
}

// An attribute marked settable answers true even before it has a value. One that is present but
// not marked answers Success with false; only one that is neither is unsupported.
AXError SimulatedAccessibility::isAttributeSettable(const AXElement &element, const QString &attribute, bool *settable)
{
    if (!settable)
        return AXError::IllegalArgument;
    SimulatedNode *node = nullptr;
    if (const AXError error = begin(element, Operation::IsAttributeSettable, attribute, &node); error != AXError::Success)
        return error;
    const bool canSet = node->settable.contains(attribute);
    if (!canSet && !node->find(attribute)) {
        finish(AXError::AttributeUnsupported);
        return AXError::AttributeUnsupported;
    }
    *settable = canSet;
    return AXError::Success;
}

AXError SimulatedAccessibility::setAttributeValue(const AXElement &element, const QString &attribute, const AXValue &value)
{
    SimulatedNode *node = nullptr;
    if (const AXError error = begin(element, Operation::SetAttributeValue, attribute, &node); error != AXError::Success)
        return error;
    if (!node->settable.contains(attribute)) {
        finish(AXError::AttributeUnsupported);
        return AXError::AttributeUnsupported;
    }
    // Stored before the handler runs, so the handler already reads the new value from the tree.
    node->setValue(attribute, value);
    if (node->setHandler) {
        // Called through a copy, so a handler that replaces or clears the node's handler does not
        // destroy the function it is running in.
        const auto handler = node->setHandler;
        handler(attribute, value);
    }
    return AXError::Success;
}

AXError SimulatedAccessibility::copyActionNames(const AXElement &element, QStringList *names)
{
    if (!names)
        return AXError::IllegalArgument;
    SimulatedNode *node = nullptr;
    if (const AXError error = begin(element, Operation::CopyActionNames, {}, &node); error != AXError::Success)
        return error;
    QStringList result;
    for (const auto &action : node->actions)
        result.append(action.name);
    *names = result;
    return AXError::Success;
}

AXError SimulatedAccessibility::copyActionDescription(const AXElement &element, const QString &action, QString *description)
{
    if (!description)
        return AXError::IllegalArgument;
    SimulatedNode *node = nullptr;
    if (const AXError error = begin(element, Operation::CopyActionDescription, action, &node); error != AXError::Success)
        return error;
    for (const auto &candidate : node->actions) {
        if (candidate.name == action) {
            *description = candidate.description;
            return AXError::Success;
        }
    }
    finish(AXError::ActionUnsupported);
    return AXError::ActionUnsupported;
}

// The first action with a matching name is performed; one without a handler still succeeds and is
// recorded.
AXError SimulatedAccessibility::performAction(const AXElement &element, const QString &action)
{
    SimulatedNode *node = nullptr;
    if (const AXError error = begin(element, Operation::PerformAction, action, &node); error != AXError::Success)
        return error;
    for (const auto &candidate : node->actions) {
        if (candidate.name == action) {
            // Recorded before the handler runs, so a handler that performs further actions leaves
            // them in the order they were started.
            m_performedActions.append({element, action});
            if (candidate.handler) {
                // The copy keeps the function alive if it changes the node's list of actions.
                // Nothing touches candidate after the call, since that list may be different by
                // then.
                const auto handler = candidate.handler;
                handler();
            }
            return AXError::Success;
        }
    }
    finish(AXError::ActionUnsupported);
    return AXError::ActionUnsupported;
}

// Climbs from the element through its parent attributes. The climb ends at a missing parent, at an
// element of another backend, or at a node already seen, which is what stops a cyclic parent
// chain.
bool SimulatedAccessibility::isInside(const AXElement &element, const AXElement &ancestor) const
{
    QSet<const AXNode *> visited;
    AXElement current = element;
    while (current.isValid() && !visited.contains(current.node())) {
        // Tested before climbing, so an element counts as inside itself.
        if (current == ancestor)
            return true;
        visited.insert(current.node());
        const auto *node = static_cast<const SimulatedNode *>(ownNode(current));
        const AXValue *parent = node ? node->find(AXAttribute::Parent) : nullptr;
        current = parent && parent->isElement() ? parent->toElement() : AXElement();
    }
    return false;
}

// Takes the first candidate that holds the point and goes down into it; siblings after it are not
// tried, even when nothing deeper is found. If a window holds the point but none of its children
// do, the window is the answer. At the depth limit the call returns nothing, and its caller
// answers with the element reached so far.
AXElement SimulatedAccessibility::hitTest(SimulatedNode *node, QPointF point, int depth, QSet<const AXNode *> &visited) const
{
    if (depth >= maximumHitTestDepth)
        return {};
    // An application's windows come first: they are what lies on screen. Its focused window is
    // in front of the others, so where windows overlap it is the one a hit test finds, as it is on
    // the desktop.
    QList<AXElement> candidates;
    if (node->isApplication) {
        // The focused window usually appears in the windows list as well. The repeat does no harm:
        // if it held the point, the search has already returned.
        if (const AXValue *focused = node->find(AXAttribute::FocusedWindow); focused && focused->isElement())
            candidates.append(focused->toElement());
        if (const AXValue *windows = node->find(AXAttribute::Windows))
            candidates += windows->toElements();
    }
    if (const AXValue *children = node->find(AXAttribute::Children))
        candidates += children->toElements();
    for (const AXElement &candidate : candidates) {
        auto *child = static_cast<SimulatedNode *>(ownNode(candidate));
        // Skipping visited nodes keeps a child list that holds an ancestor from leading back up
        // the tree.
        if (!child || child->destroyed || visited.contains(child))
            continue;
        const auto frame = frameOf(*child);
        if (!frame || !contains(*frame, point))
            continue;
        visited.insert(child);
        const AXElement deeper = hitTest(child, point, depth + 1, visited);
        return deeper.isValid() ? deeper : candidate;
    }
    return {};
}

// Tries three sources in order: an answer fixed on the element itself, one fixed on its
// application if it lies inside this element, and then the search by frames.
AXError SimulatedAccessibility::copyElementAtPosition(const AXElement &element, QPointF point, AXElement *result)
{
    if (!result)
        return AXError::IllegalArgument;
    SimulatedNode *node = nullptr;
    if (const AXError error = begin(element, Operation::ElementAtPosition, {}, &node, point); error != AXError::Success)
        return error;
    // Noted after begin(), so points of requests that it refused are not in the list.
    m_hitTestPoints.append(point);
    if (node->elementAtPosition) {
        *result = *node->elementAtPosition;
        return AXError::Success;
    }
    // An application's fixed answer stands for what lies at the point: a window gives it only
    // when it lies inside that window.
    if (!node->isSystemWide() && !node->isApplication && node->application) {
        const auto application = m_applications.value(node->application->pid);
        if (application && application->elementAtPosition && isInside(*application->elementAtPosition, element)) {
            *result = *application->elementAtPosition;
            return AXError::Success;
        }
    }
    // Starting with the node itself keeps a cycle from returning it as its own descendant.
    QSet<const AXNode *> visited{node};
    AXElement found;
    if (node->isSystemWide()) {
        // Applications are searched in the order they were made, and the first hit ends the
        // search. Where two applications overlap, the older one answers.
        for (qint64 pid : m_applicationOrder) {
            const auto &application = m_applications.value(pid);
            if (application->application->status != SimulatedApplicationState::Status::Running)
                continue;
            found = hitTest(application.get(), point, 0, visited);
            if (found.isValid())
                break;
        }
    } else {
        found = hitTest(node, point, 0, visited);
        // An element with no matching descendant answers itself when its own frame holds the
        // point. An application does not, so a point outside its windows and children gives
        // NoValue.
        if (!found.isValid() && !node->isApplication) {
            const auto frame = frameOf(*node);
            if (frame && contains(*frame, point))
                found = element;
        }
    }
    if (!found.isValid()) {
        finish(AXError::NoValue);
        return AXError::NoValue;
    }
    *result = found;
    return AXError::Success;
}

// Skips begin(), so the request is neither counted nor logged, and simulated failures do not
// apply: a terminated or hung application still gives its pid. The system-wide element belongs to
// no application and answers IllegalArgument.
AXError SimulatedAccessibility::getPid(const AXElement &element, qint64 *pid)
{
    if (!pid)
        return AXError::IllegalArgument;
    if (const AXError error = check(element); error != AXError::Success)
        return error;
    const auto *node = static_cast<const SimulatedNode *>(element.node());
    if (!node->application)
        return AXError::IllegalArgument;
    *pid = node->application->pid;
    return AXError::Success;
}

} // namespace Platform
