/*
 * Lists the grouping modes, turns a stored integer back into one, and gives each its fixed case
 * name and localized title. The integer check relies on the list of modes, so the enumeration and
 * that list have to grow together. The node type's members read its number for an application and
 * its text for the other kinds.
 */
#include "Frameworks/VantryUI/ActivityData/FlatAppActivityGroupingMode.h"

#include "Platform/Foundation/Localization.h"

#include <QHash>

namespace VantryUI {

const std::vector<FlatAppActivityGroupingMode> &allFlatAppActivityGroupingModes()
{
    static const std::vector<FlatAppActivityGroupingMode> modes{
        FlatAppActivityGroupingMode::byApplication, FlatAppActivityGroupingMode::byTitle, FlatAppActivityGroupingMode::byKeyword,
        FlatAppActivityGroupingMode::byPath};
    return modes;
}

std::optional<FlatAppActivityGroupingMode> flatAppActivityGroupingModeFromRawValue(int rawValue)
{
    // The size of the list is the upper bound, which works because the raw values run from 0
    // without gaps: with four modes, 3 gives byPath, while 4 and -1 give nothing.
    if (rawValue < 0 || rawValue >= int(allFlatAppActivityGroupingModes().size()))
        return std::nullopt;
    return FlatAppActivityGroupingMode(rawValue);
}

QString caseName(FlatAppActivityGroupingMode mode)
{
    switch (mode) {
    case FlatAppActivityGroupingMode::byApplication:
        return QStringLiteral("byApplication");
    case FlatAppActivityGroupingMode::byTitle:
        return QStringLiteral("byTitle");
    case FlatAppActivityGroupingMode::byKeyword:
        return QStringLiteral("byKeyword");
    case FlatAppActivityGroupingMode::byPath:
        return QStringLiteral("byPath");
    }
    // Reached by a value that matches no enumerator, such as one cast from an unchecked integer;
    // the result is then a null string.
    return {};
}

QString title(FlatAppActivityGroupingMode mode)
{
    switch (mode) {
    case FlatAppActivityGroupingMode::byApplication:
        return VTR("Applications", "Review: Title of the list of the time spent per application.");
    case FlatAppActivityGroupingMode::byTitle:
        return VTR("Window Titles", "Review: Title of the list of the time spent per window title.");
    case FlatAppActivityGroupingMode::byKeyword:
        return VTR("Keywords", "Review: Title of the list of the time spent per keyword of window titles.");
    case FlatAppActivityGroupingMode::byPath:
        return VTR("Documents & Websites", "Review: Title of the list of the time spent per document or web address.");
    }
    return {};
}

std::optional<VantryDatabase::Identifier<VantryDatabase::Application>> FlatAppActivityGroupingModeNodeType::applicationID() const
{
    if (m_kind != Kind::application)
        return std::nullopt;
    return VantryDatabase::Identifier<VantryDatabase::Application>(m_number);
}

QString FlatAppActivityGroupingModeNodeType::plainStringRepresentation() const
{
    return m_kind == Kind::application ? QString::number(m_number) : m_text;
}

size_t FlatAppActivityGroupingModeNodeType::hash() const
{
    // Chains the three fields that operator== compares, so equal nodes hash alike; the kind lets a
    // title and a keyword of the same text differ.
    size_t seed = ::qHash(int(m_kind), 0x27d4eb2du);
    seed = ::qHash(m_number, seed);
    return ::qHash(m_text, seed);
}

} // namespace VantryUI
