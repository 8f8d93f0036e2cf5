#include "Frameworks/VantryDatabase/Formatting/DateRounding.h"
#include "Frameworks/VantryDatabase/Entities/PasteboardIDWrapper.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QThread>

using namespace VantryDatabase;

namespace {

TEST(PasteboardIDWrapper, IdentifiersTravelPerKindAndJunkReadsAsNone)
{
    QMimeData data;
    PasteboardIDWrapper::write(data, PasteboardIDWrapper::Kind::Project,
                               std::vector<Identifier<Project>>{Identifier<Project>(3), Identifier<Project>(1)});
    PasteboardIDWrapper::write(data, PasteboardIDWrapper::Kind::TaskActivity, std::vector<qint64>{9007199254740993LL});
    EXPECT_EQ(PasteboardIDWrapper::identifiers(PasteboardIDWrapper::Kind::Project, data), std::vector<qint64>({3, 1}));
    EXPECT_EQ(PasteboardIDWrapper::identifiers(PasteboardIDWrapper::Kind::TaskActivity, data), std::vector<qint64>({9007199254740993LL}))
        << "64-bit identifiers survive exactly";
    EXPECT_TRUE(PasteboardIDWrapper::identifiers(PasteboardIDWrapper::Kind::Filter, data).empty());

    for (const QByteArray &junk : {QByteArray("not json"), QByteArray("{\"a\":1}"), QByteArray("[\"1\", \"x\"]"), QByteArray("[1.5]")}) {
        QMimeData other;
        other.setData(PasteboardIDWrapper::readableType(PasteboardIDWrapper::Kind::Project), junk);
        EXPECT_TRUE(PasteboardIDWrapper::identifiers(PasteboardIDWrapper::Kind::Project, other).empty()) << junk.constData();
    }
}

TEST(DateRounding, DropsTheFractionOfASecondTowardsThePast)
{
    const std::vector<std::pair<qint64, qint64>> cases = {
        {1'700'000'000'400, 1'700'000'000'000},
        {1'700'000'000'999, 1'700'000'000'000},
        {1'700'000'000'000, 1'700'000'000'000},
        {-1'500, -2'000},
    };
    for (const auto &[ms, expected] : cases)
        EXPECT_EQ(DateRounding::withoutFractionalSeconds(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)).toMSecsSinceEpoch(), expected);
}

} // namespace
