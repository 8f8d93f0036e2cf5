/*
 * Builds the value that identifies one tree group and derives its text and hash. The factories
 * pack each case into the same four fields: identifiers, record types and times go into the
 * number, titles, paths and keywords into the text, and a flag tells an absent value from a
 * present one. Equality compares all four fields, so hash() may mix in only what equality compares
 * too. The chain hash folds the hashes already stored in its elements, from the top of the tree
 * down.
 */
#include "Frameworks/VantryUI/ActivityData/DetailedGroupSpecifier.h"

#include <QDateTime>

namespace VantryUI {

using VantryDatabase::Identifier;

DetailedGroupSpecifier DetailedGroupSpecifier::project(std::optional<Identifier<VantryDatabase::Project>> id)
{
    // No project stores 0 with the flag off, which keeps it unequal to a project whose identifier
    // is 0.
    return DetailedGroupSpecifier(Kind::Project, id.has_value(), id ? id->rawValue : 0, {});
}

DetailedGroupSpecifier DetailedGroupSpecifier::activityType(ActivityType type)
{
    return DetailedGroupSpecifier(Kind::ActivityType, true, qint64(type), {});
}

DetailedGroupSpecifier DetailedGroupSpecifier::taskTitle(const std::optional<QString> &title)
{
    // An absent title and an empty one store equal text; only the flag keeps them two separate
    // groups.
    return DetailedGroupSpecifier(Kind::TaskTitle, title.has_value(), 0, title.value_or(QString()));
}

DetailedGroupSpecifier DetailedGroupSpecifier::application(Identifier<VantryDatabase::Application> id)
{
    return DetailedGroupSpecifier(Kind::Application, true, id.rawValue, {});
}

DetailedGroupSpecifier DetailedGroupSpecifier::windowTitle(const std::optional<QString> &title)
{
    return DetailedGroupSpecifier(Kind::WindowTitle, title.has_value(), 0, title.value_or(QString()));
}

DetailedGroupSpecifier DetailedGroupSpecifier::path(const std::optional<QString> &path)
{
    return DetailedGroupSpecifier(Kind::Path, path.has_value(), 0, path.value_or(QString()));
}

DetailedGroupSpecifier DetailedGroupSpecifier::keyword(const QString &keyword)
{
    return DetailedGroupSpecifier(Kind::Keyword, true, 0, keyword);
}

DetailedGroupSpecifier DetailedGroupSpecifier::timeSlot(qint64 startMs)
{
    return DetailedGroupSpecifier(Kind::TimeSlot, true, startMs, {});
}

// recordType() reads the kind back from whether the text is empty, so app activities must keep it
// empty.
DetailedGroupSpecifier DetailedGroupSpecifier::activity(ActivityType type, qint64 id)
{
    // Time entries and app activities number themselves apart; the text tells them apart.
    return DetailedGroupSpecifier(Kind::Activity, true, id, type == ActivityType::TaskActivity ? QStringLiteral("t") : QString());
}

std::optional<Identifier<VantryDatabase::Project>> DetailedGroupSpecifier::projectID() const
{
    if (m_kind != Kind::Project || !m_hasValue)
        return std::nullopt;
    return Identifier<VantryDatabase::Project>(m_number);
}

QString DetailedGroupSpecifier::plainStringRepresentation() const
{
    switch (m_kind) {
    case Kind::Project:
    case Kind::Application:
        return m_hasValue ? QString::number(m_number) : QString();
    case Kind::ActivityType:
        return activityTypeIdentifier(ActivityType(m_number));
    case Kind::TimeSlot:
        // UTC keeps the text independent of the system's time zone. This format drops
        // milliseconds, so slots starting within the same second share a text.
        return QDateTime::fromMSecsSinceEpoch(m_number, Qt::UTC).toString(Qt::ISODate);
    case Kind::Activity:
        return activityTypeIdentifier(recordType()) + u'/' + QString::number(m_number);
    default:
        return m_text;
    }
}

size_t DetailedGroupSpecifier::hash() const
{
    size_t seed = ::qHash(int(m_kind), 0x5bd1e995u);
    seed = ::qHash(m_number, seed) ^ (m_hasValue ? 0x9e3779b9u : 0);
    // Null and empty strings compare equal, and isEmpty() treats them alike, so they also hash
    // alike.
    if (!m_text.isEmpty())
        seed = ::qHash(m_text, seed);
    return seed;
}

size_t qHash(const DetailedGroupSpecifierChain &chain, size_t seed) noexcept
{
    // Multiplying before adding makes the order count: from seed 0, hashes 1, 2 give 33, but 2, 1
    // give 63.
    for (const auto &element : chain)
        seed = seed * 31 + element.hash;
    return seed;
}

} // namespace VantryUI
