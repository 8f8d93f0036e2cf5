/*
 * Builds the human-readable title of a report from its project elements, and turns such a title
 * into a file name. The wording depends on the number of elements: none, one, two or more.
 */
#include "Frameworks/VantryUI/Reports/ProjectDescription.h"

#include "Platform/Foundation/Localization.h"

namespace VantryUI {

namespace {

// Counts descendants at every depth, not only direct children: two children, one of which has
// three of its own, give 5.
qint64 subprojectCount(const VantryDatabase::ProjectWrapper &wrapper)
{
    qint64 count = 0;
    for (const auto &child : wrapper.children())
        count += 1 + subprojectCount(*child);
    return count;
}

QString titleOf(const ProjectDescriptionElement &element)
{
    // A project's current title wins over the one kept in the element, which serves when there is
    // no backing entity.
    if (element.kind == ProjectDescriptionElement::Kind::project && element.project && element.project->backingEntity())
        return element.project->backingEntity()->title;
    return element.title;
}

} // namespace

std::optional<QString> describeProjects(const std::vector<ProjectDescriptionElement> &elements, bool includeSubprojectCount)
{
    if (elements.empty())
        return VTR("All Activities", "Reports: Title of a report over every activity.");
    if (elements.size() == 1) {
        const auto &only = elements.front();
        QString text = titleOf(only);
        if (includeSubprojectCount && only.kind == ProjectDescriptionElement::Kind::project && only.project) {
            const qint64 count = subprojectCount(*only.project);
            if (count == 1)
                text = VTR("%1 (+1 subproject)", "Reports: Title of a project with one subproject.").arg(text);
            else if (count > 1)
                text = VTR("%1 (+%2 subprojects)", "Reports: Title of a project with subprojects.").arg(text, QString::number(count));
        }
        return text;
    }
    if (elements.size() == 2)
        return VTR("%1 & %2", "Reports: Title of a report over two projects.").arg(titleOf(elements[0]), titleOf(elements[1]));
    // Five elements read "A, B & 3 more". Passing all texts to one arg() call keeps a title that
    // itself contains "%3" from being filled in.
    return VTR("%1, %2 & %3 more", "Reports: Title of a report over more than two projects.")
        .arg(titleOf(elements[0]), titleOf(elements[1]), QString::number(qint64(elements.size()) - 2));
}

QString safeFileName(const QString &title)
{
    QString result;
    result.reserve(title.size());
    for (const QChar c : title) {
        // Runs before the whitespace clean-up, so a tab or line break becomes a dash instead of a
        // space: "Q1/Q2: Plan" gives "Q1-Q2- Plan".
        if (c.category() == QChar::Other_Control || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<'
            || c == u'>' || c == u'|')
            result += u'-';
        else
            result += c;
    }
    result = result.simplified();
    // A leading dot would hide the file on Unix-like systems.
    while (result.startsWith(u'.'))
        result.remove(0, 1);
    if (result.size() > 200) {
        result.truncate(200);
        // The limit counts UTF-16 units, so the cut can fall inside a surrogate pair; the orphaned
        // first half is dropped.
        if (result.back().isHighSurrogate())
            result.chop(1);
    }
    // Removing leading dots or cutting the text can expose a space at either end.
    result = result.trimmed();
    while (result.endsWith(u'.'))
        result.chop(1);
    // A title such as "..." has nothing left by now and gets the generic name.
    if (result.isEmpty())
        return VTR("Report", "Layout: Reports: Title for the Reports section.");
    return result;
}

} // namespace VantryUI
