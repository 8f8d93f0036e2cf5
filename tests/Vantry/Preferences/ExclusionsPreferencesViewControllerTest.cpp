// The Exclusions pane: the shared holder over the helper's exclusions, the rule editor it hosts
// and the explainer's help link.
#include "PaneTestSupport.h"

#include "Vantry/Preferences/ExclusionsPredicateHolder.h"
#include "Vantry/Preferences/ExclusionsPreferencesViewController.h"
#include "Vantry/Preferences/PredicateEditorViewController.h"

#include "Frameworks/VantryDatabase/Entities/Predicate.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"

#include "Platform/AppKit/RecordingWorkspace.h"

#include <QJsonArray>
#include <QLayout>

#include <gtest/gtest.h>

using VantryDatabase::Predicate;
using VantryDatabase::StoredPredicate;
using VantryLegacy::AnalyticsEvent;
using VantryLegacy::AnalyticsWrapper;
using VantryLegacy::HelperPreferences;
using Row = PredicateEditorViewController::Row;
using Key = Predicate::Key;
using Comparison = Predicate::Comparison;

namespace {

StoredPredicate rules(Predicate::Operator op, const QList<Row> &rows)
{
    std::vector<Predicate> comparisons;
    for (const Row &row : rows)
        comparisons.push_back(Predicate::comparison(row.key, row.comparison, row.value));
    return Predicate::compound(op, std::move(comparisons)).toStored();
}

class Exclusions : public ::testing::Test {
protected:
    void SetUp() override
    {
        HelperPreferences::sharedInstance().setExclusionsPredicate(std::nullopt);
        AnalyticsWrapper::setRecorderForTesting([this](const AnalyticsEvent &event) {
            events.append(event);
            // What was stored when the event was logged.
            storedAtLogging.append(HelperPreferences::sharedInstance().exclusionsPredicate().has_value());
        });
        workspace.install();
    }
    void TearDown() override { AnalyticsWrapper::setRecorderForTesting({}); }

    std::optional<StoredPredicate> stored() const { return ExclusionsPredicateHolder::shared().predicate(); }

