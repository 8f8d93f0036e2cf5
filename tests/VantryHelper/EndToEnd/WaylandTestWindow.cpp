#include "WaylandTestWindow.h"

#include "tests/support/TestEnvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace VantryTest {

namespace {

// The system's interpreter: python3-gi belongs to it, not to one a user put first on the path.
const QString python = QStringLiteral("/usr/bin/python3");

} // namespace

WaylandTestWindow::WaylandTestWindow(QString applicationId, QString title, QString applicationName)
    : m_applicationId(std::move(applicationId)), m_title(std::move(title)), m_applicationName(std::move(applicationName))
{
}

WaylandTestWindow::~WaylandTestWindow()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

QString WaylandTestWindow::unavailableReason()
{
    if (!QFileInfo::exists(python))
        return QStringLiteral("no /usr/bin/python3");
    QProcess probe;
    probe.start(python,
                {QStringLiteral("-c"), QStringLiteral("import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk")});
    if (!probe.waitForFinished(20000) || probe.exitCode() != 0)
        return QStringLiteral("python3-gi with GTK 3 is not installed");
    return {};
}

void WaylandTestWindow::installDesktopFile() const
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + m_applicationId + QStringLiteral(".desktop"));
    if (file.open(QIODevice::WriteOnly))
        // Known by its id alone: an Exec of python3 would claim every Python program, and GNOME
        // ignores a file whose program does not exist.
        file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=/usr/bin/true\n").arg(m_applicationName).toUtf8());
}

bool WaylandTestWindow::show(const QString &waylandDisplay, const QProcessEnvironment &environment)
{
    QProcessEnvironment env = environment;
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay);
    env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
    env.remove(QStringLiteral("DISPLAY"));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(python, {fixturePath(QStringLiteral("gnome/test-window.py")), m_applicationId, m_title});
    return m_process.waitForStarted(10000) && waitForLine("shown", 30000);
}

bool WaylandTestWindow::setTitle(const QString &title)
{
    m_process.write(QStringLiteral("title %1\n").arg(title).toUtf8());
    if (!waitForLine("done title", 10000))
        return false;
    m_title = title;
    return true;
}

QString WaylandTestWindow::executable() const
{
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid())).symLinkTarget();
}

bool WaylandTestWindow::waitForLine(const QByteArray &line, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const qsizetype end = m_output.indexOf('\n');
        if (end >= 0) {
            const QByteArray next = m_output.left(end);
            m_output.remove(0, end + 1);
            if (next == line)
                return true;
            continue;
        }
        if (m_process.state() == QProcess::NotRunning)
            return false;
        m_process.waitForReadyRead(int(std::max<qint64>(1, std::min<qint64>(deadline.remainingTime(), 200))));
        m_output += m_process.readAllStandardOutput();
    }
    return false;
}

} // namespace VantryTest
