/*
 * Picks one reason why the window is empty and turns it into the text of the no-data label.
 * determine() tests the window's state in a fixed order and yields a reason, message() maps that
 * reason to a sentence of advice, and text() adds a heading and a link. Text::markdown() then
 * escapes and joins the parts. Reasons can also be restored from plain integers, so the enum
 * values, the order of the message table and the range check have to change together.
 */
#include "Vantry/MainWindow/NoDataExplanation.h"

#include "Frameworks/VantryUI/Views/Markdown.h"
#include "Frameworks/VantryUI/Views/TextFieldWithLinkSupport.h"
#include "Platform/Foundation/Localization.h"

std::optional<NoDataExplanation> NoDataExplanation::fromRawValue(int rawValue)
{
    // The test runs on the integer before the cast, so -1 and 8 give nothing instead of a Reason
    // without an enumerator. A reason added after hasBillingStatusFilter needs this upper bound
    // moved.
    if (rawValue < unknown || rawValue > hasBillingStatusFilter)
        return std::nullopt;
    return NoDataExplanation(Reason(rawValue));
}

QString NoDataExplanation::noActivitiesInCurrentDateRangeMessage()
{
    return VTR("There are no activities in the current date range.",
               "Views: Empty State: Message shown where the chosen date range holds no activities.");
}

QString NoDataExplanation::message() const
{
    // Looked up once; the process keeps its language.
    static const QString messages[] = {
        VTR("Consider selecting a different time range in the toolbar.", "Layout: No Data: Message when a filter has been selected."),
        VTR("Consider clearing the search field.", "Layout: No Data: Message when the search field is not empty."),
        VTR("Consider using the filter selector in the title bar to select another filter (or none).",
            "Layout: No Data: Message when a filter has been selected."),
        VTR("Consider selecting another project (or \u2018All Activities\u2019).",
            "Layout: No Data: Message when a filter has been selected."),
        VTR("Consider selecting more devices to show activities from.", "Layout: No Data: Message when the device filter is not empty."),
        VTR("Consider clearing the billing status filter or selecting different billing statuses.",
            "Layout: No Data: Message when a billing status filter has been applied."),
    };
    if (m_reason == unknown || m_reason == noActivitiesInCurrentDateRange)
        return noActivitiesInCurrentDateRangeMessage();
    // The table starts at hasSelectedTimeRange, so hasDeviceFilter, 6, reads messages[4]. The two
    // lower reasons have returned above; they would give a negative index here.
    return messages[m_reason - hasSelectedTimeRange];
}

NoDataExplanation::Text NoDataExplanation::text(const QUrl &quickStartGuide) const
{
    Text text;
    text.heading = VantryUI::noDataHeading();
    if (m_reason == noActivitiesInCurrentDateRange) {
        text.message = u'\n' + noActivitiesInCurrentDateRangeMessage()
                       + VTR("\n\n\nWhile Vantry is tracking data for you, why not ",
                             "Layout: No Data: Short message, followed by a tutorial link.");
        text.linkText = VTR("read our quick start guide to get started?", "Layout: No Data: Title of a link to watch the tutorial.");
        // markdown() inserts the address without escaping it, so the percent-encoding is what
        // keeps spaces out of the link target.
        text.linkAddress = quickStartGuide.toString(QUrl::FullyEncoded);
    } else {
        text.message = u'\n' + message() + VTR("\n\nNeed help? ", "Layout: No Data: Short message, followed by a 'Contact Us' button.");
        text.linkText = VTR("Contact us!", "Layout: No Data: Title of a button to request support.");
        text.linkAddress = VantryUI::TextFieldWithLinkSupport::supportLinkPlaceholder;
    }
    return text;
}

namespace {
// Puts a backslash before each Markdown character, so "Work (new)" becomes "Work \(new\)". The
// backslash is in the set too, which keeps one already in the text literal.
QString escaped(QString text)
{
    static const QString special = QStringLiteral("\\[]()*_");
    QString out;
    for (const QChar c : text) {
        if (special.contains(c))
            out += u'\\';
        out += c;
    }
    return out;
}
} // namespace

QString NoDataExplanation::Text::markdown() const
{
    // The placeholder becomes the support link in the label itself.
    const QString link = linkAddress == VantryUI::TextFieldWithLinkSupport::supportLinkPlaceholder
                             ? linkAddress
                             : u'[' + escaped(linkText) + QStringLiteral("](") + linkAddress + u')';
    // This newline and the one text() puts at the start of the message form the blank line that
    // ends the heading's paragraph.
    return QStringLiteral("**") + escaped(heading) + QStringLiteral("**\n") + escaped(message) + link;
}

std::optional<NoDataExplanation> NoDataExplanation::determine(const State &state)
{
    // A NaN total is not zero either: something is there.
    if (!(state.totalDuration == 0))
        return std::nullopt;
    // The first match wins from here on: a missing timeline range hides every filter, and a search
    // text together with a device filter is reported as hasSearchQuery.
    if (!state.timelineDateRange)
        return NoDataExplanation(noActivitiesInCurrentDateRange);
    if (state.selectedTimeRange)
        return NoDataExplanation(hasSelectedTimeRange);
    if (state.searchQuery && !state.searchQuery->isEmpty())
        return NoDataExplanation(hasSearchQuery);
    if (state.hasBillingStatusFilter)
        return NoDataExplanation(hasBillingStatusFilter);
    if (state.hasFilterPredicate)
        return NoDataExplanation(hasSelectedFilters);
    if (state.hasProjectPredicate)
        return NoDataExplanation(hasSelectedProjects);
    if (state.hasDeviceFilter)
        return NoDataExplanation(hasDeviceFilter);
    return NoDataExplanation(unknown);
}
