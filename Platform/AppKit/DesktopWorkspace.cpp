#include "Platform/AppKit/DesktopWorkspace.h"

#include "Platform/Foundation/DesktopEntry.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace Platform {

namespace {

const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");

bool fileManagerAvailable(const QDBusConnection &bus)
{
    if (!bus.isConnected())
        return false;
    QDBusConnectionInterface *names = bus.interface();
    if (!names)
        return false;
    if (names->isServiceRegistered(kFileManagerService))
        return true;
    const QDBusReply<QStringList> activatable = names->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kFileManagerService);
}

} // namespace

DesktopWorkspace::DesktopWorkspace(UrlOpener urlOpener, Launcher launcher) : m_openUrl(std::move(urlOpener)), m_launch(std::move(launcher))
{
    if (!m_openUrl)
        m_openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    if (!m_launch)
        m_launch = [](const QString &program, const QStringList &arguments) { return QProcess::startDetached(program, arguments); };
}

bool DesktopWorkspace::open(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    if (url.isLocalFile())
        return openFile(url.toLocalFile());
    return m_openUrl(url);
}

bool DesktopWorkspace::openFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    return m_openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool DesktopWorkspace::openApplication(const QString &application, const QStringList &arguments)
{
    if (application.isEmpty())
        return false;
    const QFileInfo info(application);
    QString desktopFile;
    if (application.endsWith(QLatin1String(".desktop")) && info.isAbsolute())
        desktopFile = application;
    else if (!application.contains(QLatin1Char('/')))
        desktopFile = DesktopEntry::locate(application);

    if (!desktopFile.isEmpty()) {
        const auto entry = DesktopEntry::load(desktopFile);
        if (!entry || entry->isHidden())
            return false;
        const auto command = entry->command({}, arguments);
        if (!command)
            return false;
        return m_launch(command->first(), command->mid(1));
    }
    if (info.isAbsolute() && info.isFile() && info.isExecutable())
        return m_launch(info.absoluteFilePath(), arguments);
    return false;
}

bool DesktopWorkspace::selectFile(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    const QString absolute = info.absoluteFilePath();
    const QUrl folder = QUrl::fromLocalFile(info.absolutePath());

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!fileManagerAvailable(bus))
        return m_openUrl(folder);

    QDBusMessage call = QDBusMessage::createMethodCall(kFileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       kFileManagerService, QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded)} << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // A file manager that fails the call still leaves the user with the folder.
    UrlOpener openUrl = m_openUrl;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, openUrl, folder] {
        if (watcher->isError())
            openUrl(folder);
        watcher->deleteLater();
    });
    return true;
}

} // namespace Platform
