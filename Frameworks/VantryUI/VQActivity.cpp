#include "Frameworks/VantryUI/VQActivity.h"

namespace VantryUI {

VQActivity::VQActivity(RunningApplicationIdentity application, std::shared_ptr<VQActivityDetails> details)
    : m_application(std::move(application)), m_details(details ? std::move(details) : std::make_shared<VQActivityDetails>())
{
}

void VQActivity::setDetails(std::shared_ptr<VQActivityDetails> details)
{
    m_details = details ? std::move(details) : std::make_shared<VQActivityDetails>();
}

QString VQActivity::description() const
{
    const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("application: ") + m_application.bundleIdentifier.value_or(QStringLiteral("(nil)")) + QStringLiteral(" (")
           + QString::number(m_application.processIdentifier) + QStringLiteral(")\n") + m_details->description()
           + QStringLiteral("\nfullscreen: ") + flag(m_isFullscreen) + QStringLiteral(" hasFileSheet: ") + flag(m_hasFileSheet);
}

bool VQActivity::isEqual(const VQActivity &other) const
{
    return m_application.processIdentifier == other.m_application.processIdentifier && m_details->isEqual(*other.m_details);
}

} // namespace VantryUI
