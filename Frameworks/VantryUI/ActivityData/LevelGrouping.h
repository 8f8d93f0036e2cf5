#pragma once

#include "Frameworks/VantryUI/ActivityData/GroupingMode.h"

#include <memory>

namespace VantryUI {

// A grouping given by its levels: the single-purpose trees of cards and reports.
class LevelGrouping : public GroupingMode {
public:
    LevelGrouping(QString identifier, QString title, std::vector<GroupingLevel> appActivityLevels,
                  std::vector<GroupingLevel> taskActivityLevels)
        : m_identifier(std::move(identifier)), m_title(std::move(title)), m_app(std::move(appActivityLevels)),
          m_task(std::move(taskActivityLevels))
    {
    }

    // By project alone ("byProject"), by title ("byTitle": window titles and time-entry
    // titles), by application ("byApplication": applications, then window titles; time
    // entries in a group of their own).
    static const std::shared_ptr<const LevelGrouping> &byProject();
    static const std::shared_ptr<const LevelGrouping> &byTitle();
    static const std::shared_ptr<const LevelGrouping> &byApplication();

    QString identifier() const override { return m_identifier; }
    QString title() const override { return m_title; }
    std::vector<GroupingLevel> levels(ActivityType type) const override { return type == ActivityType::AppActivity ? m_app : m_task; }

private:
    QString m_identifier;
    QString m_title;
    std::vector<GroupingLevel> m_app;
    std::vector<GroupingLevel> m_task;
};

// The overview's project list: projects with their sub-projects inside them, then what was
// done in each.
class OverviewActivityGroupingByProject {
public:
    static const std::shared_ptr<const LevelGrouping> &sharedInstance();
};

} // namespace VantryUI
