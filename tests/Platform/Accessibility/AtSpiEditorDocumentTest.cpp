// The AT-SPI backend against the GTK editor Mousepad (from Debian), on an accessibility bus and an
// X display of the test's own: the editor offers no document to accessibility, so its window's
// document is the file its title names.
#include "Platform/Accessibility/AXNames.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/AtSpiAccessibility.h"
#include "Platform/Foundation/Scheduler.h"

#include "AtSpiTestBus.h"
#include "DesktopPrograms.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <optional>

using namespace Platform;
using namespace std::chrono_literals;

namespace {

using AtSpiTest::read;
using AtSpiTest::windowTitled;

QString titleOf(const AXElement &element)
{
    return read(element, AXAttribute::Title).toString();
}

class AtSpiEditorDocumentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { skipReason = AtSpiTestBus::start(); }
    static void TearDownTestSuite() { AtSpiTestBus::stop(); }

    void SetUp() override
    {
        if (!skipReason.isEmpty())
            GTEST_SKIP() << skipReason.toStdString();
        Accessibility::setBackend(&backend);
    }
    void TearDown() override { Accessibility::setBackend(nullptr); }

    // A file of notes in the test's folder; its path, empty when it cannot be written.
    QString notes(const QString &name)
    {
        QFile file(programs.folder() + u'/' + name);
        if (!file.open(QIODevice::WriteOnly) || file.write("Notes\n") < 0)
            return {};
        return file.fileName();
    }

    static inline QString skipReason;
    AtSpiAccessibility backend;
    DesktopPrograms programs;
};

TEST_F(AtSpiEditorDocumentTest, MousepadWindowsDocumentIsTheFileItsTitleNames)
{
    // Outside the editor's home folder, so that the title shows the whole path.
    const QString path = programs.folder() + QStringLiteral("/notes/notes-2027.txt");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Notes for 2027\n");
    file.close();

    QProcess *mousepad = programs.start(QStringLiteral("mousepad"), {path});
    if (!mousepad)
        GTEST_SKIP() << "mousepad is not installed";
    const AXElement application = Accessibility::createApplication(mousepad->processId());
    AXElement window;
    VantryTest::waitFor([&] { return (window = windowTitled(application, QStringLiteral("notes-2027.txt"))).isValid(); }, 60000);
    ASSERT_TRUE(window.isValid()) << "Mousepad showed no window for the file; it wrote:\n"
                                  << programs.log(QStringLiteral("mousepad")).toStdString();

    AXError error = AXError::Success;
    const AXValue document = read(window, AXAttribute::Document, &error);
    ASSERT_EQ(error, AXError::Success) << axErrorName(error).toStdString() << " for the title " << titleOf(window).toStdString();
    EXPECT_TRUE(document.toString().startsWith(QStringLiteral("file:///"))) << document.toString().toStdString();
    EXPECT_EQ(QUrl(document.toString()).toLocalFile(), path);
    QStringList names;
    ASSERT_EQ(Accessibility::copyAttributeNames(window, &names), AXError::Success);
    EXPECT_TRUE(names.contains(QLatin1String(AXAttribute::Document)));

    // Modified, the title gains a star in front; the document stays the same file.
    ASSERT_TRUE(DesktopPrograms::focusWindowTitled(QStringLiteral("notes-2027.txt")));
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("x")});
    ASSERT_TRUE(xdotool.waitForFinished(20000));
    ASSERT_TRUE(VantryTest::waitFor([&] { return titleOf(window).startsWith(QLatin1Char('*')); }, 20000)) << titleOf(window).toStdString();
    EXPECT_EQ(QUrl(read(window, AXAttribute::Document).toString()).toLocalFile(), path);

    // Once the file is gone, the title names nothing.
    ASSERT_TRUE(QFile::remove(path));
    read(window, AXAttribute::Document, &error);
    EXPECT_EQ(error, AXError::NoValue);
}

