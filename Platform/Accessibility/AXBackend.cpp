#include "Platform/Accessibility/AXBackend.h"

#include <atomic>

namespace Platform {

namespace {
std::atomic<std::uint64_t> nextBackendId{1};
}

AXBackend::AXBackend() : m_id(nextBackendId.fetch_add(1)) { }

AXBackend::~AXBackend() = default;

AXNode *AXBackend::ownNode(const AXElement &element) const
{
    AXNode *node = element.node();
    return node && node->backendId() == m_id ? node : nullptr;
}

AXError AXBackend::check(const AXElement &element) const
{
    if (!element.isValid())
        return AXError::IllegalArgument;
    return ownNode(element) ? AXError::Success : AXError::InvalidElement;
}

quint64 AXBackend::Announcements::countFor(const std::optional<QStringList> &windowsRead) const
{
    quint64 count = plain;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        if (!windowsRead || !windowsRead->contains(it.key()))
            count = std::max(count, it.value());
    }
    for (auto it = hidden.cbegin(); it != hidden.cend(); ++it) {
        if (!windowsRead || windowsRead->contains(it.key()))
            count = std::max(count, it.value());
    }
    return count;
}

void AXBackend::Announcements::note(quint64 count, const std::optional<QString> &shownName, const std::optional<QString> &hiddenName)
{
    // A window renamed on every keystroke must not collect its names: forgetting them counts
    // as a change of all.
    if (shown.size() + hidden.size() >= 64) {
        shown.clear();
        hidden.clear();
        plain = count;
    }
    if (shownName)
        shown.insert(*shownName, count);
    else if (hiddenName)
        hidden.insert(*hiddenName, count);
    else
        plain = count;
}

std::optional<quint64> AXBackend::changeCount(qint64, const std::optional<QStringList> &)
{
    return std::nullopt;
}

AXError AXBackend::getAttributeValueCount(const AXElement &element, const QString &attribute, qint64 *count)
{
    if (!count)
        return AXError::IllegalArgument;
    AXValue value;
    const AXError error = copyAttributeValue(element, attribute, &value);
    if (error != AXError::Success)
        return error;
    if (!value.isArray())
        return AXError::IllegalArgument;
    *count = value.toArray().size();
    return AXError::Success;
}

AXError AXBackend::copyMultipleAttributeValues(const AXElement &element, const QStringList &attributes, AXCopyMultipleOptions options,
                                               QList<AXValue> *values)
{
    if (!values)
        return AXError::IllegalArgument;
    if (const AXError error = check(element); error != AXError::Success)
        return error;
    QList<AXValue> result;
    result.reserve(attributes.size());
    for (const QString &attribute : attributes) {
        AXValue value;
        const AXError error = copyAttributeValue(element, attribute, &value);
        if (error != AXError::Success) {
            if (options == AXCopyMultipleOptions::StopOnError)
                return error;
            value = AXValue::error(error);
        }
        result.append(value);
    }
    *values = result;
    return AXError::Success;
}

AXError AXBackend::setMessagingTimeout(const AXElement &element, Milliseconds timeout)
{
    if (const AXError error = check(element); error != AXError::Success)
        return error;
    if (timeout < Milliseconds(0))
        return AXError::IllegalArgument;
    AXNode *node = element.node();
    if (node->isSystemWide())
        m_globalTimeout = timeout == Milliseconds(0) ? defaultMessagingTimeout : timeout;
    else
        node->setMessagingTimeout(timeout);
    return AXError::Success;
}

Milliseconds AXBackend::messagingTimeout(const AXElement &element) const
{
    const AXNode *node = ownNode(element);
    if (node && !node->isSystemWide() && node->messagingTimeout() > Milliseconds(0))
        return node->messagingTimeout();
    return m_globalTimeout;
}

} // namespace Platform
