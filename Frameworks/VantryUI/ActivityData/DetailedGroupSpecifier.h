#pragma once

#include "Frameworks/VantryDatabase/Entities/Application.h"
#include "Frameworks/VantryDatabase/Entities/Identifier.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryUI/ActivityData/ActivityType.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace VantryUI {

// What one group of an activity tree stands for. The cases are explicit: a project (or none:
// the unassigned row), the kind of record, a time entry's title, an application, a window
// title, a document path or web address, a keyword, a span of time (chronological lists), or
// one record (an app activity or a time entry, by its identifier).
class DetailedGroupSpecifier {
public:
    enum class Kind : quint8 {
        Project,
        ActivityType,
        TaskTitle,
        Application,
        WindowTitle,
        Path,
        Keyword,
        TimeSlot,
        Activity,
    };

    static DetailedGroupSpecifier project(std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> id);
    static DetailedGroupSpecifier activityType(ActivityType type);
    static DetailedGroupSpecifier taskTitle(const std::optional<QString> &title);
    static DetailedGroupSpecifier application(VantryDatabase::Identifier<VantryDatabase::Application> id);
    static DetailedGroupSpecifier windowTitle(const std::optional<QString> &title);
    static DetailedGroupSpecifier path(const std::optional<QString> &path);
    static DetailedGroupSpecifier keyword(const QString &keyword);
    static DetailedGroupSpecifier timeSlot(qint64 startMs);
    static DetailedGroupSpecifier activity(ActivityType type, qint64 id);

    Kind kind() const { return m_kind; }
    // The project of a Project specifier; nothing for the unassigned row and other kinds.
    std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> projectID() const;
    bool isUnassignedProject() const { return m_kind == Kind::Project && !m_hasValue; }
    // Whether the case carries a value (the kind of record carries none).
    bool carriesAssociatedValue() const { return m_kind != Kind::ActivityType; }
    bool hasValue() const { return m_hasValue; }
    qint64 number() const { return m_number; }
    // The kind of record of an Activity specifier.
    ActivityType recordType() const { return m_text.isEmpty() ? ActivityType::AppActivity : ActivityType::TaskActivity; }
    const QString &text() const { return m_text; }
    // A plain text of the value, for sorting and for rows without a better title.
    QString plainStringRepresentation() const;

    bool operator==(const DetailedGroupSpecifier &other) const
    {
        return m_kind == other.m_kind && m_hasValue == other.m_hasValue && m_number == other.m_number && m_text == other.m_text;
    }
    size_t hash() const;

private:
    DetailedGroupSpecifier(Kind kind, bool hasValue, qint64 number, QString text)
        : m_kind(kind), m_hasValue(hasValue), m_number(number), m_text(std::move(text))
    {
    }
    Kind m_kind;
    bool m_hasValue;
    qint64 m_number;
    QString m_text;
};

inline size_t qHash(const DetailedGroupSpecifier &specifier, size_t seed = 0) noexcept
{
    return specifier.hash() ^ seed;
}

// A specifier with its hash computed once, as the nodes keep them.
struct DetailedGroupSpecifierWithHash {
    DetailedGroupSpecifier specifier;
    size_t hash;

    explicit DetailedGroupSpecifierWithHash(DetailedGroupSpecifier s) : specifier(std::move(s)), hash(specifier.hash()) { }
    bool operator==(const DetailedGroupSpecifierWithHash &other) const { return hash == other.hash && specifier == other.specifier; }
};

// The specifiers from the top of a tree down to one node: the node's identity across rebuilds.
using DetailedGroupSpecifierChain = std::vector<DetailedGroupSpecifierWithHash>;

size_t qHash(const DetailedGroupSpecifierChain &chain, size_t seed = 0) noexcept;

} // namespace VantryUI
