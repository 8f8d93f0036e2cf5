#include "Frameworks/VantryDatabase/Entities/Device.h"

#include "Frameworks/VantryDatabase/Store/Database.h"

#include <QCryptographicHash>
#include <QSysInfo>

namespace VantryDatabase {

std::vector<Device> Device::fetchAll(const Database &db)
{
    return db.read([](SQLiteConnection &c) {
        std::vector<Device> result;
        auto s = c.statement("SELECT id, uuid, name FROM devices ORDER BY id");
        while (s->step())
            result.push_back({Identifier<Device>(s->int64(0)), s->text(1), s->optionalText(2)});
        return result;
    });
}

QString Device::currentDeviceUUID()
{
    // The machine id is not to be shown as is; a keyed hash of it identifies the computer
    // to this program only.
    QByteArray machine = QSysInfo::machineUniqueId();
    if (machine.isEmpty())
        machine = QSysInfo::machineHostName().toUtf8();
    const QByteArray keyed = QByteArray("info.norvaxel.Vantry2.device:").append(machine);
    const QByteArray digest = QCryptographicHash::hash(keyed, QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(16).toHex());
}

} // namespace VantryDatabase
