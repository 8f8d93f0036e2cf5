/*
 * Supplies the three glue-specific answers of SpecifierRenderer from a prefix and two hashes
 * handed over at construction and not changed afterwards.
 */
#pragma once

#include "Platform/AppleEvents/SpecifierRenderer.h"

#include <QHash>

namespace Platform {

// A glue's renderer that answers from two fixed tables of codes and member names.
class TableSpecifierRenderer : public SpecifierRenderer {
public:
    using NameTable = QHash<FourCharCode, QString>;

    TableSpecifierRenderer(QString prefix, NameTable propertyNames, NameTable elementNames)
        : m_prefix(std::move(prefix)), m_propertyNames(std::move(propertyNames)), m_elementNames(std::move(elementNames))
    {
    }

    std::optional<QString> propertyName(FourCharCode code) const override { return lookUp(m_propertyNames, code); }
    std::optional<QString> elementsName(FourCharCode code) const override { return lookUp(m_elementNames, code); }
    QString prefix() const override { return m_prefix; }

private:
    // Returns nullopt for a code the table lacks, which makes the renderer show the quoted code
    // instead. A code mapped to an empty string still counts as named, and the search inserts
    // nothing.
    static std::optional<QString> lookUp(const NameTable &names, FourCharCode code)
    {
        const auto found = names.constFind(code);
        if (found == names.constEnd())
            return std::nullopt;
        return *found;
    }

    QString m_prefix;
    NameTable m_propertyNames;
    NameTable m_elementNames;
};

} // namespace Platform
