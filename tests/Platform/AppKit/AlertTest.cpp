/*
 * Checks the way of an alert from its description to the caller's answer, through two presenters.
 * The scripted one answers from a queue and records what it was shown, while the other builds a
 * real QMessageBox that the tests click or send keys to. In both, a button is known by its index
 * from 0 in the order it was added, and comes back as a ModalResponse; the check box's state comes
 * back through the alert itself. Tests on a real box depend on the event loop, so a modal answer
 * is queued before the box opens and a sheet's answer is awaited afterwards.
 */
#include "Platform/AppKit/Alert.h"
#include "Platform/AppKit/MessageBoxAlertPresenter.h"
#include "Platform/AppKit/ScriptedAlertPresenter.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <map>

using namespace Platform;

namespace {

// Builds a new alert on each call, so a box state set in one test does not reach another. Index 0
// is "Keep Tracking" and index 1 is "Quit"; the suppression box is shown and starts unchecked.
Alert quitAlert()
{
    Alert alert;
    alert.setAlertStyle(Alert::Style::Warning);
    alert.setMessageText("Do you really wish to quit?");
    alert.setInformativeText("Tracking stops while the app is not running.");
    alert.addButton("Keep Tracking");
    alert.addButton("Quit");
    alert.setShowsSuppressionButton(true);
    return alert;
}

// The box's buttons by the alert button they stand for.
std::map<int, QAbstractButton *> buttonsByIndex(QMessageBox &box)
{
    std::map<int, QAbstractButton *> buttons;
    // Keyed by the property, so the order in which the box lists its buttons does not matter. A
    // button without the property would read as 0 and share the first button's key.
    for (QAbstractButton *button : box.buttons())
        buttons[button->property("vantryAlertButtonIndex").toInt()] = button;
    return buttons;
}

class ScriptedAlertTest : public ::testing::Test {
protected:
    // The tests call runModal() on the alert without naming a presenter, so it is install() that
    // leads those calls here. Each test has its own presenter, with an empty queue and a count of
    // zero.
    void SetUp() override { presenter.install(); }
    ScriptedAlertPresenter presenter;
};

TEST_F(ScriptedAlertTest, SecondButtonWithSuppressionCheckedIsWhatTheCallerGetsBack)
{
    // An answer is a button index and, if given, the final state of the check box. Index 1 is the
    // second button, which the caller sees as 1001.
    presenter.enqueueAnswer(1, true);
    Alert alert = quitAlert();
    EXPECT_EQ(alert.runModal(), AlertSecondButtonReturn);
    EXPECT_EQ(AlertSecondButtonReturn, 1001);
    EXPECT_TRUE(alert.suppressionButtonState());

    ASSERT_EQ(presenter.presentedCount(), 1);
    const auto &shown = presenter.last();
    EXPECT_EQ(shown.messageText, "Do you really wish to quit?");
    EXPECT_EQ(shown.informativeText, "Tracking stops while the app is not running.");
    EXPECT_EQ(shown.buttonTitles, QStringList({"Keep Tracking", "Quit"}));
    EXPECT_EQ(shown.style, Alert::Style::Warning);
    EXPECT_TRUE(shown.showsSuppressionButton);
    // The record keeps the state the box opened with, so this is false although the answer left
    // the box checked.
    EXPECT_FALSE(shown.initialSuppressionState);
    EXPECT_FALSE(shown.asSheet);
}

// The first run takes the queued index 2 and returns the third button. The second finds the queue
// empty and falls back to the default index 1, the second button. The nullopt in the default says
// nothing about a check box.
TEST_F(ScriptedAlertTest, AnswersAreUsedInOrderThenTheDefault)
{
    presenter.enqueueAnswer(2);
    presenter.setDefaultAnswer({1, std::nullopt});
    Alert first;
    first.addButton("A");
    first.addButton("B");
    first.addButton("C");
    EXPECT_EQ(first.runModal(), AlertThirdButtonReturn);
    EXPECT_EQ(first.runModal(), AlertSecondButtonReturn);
    EXPECT_EQ(presenter.presentedCount(), 2);
}

TEST_F(ScriptedAlertTest, UnansweredSuppressionBoxKeepsItsInitialState)
{
    // An alert whose box opens checked stays checked when the user leaves it alone.
    Alert alert = quitAlert();
    alert.setSuppressionButtonState(true);
    // No box state is given here, which differs from giving false: the alert keeps the true set
    // above.
    presenter.enqueueAnswer(0);
    EXPECT_EQ(alert.runModal(), AlertFirstButtonReturn);
    EXPECT_TRUE(alert.suppressionButtonState());
    EXPECT_TRUE(presenter.last().initialSuppressionState);

    // Without a suppression box, an answer's box state is meaningless and ignored.
    Alert plain;
    presenter.enqueueAnswer(0, true);
    plain.runModal();
    EXPECT_FALSE(plain.suppressionButtonState());
    // An alert to which no button was added is presented with a single "OK", so index 0 is a valid
    // answer for it.
    EXPECT_EQ(presenter.last().buttonTitles, QStringList({"OK"}));
}

TEST_F(ScriptedAlertTest, SheetCompletionSeesTheAnswerAndCanReadTheAlert)
{
    QWidget window;
    // Holding sheets keeps the queued answer back until completePendingSheets(), so the test can
    // look at the time between opening and answering.
    presenter.setHoldsSheets(true);
    presenter.enqueueAnswer(1, true);
    std::optional<std::pair<ModalResponse, bool>> result;
    {
        Alert alert = quitAlert();
        // The alert is captured by value, yet the completion reads the box state set after the
        // capture: copies of an Alert share one state. The result is captured by reference and
        // must outlive the completion.
        alert.beginSheetModal(&window, [alert, &result](ModalResponse response) { result = {response, alert.suppressionButtonState()}; });
    }
    // The alert went out of scope; the completion's handle keeps it alive.
    EXPECT_FALSE(result);
    EXPECT_EQ(presenter.pendingSheetCount(), 1);
    EXPECT_TRUE(presenter.last().asSheet);
    EXPECT_EQ(presenter.last().window, &window);

    presenter.completePendingSheets();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->first, AlertSecondButtonReturn);
    EXPECT_TRUE(result->second);
}

