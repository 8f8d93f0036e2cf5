#pragma once

#include "Platform/AppleEvents/AEDescriptor.h"
#include "Platform/AppleEvents/FourCharCode.h"
#include "Platform/AppleEvents/ObjectSpecifier.h"

#include <QString>

#include <optional>

namespace Platform {

// Renders a reference as the text a glue shows for it, in message-send form:
//
//     [[[ASFNApp FinderWindows] at: 1] target]
//     [[ASFNApp folders] byName: @"Desktop"]
//
// A glue answers three questions: the member name of a property code, the member name (a plural)
// of an element class code, and its prefix ("ASFN"). A code the glue does not name is shown by
// its code (property: 'fvtg', elements: 'brow'). A by-name step always ends in
// ` byName: @"<name>"]` with the name exactly as given.
class SpecifierRenderer {
public:
    virtual ~SpecifierRenderer() = default;

    virtual std::optional<QString> propertyName(FourCharCode code) const = 0;
    virtual std::optional<QString> elementsName(FourCharCode code) const = 0;
    virtual QString prefix() const = 0;

    QString render(const ObjectSpecifier &specifier) const;
    // A value inside a reference's text: @"text", 42, @[…], @{…}, the rendering of specifiers.
    QString renderValue(const AEDescriptor &value) const;
};

} // namespace Platform
