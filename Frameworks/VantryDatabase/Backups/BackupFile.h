#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace VantryDatabase {

// The .vantrysbackup format: a fixed little-endian header followed by one Zstandard frame
// holding a SQLite database file.
//
//   offset  size  field
//        0     8  magic "VNTYBKUP"
//        8     4  format version (1)
//       12     4  schema version of the database inside
//       16     8  uncompressed size in bytes
//       24    32  SHA-256 of the uncompressed database
//       56     8  compressed size in bytes (the frame that follows)
//       64        Zstandard frame
class BackupFile {
public:
    static constexpr int headerSize = 64;
    static constexpr quint32 formatVersion = 1;
    static const QByteArray &magic();

    struct Header {
        quint32 formatVersion = 0;
        quint32 schemaVersion = 0;
        quint64 uncompressedSize = 0;
        QByteArray sha256;
        quint64 compressedSize = 0;
    };

    // Compresses the database file at databasePath into a backup at destinationPath, written
    // atomically. Throws DatabaseError (Backup).
    static void write(const QString &databasePath, quint32 schemaVersion, const QString &destinationPath);

    // Nothing when data is not a header of this format (any version).
    static std::optional<Header> parseHeader(const QByteArray &data);

    // A database file compresses far less than this; a frame that unpacks to more is not one
    // this program wrote. The allowance keeps tiny backups of empty databases readable.
    static constexpr quint64 maximumExpansion = 256;
    static constexpr quint64 expansionAllowance = quint64(1) << 20;
    // The most a frame of compressedSize bytes may unpack to.
    static quint64 maximumUncompressedSize(quint64 compressedSize);

    enum class ExtractResult { Extracted, Unreadable, Damaged, Unwritable };
    // Decompresses the backup at path into destinationPath, checking sizes and checksum. A header
    // that claims more than maximumUncompressedSize allows is refused before anything is written,
    // and writing stops as soon as the output passes what the header declares. Whatever was
    // written is removed when the result is not Extracted.
    static ExtractResult extract(const QString &path, const Header &header, const QString &destinationPath);
};

} // namespace VantryDatabase
