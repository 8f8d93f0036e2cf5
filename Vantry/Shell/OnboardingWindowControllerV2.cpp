#include "Vantry/Shell/OnboardingWindowControllerV2.h"

#include "Vantry/Shell/OnboardingWindowControllerV2Delegate.h"

#include "Platform/AppKit/ViewController.h"
#include "Platform/Foundation/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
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
    m_backButton = new QPushButton(VTR("Back", "Onboarding: Title of the button that shows the previous page."), window);
    m_backButton->setObjectName(QStringLiteral("backButton"));
    connect(m_backButton, &QPushButton::clicked, this, [this] { goToPreviousPage(); });
    buttons->addWidget(m_backButton);
    buttons->addStretch();
    m_nextButton = new QPushButton(window);
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    m_nextButton->setDefault(true);
    connect(m_nextButton, &QPushButton::clicked, this, [this] { goToNextPage(); });
    // The window is no dialog, so its default button does not take Return by itself.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), window);
        connect(shortcut, &QShortcut::activated, m_nextButton, &QPushButton::click);
    }
    m_nextButton->setFocus();
    buttons->addWidget(m_nextButton);
    layout->addLayout(buttons);
    setWindow(window);
    setCloseButtonHidden(m_closeButtonHidden);
    rebuildPages();
}

namespace {

QWidget *makePage(const QString &objectName, const QString &title, const QString &text)
{
    auto *page = new QWidget;
    page->setObjectName(objectName);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(40, 24, 40, 24);
    layout->addStretch(1);
    auto *heading = new QLabel(title, page);
    heading->setObjectName(QStringLiteral("pageTitle"));
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    layout->addSpacing(16);
    auto *body = new QLabel(text, page);
    body->setObjectName(QStringLiteral("pageText"));
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignCenter);
    layout->addWidget(body);
    layout->addStretch(2);
    page->setAccessibleName(title);
    return page;
}

} // namespace

// The first run, when the caller brings no pages of its own: what Vantry does, what it records
// and keeps, and what the tracker will ask for.
QList<QWidget *> OnboardingWindowControllerV2::defaultPages()
{
    return {
        makePage(
            QStringLiteral("welcomePage"), VTR("Welcome to Vantry", "Onboarding: Welcome: Title of the first page."),
            VTR("Vantry records what you work on, so you can see where your time goes.", "Onboarding: Welcome: Text of the first page.")),
        makePage(QStringLiteral("recordingPage"), VTR("What Vantry Records", "Onboarding: Recording: Title of the second page."),
                 VTR("While the Vantry tracker runs, it notes the application in front, its window title, and the document, web "
                     "page or call you are in. Private browsing windows are recorded by their application only, and you can "
                     "exclude applications and pages in the preferences. What it records stays on this computer unless you set up "
                     "sync.",
                     "Onboarding: Recording: Text of the second page.")),
        makePage(QStringLiteral("startPage"), VTR("Before You Start", "Onboarding: Start: Title of the last page."),
                 VTR("Most applications tell their window titles and documents only through the desktop's accessibility "
                     "support; the tracker will ask to switch it on. It can also start at login, so that no time goes "
                     "unrecorded. Assign what you did to projects here, by hand, with a timer or with rules.",
                     "Onboarding: Start: Text of the last page.")),
    };
}

void OnboardingWindowControllerV2::rebuildPages()
{
    if (!m_stack)
        return;
    detachPages();
    if (m_pages.isEmpty()) {
        for (QWidget *page : defaultPages())
            m_stack->addWidget(page);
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
    if (m_backButton)
        m_backButton->setVisible(currentPage() > 0);
    m_nextButton->setText(last ? VTR("Get Started", "Onboarding: Title of the button that finishes the onboarding.")
                               : VTR("Continue", "Onboarding: Title of the button that shows the next page."));
}

void OnboardingWindowControllerV2::goToPreviousPage()
{
    if (currentPage() <= 0)
        return;
    m_stack->setCurrentIndex(currentPage() - 1);
    updateButtons();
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
