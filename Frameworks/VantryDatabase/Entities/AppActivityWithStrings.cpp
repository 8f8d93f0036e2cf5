#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"

#include "Frameworks/VantryDatabase/Store/ColumnCodec.h"
#include "Frameworks/VantryDatabase/Store/Database.h"

#include "Frameworks/VantryDatabase/Store/DatabaseError.h"
#include "Platform/Foundation/DispatchQueue.h"

#include <QHash>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <latch>
#include <thread>

namespace VantryDatabase {

namespace {

// The columns of the applications are joined in memory: a range holds millions of activities
// over a few dozen applications, and a lookup in the table for each row costs more than
// reading the rows.
constexpr const char *selectRows =
    "SELECT id, start_ms, end_ms, application_id, window_title, document_path, document_title, path_components, "
    "is_private, project_id, device_id, is_sample FROM app_activities "
    "WHERE start_ms >= ?1 AND start_ms < ?2 AND end_ms > ?3 ORDER BY start_ms, id";

// A range at least this long is read in slices on several connections at once.
constexpr qint64 parallelSpanMs = 2 * 3600 * 1000;
constexpr unsigned maximumReaders = 8;
// Rows read between two looks at whether the read was given up (a program that ends, a window
// that moved on): a few milliseconds of work.
constexpr size_t rowsPerCancellationCheck = 2048;

using Cancellation = std::function<bool()>;

void throwIfCancelled(const Cancellation &cancelled)
{
    if (cancelled())
        throw Platform::WorkCancelled();
}

struct ApplicationTexts {
    std::optional<QString> title, bundleIdentifier, executable;
};
using Applications = QHash<qint64, ApplicationTexts>;

Applications readApplications(SQLiteConnection &c)
{
    Applications applications;
    auto s = c.statement("SELECT id, title, bundle_identifier, executable FROM applications");
    while (s->step())
        applications.insert(s->int64(0), {s->optionalText(1), s->optionalText(2), s->optionalText(3)});
    return applications;
}

// The same texts in strings of their own: rows read on several threads at once would otherwise
// all count their references to one string, and the threads wait on each other for it.
Applications unshared(const Applications &applications)
{
    const auto own = [](const std::optional<QString> &text) {
        return text ? std::optional<QString>(QString(text->constData(), text->size())) : std::nullopt;
    };
    Applications copy;
    copy.reserve(applications.size());
    for (auto it = applications.cbegin(); it != applications.cend(); ++it)
        copy.insert(it.key(), {own(it->title), own(it->bundleIdentifier), own(it->executable)});
    return copy;
}

// Has the kernel back [data, data + bytes) with memory now, in large pages where it allows: a
// month's rows take hundreds of megabytes, and faulting them in a small page at a time on one
// thread costs more than reading them. A few megabytes at a time, since the kernel keeps the
// program's memory map locked while it does it, and the window's thread may need it too. Only
// a hint: where the system declines, the memory is faulted in as it is written.
void backWithMemory(void *data, size_t bytes, bool largePages)
{
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (uintptr_t(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(data) + bytes) & ~(page - 1);
    if (end <= begin)
        return;
    if (largePages) {
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
        return;
    }
#ifdef MADV_POPULATE_WRITE
    constexpr uintptr_t step = 4 << 20;
    for (uintptr_t from = begin; from < end; from += step) {
        if (madvise(reinterpret_cast<void *>(from), std::min(step, end - from), MADV_POPULATE_WRITE) != 0)
            return;
    }
#endif
}

// What the activities' writers count up in the same transaction as their change: connections
// that read equal counters see the same activities and applications.
std::pair<qint64, qint64> changeCounters(SQLiteConnection &c)
{
    std::pair<qint64, qint64> counters{0, 0};
    auto s = c.statement("SELECT table_name, counter FROM change_counters "
                         "WHERE table_name IN ('app_activities', 'applications')");
    while (s->step())
        (s->text(0) == QLatin1String("applications") ? counters.second : counters.first) = s->int64(1);
    return counters;
}

// Equal texts are decoded once per read and shared by every row that has them: consecutive
// activities mostly repeat the last text, and a month repeats a few thousand titles.
class TextTable {
public:
    // The last text of a column. Copies, not references: the tables move their entries as
    // they grow.
    struct Column {
        QByteArray bytes;
        std::optional<QString> text;
        std::optional<QStringList> list;
    };

    std::optional<QString> text(const SQLiteStatement &s, int index, Column &last)
    {
        if (s.isNull(index))
            return std::nullopt;
        const QByteArrayView bytes = s.textBytes(index);
        if (!last.text || bytes != QByteArrayView(last.bytes)) {
            // The key is looked up in place, and copied only when it is new.
            auto it = m_texts.find(QByteArray::fromRawData(bytes.data(), bytes.size()));
            if (it == m_texts.end())
                it = m_texts.insert(bytes.toByteArray(), QString::fromUtf8(bytes));
            last.bytes = it.key();
            last.text = it.value();
        }
        return last.text;
    }

    QStringList list(const SQLiteStatement &s, int index, Column &last)
    {
        if (s.isNull(index))
            return {};
        const QByteArrayView bytes = s.textBytes(index);
        if (!last.list || bytes != QByteArrayView(last.bytes)) {
            auto it = m_lists.find(QByteArray::fromRawData(bytes.data(), bytes.size()));
            if (it == m_lists.end())
                it = m_lists.insert(bytes.toByteArray(), ColumnCodec::stringList(QString::fromUtf8(bytes)));
            last.bytes = it.key();
            last.list = it.value();
        }
        return *last.list;
    }

private:
    QHash<QByteArray, QString> m_texts;
    QHash<QByteArray, QStringList> m_lists;
};

// How many rows start in [fromMs, toMs): an upper bound of what readRows() finds there, from
// the index alone.
size_t countRows(SQLiteConnection &c, qint64 fromMs, qint64 toMs)
{
    auto s = c.statement("SELECT COUNT(*) FROM app_activities WHERE start_ms >= ?1 AND start_ms < ?2");
    s->bind(1, fromMs).bind(2, toMs);
    return s->step() ? size_t(std::max<qint64>(0, s->int64(0))) : 0;
}

// The rows starting in [fromMs, toMs) that end after rangeStartMs, in order, into out from
// first on; answers how many, or nothing when there were more than capacity.
std::optional<size_t> readRows(SQLiteConnection &c, qint64 fromMs, qint64 toMs, qint64 rangeStartMs, const Applications &applications,
                               AppActivityWithStrings *out, size_t capacity, const Cancellation &cancelled)
{
    auto s = c.statement(selectRows);
    s->bind(1, fromMs).bind(2, toMs).bind(3, rangeStartMs);
    TextTable texts;
    TextTable::Column windowTitle, documentPath, documentTitle, components;
    const ApplicationTexts none;
    qint64 lastApplication = 0;
    const ApplicationTexts *application = nullptr;
    size_t count = 0;
    while (s->step()) {
        if (count == capacity)
            return std::nullopt;
        if (count % rowsPerCancellationCheck == rowsPerCancellationCheck - 1)
            throwIfCancelled(cancelled);
        AppActivityWithStrings &row = out[count++];
        AppActivity &a = row.activity;
        a.id = Identifier<AppActivity>(s->int64(0));
        a.startDate = ColumnCodec::fromMs(s->int64(1));
        a.endDate = ColumnCodec::fromMs(s->int64(2));
        const qint64 applicationID = s->int64(3);
        a.applicationID = Identifier<Application>(applicationID);
        a.windowTitle = texts.text(*s, 4, windowTitle);
        a.documentPath = texts.text(*s, 5, documentPath);
        a.documentTitle = texts.text(*s, 6, documentTitle);
        a.pathComponents = texts.list(*s, 7, components);
        a.isPrivate = s->int64(8) != 0;
        if (const auto project = s->optionalInt64(9))
            a.projectID = Identifier<Project>(*project);
        if (const auto device = s->optionalInt64(10))
            a.deviceID = Identifier<Device>(*device);
        a.isSample = s->int64(11) != 0;
        if (!application || applicationID != lastApplication) {
            // An activity whose application row is gone keeps its texts empty.
            const auto known = applications.constFind(applicationID);
            application = known == applications.cend() ? &none : &known.value();
            lastApplication = applicationID;
        }
        row.applicationTitle = application->title;
        row.bundleIdentifier = application->bundleIdentifier;
        row.executable = application->executable;
    }
    return count;
}

// The whole range on one connection. The result is sized once from the index: growing a
// vector of a month's rows moves hundreds of megabytes.
std::vector<AppActivityWithStrings> readAll(SQLiteConnection &c, qint64 fromMs, qint64 toMs, qint64 rangeStartMs,
                                            const Applications &applications, const Cancellation &cancelled)
{
    std::vector<AppActivityWithStrings> result(countRows(c, fromMs, toMs));
    throwIfCancelled(cancelled);
    const auto count = readRows(c, fromMs, toMs, rangeStartMs, applications, result.data(), result.size(), cancelled);
    // More rows than the index counted cannot happen within one transaction.
    if (!count)
        throw DatabaseError(DatabaseError::Kind::SQLite, QStringLiteral("The activities changed while they were read."));
    result.resize(*count);
    return result;
}

// A read transaction for as long as it lives, unless the connection is in one already.
class ReadTransaction {
public:
    explicit ReadTransaction(SQLiteConnection &c) : m_connection(c), m_own(!c.inTransaction())
    {
        if (m_own)
            c.execute("BEGIN");
    }
    ~ReadTransaction()
    {
        if (m_own && m_connection.inTransaction()) {
            try {
                m_connection.execute("COMMIT");
            } catch (...) {
            }
        }
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;
    // Whether no change of this connection's own is pending: only then do other connections
    // see what this one sees.
    bool isOwn() const { return m_own; }

private:
    SQLiteConnection &m_connection;
    bool m_own;
};

// What a read in slices needs to know of the whole: the readers compare their change counters
// with these to see the same activities and applications.
struct Snapshot {
    std::pair<qint64, qint64> counters;
    Applications applications;
};

// The rows starting in [from, to) in slices of equal length, each read on a connection of its
// own on a thread of its own (the first on this thread) straight into its place in the result:
// each slice counts its rows, the result is made once for all, then each fills its share.
// Nothing when a connection cannot be opened, or sees other changes than the snapshot (a write
// came between): the caller reads the range in one piece instead.
std::optional<std::vector<AppActivityWithStrings>> readInSlices(const QString &path, const Snapshot &snapshot, unsigned readers,
                                                                qint64 from, qint64 to, qint64 rangeStartMs, const Cancellation &cancelled)
{
    const Applications &applications = snapshot.applications;
    std::vector<qint64> bounds(readers + 1);
    for (unsigned i = 0; i <= readers; ++i)
        bounds[i] = from + (to - from) * qint64(i) / qint64(readers);
    std::vector<size_t> counts(readers, 0);
    std::vector<std::optional<size_t>> found(readers);
    std::atomic<bool> failed = false;
    std::vector<AppActivityWithStrings> result;
    std::vector<size_t> offsets(readers, 0);
    // Each slice counts its rows; the result's memory is taken once for all and each slice
    // has its share backed; the rows are made in it; each slice reads into its share.
    std::latch counted(readers);
    std::latch reserved(1);
    std::latch backed(readers);
    std::latch made(1);
    const auto backShare = [&](unsigned i) {
        if (!failed && counts[i] > 0)
            backWithMemory(result.data() + offsets[i], counts[i] * sizeof(AppActivityWithStrings), false);
    };
    const auto readSlice = [&](unsigned i, SQLiteConnection &connection, const Applications &texts, int &stage) {
        counts[i] = countRows(connection, bounds[i], bounds[i + 1]);
        stage = 1;
        counted.count_down();
        reserved.wait();
        backShare(i);
        stage = 2;
        backed.count_down();
        made.wait();
        if (!failed)
            found[i] = readRows(connection, bounds[i], bounds[i + 1], rangeStartMs, texts, result.data() + offsets[i], counts[i],
                                cancelled);
    };
    // A slice that fails before a meeting point still arrives at the ones left.
    const auto skipFrom = [&](int stage) {
        if (stage < 1)
            counted.count_down();
        reserved.wait();
        if (stage < 2)
            backed.count_down();
        made.wait();
    };
    std::vector<std::thread> threads;
    threads.reserve(readers - 1);
    for (unsigned i = 1; i < readers; ++i) {
        const auto work = [&, i] {
            int stage = 0;
            try {
                const Applications texts = unshared(applications);
                SQLiteConnection reader(path, SQLiteConnection::OpenMode::ReadWrite);
                const ReadTransaction readerTransaction(reader);
                if (changeCounters(reader) != snapshot.counters)
                    failed = true;
                readSlice(i, reader, texts, stage);
            } catch (...) {
                failed = true;
                skipFrom(stage);
            }
        };
        try {
            threads.emplace_back(work);
        } catch (...) {
            // No thread for this slice (nor the ones after it): the range is read in one piece.
            failed = true;
            counted.count_down(qsizetype(readers - i));
            backed.count_down(qsizetype(readers - i));
            break;
        }
    }
    std::optional<SQLiteConnection> own;
    std::optional<ReadTransaction> ownTransaction;
    try {
        own.emplace(path, SQLiteConnection::OpenMode::ReadWrite);
        ownTransaction.emplace(*own);
        if (changeCounters(*own) != snapshot.counters)
            failed = true;
        else
            counts[0] = countRows(*own, bounds[0], bounds[1]);
    } catch (...) {
        failed = true;
    }
    counted.count_down();
    counted.wait();
    if (!failed) {
        size_t total = 0;
        for (unsigned i = 0; i < readers; ++i) {
            offsets[i] = total;
            total += counts[i];
        }
        try {
            result.reserve(total);
            backWithMemory(result.data(), total * sizeof(AppActivityWithStrings), true);
        } catch (...) {
            failed = true;
        }
    }
    reserved.count_down();
    backShare(0);
    backed.count_down();
    backed.wait();
    if (!failed) {
        try {
            result.resize(offsets.back() + counts.back());
        } catch (...) {
            failed = true;
        }
    }
    made.count_down();
    if (!failed) {
        try {
            found[0] = readRows(*own, bounds[0], bounds[1], rangeStartMs, applications, result.data(), counts[0], cancelled);
        } catch (...) {
            failed = true;
        }
    }
    for (std::thread &thread : threads)
        thread.join();
    // A slice that was given up failed; the whole read is given up, not read again here.
    throwIfCancelled(cancelled);
    for (unsigned i = 0; i < readers && !failed; ++i)
        failed = !found[i];
    if (failed)
        return std::nullopt;
    // The count includes rows that ended before the range; close their gaps.
    size_t kept = found[0].value_or(0);
    for (unsigned i = 1; i < readers; ++i) {
        if (kept != offsets[i])
            std::move(result.begin() + qsizetype(offsets[i]), result.begin() + qsizetype(offsets[i] + *found[i]),
                      result.begin() + qsizetype(kept));
        kept += *found[i];
    }
    result.resize(kept);
    return result;
}

} // namespace

std::vector<AppActivityWithStrings> AppActivityWithStrings::fetch(const Database &db, const DateRange &range)
{
    const QString path = db.path();
    // Asked on this thread, answered on the readers' too.
    const Cancellation cancelled = Platform::DispatchQueue::currentWorkCancellation();
    throwIfCancelled(cancelled);
    qint64 from = range.startMs();
    const qint64 to = range.endMs();
    unsigned readers = 1;
    // A long range is read in slices on connections of their own, so the shared connection is
    // held only for a moment and other reads are not kept waiting behind it.
    std::optional<Snapshot> snapshot;
    std::optional<std::vector<AppActivityWithStrings>> result = db.read(
        [&](SQLiteConnection &c) -> std::optional<std::vector<AppActivityWithStrings>> {
            const ReadTransaction transaction(c);
            qint64 longest = 0;
            {
                auto s = c.statement("SELECT end_ms - start_ms FROM app_activities ORDER BY end_ms - start_ms DESC LIMIT 1");
                if (s->step())
                    longest = s->int64(0);
            }
            from = range.startMs() - longest;
            readers = std::min({maximumReaders, std::max(1u, std::thread::hardware_concurrency()),
                                unsigned(std::clamp<qint64>((to - from) / parallelSpanMs, 1, maximumReaders))});
            // A connection with changes of its own pending shows what no other one sees.
            if (readers < 2 || !transaction.isOwn() || path.isEmpty() || path.startsWith(QLatin1Char(':')))
                return readAll(c, from, to, range.startMs(), readApplications(c), cancelled);
            snapshot = Snapshot{changeCounters(c), readApplications(c)};
            return std::nullopt;
        });
    if (result)
        return std::move(*result);
    if (auto sliced = readInSlices(path, *snapshot, readers, from, to, range.startMs(), cancelled))
        return std::move(*sliced);
    // A slice that was given up failed; the whole read is given up, not read again.
    throwIfCancelled(cancelled);
    return db.read([&](SQLiteConnection &c) {
        const ReadTransaction transaction(c);
        return readAll(c, from, to, range.startMs(), readApplications(c), cancelled);
    });
}

} // namespace VantryDatabase
