#pragma once

#include <functional>

#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"

#include <QString>

class QProcess;
class QTemporaryDir;

// An accessibility bus of the test's own: the launcher started inside the test's session bus,
// with the switch kept in memory (never in the user's settings), and its registry answering.
// Tests of the real backend start it once per suite.
class AtSpiTestBus {
public:
    // Empty when the bus is ready; otherwise why it is not (the suite skips with that reason).
    static QString start();
    // Stops the launcher and everything it started.
    static void stop();

private:
    static inline QProcess *launcher = nullptr;
    static inline QTemporaryDir *runtime = nullptr;
};

namespace AtSpiTest {

// One attribute read through the installed backend; the error goes to error when asked for.
inline Platform::AXValue read(const Platform::AXElement &element, const QString &attribute, Platform::AXError *error = nullptr)
{
    Platform::AXValue value;
    const Platform::AXError result = Platform::Accessibility::copyAttributeValue(element, attribute, &value);
    if (error)
        *error = result;
    return value;
}

// The first window of application whose title contains part (browsers list untitled frames too).
inline Platform::AXElement windowTitled(const Platform::AXElement &application, const QString &part)
{
    for (const Platform::AXElement &window : read(application, Platform::AXAttribute::Windows).toElements()) {
        if (read(window, Platform::AXAttribute::Title).toString().contains(part))
            return window;
    }
    return {};
}

using ElementTest = std::function<bool(const Platform::AXElement &)>;

// Every element of the application's windows, down to depth levels, that test accepts; depth
// first, in the order the tree lists them.
QList<Platform::AXElement> findAll(const Platform::AXElement &application, const ElementTest &test, int depth = 30);
// The first such element once one shows up within timeoutMs; invalid when none does.
Platform::AXElement waitForElement(const Platform::AXElement &application, const ElementTest &test, int timeoutMs = 20000, int depth = 30);
// An element whose title or value is text exactly (of that role, when one is given).
ElementTest titled(const QString &text, const QString &role = QString());
// An element whose title, value or description contains text (of that role, when given).
ElementTest saying(const QString &text, const QString &role = QString());

} // namespace AtSpiTest
