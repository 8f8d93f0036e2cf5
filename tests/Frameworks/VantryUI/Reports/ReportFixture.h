#pragma once

#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/CombinedProjectsHolder.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <memory>
#include <vector>

// A small day of work: two projects (one a subproject), time entries and app activities.
struct ReportFixture {
    std::shared_ptr<const VantryDatabase::CombinedProjectsHolder> projects;
    std::shared_ptr<const std::vector<VantryDatabase::TaskActivity>> tasks;
    std::shared_ptr<const std::vector<VantryDatabase::AppActivityWithStrings>> apps;

    static QDateTime at(int hour, int minute = 0);
    static ReportFixture make(const QString &hostileTitle = QStringLiteral("Design review"));
};

// An RFC 4180 reader for checking what the writer produced.
std::vector<QStringList> parseCSV(const QByteArray &data, bool *wellFormed = nullptr);
