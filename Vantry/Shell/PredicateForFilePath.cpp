#include "Vantry/Shell/PredicateForFilePath.h"

#include "Frameworks/VantryDatabase/Entities/Predicate.h"

#include <QDir>

using VantryDatabase::Predicate;

VantryDatabase::StoredPredicate predicateForFilePath(const QString &path)
{
    const QString cleaned = QDir::cleanPath(path);
    const QString below = cleaned.endsWith(QLatin1Char('/')) ? cleaned : cleaned + QLatin1Char('/');
    return Predicate::compound(Predicate::Operator::Or,
                               {Predicate::comparison(Predicate::Key::DocumentPath, Predicate::Comparison::Equals, cleaned),
                                Predicate::comparison(Predicate::Key::DocumentPath, Predicate::Comparison::BeginsWith, below)})
        .toStored();
}
