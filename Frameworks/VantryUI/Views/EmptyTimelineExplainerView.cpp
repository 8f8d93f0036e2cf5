/*
 * Shows a centred message with a button below it and turns a click on that button into a stored
 * preference. hideHint() writes the preference and then tells the delegate; the widget does not
 * hide itself, so what becomes visible is up to the delegate.
 */
#include "Frameworks/VantryUI/Views/EmptyTimelineExplainerView.h"

#include "Frameworks/VantryUI/Views/Markdown.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/Foundation/Localization.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace VantryUI {

EmptyTimelineExplainerView::EmptyTimelineExplainerView(QWidget *parent)
    : QWidget(parent), m_text(new QLabel(this)), m_hide(new QPushButton(this))
{
    setObjectName(QStringLiteral("emptyTimelineExplainer"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    const QString title = VTR("No Timeline for Long Ranges", "Timeline Explainer: Title.");
    const QString message = VTR("The timeline shows up to a week at a time. Choose a shorter range to see it again.",
                                "Timeline Explainer: Message.");
    m_text->setTextFormat(Qt::RichText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setText(emptyStateAttributedString(title, message));
    // The label holds rich text, so a screen reader is given the same words here in plain form.
    m_text->setAccessibleName(title + QStringLiteral(". ") + message);
    layout->addWidget(m_text);
    m_hide->setObjectName(QStringLiteral("hideTimelineExplainer"));
    m_hide->setText(VTR("Don’t Show Again", "Timeline Explainer: Button that hides the explainer for good."));
    layout->addWidget(m_hide, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(m_hide, &QPushButton::clicked, this, &EmptyTimelineExplainerView::hideHint);
}

bool EmptyTimelineExplainerView::isHiddenByUser()
{
    return VantryLegacy::MainAppPreferences::sharedInstance().shouldHideHintAboutMissingTimeline();
}

void EmptyTimelineExplainerView::hideHint()
{
    // Stored before the delegate is told, so that a delegate calling isHiddenByUser() during its
    // update already gets the new answer. Without a delegate the preference is still kept.
    VantryLegacy::MainAppPreferences::sharedInstance().setShouldHideHintAboutMissingTimeline(true);
    if (m_delegate)
        m_delegate->updateTimelineVisibility();
}

} // namespace VantryUI
