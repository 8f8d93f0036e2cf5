#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

class SimulatedAccessibility;

// Reads simulated applications from JSON:
//
//   {
//     "applications": [{
//       "pid": 501, "bundleIdentifier": "com.example.Mail", "id": "app",
//       "mainWindow": "inbox", "focusedWindow": "inbox",
//       "windows": [{
//         "id": "inbox", "title": "Inbox",
//         "attributes": {"AXPosition": {"point": [0, 25]}, "AXSize": {"size": [800, 600]}},
//         "children": [{"role": "AXScrollArea", "children": [
//           {"role": "AXWebArea", "attributes": {"AXURL": {"url": "https://example.com/"}}}]}]
//       }],
//       "children": [{"role": "AXMenuBar"}]
//     }],
//     "systemWide": {"attributes": {"AXFocusedApplication": {"element": "app"}}}
//   }
//
// An element takes "id", "role" (windows default to "AXWindow"), "subrole" and "title"
// (shorthands for those attributes), "attributes", "children", "settable" (list of attribute
// names), "actions" (name to description) and "failures" (attribute or action name, or "*" for
// every request, to "timeout" or an AXError name such as "CannotComplete"). Applications also take
// "pid" (required), "bundleIdentifier", "windows", "mainWindow" and "focusedWindow" (element ids).
//
// Values: a JSON string, number or boolean is that kind of value, null an attribute without a
// value, an array a list; a one-key object gives the other kinds: {"element": "<id>"},
// {"url": "..."}, {"point": [x, y]}, {"size": [w, h]}, {"rect": [x, y, w, h]},
// {"range": [location, length]}. Element references may point forwards, so any shape, cycles
// included, can be written. Unknown keys are errors, so a misspelt key cannot pass unnoticed.
class SimulatedAccessibilityFixture {
public:
    SimulatedAccessibilityFixture() = delete;

    // Adds the fixture's applications to sim. On failure answers false with the place and the
    // reason in *error; what was read before the fault stays in sim.
    static bool load(SimulatedAccessibility &sim, const QString &path, QString *error = nullptr);
    static bool loadData(SimulatedAccessibility &sim, const QByteArray &json, QString *error = nullptr);
};

} // namespace Platform
