#pragma once

#include "Frameworks/VantryDatabase/Entities/Application.h"
#include "Frameworks/VantryDatabase/Entities/Identifier.h"

#include <QString>

#include <optional>
#include <vector>

namespace VantryUI {

// How a flat review list groups app activities. The raw values are what the layouts store
// and pass; the case names reach usage events and content identifiers. Neither ever changes.
enum class FlatAppActivityGroupingMode : int {
    byApplication = 0,
    byTitle = 1,   // window titles
    byKeyword = 2, // the words of window titles, without the ignored keywords
    byPath = 3,    // document paths, else the path components (web addresses)
};

const std::vector<FlatAppActivityGroupingMode> &allFlatAppActivityGroupingModes();
std::optional<FlatAppActivityGroupingMode> flatAppActivityGroupingModeFromRawValue(int rawValue);
inline int rawValue(FlatAppActivityGroupingMode mode)
{
    return int(mode);
}
// "byApplication", "byTitle", "byKeyword", "byPath".
QString caseName(FlatAppActivityGroupingMode mode);
QString title(FlatAppActivityGroupingMode mode);

// What one row of a flat review list stands for: an application, or a text of the kind of
// its grouping mode.
class FlatAppActivityGroupingModeNodeType {
public:
    enum class Kind : quint8 { application, title, keyword, path };

    static FlatAppActivityGroupingModeNodeType application(VantryDatabase::Identifier<VantryDatabase::Application> id)
    {
        return FlatAppActivityGroupingModeNodeType(Kind::application, id.rawValue, {});
    }
    static FlatAppActivityGroupingModeNodeType title(QString text) { return {Kind::title, 0, std::move(text)}; }
    static FlatAppActivityGroupingModeNodeType keyword(QString text) { return {Kind::keyword, 0, std::move(text)}; }
    static FlatAppActivityGroupingModeNodeType path(QString text) { return {Kind::path, 0, std::move(text)}; }

    Kind kind() const { return m_kind; }
    // The application of an application node.
    std::optional<VantryDatabase::Identifier<VantryDatabase::Application>> applicationID() const;
    // The keyword, title or path; empty for an application.
    const QString &text() const { return m_text; }
    // The value as plain text: the application's identifier, or the text.
    QString plainStringRepresentation() const;

    bool operator==(const FlatAppActivityGroupingModeNodeType &) const = default;
    size_t hash() const;

private:
    FlatAppActivityGroupingModeNodeType(Kind kind, qint64 number, QString text)
        : m_kind(kind), m_number(number), m_text(std::move(text)) { }
    Kind m_kind;
    qint64 m_number;
    QString m_text;
};

inline size_t qHash(const FlatAppActivityGroupingModeNodeType &node, size_t seed = 0) noexcept
{
    return node.hash() ^ seed;
}

} // namespace VantryUI
