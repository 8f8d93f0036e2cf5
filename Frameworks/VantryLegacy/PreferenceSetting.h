#pragma once

#include <QString>

namespace VantryLegacy {

// One setting of a preference holder: the user-defaults key it lives under and what a typed
// property answers while the key is unset (or holds a value of another kind).
template <typename T>
struct PreferenceSetting {
    QString key;
    T defaultValue;
};

} // namespace VantryLegacy
