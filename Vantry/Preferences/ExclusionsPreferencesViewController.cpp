#include "Vantry/Preferences/ExclusionsPreferencesViewController.h"

#include "Vantry/Preferences/ExclusionsPredicateHolder.h"
#include "Vantry/Preferences/MakerSite.h"

#include "Platform/AppKit/Workspace.h"
#include "Platform/Foundation/Localization.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

ExclusionsPreferencesViewController::ExclusionsPreferencesViewController(VantryDatabase::PotentiallyMutableDatabase *db, QObject *parent)
    : PreferencePaneViewController(parent), m_db(db), m_predicateEditorController(new PredicateEditorViewController(db, this))
{
    m_predicateEditorController->setPredicateHolder(&ExclusionsPredicateHolder::shared());
}

QString ExclusionsPreferencesViewController::preferenceTitle() const
{
    return VTR("Exclusions", "Preferences: Exclusions: Title of the preferences pane.");
}

QUrl ExclusionsPreferencesViewController::documentationURL()
{
    return MakerSite::helpURL(QStringLiteral("/help/exclusions"), QStringLiteral("exclusions"));
}

bool ExclusionsPreferencesViewController::linkDocumentationWord(QLabel &label)
{
    const QString word = VTR("documentation", "Preferences: Exclusions: Link text in the explainer text that links to the documentation.");
    const QString text = label.text();
    const qsizetype at = word.isEmpty() ? -1 : text.indexOf(word);
    if (at < 0)
        return false;
    const QString color = label.palette().color(QPalette::Link).name();
    // Everything but the link stays plain text, whatever it holds.
    const QString html = text.left(at).toHtmlEscaped() + QStringLiteral("<a href=\"")
                         + documentationURL().toString(QUrl::FullyEncoded).toHtmlEscaped() + QStringLiteral("\" style=\"color: ") + color
                         + QStringLiteral("; text-decoration: none;\">") + word.toHtmlEscaped() + QStringLiteral("</a>")
                         + text.mid(at + word.size()).toHtmlEscaped();
    label.setTextFormat(Qt::RichText);
    label.setText(html);
    return true;
}

void ExclusionsPreferencesViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(paneName());
    view->setMinimumWidth(700);
    auto *layout = new QVBoxLayout(view);

    m_infoLabel = new QLabel(VTR("Activities that match these rules are not recorded at all: the tracker leaves them out "
                                 "before anything is written. Learn more about the rules in the documentation.",
                                 "Preferences: Exclusions: Explainer text above the exclusion rules."),
                             view);
    m_infoLabel->setObjectName(QStringLiteral("infoLabel"));
    m_infoLabel->setWordWrap(true);
    m_infoLabel->setOpenExternalLinks(false);
    connect(m_infoLabel, &QLabel::linkActivated, this,
            [](const QString &link) { Platform::Workspace::shared().open(QUrl(link, QUrl::StrictMode)); });
    layout->addWidget(m_infoLabel);

    m_predicateEditorContainer = new QWidget(view);
    m_predicateEditorContainer->setObjectName(QStringLiteral("predicateEditorContainer"));
    auto *stack = new QVBoxLayout(m_predicateEditorContainer);
    stack->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_predicateEditorContainer, 1);
    layout->addStretch();
    setView(view);
    awakeFromNib();
}

void ExclusionsPreferencesViewController::awakeFromNib()
{
    if (m_predicateEditorContainer) {
        auto *stack = qobject_cast<QVBoxLayout *>(m_predicateEditorContainer->layout());
        stack->addWidget(m_predicateEditorController->view());
        stack->addWidget(m_predicateEditorController->warningLabel());
    }
    if (m_infoLabel)
        linkDocumentationWord(*m_infoLabel);
}

void ExclusionsPreferencesViewController::viewWillAppear()
{
    PreferencePaneViewController::viewWillAppear();
    if (m_firstAppearance)
        m_firstAppearance = false;
    else
        m_predicateEditorController->refreshRowTemplates();
    // Handing the holder over again makes the editor show rules changed elsewhere meanwhile.
    m_predicateEditorController->setPredicateHolder(&ExclusionsPredicateHolder::shared());
}
