/*
 * Reads the activities that overlap a date range, each joined with its application's title, bundle
 * identifier and executable. A first query finds the longest activity, whose length limits how far
 * before the range the main query has to look. The rows then pass through small caches, so that
 * repeated texts share one decoded string. Rows come back ordered by start time, then by id.
 */
#include "Frameworks/VantryDatabase/AppActivityWithStrings.h"

#include "Frameworks/VantryDatabase/ColumnCodec.h"
#include "Frameworks/VantryDatabase/Database.h"

#include <QHash>

namespace VantryDatabase {

std::vector<AppActivityWithStrings> AppActivityWithStrings::fetch(const Database &db, const DateRange &range)
{
    return db.read([&range](SQLiteConnection &c) {
        // Stays 0 for an empty table, and then the main query finds nothing either.
        qint64 longest = 0;
        {
            auto s =
                c.statement("SELECT end_ms - start_ms FROM app_activities ORDER BY end_ms - start_ms DESC LIMIT 1");
            if (s->step())
                longest = s->int64(0);
        }
        std::vector<AppActivityWithStrings> result;
        auto s = c.statement(
            "SELECT a.id, a.start_ms, a.end_ms, a.application_id, a.window_title, a.document_path, a.document_title, "
            "a.path_components, a.is_private, a.project_id, a.device_id, a.is_sample, "
            "p.title, p.bundle_identifier, p.executable "
            "FROM app_activities a LEFT JOIN applications p ON p.id = a.application_id "
            "WHERE a.start_ms >= ?1 AND a.start_ms < ?2 AND a.end_ms > ?3 ORDER BY a.start_ms, a.id");
        // An activity that reaches into the range starts less than the longest duration before it,
        // so the lower bound on start_ms loses none and spares reading all older rows. For the
        // range 10,000 to 20,000 and a longest activity of 3,000, starts from 7,000 on are read.
        // One from 8,000 to 10,500 is kept, one from 8,000 to 10,000 is dropped by the strict end
        // test, and one starting at 20,000 is outside.
        s->bind(1, range.startMs() - longest).bind(2, range.endMs()).bind(3, range.startMs());
        // Consecutive activities mostly share their texts, and a few applications cover them
        // all: equal texts are decoded once and shared, which keeps long ranges quick to read
        // and small in memory.
        struct LastText {
            QByteArray bytes;
            std::optional<QString> value;
        };
        // Compares raw bytes with those of the last text in the same column and decodes only on a
        // change. The returned QString shares its data with the cached one. A null leaves the
        // cache alone, so the sequence A, null, A decodes A once.
        const auto sharedText = [&s](int column, LastText &last) -> std::optional<QString> {
            if (s->isNull(column))
                return std::nullopt;
            const QByteArrayView bytes = s->textBytes(column);
            // The test of last.value matters for the first text: an empty one would equal the
            // still empty bytes and be returned as absent.
            if (!last.value || bytes != QByteArrayView(last.bytes)) {
                last.bytes = bytes.toByteArray();
                last.value = QString::fromUtf8(bytes);
            }
            return last.value;
        };
        LastText windowTitle, documentPath, documentTitle;
        QByteArray lastComponentsBytes;
        QStringList lastComponents;
        struct ApplicationTexts {
            std::optional<QString> title, bundleIdentifier, executable;
        };
        QHash<qint64, ApplicationTexts> applications;
        while (s->step()) {
            AppActivityWithStrings row;
            AppActivity &a = row.activity;
            a.id = Identifier<AppActivity>(s->int64(0));
            a.startDate = ColumnCodec::fromMs(s->int64(1));
            a.endDate = ColumnCodec::fromMs(s->int64(2));
            const qint64 application = s->int64(3);
            a.applicationID = Identifier<Application>(application);
            a.windowTitle = sharedText(4, windowTitle);
            a.documentPath = sharedText(5, documentPath);
            a.documentTitle = sharedText(6, documentTitle);
            if (!s->isNull(7)) {
                const QByteArrayView bytes = s->textBytes(7);
                // An empty view equals a null QByteArray, so isNull() is what tells "nothing
                // decoded yet" from "the last text was empty".
                if (bytes != QByteArrayView(lastComponentsBytes) || lastComponentsBytes.isNull()) {
                    lastComponentsBytes = bytes.toByteArray();
                    if (lastComponentsBytes.isNull())
                        lastComponentsBytes = QByteArray("", 0);
                    lastComponents = ColumnCodec::stringList(QString::fromUtf8(bytes));
                }
                a.pathComponents = lastComponents;
            }
            a.isPrivate = s->int64(8) != 0;
            if (const auto project = s->optionalInt64(9))
                a.projectID = Identifier<Project>(*project);
            if (const auto device = s->optionalInt64(10))
                a.deviceID = Identifier<Device>(*device);
            a.isSample = s->int64(11) != 0;
            // The three application columns are read only at the first row of each application id.
            // An activity without a matching application is kept by the LEFT JOIN and gets null
            // texts.
            auto known = applications.find(application);
            if (known == applications.end())
                known = applications.insert(application, {s->optionalText(12), s->optionalText(13), s->optionalText(14)});
            row.applicationTitle = known->title;
            row.bundleIdentifier = known->bundleIdentifier;
            row.executable = known->executable;
            result.push_back(std::move(row));
        }
        return result;
    });
}

} // namespace VantryDatabase
