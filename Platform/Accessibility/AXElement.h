#pragma once

#include "Platform/Accessibility/AXNode.h"

#include <QHashFunctions>
#include <QString>

#include <functional>
#include <memory>

namespace Platform {

// A handle to one accessibility element: an application, a window or anything inside one.
// Copies share the object; two handles are equal when they stand for the same object of the
// same backend (backends hand out one node per remote object). An invalid (default) handle
// stands for no element; requests on it answer AXError::IllegalArgument.
class AXElement {
public:
    AXElement() = default;
    explicit AXElement(std::shared_ptr<AXNode> node) : m_node(std::move(node)) { }

    bool isValid() const { return m_node != nullptr; }
    AXNode *node() const { return m_node.get(); }
    const std::shared_ptr<AXNode> &sharedNode() const { return m_node; }

    // "<AXElement ...>" with the backend's description of the object; "<invalid AXElement>".
    QString debugDescription() const;

    friend bool operator==(const AXElement &a, const AXElement &b) { return a.m_node == b.m_node; }

private:
    std::shared_ptr<AXNode> m_node;
};

inline size_t qHash(const AXElement &element, size_t seed = 0) noexcept
{
    return ::qHash(reinterpret_cast<quintptr>(element.node()), seed);
}

} // namespace Platform

template <>
struct std::hash<Platform::AXElement> {
    size_t operator()(const Platform::AXElement &element) const noexcept { return std::hash<const void *>()(element.node()); }
};
