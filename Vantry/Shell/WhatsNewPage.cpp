/*
 * Shows one release as a heading, an optional date and scrolling notes. The title is set at
 * construction, while the widgets are built in loadView() and handed over by setView() as its last
 * step.
 */
#include "Vantry/Shell/WhatsNewPage.h"

#include "Vantry/Shell/Layout/OverflowIndicatingScrollView.h"

#include "Platform/Foundation/Localization.h"

#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

WhatsNewPage::WhatsNewPage(ReleaseNotes::Release release, QObject *parent) : Platform::ViewController(parent), m_release(std::move(release))
{
    // The parameter has been moved from by now, so the title has to come from the member.
    setTitle(titleFor(m_release));
}

// The one source of the page's title, heading and accessible names, which keeps them the same.
QString WhatsNewPage::titleFor(const ReleaseNotes::Release &release)
{
    return VTRF("What’s New in Vantry %@", "What's New: Title of the page of one release, with its version.", release.version);
}

void WhatsNewPage::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("whatsNewPage"));
    view->setAccessibleName(titleFor(m_release));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(40, 24, 40, 8);

    auto *heading = new QLabel(titleFor(m_release), view);
    heading->setObjectName(QStringLiteral("pageTitle"));
    heading->setTextFormat(Qt::PlainText);
    QFont font = heading->font();
    // Scales the inherited size, so a 10 point font gives a 16 point heading.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    heading->setFont(font);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    // A release without a valid date gets no date line.
    if (m_release.date.isValid()) {
        auto *date = new QLabel(QLocale().toString(m_release.date, QLocale::LongFormat), view);
        date->setObjectName(QStringLiteral("releaseDate"));
        date->setTextFormat(Qt::PlainText);
        layout->addWidget(date);
    }
    layout->addSpacing(12);

    auto *notes = new QLabel(view);
    notes->setObjectName(QStringLiteral("releaseNotes"));
    notes->setTextFormat(Qt::RichText);
    notes->setWordWrap(true);
    notes->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    notes->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The label reads its text as markup. The fallback sentence is plain translated text, so it is
    // escaped; otherwise a "<" or "&" in a translation could be taken for HTML.
    notes->setText(m_release.description.isEmpty() ? VTR("This release brings small improvements and fixes.",
                                                         "What's New: Text of a release whose notes say nothing more.")
                                                         .toHtmlEscaped()
                                                   : m_release.descriptionHtml());
    notes->setAccessibleName(titleFor(m_release));
    // Collects the blocks' text without markup for assistive tools, one block per line. It stays
    // empty when the fallback sentence is shown.
    QStringList plain;
    for (const ReleaseNotes::Block &block : m_release.description)
        plain.append(block.text);
    notes->setAccessibleDescription(plain.join(u'\n'));
    // Long notes scroll, with a shadow where more lies beyond; the buttons below stay in place.
    auto *scroll = new OverflowIndicatingScrollView(view);
    scroll->setObjectName(QStringLiteral("releaseNotesScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll view takes over the label as its child here; the stretch of 1 below then gives it
    // all the height left over.
    scroll->setWidget(notes);
    layout->addWidget(scroll, 1);
    setView(view);
}
