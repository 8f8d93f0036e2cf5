#include "Platform/Accessibility/SimulatedNode.h"

namespace Platform {

SimulatedNode::SimulatedNode(std::uint64_t backendId, SimulatedAccessibility *owner, std::shared_ptr<SimulatedApplicationState> application,
                             bool systemWide, int serial)
    : AXNode(backendId, systemWide), owner(owner), application(std::move(application)), serial(serial)
{
}

QString SimulatedNode::debugDescription() const
{
    QString text;
    if (const AXValue *role = find(QStringLiteral("AXRole")); role && role->isString())
        text = role->toString();
    else
        text = QStringLiteral("element");
    if (!id.isEmpty())
        text += QStringLiteral(" '") + id + QLatin1Char('\'');
    text += QStringLiteral(" #") + QString::number(serial);
    if (application)
        text += QStringLiteral(" pid ") + QString::number(application->pid);
    if (!owner || destroyed)
        text += QStringLiteral(" (gone)");
    return text;
}

const AXValue *SimulatedNode::find(const QString &attribute) const
{
    for (const auto &entry : attributes) {
        if (entry.first == attribute)
            return &entry.second;
    }
    return nullptr;
}

void SimulatedNode::setValue(const QString &attribute, const AXValue &value)
{
    for (auto &entry : attributes) {
        if (entry.first == attribute) {
            entry.second = value;
            return;
        }
    }
    attributes.append({attribute, value});
}

bool SimulatedNode::remove(const QString &attribute)
{
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        if (attributes[i].first == attribute) {
            attributes.removeAt(i);
            return true;
        }
    }
    return false;
}

void SimulatedNode::clear()
{
    attributes.clear();
    settable.clear();
    actions.clear();
    failures.clear();
    failureForAll.reset();
    setHandler = {};
    elementAtPosition.reset();
}

} // namespace Platform
