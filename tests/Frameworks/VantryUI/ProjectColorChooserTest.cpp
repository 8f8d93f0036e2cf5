// The colour a new project gets follows the colour schemes of the Advanced pane.
#include "Frameworks/VantryUI/ProjectColorChooser.h"

#include "Frameworks/VantryDatabase/DatabaseTestFixture.h"
#include "Frameworks/VantryDatabase/Entities/Project.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ProjectColorPalette.h"

using VantryDatabase::DatabaseMutator;
using VantryDatabase::Identifier;
using VantryDatabase::Project;
using VantryUI::ProjectColorChooser;

namespace {

// Gives "#rrggbb" in lower case and drops alpha. The tests compare it with the chooser's own
// string as it stands, so both have to agree on letter case.
QString hex(const QColor &color)
{
    return color.name().toLower();
}

// The colour a test expects for a place in the palette's list of hues. The palette's answer is
// dereferenced unchecked, so pass an index that lies within hues() and has a colour in that
// scheme.
QString hue(int hueIndex, TopLevelProjectColorScheme scheme)
{
    return hex(*ProjectColorPalette::forColorable(ProjectColorPalette::hues().at(hueIndex), int(scheme)));
}

class ProjectColorChooserTest : public VantryTest::DatabaseTest {
protected:
    // With both keys removed the default schemes apply. Tests that set no top-level scheme rely on
    // this and expect vivid hues.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        preferences().removeObject(QStringLiteral("topLevelProjectColorScheme"));
        preferences().removeObject(QStringLiteral("childProjectColorScheme"));
    }
    // The preferences are one shared object for the whole process, so a scheme left here would
    // carry over into later tests.
    void TearDown() override
    {
        preferences().removeObject(QStringLiteral("topLevelProjectColorScheme"));
        preferences().removeObject(QStringLiteral("childProjectColorScheme"));
        DatabaseTest::TearDown();
    }
    static VantryLegacy::MainAppPreferences &preferences() { return VantryLegacy::MainAppPreferences::sharedInstance(); }

    // A new project as the grouping list makes it: with the colour the chooser gives.
    Project add(std::optional<Identifier<Project>> parent = std::nullopt)
    {
        Project created;
        // Chosen before the write, from the projects already stored. The insert then counts as a
        // sibling at the next call, which is how repeated add() calls move through the hues.
        const QString color = ProjectColorChooser::nextColor(*db, parent);
        write([&](DatabaseMutator &m) {
            created = m.insertProject(std::nullopt, QStringLiteral("P"), parent, std::nullopt, color, 1.0, false, std::nullopt, {});
        });
        return created;
    }
};

TEST_F(ProjectColorChooserTest, TopLevelProjectsTakeTheSchemesHuesInTurn)
{
    // nextColor() is called without an insert here, so the database stays empty and every scheme
    // starts at hue 0.
    for (const auto scheme : {TopLevelProjectColorScheme::vivid, TopLevelProjectColorScheme::soft, TopLevelProjectColorScheme::deep}) {
        preferences().setTopLevelProjectColorScheme(int(scheme));
        const QString first = ProjectColorChooser::nextColor(*db, std::nullopt);
        EXPECT_EQ(first, hue(0, scheme)) << int(scheme);
    }
    preferences().setTopLevelProjectColorScheme(int(TopLevelProjectColorScheme::soft));
    EXPECT_EQ(add().color, hue(0, TopLevelProjectColorScheme::soft));
    EXPECT_EQ(add().color, hue(1, TopLevelProjectColorScheme::soft));
    EXPECT_EQ(add().color, hue(2, TopLevelProjectColorScheme::soft));
    // The scheme changed: the next project takes the new scheme's first hue nobody has.
    preferences().setTopLevelProjectColorScheme(int(TopLevelProjectColorScheme::deep));
    // Three siblings exist by now. A choice by their number alone would ask for index 3; hue 0
    // shows that the colours in use decide while some are free.
    EXPECT_EQ(add().color, hue(0, TopLevelProjectColorScheme::deep));
}

TEST_F(ProjectColorChooserTest, OnceEveryHueIsTakenTheyComeRoundAgain)
{
    const int count = int(ProjectColorPalette::hues().size());
    for (int i = 0; i < count; ++i)
        add();
    // With n hues and n siblings the index wraps to n % n = 0. One more sibling gives (n + 1) % n
    // = 1, although every hue is taken by then.
    EXPECT_EQ(add().color, hue(0, TopLevelProjectColorScheme::vivid));
    EXPECT_EQ(add().color, hue(1, TopLevelProjectColorScheme::vivid)) << "by the number of siblings";
}

// One subproject scheme and the colours it should give. The expectation is a function because the
// parent's colour is known only once the test has added it. The name becomes part of the test's
// name, so it must be unique and hold only letters, digits or underscores.
struct ChildCase {
    const char *name;
    ChildProjectColorScheme scheme;
    std::function<QStringList(const QString &parent)> expected;
};

class ProjectColorChooserChildTest : public ProjectColorChooserTest, public ::testing::WithParamInterface<ChildCase> { };

TEST_P(ProjectColorChooserChildTest, SubprojectsFollowTheSubprojectScheme)
{
    preferences().setChildProjectColorScheme(int(GetParam().scheme));
    add();
    // The second top-level project, so it has hue 1. That keeps the parent's colour apart from hue
    // 0, where the subprojects' own hues begin.
    const Project parent = add();
    QStringList children;
    for (int i = 0; i < 3; ++i)
        children.append(add(parent.id).color);
    EXPECT_EQ(children, GetParam().expected(parent.color));
    // A top-level project after them still takes the next top-level hue.
    EXPECT_EQ(add().color, hue(2, TopLevelProjectColorScheme::vivid));
}

INSTANTIATE_TEST_SUITE_P(ProjectColorChooser, ProjectColorChooserChildTest,
                         ::testing::Values(ChildCase{"ShadesOfTheParent", ChildProjectColorScheme::shadesOfParent,
                                                     [](const QString &parent) {
                                                         // The first three shades are read by index, so the
                                                         // range must hold at least three.
                                                         const auto shades = ProjectColorPalette::makeRangeOfSimilarColors(
                                                             QColor::fromString(parent), ProjectColorPalette::childShadeStep);
                                                         return QStringList{hex(shades.at(0)), hex(shades.at(1)), hex(shades.at(2))};
                                                     }},
                                           ChildCase{"SameAsTheParent", ChildProjectColorScheme::sameAsParent,
                                                     [](const QString &parent) {
                                                         return QStringList{parent, parent, parent};
                                                     }},
                                           ChildCase{"OwnHues", ChildProjectColorScheme::ownHues,
                                                     [](const QString &) {
                                                         // Starts at hue 0 although the two top-level
                                                         // projects hold hues 0 and 1: only siblings under
                                                         // the same parent count.
                                                         return QStringList{hue(0, TopLevelProjectColorScheme::vivid),
                                                                            hue(1, TopLevelProjectColorScheme::vivid),
                                                                            hue(2, TopLevelProjectColorScheme::vivid)};
                                                     }}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

} // namespace