    QList<AnalyticsEvent> events;
    QList<bool> storedAtLogging;
    Platform::RecordingWorkspace workspace;
};

TEST_F(Exclusions, HolderLogsASensitiveEventBeforeEachStore)
{
    const StoredPredicate one = rules(Predicate::Operator::Or, {{Key::WindowTitle, Comparison::Contains, QStringLiteral("Bank")}});
    ExclusionsPredicateHolder::shared().setPredicate(one);
    EXPECT_EQ(stored(), one);
    ExclusionsPredicateHolder::shared().setPredicate(std::nullopt);
    EXPECT_FALSE(stored().has_value());
    EXPECT_FALSE(HelperPreferences::sharedInstance().exclusionsPredicate().has_value());

    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(storedAtLogging, (QList<bool>{false, true}));
    for (const AnalyticsEvent &event : events) {
        EXPECT_EQ(event.name, QStringLiteral("ExclusionsPredicateHolder.setPredicate"));
        EXPECT_EQ(event.samplingFrequency, VantryLegacy::SamplingFrequency::always);
        EXPECT_TRUE(event.isSensitive());
        EXPECT_FALSE(event.isCritical());
    }
    EXPECT_EQ(events[0].attributes.value(QStringLiteral("hasPredicate")).toBool(), true);
    EXPECT_EQ(events[0].attributes.value(QStringLiteral("keys")).toString(), Predicate::keyIdentifier(Key::WindowTitle));
    EXPECT_EQ(events[1].attributes.value(QStringLiteral("hasPredicate")).toBool(), false);
    // The compared texts never travel with the event.
    for (const QVariant &value : std::as_const(events[0].attributes))
        EXPECT_FALSE(value.toString().contains(QStringLiteral("Bank")));
}

TEST_F(Exclusions, EditorHandsEachCompleteChangeToTheHolder)
{
    PredicateEditorViewController editor(nullptr);
    editor.setPredicateHolder(&ExclusionsPredicateHolder::shared());
    editor.loadViewIfNeeded();
    EXPECT_TRUE(editor.rows().isEmpty());

    // A rule without text would exclude everything, so it is not stored yet.
    editor.addRow();
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(stored().has_value());

    editor.setRow(0, {Key::ApplicationTitle, Comparison::Equals, QStringLiteral("Banking")});
    editor.addRow();
    editor.setRow(1, {Key::DocumentPath, Comparison::BeginsWith, QStringLiteral("/home/me/private")});
    editor.setCompoundOperator(Predicate::Operator::And);
    EXPECT_EQ(events.size(), 3);
    EXPECT_EQ(stored(), rules(Predicate::Operator::And, {{Key::ApplicationTitle, Comparison::Equals, QStringLiteral("Banking")},
                                                         {Key::DocumentPath, Comparison::BeginsWith, QStringLiteral("/home/me/private")}}));

    // The same value again is no change.
    editor.setRow(1, {Key::DocumentPath, Comparison::BeginsWith, QStringLiteral("/home/me/private")});
    EXPECT_EQ(events.size(), 3);

    editor.removeRow(0);
    editor.removeRow(0);
    EXPECT_EQ(events.size(), 5);
    EXPECT_FALSE(stored().has_value());
    EXPECT_FALSE(editor.warningLabel()->isVisibleTo(editor.view()));
}

TEST_F(Exclusions, RulesTheEditorCannotShowAreLeftAlone)
{
    const StoredPredicate nested = Predicate::compound(Predicate::Operator::Not,
                                                       {Predicate::comparison(Key::WindowTitle, Comparison::Contains, QStringLiteral("x"))})
                                       .toStored();
    const StoredPredicate numeric = Predicate::comparison(Key::ProductivityScore, Comparison::GreaterThan, 2.0).toStored();
    for (const StoredPredicate &predicate : {nested, numeric}) {
        HelperPreferences::sharedInstance().setExclusionsPredicate(predicate.json());
        PredicateEditorViewController editor(nullptr);
        editor.setPredicateHolder(&ExclusionsPredicateHolder::shared());
        EXPECT_FALSE(editor.isEditable());
        EXPECT_FALSE(editor.warningLabel()->text().isEmpty());
        editor.addRow();
        editor.setCompoundOperator(Predicate::Operator::And);
        EXPECT_TRUE(editor.rows().isEmpty());
        EXPECT_EQ(stored(), predicate);
    }
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(Exclusions, BrokenPatternIsStoredWithAWarning)
{
    PredicateEditorViewController editor(nullptr);
    editor.setPredicateHolder(&ExclusionsPredicateHolder::shared());
    editor.addRow();
    editor.setRow(0, {Key::WindowTitle, Comparison::Matches, QStringLiteral("(unclosed")});
    EXPECT_TRUE(stored().has_value());
    EXPECT_TRUE(editor.warningLabel()->text().contains(QStringLiteral("(unclosed")));
    editor.setRow(0, {Key::WindowTitle, Comparison::Matches, QStringLiteral("closed")});
    EXPECT_TRUE(editor.warningLabel()->text().isEmpty());
}

TEST_F(Exclusions, PaneHostsTheEditorAndItsWarningInTheContainer)
{
    ExclusionsPreferencesViewController pane(nullptr);
    EXPECT_EQ(pane.predicateEditorController().predicateHolder(), &ExclusionsPredicateHolder::shared());
    EXPECT_TRUE(pane.isFirstAppearance());
    pane.loadViewIfNeeded();
    QLayout *stack = pane.predicateEditorContainer()->layout();
    ASSERT_EQ(stack->count(), 2);
    EXPECT_EQ(stack->itemAt(0)->widget(), pane.predicateEditorController().view());
    EXPECT_EQ(stack->itemAt(1)->widget(), pane.predicateEditorController().warningLabel());
}

TEST_F(Exclusions, ExplainerLinksTheWordToTheHelpPage)
{
    ExclusionsPreferencesViewController pane(nullptr);
    pane.loadViewIfNeeded();
    QLabel *label = pane.infoLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::RichText);
    const QUrl url = ExclusionsPreferencesViewController::documentationURL();
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.path(), QStringLiteral("/help/exclusions"));
    EXPECT_EQ(url.query(), QStringLiteral("utm_source=app&utm_campaign=exclusionsHelp&utm_medium=link"));
    EXPECT_TRUE(label->text().contains(QStringLiteral(">documentation</a>")));

    Q_EMIT label->linkActivated(url.toString());
    ASSERT_EQ(workspace.calls().size(), 1);
    EXPECT_EQ(workspace.calls().first().url, url);

    QLabel without(QStringLiteral("No link word <b>here</b>."));
    EXPECT_FALSE(ExclusionsPreferencesViewController::linkDocumentationWord(without));
    EXPECT_EQ(without.text(), QStringLiteral("No link word <b>here</b>."));

    // The rest of the text is never read as markup.
    QLabel marked(QStringLiteral("<img src=x> see the documentation"));
    ASSERT_TRUE(ExclusionsPreferencesViewController::linkDocumentationWord(marked));
    EXPECT_TRUE(marked.text().startsWith(QStringLiteral("&lt;img")));
}

TEST_F(Exclusions, EachShowingReadsTheStoredRulesAndLaterOnesRefreshTheTemplates)
{
    ExclusionsPreferencesViewController pane(nullptr);
    PredicateEditorViewController &editor = pane.predicateEditorController();
    const int refreshes = editor.rowTemplatesRefreshCount();
    showPaneOnce(pane);
    EXPECT_FALSE(pane.isFirstAppearance());
    EXPECT_EQ(editor.rowTemplatesRefreshCount(), refreshes);
    EXPECT_TRUE(editor.rows().isEmpty());

    // Changed elsewhere while the window was closed.
    const Row row{Key::BundleIdentifier, Comparison::Equals, QStringLiteral("org.example.Bank")};
    HelperPreferences::sharedInstance().setExclusionsPredicate(rules(Predicate::Operator::Or, {row}).json());
    showPaneOnce(pane);
    EXPECT_EQ(editor.rowTemplatesRefreshCount(), refreshes + 1);
    ASSERT_EQ(editor.rows().size(), 1);
    EXPECT_EQ(editor.rows().first(), row);
    EXPECT_TRUE(events.isEmpty());
}

} // namespace
