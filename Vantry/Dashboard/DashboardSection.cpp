/*
 * Defines the comparisons and the factory that the dashboard model's header only declares.
 */
#include "Vantry/Dashboard/DashboardSection.h"

using Item = DashboardSection::Item;

bool operator==(const Item::Kind &a, const Item::Kind &b)
{
    // Without this test a null view would equal any controller, whose view() is null too.
    if (a.value.index() != b.value.index())
        return false;
    return a.isViewController() ? a.controller() == b.controller() : a.view() == b.view();
}

bool operator==(const Item::HeightSizingMode::ConditionalOnWidth &a, const Item::HeightSizingMode::ConditionalOnWidth &b)
{
    return a.entries == b.entries;
}

Item::HeightSizingMode Item::HeightSizingMode::conditionalOnWidth(std::vector<MinTotalWidthAndMode> entries)
{
    return {ConditionalOnWidth{std::move(entries)}};
}

bool operator==(const DashboardSection &a, const DashboardSection &b)
{
    return a.items == b.items && a.header.get() == b.header.get();
}

bool sectionsEqual(const std::vector<DashboardSection> &a, const std::vector<DashboardSection> &b)
{
    // The address check makes even a list with a NaN length equal to itself.
    return &a == &b || a == b;
}
