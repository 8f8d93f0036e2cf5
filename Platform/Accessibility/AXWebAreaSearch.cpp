#include "Platform/Accessibility/AXWebAreaSearch.h"

#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "Platform/Accessibility/AtSpiConnection.h"
#include "Platform/Accessibility/AtSpiNode.h"

#include <QDBusArgument>
#include <QDeadlineTimer>
#include <QSet>

#include <atspi/atspi-constants.h>

namespace Platform {

namespace {

// Values of AT-SPI's Collection interface (AtspiCollectionMatchType, AtspiCollectionSortOrder).
constexpr int matchAll = 1;
constexpr int matchAny = 2;
constexpr int sortCanonical = 1;

// A bit set of AT-SPI states or roles, as the Collection interface's match rule carries it.
QList<int> bitSet(int bit, int words)
{
    QList<int> set(words, 0);
    set[bit / 32] = int(quint32(1) << (bit % 32));
    return set;
}

// The match rule (aiia{ss}iaiiasib): showing, of role DOCUMENT_WEB, any attributes and interfaces.
QDBusArgument showingWebDocumentsRule()
{
    QDBusArgument rule;
    rule.beginStructure();
    rule << bitSet(ATSPI_STATE_SHOWING, 2) << matchAll;
    rule.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QString>());
    rule.endMap();
    rule << matchAll;
    rule << bitSet(ATSPI_ROLE_DOCUMENT_WEB, 4) << matchAny;
    rule << QStringList() << matchAll;
    rule << false;
    rule.endStructure();
    return rule;
}

Milliseconds remaining(const QDeadlineTimer &deadline)
{
    return Milliseconds(std::max<qint64>(0, deadline.remainingTime()));
}

AXError queryAtSpi(AtSpiAccessibility &backend, const AtSpiNode &window, const QDeadlineTimer &deadline, QList<AXElement> *areas)
{
    // Its own connection: the backend's is private to it, and the query must not depend on the
    // order of the backend's calls. Made once and kept for the life of the process.
    static AtSpiConnection *const connection = new AtSpiConnection(QStringLiteral("vantry-web-area-search"));
    const QString accessible = QStringLiteral(ATSPI_DBUS_INTERFACE_ACCESSIBLE);
    // Chromium keeps the page out of its tree until a client reads the window's attributes.
    const auto woken = connection->call(window.service, window.path, accessible, QStringLiteral("GetAttributes"), {}, remaining(deadline));
    if (woken.error == AXError::CannotComplete || woken.error == AXError::APIDisabled || deadline.hasExpired())
        return woken.error == AXError::Success ? AXError::CannotComplete : woken.error;
    const auto reply = connection->call(
        window.service, window.path, QStringLiteral(ATSPI_DBUS_INTERFACE_COLLECTION), QStringLiteral("GetMatches"),
        {QVariant::fromValue(showingWebDocumentsRule()), uint(sortCanonical), 0, true}, remaining(deadline));
    if (!reply.ok())
        return reply.error;
    QList<AtSpiReference> matches;
    if (!AtSpiConnection::decode(reply.first(), &matches))
        return AXError::Failure;
    QList<AXElement> found;
    for (const AtSpiReference &match : std::as_const(matches)) {
        if (match.isNull())
            continue;
        // A node of the backend's own kind, so that every attribute of the element reads as any
        // other's. It is not the backend's shared node of that object: callers read these
        // elements, they do not compare them with others.
        auto node = std::make_shared<AtSpiNode>(backend.id(), AtSpiNode::Kind::Object, match.service, match.path, 0);
        node->role = ATSPI_ROLE_DOCUMENT_WEB;
        node->topLevel = false;
        found.append(AXElement(node));
    }
    *areas = found;
    return AXError::Success;
}

AXError walk(const AXElement &window, const QDeadlineTimer &deadline, QList<AXElement> *areas)
{
    QList<AXElement> pending{window};
    QSet<const AXNode *> visited;
    QList<AXElement> found;
    int examined = 0;
    while (!pending.isEmpty() && examined < AXWebAreaSearch::walkLimit) {
        if (deadline.hasExpired())
            return AXError::CannotComplete;
        const AXElement current = pending.takeFirst();
        if (visited.contains(current.node()))
            continue;
        visited.insert(current.node());
        ++examined;
        AXValue role;
        const AXError error = Accessibility::copyAttributeValue(current, AXAttribute::Role, &role);
        if (error == AXError::CannotComplete)
            return error;
        if (error == AXError::Success && role.toString() == AXRole::WebArea) {
            found.append(current);
            continue;
        }
        AXValue children;
        if (Accessibility::copyAttributeValue(current, AXAttribute::Children, &children) == AXError::Success)
            pending.append(children.toElements());
    }
    *areas = found;
    return AXError::Success;
}

} // namespace

AXError AXWebAreaSearch::copyShowingWebAreas(const AXElement &window, Milliseconds timeout, QList<AXElement> *areas)
{
    if (!areas || !window.isValid())
        return AXError::IllegalArgument;
    const QDeadlineTimer deadline(timeout.count());
    auto *atspi = dynamic_cast<AtSpiAccessibility *>(&Accessibility::backend());
    auto *node = dynamic_cast<const AtSpiNode *>(window.node());
    if (atspi && node) {
        if (node->backendId() != atspi->id() || node->kind != AtSpiNode::Kind::Object || node->service.isEmpty())
            return AXError::InvalidElement;
        return queryAtSpi(*atspi, *node, deadline, areas);
    }
    return walk(window, deadline, areas);
}

} // namespace Platform