TEST_F(AtSpiEditorDocumentTest, MousepadAnnouncesWhatMakesItsWindowsReadsStale)
{
    QStringList files;
    for (const char *name : {"alpha-notes.txt", "beta-notes.txt"}) {
        QFile file(programs.folder() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Notes\n");
        files.append(file.fileName());
    }
    QProcess *mousepad = programs.start(QStringLiteral("mousepad"), {QStringLiteral("--opening-mode=window"), files[0], files[1]});
    if (!mousepad)
        GTEST_SKIP() << "mousepad is not installed";
    const qint64 pid = mousepad->processId();
    EXPECT_EQ(Accessibility::changeCount(pid), std::nullopt) << "nothing is counted for an application not reached yet";
    const AXElement application = Accessibility::createApplication(pid);
    AXElement alpha;
    AXElement beta;
    VantryTest::waitFor(
        [&] {
            alpha = windowTitled(application, QStringLiteral("alpha-notes.txt"));
            beta = windowTitled(application, QStringLiteral("beta-notes.txt"));
            return alpha.isValid() && beta.isValid();
        },
        60000);
    ASSERT_TRUE(alpha.isValid() && beta.isValid()) << programs.log(QStringLiteral("mousepad")).toStdString();
    const auto counted = Accessibility::changeCount(pid);
    ASSERT_TRUE(counted.has_value()) << "the backend does not hear the bus's announcements";
    const auto changedSince = [&](std::optional<quint64> before) {
        return VantryTest::waitFor([&] { return Accessibility::changeCount(pid) != before; }, 20000);
    };

    // Another of its windows activated.
    ASSERT_TRUE(DesktopPrograms::focusWindowTitled(QStringLiteral("alpha-notes.txt")));
    ASSERT_TRUE(DesktopPrograms::focusWindowTitled(QStringLiteral("beta-notes.txt")));
    EXPECT_TRUE(changedSince(counted)) << "no announcement of the window activated";
    VantryTest::waitFor([&] { return read(beta, AXAttribute::Main).toBool(); });

    // The window renamed: the edited file gets a star in front of its title.
    const auto activated = Accessibility::changeCount(pid);
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("x")});
    ASSERT_TRUE(xdotool.waitForFinished(20000));
    EXPECT_TRUE(changedSince(activated)) << "no announcement of the window renamed: " << titleOf(beta).toStdString();
    EXPECT_TRUE(titleOf(beta).startsWith(QLatin1Char('*'))) << titleOf(beta).toStdString();
    // The rename carries the new name: reads taken under it need not be taken again.
    // The rename, the last announcement, carries the new name: it is no news to reads of the
    // window under that name, and news to any other.
    const auto renamed = Accessibility::changeCount(pid);
    EXPECT_LT(Accessibility::changeCount(pid, QStringList{titleOf(beta)}), renamed) << "the rename was not announced with the new name";
    EXPECT_EQ(Accessibility::changeCount(pid, QStringList{QStringLiteral("beta-notes.txt - Mousepad")}), renamed);
}

// While no sample asks (tracking paused, another program in front), what the applications
// announce is still taken in from the bus every few seconds, so it never piles up in the bus
// daemon.
TEST_F(AtSpiEditorDocumentTest, AnnouncementsAreTakenInWhileNoSampleAsks)
{
    FakeScheduler clock;
    clock.install();
    const QString path = notes(QStringLiteral("quiet-notes.txt"));
    ASSERT_FALSE(path.isEmpty());
    QProcess *mousepad = programs.start(QStringLiteral("mousepad"), {path});
    if (!mousepad)
        GTEST_SKIP() << "mousepad is not installed";
    const qint64 pid = mousepad->processId();
    const AXElement application = Accessibility::createApplication(pid);
    AXElement window;
    VantryTest::waitFor([&] { return (window = windowTitled(application, QStringLiteral("quiet-notes.txt"))).isValid(); }, 60000);
    ASSERT_TRUE(window.isValid()) << programs.log(QStringLiteral("mousepad")).toStdString();
    ASSERT_TRUE(Accessibility::changeCount(pid).has_value()) << "the backend does not hear the bus's announcements";

    const quint64 heard = backend.announcementsHeard();
    ASSERT_TRUE(DesktopPrograms::focusWindowTitled(QStringLiteral("quiet-notes.txt")));
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("x")});
    ASSERT_TRUE(xdotool.waitForFinished(20000));
    EXPECT_TRUE(VantryTest::waitFor(
        [&] {
            clock.advance(5s);
            return backend.announcementsHeard() > heard;
        },
        20000))
        << "the announcements wait for a sample to ask";
}

