#include "Platform/AppleEvents/AppleEventsOptIn.h"
#include "Platform/AppleEvents/ProcessEnvironment.h"
#include "Platform/Foundation/Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>

using namespace Platform;

struct EntryCase {
    const char *name;
    const char *contents;
    bool declared;
};

class DesktopEntryOptIn : public testing::TestWithParam<EntryCase> { };

TEST_P(DesktopEntryOptIn, ReadsTheKeyOfTheMainGroupOnly)
{
    EXPECT_EQ(AppleEventsOptIn::isDeclaredInContents(GetParam().contents), GetParam().declared);
}

INSTANTIATE_TEST_SUITE_P(
    All, DesktopEntryOptIn,
    testing::Values(
        EntryCase{"True", "[Desktop Entry]\nName=Tracked\nX-VNTYSupportsAppleEventsBasedTracking=true\n", true},
        EntryCase{"Spaced", "# c\n[Desktop Entry]\r\n  X-VNTYSupportsAppleEventsBasedTracking = true \r\n", true},
        EntryCase{"False", "[Desktop Entry]\nX-VNTYSupportsAppleEventsBasedTracking=false\n", false},
        EntryCase{"NotAWordOfTheFormat", "[Desktop Entry]\nX-VNTYSupportsAppleEventsBasedTracking=True\n", false},
        EntryCase{"Absent", "[Desktop Entry]\nName=Plain\n", false},
        EntryCase{"Commented", "[Desktop Entry]\n#X-VNTYSupportsAppleEventsBasedTracking=true\n", false},
        EntryCase{"Localized", "[Desktop Entry]\nX-VNTYSupportsAppleEventsBasedTracking[de]=true\n", false},
        EntryCase{"OtherGroup", "[Desktop Entry]\nName=A\n[Desktop Action new]\nX-VNTYSupportsAppleEventsBasedTracking=true\n", false},
        EntryCase{"BeforeAnyGroup", "X-VNTYSupportsAppleEventsBasedTracking=true\n[Desktop Entry]\n", false},
        EntryCase{"FirstWins",
                  "[Desktop Entry]\nX-VNTYSupportsAppleEventsBasedTracking=false\nX-VNTYSupportsAppleEventsBasedTracking=true\n", false},
        EntryCase{"Empty", "", false}),
    [](const testing::TestParamInfo<EntryCase> &testCase) { return std::string(testCase.param.name); });

namespace {

QString applicationsDir()
{
    const QString dir = Paths::dataHome() + QStringLiteral("/applications");
    QDir().mkpath(dir);
    return dir;
}

QString writeFile(const QString &name, const QByteArray &contents)
{
    const QString path = applicationsDir() + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
    return path;
}

const QByteArray optedIn = "[Desktop Entry]\nType=Application\nX-VNTYSupportsAppleEventsBasedTracking=true\n";

} // namespace

TEST(AppleEventsOptIn, ReadsOnlyRegularDesktopFilesGivenByAbsolutePath)
{
    const QString good = writeFile(QStringLiteral("info.example.Good.desktop"), optedIn);
    EXPECT_TRUE(AppleEventsOptIn::isDeclaredIn(good));

    EXPECT_FALSE(AppleEventsOptIn::isDeclaredIn(writeFile(QStringLiteral("info.example.Good.txt"), optedIn)));
    EXPECT_FALSE(AppleEventsOptIn::isDeclaredIn(QDir::current().relativeFilePath(good)));
    EXPECT_FALSE(AppleEventsOptIn::isDeclaredIn(applicationsDir() + QStringLiteral("/missing.desktop")));
    EXPECT_FALSE(AppleEventsOptIn::isDeclaredIn(QString()));
    EXPECT_FALSE(AppleEventsOptIn::isDeclaredIn(applicationsDir()));

    QByteArray huge = optedIn;
    huge.append(QByteArray(300 * 1024, '#'));
    EXPECT_FALSE(AppleEventsOptIn::isDeclaredIn(writeFile(QStringLiteral("info.example.Huge.desktop"), huge)));
}

TEST(AppleEventsOptIn, APipeNamedLikeADesktopFileDoesNotHoldTheReader)
{
    const QString fifo = applicationsDir() + QStringLiteral("/info.example.Pipe.desktop");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(AppleEventsOptIn::isDeclaredIn(fifo));

    const QString link = applicationsDir() + QStringLiteral("/info.example.Link.desktop");
    ASSERT_TRUE(QFile::link(fifo, link));
    EXPECT_FALSE(AppleEventsOptIn::isDeclaredIn(link));
}

TEST(ProcessEnvironment, FindsValuesInAnEnvironBlock)
{
    static const char raw[] = "A=1\0GIO_LAUNCHED_DESKTOP_FILE=/x/a.desktop\0AB=2\0EMPTY=\0";
    const QByteArray block(raw, sizeof raw - 1);
    EXPECT_EQ(ProcessEnvironment::valueIn(block, QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE")), QStringLiteral("/x/a.desktop"));
    EXPECT_EQ(ProcessEnvironment::valueIn(block, QStringLiteral("A")), QStringLiteral("1"));
    EXPECT_EQ(ProcessEnvironment::valueIn(block, QStringLiteral("EMPTY")), QString());
    EXPECT_FALSE(ProcessEnvironment::valueIn(block, QStringLiteral("B")));
}

TEST(AppleEventsOptIn, AProcessHasOptedInThroughTheFileItWasLaunchedFrom)
{
    const QString declared = writeFile(QStringLiteral("info.example.Declared.desktop"), optedIn);
    const QString plain = writeFile(QStringLiteral("info.example.Plain.desktop"), "[Desktop Entry]\nType=Application\n");

    auto launch = [](const QString &desktopFile) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"));
        if (!desktopFile.isEmpty())
            env.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"), desktopFile);
        process->setProcessEnvironment(env);
        process->start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
        EXPECT_TRUE(process->waitForStarted());
        return process;
    };
    const auto declaredProcess = launch(declared);
    const auto plainProcess = launch(plain);
    const auto unlaunchedProcess = launch(QString());

    EXPECT_EQ(AppleEventsOptIn::desktopFileOfProcess(qint32(declaredProcess->processId())), declared);
    EXPECT_TRUE(AppleEventsOptIn::processHasOptedIn(qint32(declaredProcess->processId())));
    EXPECT_FALSE(AppleEventsOptIn::processHasOptedIn(qint32(plainProcess->processId())));
    EXPECT_TRUE(AppleEventsOptIn::desktopFileOfProcess(qint32(unlaunchedProcess->processId())).isEmpty());
    EXPECT_FALSE(AppleEventsOptIn::processHasOptedIn(qint32(unlaunchedProcess->processId())));
    EXPECT_FALSE(AppleEventsOptIn::processHasOptedIn(-1));

    for (QProcess *process : {declaredProcess.get(), plainProcess.get(), unlaunchedProcess.get()}) {
        process->kill();
        process->waitForFinished();
    }
}
