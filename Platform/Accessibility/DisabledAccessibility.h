#pragma once

#include "Platform/Accessibility/AXBackend.h"

namespace Platform {

// The backend in force until a program installs a real one: accessibility is not available,
// no application element can be made, and every request answers AXError::APIDisabled. So a
// test that forgot to install the simulated backend never reaches the user's desktop.
class DisabledAccessibility final : public AXBackend {
public:
    bool isProcessTrusted() override { return false; }
    AXElement createApplication(qint64) override { return {}; }
    AXElement createSystemWide() override { return {}; }

    AXError copyAttributeValue(const AXElement &element, const QString &, AXValue *) override { return answer(element); }
    AXError copyAttributeNames(const AXElement &element, QStringList *) override { return answer(element); }
    AXError getAttributeValueCount(const AXElement &element, const QString &, qint64 *) override { return answer(element); }
    AXError copyMultipleAttributeValues(const AXElement &element, const QStringList &, AXCopyMultipleOptions, QList<AXValue> *) override
    {
        return answer(element);
    }
    AXError isAttributeSettable(const AXElement &element, const QString &, bool *) override { return answer(element); }
    AXError setAttributeValue(const AXElement &element, const QString &, const AXValue &) override { return answer(element); }
    AXError copyActionNames(const AXElement &element, QStringList *) override { return answer(element); }
    AXError copyActionDescription(const AXElement &element, const QString &, QString *) override { return answer(element); }
    AXError performAction(const AXElement &element, const QString &) override { return answer(element); }
    AXError copyElementAtPosition(const AXElement &element, QPointF, AXElement *) override { return answer(element); }
    AXError getPid(const AXElement &element, qint64 *) override { return answer(element); }
    AXError setMessagingTimeout(const AXElement &element, Milliseconds) override { return answer(element); }

private:
    static AXError answer(const AXElement &element) { return element.isValid() ? AXError::APIDisabled : AXError::IllegalArgument; }
};

} // namespace Platform
