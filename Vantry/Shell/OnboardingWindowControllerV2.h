#pragma once

#include "Platform/AppKit/WindowController.h"

#include <QList>
#include <QPointer>
#include <QString>

class OnboardingWindowControllerV2Delegate;
class QPushButton;
class QStackedWidget;

namespace Platform {
class ViewController;
}

// A window that leads the user through a few pages (the onboarding, the newsletter sign-up, the
// sign-in page). Without pages of its own it shows the first-run pages. Finishing the last page
// completes it; closing the window any other way abandons it. Either way the delegate hears once.
class OnboardingWindowControllerV2 : public Platform::WindowController {
    Q_OBJECT
public:
    explicit OnboardingWindowControllerV2(QString invocationPoint, QObject *parent = nullptr);
    ~OnboardingWindowControllerV2() override;

    QString invocationPoint() const { return m_invocationPoint; }

    // The pages, owned by this controller from here on.
    QList<Platform::ViewController *> viewControllers() const { return m_pages; }
    void setViewControllers(const QList<Platform::ViewController *> &pages);

    // Not owned; must outlive the window or be cleared.
    OnboardingWindowControllerV2Delegate *delegate() const { return m_delegate; }
    void setDelegate(OnboardingWindowControllerV2Delegate *delegate) { m_delegate = delegate; }

    bool hasStandardCloseButton() const { return true; }
    bool isCloseButtonHidden() const { return m_closeButtonHidden; }
    void setCloseButtonHidden(bool hidden);

    int currentPage() const;
    int pageCount() const;
    // What the Continue and Done buttons do.
    void goToNextPage();
    // What the Back button does.
    void goToPreviousPage();
    // The pages shown when the caller brings none (the first run); the caller owns them.
    static QList<QWidget *> defaultPages();
    // Finishes the onboarding: the delegate hears completed and the window closes.
    void complete();

protected:
    void loadWindow() override;

private:
    void rebuildPages();
    void detachPages();
    void updateButtons();
    void finish(bool completed);

    QString m_invocationPoint;
    QList<Platform::ViewController *> m_pages;
    OnboardingWindowControllerV2Delegate *m_delegate = nullptr;
    bool m_closeButtonHidden = false;
    bool m_finished = false;
    QPointer<QStackedWidget> m_stack;
    QPointer<QPushButton> m_nextButton;
    QPointer<QPushButton> m_backButton;
};