TEST(MessageBoxAlertPresenterTest, BoxCarriesTheAlertsButtonsInOrderAndItsCheckBox)
{
    Alert alert = quitAlert();
    alert.addButton("Later");
    alert.setSuppressionButtonTitle("Don’t ask again");
    alert.setSuppressionButtonState(true);
    const auto box = MessageBoxAlertPresenter::buildMessageBox(alert);

    const auto buttons = buttonsByIndex(*box);
    // Stops the test before at(), which throws for a missing index.
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons.at(0)->text(), "Keep Tracking");
    EXPECT_EQ(buttons.at(1)->text(), "Quit");
    EXPECT_EQ(buttons.at(2)->text(), "Later");
    // The button added first is the default one, the one Enter presses.
    EXPECT_EQ(box->defaultButton(), buttons.at(0));
    EXPECT_EQ(box->text(), alert.messageText());
    EXPECT_EQ(box->informativeText(), alert.informativeText());
    ASSERT_NE(box->checkBox(), nullptr);
    EXPECT_EQ(box->checkBox()->text(), "Don’t ask again");
    EXPECT_TRUE(box->checkBox()->isChecked());
}

TEST(MessageBoxAlertPresenterTest, StyleChoosesTheBoxIcon)
{
    const std::pair<Alert::Style, QMessageBox::Icon> cases[] = {
        {Alert::Style::Warning, QMessageBox::Warning},
        {Alert::Style::Informational, QMessageBox::Information},
        {Alert::Style::Critical, QMessageBox::Critical},
    };
    for (const auto &[style, icon] : cases) {
        Alert alert;
        alert.setAlertStyle(style);
        EXPECT_EQ(MessageBoxAlertPresenter::buildMessageBox(alert)->icon(), icon);
    }
}

TEST(MessageBoxAlertPresenterTest, TextsAreNeverReadAsMarkup)
{
    Alert alert;
    alert.setMessageText("<b>Project</b>");
    alert.setInformativeText("<a href='https://example.com'>click</a>");
    const auto box = MessageBoxAlertPresenter::buildMessageBox(alert);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // QMessageBox has no public access to this label, so it is found by the object name Qt gives
    // it internally. Should Qt rename it, the check below fails instead of a null pointer being
    // used.
    auto *informative = box->findChild<QLabel *>("qt_msgbox_informativelabel");
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    EXPECT_FALSE(informative->openExternalLinks());
}

