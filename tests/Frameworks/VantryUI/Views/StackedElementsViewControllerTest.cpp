/*
 * Tests a page that turns a list of elements into a column of widgets. Setting the elements
 * supplies the list, and building the views then replaces the rows on show, so the tests call them
 * in that order. A small pane covers repeated builds, in which one button is handed over again
 * while other rows are dropped and deleted. The remaining tests look at spacing, size limits,
 * gravity and text attributes. Rows are read back in list order, which can differ from their
 * position on screen.
 */
#include "Frameworks/VantryUI/Views/StackedElementsViewController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

using namespace VantryUI;

namespace {

// A pane the way the account and calendar panes use the page: it rebuilds everything from its
// state and hands the page a complete list each time.
class TestPane : public StackedElementsViewController {
public:
    TestPane() : StackedElementsViewController({}, false) { }

    // A guarded pointer, because the page deletes the button once a build leaves it out. It then
    // turns null, and rebuild() makes a new button instead of using a dangling address.
    QPointer<QPushButton> keptButton;
    bool signedIn = false;

    void rebuild()
    {
        std::vector<StackedElement> rows;
        rows.push_back(
            TextElement::system(signedIn ? QStringLiteral("Signed in as **Ada**") : QStringLiteral("Not signed in"), QFont::Bold));
        rows.push_back(SpacerElement::viewSpacing());
        // The button is created only when there is none, so later builds pass the same widget back
        // to the page. Its title is set each time, since it depends on signedIn.
        if (!keptButton)
            keptButton = new QPushButton(QStringLiteral("Sign In"));
        keptButton->setText(signedIn ? QStringLiteral("Sign Out") : QStringLiteral("Sign In"));
        rows.push_back(CustomViewElement{keptButton.data(), {}, StackGravity::top});
        if (signedIn)
            rows.push_back(TextElement::infoLabel(QStringLiteral("Synced just now")));
        setElements(std::move(rows));
        buildViews();
    }

protected:
    // Makes the first call of view() build the rows by itself, which is why the test counts one
    // build before any rebuild().
    bool buildsViewsImmediately() const override { return true; }
};

// Turns rows into short strings that can be compared as a list. Labels are read by their
// accessible name because it holds the plain text: "**Ada**" reads as "Ada". Rows that are neither
// label nor button, such as spacers, give their object name.
QStringList describe(const StackedElementsViewController &page)
{
    QStringList rows;
    for (QWidget *row : page.rowViews()) {
        if (auto *label = qobject_cast<QLabel *>(row))
            rows << QStringLiteral("text:") + label->accessibleName();
        else if (auto *button = qobject_cast<QPushButton *>(row))
            rows << QStringLiteral("button:") + button->text();
        else
            rows << row->objectName();
    }
    return rows;
}

TEST(StackedElementsViewController, EachBuildShowsExactlyTheNewListAndReleasesWhatItNoLongerHolds)
{
    TestPane pane;
    pane.view(); // builds at once: the pane asks for it
    EXPECT_EQ(pane.buildCount(), 1);
    EXPECT_TRUE(pane.rowViews().isEmpty());

    pane.rebuild();
    EXPECT_EQ(describe(pane), (QStringList{"text:Not signed in", "stackedSpacer", "button:Sign In"}));
    // Taken before the next build, as a guarded pointer, so that the deletion of this row can be
    // observed.
    QPointer<QWidget> oldText = pane.rowViews().front();

    pane.signedIn = true;
    pane.rebuild();
    EXPECT_EQ(describe(pane), (QStringList{"text:Signed in as Ada", "stackedSpacer", "button:Sign Out", "text:Synced just now"}));
    // The same button is shown again, now in its new place and state; the old text row goes.
    EXPECT_EQ(pane.rowViews().at(2), pane.keptButton.data());
    EXPECT_EQ(pane.keptButton->parentWidget(), pane.stackView());
    // Widgets released with deleteLater() go when their deferred delete event is delivered. No
    // event loop runs here, so the test delivers these events itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(oldText.isNull());

    // A list without the button releases it too.
    pane.setElements({TextElement::system(QStringLiteral("Gone"))});
    pane.buildViews();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pane.keptButton.isNull());
    EXPECT_EQ(describe(pane), QStringList{"text:Gone"});
    // Counts the direct children as well as the rows, so a widget dropped from the list but left
    // in the stack would be noticed.
    EXPECT_EQ(pane.stackView()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

TEST(StackedElementsViewController, SpacersAndSharedPropertiesShapeTheRows)
{
    StackedElementsViewController page;
    auto *wide = new QLabel(QStringLiteral("wide"));
    // The 40 comes back as the minimum height and the 120 as the maximum width of the custom view.
    StackedElementSharedProperties limits{std::nullopt, 40, 120, 0, 0};
    page.setElements({SpacerElement::small(), SpacerElement::outerViewSpacing(), CustomViewElement{wide, limits, StackGravity::top}});
    page.buildViews();
    const auto rows = page.rowViews();
    ASSERT_EQ(rows.size(), 3);
    // Compares the two spacers with each other rather than with fixed heights, so the spacing can
    // be adjusted without touching the test.
    EXPECT_LT(rows.at(0)->minimumHeight(), rows.at(1)->minimumHeight());
    EXPECT_EQ(wide->minimumHeight(), 40);
    EXPECT_EQ(wide->maximumWidth(), 120);
}

TEST(StackedElementsViewController, RowsGatherByGravityAndTextTakesItsAttributes)
{
    StackedElementsViewController page;
    const auto heading = TextElement::makeTextAttributes(17, QFont::Bold, Appearance::ColorRole::label, Qt::AlignHCenter);
    page.setElements(
        {TextElement::infoLabel(QStringLiteral("footer"), QFont::Normal, Appearance::ColorRole::brightLabel, StackGravity::bottom),
         TextElement::withAttributes(QStringLiteral("Title"), heading), SpacerElement::normal(),
         TextElement::system(QStringLiteral("body"))});
    // Positions exist only after a layout has run, so the page gets a size and is shown before
    // geometry is read. The height of 600 leaves space between the top rows and the bottom one.
    page.view()->resize(400, 600);
    page.buildViews();
    page.view()->show();
    // The indexes follow the list: 0 is the footer, 1 the title, 2 the spacer and 3 the body,
    // although the footer is drawn lowest.
    const auto rows = page.rowViews();
    ASSERT_EQ(rows.size(), 4);
    auto *footer = qobject_cast<QLabel *>(rows.at(0));
    auto *title = qobject_cast<QLabel *>(rows.at(1));
    auto *body = qobject_cast<QLabel *>(rows.at(3));
    ASSERT_TRUE(footer && title && body);
    // The bottom row sits below the others although the list names it first.
    EXPECT_GT(footer->geometry().top(), body->geometry().bottom());
    EXPECT_LT(title->geometry().top(), body->geometry().top());
    EXPECT_EQ(title->font().pointSizeF(), 17);
    EXPECT_EQ(title->font().weight(), QFont::Bold);
    EXPECT_TRUE(title->alignment() & Qt::AlignHCenter);
}

} // namespace
