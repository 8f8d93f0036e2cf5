#include "Vantry/Shell/OnboardingWindowControllerV2.h"

#include "Vantry/Shell/OnboardingWindowControllerV2Delegate.h"

#include "Platform/AppKit/ViewController.h"
#include "Platform/Foundation/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

OnboardingWindowControllerV2::OnboardingWindowControllerV2(QString invocationPoint, QObject *parent)
    : Platform::WindowController(parent), m_invocationPoint(std::move(invocationPoint))
{
    connect(this, &Platform::WindowController::windowWillClose, this, [this] { finish(false); });
}

OnboardingWindowControllerV2::~OnboardingWindowControllerV2()
{
    // The pages' views sit in the window, which the base class deletes after this body; each
    // page takes its own view down.
    detachPages();
    qDeleteAll(m_pages);
}

void OnboardingWindowControllerV2::setViewControllers(const QList<Platform::ViewController *> &pages)
{
    for (Platform::ViewController *old : std::as_const(m_pages))
        if (!pages.contains(old))
            delete old;
    m_pages = pages;
    if (isWindowLoaded())
        rebuildPages();
}

void OnboardingWindowControllerV2::loadWindow()
{
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("OnboardingWindow"));
    window->setWindowTitle(VTR("Welcome to Vantry", "Onboarding: Title of the onboarding window."));
    window->resize(640, 480);
    auto *layout = new QVBoxLayout(window);
    m_stack = new QStackedWidget(window);
    layout->addWidget(m_stack, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_nextButton = new QPushButton(window);
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    m_nextButton->setDefault(true);
    connect(m_nextButton, &QPushButton::clicked, this, [this] { goToNextPage(); });
    buttons->addWidget(m_nextButton);
    layout->addLayout(buttons);
    setWindow(window);
    setCloseButtonHidden(m_closeButtonHidden);
    rebuildPages();
}

void OnboardingWindowControllerV2::rebuildPages()
{
    if (!m_stack)
        return;
    detachPages();
    if (m_pages.isEmpty()) {
        auto *welcome = new QLabel(
            VTR("Vantry records what you work on, so you can see where your time goes.", "Onboarding: Welcome: Text of the first page."));
        welcome->setObjectName(QStringLiteral("welcomePage"));
        welcome->setWordWrap(true);
        welcome->setAlignment(Qt::AlignCenter);
        m_stack->addWidget(welcome);
    }
    for (Platform::ViewController *page : std::as_const(m_pages))
        m_stack->addWidget(page->view());
    m_stack->setCurrentIndex(0);
    updateButtons();
}

void OnboardingWindowControllerV2::detachPages()
{
    if (!m_stack)
        return;
    while (m_stack->count() > 0) {
        QWidget *view = m_stack->widget(0);
        m_stack->removeWidget(view);
        const bool ownedByPage = std::any_of(m_pages.cbegin(), m_pages.cend(), [view](Platform::ViewController *page) {
            return page->isViewLoaded() && page->view() == view;
        });
        if (ownedByPage)
            view->setParent(nullptr);
        else
            delete view;
    }
}

void OnboardingWindowControllerV2::setCloseButtonHidden(bool hidden)
{
    m_closeButtonHidden = hidden;
    if (!isWindowLoaded())
        return;
    QWidget *w = window();
    const bool visible = w->isVisible();
    Qt::WindowFlags flags = w->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags.setFlag(Qt::WindowCloseButtonHint, !hidden);
    w->setWindowFlags(flags);
    if (visible)
        w->show();
}

int OnboardingWindowControllerV2::currentPage() const
{
    return m_stack ? m_stack->currentIndex() : 0;
}

int OnboardingWindowControllerV2::pageCount() const
{
    return m_stack ? m_stack->count() : std::max<int>(1, int(m_pages.size()));
}

void OnboardingWindowControllerV2::updateButtons()
{
    if (!m_nextButton)
        return;
    const bool last = currentPage() >= pageCount() - 1;
    m_nextButton->setText(last ? VTR("Get Started", "Onboarding: Title of the button that finishes the onboarding.")
                               : VTR("Continue", "Onboarding: Title of the button that shows the next page."));
}

void OnboardingWindowControllerV2::goToNextPage()
{
    if (currentPage() >= pageCount() - 1) {
        complete();
        return;
    }
    m_stack->setCurrentIndex(currentPage() + 1);
    updateButtons();
}

void OnboardingWindowControllerV2::complete()
{
    finish(true);
    close();
}

void OnboardingWindowControllerV2::finish(bool completed)
{
    if (m_finished)
        return;
    m_finished = true;
    const QVariantMap attributes{{QStringLiteral("invocationPoint"), m_invocationPoint},
                                 {QStringLiteral("pageIndex"), currentPage()},
                                 {QStringLiteral("pageCount"), pageCount()}};
    if (m_delegate)
        m_delegate->onboardingWindowDidClose(*this, completed, attributes);
}
