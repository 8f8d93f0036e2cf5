#pragma once

#include "Platform/Accessibility/AXNode.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Platform {

// An object of the AT-SPI backend. Only what never changes for an object is kept (its role and
// interfaces, its process); names, states and children are asked for on every request, since
// toolkits do not all announce their changes.
class AtSpiNode final : public AXNode {
public:
    enum class Kind { SystemWide, Application, Object };

    AtSpiNode(std::uint64_t backendId, Kind kind, QString service, QString path, qint64 pid)
        : AXNode(backendId, kind == Kind::SystemWide), kind(kind), service(std::move(service)), path(std::move(path)), pid(pid)
    {
    }

    QString debugDescription() const override;

    const Kind kind;
    // The bus connection that serves the object; empty for an application not found yet.
    QString service;
    QString path;
    qint64 pid;
    // A direct child of its application: a top-level window whatever its toolkit role. Known
    // once the element was listed by its application or its parent was read.
    std::optional<bool> topLevel;
    int role = -1;
    std::optional<QStringList> interfaces;
};

} // namespace Platform
