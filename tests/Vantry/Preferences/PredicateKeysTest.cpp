#include "Vantry/Preferences/PredicateEditorViewController.h"
#include "Vantry/Preferences/PredicateHolder.h"

#include "Frameworks/VantryDatabase/Entities/Predicate.h"
#include "Frameworks/VantryUI/Views/PredicateRows.h"

#include <gtest/gtest.h>

#include <QJsonObject>

using VantryDatabase::Predicate;
using VantryDatabase::StoredPredicate;
using VantryUI::PredicateRows;

namespace {

struct FixedHolder final : PredicateHolder {
    std::optional<StoredPredicate> stored;
    std::optional<StoredPredicate> predicate() const override { return stored; }
    void setPredicate(const std::optional<StoredPredicate> &predicate) override { stored = predicate; }
};

StoredPredicate textRule(const QString &key, const QString &value = QStringLiteral("x"))
{
    return StoredPredicate(QJsonObject{
        {QStringLiteral("key"), key}, {QStringLiteral("comparison"), QStringLiteral("contains")}, {QStringLiteral("value"), value}});
}

// Which stored keys the two rule editors take as editable rows: the project and filter rules
// (which see recorded activities and time entries) and the exclusions (which see only samples).
// Every key a stored rule may hold for what it filters stays editable; the others are shown as
// not editable and left as they are.
TEST(PredicateKeys, EachEditorAcceptsTheKeysOfWhatItFilters)
{
    const struct {
        const char *identifier;
        Predicate::Key key;
        bool inRules;
        bool inExclusions;
    } cases[] = {
        {"any", Predicate::Key::AnyText, true, true},
        {"applicationTitle", Predicate::Key::ApplicationTitle, true, true},
        {"bundleIdentifier", Predicate::Key::BundleIdentifier, true, true},
        // Project and filter rules match the program file of recorded activities too.
        {"executable", Predicate::Key::Executable, true, true},
        {"windowTitle", Predicate::Key::WindowTitle, true, true},
        {"documentTitle", Predicate::Key::DocumentTitle, true, true},
        {"documentPath", Predicate::Key::DocumentPath, true, true},
        {"pathComponents", Predicate::Key::PathComponents, true, true},
        // Samples carry no time entry.
        {"title", Predicate::Key::TaskTitle, true, false},
        {"notes", Predicate::Key::Notes, false, false},
        {"projectID", Predicate::Key::ProjectID, false, false},
        {"productivityScore", Predicate::Key::ProductivityScore, false, false},
        {"noSuchKey", Predicate::Key::Unknown, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.identifier);
        const StoredPredicate stored = textRule(QString::fromLatin1(c.identifier));

        const auto rules = PredicateRows::from(stored);
        EXPECT_EQ(rules.has_value(), c.inRules);
        if (rules) {
            ASSERT_EQ(rules->rows.size(), 1);
            EXPECT_EQ(rules->rows.first().key, c.key);
            const auto written = rules->toStored();
            ASSERT_TRUE(written);
            EXPECT_EQ(PredicateRows::from(*written), rules) << "an editable rule is stored back as it was read";
        }

        FixedHolder holder;
        holder.stored = stored;
        PredicateEditorViewController exclusions(nullptr);
        exclusions.setPredicateHolder(&holder);
        EXPECT_EQ(exclusions.isEditable(), c.inExclusions);
        EXPECT_EQ(exclusions.rows().size(), c.inExclusions ? 1 : 0);
        if (c.inExclusions) {
            EXPECT_EQ(exclusions.rows().first().key, c.key);
        }
        EXPECT_EQ(holder.stored, stored) << "loading never rewrites the stored rule";

        // What an editor offers in its key menu is what it accepts.
        bool offeredInRules = false;
        for (const auto &choice : PredicateRows::keyChoices())
            offeredInRules = offeredInRules || choice.key == c.key;
        EXPECT_EQ(offeredInRules, c.inRules);
        bool offeredInExclusions = false;
        for (const auto &row : exclusions.rowTemplates())
            offeredInExclusions = offeredInExclusions || row.key == c.key;
        EXPECT_EQ(offeredInExclusions, c.inExclusions);
    }
}

} // namespace