TEST(MessageBoxAlertPresenterTest, FinishMapsTheClickedButtonAndReadsTheCheckBox)
{
    Alert alert = quitAlert();
    auto *field = new QLineEdit;
    alert.setAccessoryView(field);
    const auto box = MessageBoxAlertPresenter::buildMessageBox(alert);
    EXPECT_TRUE(box->isAncestorOf(field));

    box->checkBox()->setChecked(true);
    // The box is never shown here. A click still records the clicked button, which finish() then
    // turns into a response; the check box is set before that, because finish() reads it too.
    buttonsByIndex(*box).at(1)->click();
    EXPECT_EQ(MessageBoxAlertPresenter::finish(alert, *box), AlertSecondButtonReturn);
    EXPECT_TRUE(alert.suppressionButtonState());
    // The accessory goes back to the alert, so the box can go without taking it along.
    EXPECT_EQ(field->parent(), nullptr);
    EXPECT_EQ(alert.accessoryView(), field);
}

// Answers the next modal message box from inside its event loop.
void answerNextBox(int buttonIndex, bool check)
{
    // A zero timer fires only when an event loop runs, so this must be called before the blocking
    // call that opens the box. The values are captured by copy because the function has returned
    // by then.
    QTimer::singleShot(0, [buttonIndex, check] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        if (check)
            box->checkBox()->setChecked(true);
        buttonsByIndex(*box).at(buttonIndex)->click();
    });
}

TEST(MessageBoxAlertPresenterTest, RunModalReturnsTheButtonClickedInTheRealBox)
{
    MessageBoxAlertPresenter presenter;
    Alert alert = quitAlert();
    // Queued first, since runModal() does not return until something has clicked a button.
    answerNextBox(1, true);
    EXPECT_EQ(presenter.runModal(alert), AlertSecondButtonReturn);
    EXPECT_TRUE(alert.suppressionButtonState());
}

TEST(MessageBoxAlertPresenterTest, SheetOnAWindowCompletesWithTheClickedButton)
{
    MessageBoxAlertPresenter presenter;
    QWidget window;
    window.show();
    Alert alert = quitAlert();
    std::optional<ModalResponse> response;
    presenter.beginSheetModal(alert, &window, [&](ModalResponse r) { response = r; });
    // A sheet does not block: the call above has returned and the question is still open.
    EXPECT_FALSE(response);

    // The sheet's box is a child of the window, which is how it can be found without the presenter
    // handing it out.
    auto *box = window.findChild<QMessageBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    buttonsByIndex(*box).at(0)->click();
    ASSERT_TRUE(VantryTest::waitFor([&] { return response.has_value(); }));
    EXPECT_EQ(*response, AlertFirstButtonReturn);
    // The box deletes itself once answered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A deferred deletion waits for control to return to the event loop, which does not happen
    // inside a test body, so the line above delivers it by hand.
    EXPECT_EQ(window.findChild<QMessageBox *>(), nullptr);
}

// Escape answers with the alert's escape button, whichever it is; an alert of several buttons
// without one stays open, as its question has no answer that changes nothing.
TEST(MessageBoxAlertPresenterTest, EscapeChoosesTheEscapeButton)
{
    struct Case {
        const char *name;
        std::optional<int> escapeButton;
        // What Escape alone must bring about; nullopt means that the box stays open with no
        // response.
        std::optional<ModalResponse> response;
    };
    const Case cases[] = {
        {"the first button", 0, AlertFirstButtonReturn},
        {"the second button", 1, AlertSecondButtonReturn},
        {"none", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxAlertPresenter presenter;
        Alert alert = quitAlert();
        alert.setEscapeButtonIndex(c.escapeButton);
        std::optional<ModalResponse> response;
        presenter.present(alert, [&](ModalResponse r) { response = r; });
        QMessageBox *box = nullptr;
        // Without a window to search in, the box is looked up among the top-level widgets. The
        // visibility check passes over boxes that are closed but still exist.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *candidate = qobject_cast<QMessageBox *>(widget); candidate && candidate->isVisible())
                box = candidate;
        ASSERT_NE(box, nullptr);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent straight to the box, so the test does not depend on which window has the keyboard
        // focus.
        QApplication::sendEvent(box, &press);
        // Lets a queued response arrive before the comparison; otherwise an empty response could
        // merely mean "not yet".
        QCoreApplication::processEvents();
        EXPECT_EQ(response, c.response);
        // A box that ignored Escape is closed with a click, so that the wait below ends and the
        // next round does not find it.
        if (!c.response)
            buttonsByIndex(*box).at(0)->click();
        // The completion writes to a local of this round, so it has to run before the round ends.
        ASSERT_TRUE(VantryTest::waitFor([&] { return response.has_value(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
