#pragma once

#include "Vantry/Shell/ProjectCreationAreaDelegate.h"

#include "Frameworks/Packages/Rx/Observable.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class ProjectCreationArea;
class QPushButton;

// The screen the main window shows during the first launches, while there is little data: the
// application's icon, a greeting, a short explanation, an area that turns folders into projects
// and a button that dismisses the screen for good.
class WelcomeView : public QWidget, public ProjectCreationAreaDelegate {
    Q_OBJECT
public:
    static inline const QString runCountKey = QStringLiteral("runCount");
    static inline const QString hasHiddenWelcomeLayoutKey = QStringLiteral("WelcomeView_hasHiddenWelcomeLayout");

    WelcomeView();

    ProjectCreationArea *projectCreationArea() const { return m_area; }
    QPushButton *dismissButton() const { return m_dismissButton; }

    // Each folder becomes a top-level project named after it, with a rule for its path; every
    // folder is its own write, and a failed one (shown to the user) does not stop the others.
    // Nothing happens without an open database.
    void createProjects(const QList<QUrl> &folders) override;
    // Asks the main window for a new project, as its own new-project command does.
    void createProjectManually() override;

public Q_SLOTS:
    void noThanksClicked() { dismissWelcome(); }

private:
    void buildWelcomeContent();
    void dismissWelcome();

    ProjectCreationArea *m_area = nullptr;
    QPushButton *m_dismissButton = nullptr;
};

// The welcome screen the main window should show: a new view while the screen is offered, null
// when it should show none. Offered while the launch counter is below 4 (or unset) at the moment
// of the call and the user has not dismissed it; it follows the dismissal setting from then on.
// Shared: late subscribers get the latest value; once the last subscription ends, the next one
// starts over with a new view. A view nobody placed in a window is deleted with its last handle.
Rx::Observable<std::shared_ptr<WelcomeView>> welcomeViewObservable();
