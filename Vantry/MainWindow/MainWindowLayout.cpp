/*
 * Gives layouts without a list their default answers, and sums the durations in an activity tree.
 */
#include "Vantry/MainWindow/MainWindowLayout.h"

MainWindowLayoutBase::MainWindowLayoutBase(QObject *parent) : QObject(parent) { }

QString MainWindowLayoutBase::layoutIdentifier() const
{
    return QString::fromLatin1(metaObject()->className());
}

Rx::Observable<std::vector<VantryDatabase::DateRange>> MainWindowLayoutBase::dateRangesForSelectedActivities() const
{
    return Rx::Observable<std::vector<VantryDatabase::DateRange>>::just({});
}

std::optional<double> summedChildDuration(const std::optional<VantryUI::ActivityTree> &tree)
{
    if (!tree)
        return std::nullopt;
    double total = 0;
    // A tree without a root gives 0; children of 60 and 30 give 90, without visiting their own
    // children.
    if (tree->root)
        for (const auto &child : tree->root->children())
            total += child->duration();
    return total;
}