TEST_F(AtSpiEditorDocumentTest, ABatchAsksForEachReadOnceAndOnlyWhileItIsOpen)
{
    const QString path = notes(QStringLiteral("batch-notes.txt"));
    ASSERT_FALSE(path.isEmpty());
    QProcess *mousepad = programs.start(QStringLiteral("mousepad"), {path});
    if (!mousepad)
        GTEST_SKIP() << "mousepad is not installed";
    const AXElement application = Accessibility::createApplication(mousepad->processId());
    AXElement window;
    VantryTest::waitFor([&] { return (window = windowTitled(application, QStringLiteral("batch-notes.txt"))).isValid(); }, 60000);
    ASSERT_TRUE(window.isValid()) << programs.log(QStringLiteral("mousepad")).toStdString();

    // What a sample reads of a window: its title twice over (title, then document), its size and
    // its states through both the main and the focused window. What it costs is the round trips
    // (a batch sends some of its calls together).
    const auto sample = [&] {
        const quint64 before = backend.busRoundTripCount();
        const QString title = titleOf(window);
        EXPECT_EQ(read(window, AXAttribute::Document).toString(), QUrl::fromLocalFile(path).toString());
        read(window, AXAttribute::Size);
        read(window, AXAttribute::FullScreen);
        read(application, AXAttribute::MainWindow);
        read(application, AXAttribute::FocusedWindow);
        return std::pair(title, backend.busRoundTripCount() - before);
    };
    const auto [unbatchedTitle, unbatched] = sample();
    quint64 batched = 0;
    {
        const Accessibility::ReadBatch batch;
        batched = sample().second;
        EXPECT_EQ(sample().second, 0u) << "read again in the same batch";
    }
    EXPECT_LT(batched, unbatched);
    EXPECT_GT(batched, 0u);

    // Once the batch is closed, what changed shows.
    ASSERT_TRUE(DesktopPrograms::focusWindowTitled(QStringLiteral("batch-notes.txt")));
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("x")});
    ASSERT_TRUE(xdotool.waitForFinished(20000));
    EXPECT_TRUE(VantryTest::waitFor([&] {
        const Accessibility::ReadBatch next;
        return titleOf(window).startsWith(QLatin1Char('*'));
    })) << "a later batch reads afresh";
    EXPECT_FALSE(unbatchedTitle.startsWith(QLatin1Char('*')));
}

TEST_F(AtSpiEditorDocumentTest, ALaterSampleOfTheSameWindowAsksOnlyWhatCanChangeAndInFewRoundTrips)
{
    const QString path = notes(QStringLiteral("later-notes.txt"));
    ASSERT_FALSE(path.isEmpty());
    QProcess *mousepad = programs.start(QStringLiteral("mousepad"), {path});
    if (!mousepad)
        GTEST_SKIP() << "mousepad is not installed";
    const qint64 pid = mousepad->processId();
    VantryTest::waitFor([&] { return windowTitled(Accessibility::createApplication(pid), QStringLiteral("later-notes.txt")).isValid(); },
                        60000);
    ASSERT_TRUE(DesktopPrograms::focusWindowTitled(QStringLiteral("later-notes.txt")))
        << programs.log(QStringLiteral("mousepad")).toStdString();
    VantryTest::waitFor([&] { return read(Accessibility::createApplication(pid), AXAttribute::MainWindow).isElement(); });

    // What a sample reads, on elements of its own as the sampler makes them: the main window,
    // its identifier, title, document, size and children, and what each child is.
    struct Sample {
        QStringList values;
        quint64 calls;
        quint64 roundTrips;
    };
    const auto sample = [&](bool batched) {
        const quint64 calls = backend.busCallCount();
        const quint64 roundTrips = backend.busRoundTripCount();
        std::optional<Accessibility::ReadBatch> batch;
        if (batched)
            batch.emplace();
        QStringList values;
        const AXElement window = read(Accessibility::createApplication(pid), AXAttribute::MainWindow).toElement();
        for (const QString &attribute : {QString(AXAttribute::Identifier), QString(AXAttribute::Title), QString(AXAttribute::Document),
                                         QString(AXAttribute::FullScreen)})
            values.append(read(window, attribute).toString());
        const QSizeF size = read(window, AXAttribute::Size).toSize();
        values.append(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
        for (const AXElement &child : read(window, AXAttribute::Children).toElements())
            values.append(read(child, AXAttribute::Role).toString());
        batch.reset();
        return Sample{values, backend.busCallCount() - calls, backend.busRoundTripCount() - roundTrips};
    };
    const Sample unbatched = sample(false);
    const Sample first = sample(true);
    const Sample later = sample(true);
    ASSERT_GE(unbatched.values.size(), 5);
    ASSERT_FALSE(unbatched.values.at(1).isEmpty()) << "the window has no title";
    EXPECT_EQ(first.values, unbatched.values) << "the reads asked together answer what the reads one by one answer";
    EXPECT_EQ(later.values, unbatched.values);
    EXPECT_LT(first.roundTrips, first.calls) << "nothing was asked together";
    EXPECT_LE(later.calls, first.calls);
    // The application's windows, their states, then the window's name, size and children at
    // once; what each object is, and its interfaces, were learnt by the first sample.
    EXPECT_LE(later.roundTrips, 3u) << later.calls << " calls";
}

} // namespace
