/*
 * Writes and unpacks backup files: a 64-byte header followed by a Zstandard frame, both handled in
 * buffer-sized chunks so that a database never has to fit in memory. Writing puts down a
 * provisional header, streams the database through the hash and the compressor together, then
 * returns to offset 0 with the real sizes and checksum. Reading goes the other way: the caller
 * parses the header first and passes it to extract(), which holds the unpacked bytes against it.
 * Failures while writing are thrown, whereas extraction reports a result code and leaves the
 * wording to its caller.
 */
#include "Frameworks/VantryDatabase/Backups/BackupFile.h"

#include "Frameworks/VantryDatabase/Store/DatabaseError.h"

#include "Platform/Foundation/AtomicFile.h"
#include "Platform/Foundation/Localization.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QtEndian>

#include <zstd.h>

#include <limits>
#include <memory>
#include <vector>

namespace VantryDatabase {

namespace {
[[noreturn]] void fail(const QString &message)
{
    throw DatabaseError(DatabaseError::Kind::Backup, message);
}

// The buffer starts zero-filled, so a header whose sha256 is still empty encodes as 64 full bytes
// with zeros in the hash field. write() depends on this to reserve the header's space before the
// hash is known.
QByteArray encodeHeader(const BackupFile::Header &h)
{
    QByteArray data(BackupFile::headerSize, '\0');
    char *p = data.data();
    memcpy(p, BackupFile::magic().constData(), 8);
    qToLittleEndian<quint32>(h.formatVersion, p + 8);
    qToLittleEndian<quint32>(h.schemaVersion, p + 12);
    qToLittleEndian<quint64>(h.uncompressedSize, p + 16);
    memcpy(p + 24, h.sha256.constData(), size_t(std::min<qsizetype>(32, h.sha256.size())));
    qToLittleEndian<quint64>(h.compressedSize, p + 56);
    return data;
}

// These deleters let unique_ptr free the zstd contexts on every way out, including the exceptions
// fail() throws and the early returns of extractFrame().
struct CStreamDeleter {
    void operator()(ZSTD_CStream *s) const { ZSTD_freeCStream(s); }
};
struct DStreamDeleter {
    void operator()(ZSTD_DStream *s) const { ZSTD_freeDStream(s); }
};
} // namespace

const QByteArray &BackupFile::magic()
{
    static const QByteArray value("VNTYBKUP", 8);
    return value;
}

// Checks the length and the magic only. Versions and sizes come back as found in the file, so the
// caller has to judge them before relying on them.
std::optional<BackupFile::Header> BackupFile::parseHeader(const QByteArray &data)
{
    if (data.size() < headerSize || !data.startsWith(magic()))
        return std::nullopt;
    const char *p = data.constData();
    Header h;
    h.formatVersion = qFromLittleEndian<quint32>(p + 8);
    h.schemaVersion = qFromLittleEndian<quint32>(p + 12);
    h.uncompressedSize = qFromLittleEndian<quint64>(p + 16);
    h.sha256 = QByteArray(p + 24, 32);
    h.compressedSize = qFromLittleEndian<quint64>(p + 56);
    return h;
}

void BackupFile::write(const QString &databasePath, quint32 schemaVersion, const QString &destinationPath)
{
    QFile source(databasePath);
    if (!source.open(QIODevice::ReadOnly))
        fail(VTR("The database copy could not be read for the backup.", "Backup: Error: Temporary copy unreadable."));
    // The whole record is in it: the owner's alone, wherever it goes. An earlier file of the same
    // name stays as it was until the new one is complete.
    Platform::AtomicFile out(destinationPath, Platform::AtomicFile::Access::ownerOnly);
    const auto unwritable = [&] {
        fail(VTRF("The backup file “%@” could not be written: %@", "Backup: Error: Backup file write failed; the system's reason.",
                  destinationPath, out.errorString()));
    };
    if (!out.open())
        fail(VTRF("The backup file “%@” could not be created: %@", "Backup: Error: Backup file cannot be created; the system's reason.",
                  destinationPath, out.errorString()));

    // Sizes and hash are still zero or empty here. The header is written now only so that the
    // frame starts at offset 64.
    Header header;
    header.formatVersion = formatVersion;
    header.schemaVersion = schemaVersion;
    if (!out.write(encodeHeader(header)))
        unwritable();

    std::unique_ptr<ZSTD_CStream, CStreamDeleter> stream(ZSTD_createCStream());
    ZSTD_CCtx_setParameter(stream.get(), ZSTD_c_compressionLevel, 6);
    // Has zstd append its own content checksum to the frame, which the decoder verifies in
    // addition to the header's SHA-256.
    ZSTD_CCtx_setParameter(stream.get(), ZSTD_c_checksumFlag, 1);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<char> input(ZSTD_CStreamInSize());
    std::vector<char> output(ZSTD_CStreamOutSize());
    quint64 compressed = 0;
    bool finished = false;
    while (!finished) {
        const qint64 read = source.read(input.data(), qint64(input.size()));
        if (read < 0)
            fail(VTR("The database copy could not be read for the backup.", "Backup: Error: Temporary copy unreadable."));
        header.uncompressedSize += quint64(read);
        hash.addData(QByteArrayView(input.data(), read));
        // atEnd() is tested after the read, so the final chunk itself carries ZSTD_e_end, even
        // when the file's length is an exact multiple of the buffer. An empty source reads 0
        // bytes, is also last, and still yields a complete frame.
        const bool last = source.atEnd() || read == 0;
        const ZSTD_EndDirective mode = last ? ZSTD_e_end : ZSTD_e_continue;
        ZSTD_inBuffer in{input.data(), size_t(read), 0};
        bool done = false;
        while (!done) {
            ZSTD_outBuffer o{output.data(), output.size(), 0};
            const size_t remaining = ZSTD_compressStream2(stream.get(), &o, &in, mode);
            if (ZSTD_isError(remaining))
                fail(VTR("The backup could not be compressed.", "Backup: Error: Compression failed."));
            if (!out.write(QByteArrayView(output.data(), qsizetype(o.pos))))
                unwritable();
            compressed += o.pos;
            // Before the last chunk it is enough that the input was consumed, as zstd may keep
            // data back for later. On the last chunk the loop runs until zstd reports nothing left
            // to flush; stopping earlier would cut the frame short.
            done = last ? remaining == 0 : in.pos == in.size;
        }
        finished = last;
    }
    header.sha256 = hash.result();
    header.compressedSize = compressed;
    // The final header must be in place before commit(), because the commit is what makes the new
    // file appear under the destination's name.
    if (!out.writeAt(0, encodeHeader(header)) || !out.commit())
        unwritable();
}

quint64 BackupFile::maximumUncompressedSize(quint64 compressedSize)
{
    const quint64 limit = std::numeric_limits<quint64>::max();
    // Dividing first keeps the multiplication below from wrapping round to a small limit. For 1000
    // compressed bytes the result is 1000 * 256 + 1048576 = 1304576.
    if (compressedSize > (limit - expansionAllowance) / maximumExpansion)
        return limit;
    return compressedSize * maximumExpansion + expansionAllowance;
}

namespace {
// Expects in to stand at the first byte of the frame and out to be open and empty. It leaves a
// partial output behind on failure, which extract() removes.
BackupFile::ExtractResult extractFrame(QFile &in, const BackupFile::Header &header, QFile &out)
{
    using ExtractResult = BackupFile::ExtractResult;
    const ExtractResult damaged = ExtractResult::Damaged;
    std::unique_ptr<ZSTD_DStream, DStreamDeleter> stream(ZSTD_createDStream());
    ZSTD_initDStream(stream.get());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::vector<char> input(ZSTD_DStreamInSize());
    std::vector<char> output(ZSTD_DStreamOutSize());
    quint64 written = 0;
    // Hands one decoded chunk on; false once the output passes what the header declared, so a
    // small file never fills the disk.
    auto take = [&](const ZSTD_outBuffer &chunk) {
        // Counted and checked before the caller writes the chunk, so the output file never grows
        // beyond the declared size.
        written += chunk.pos;
        if (written > header.uncompressedSize)
            return false;
        hash.addData(QByteArrayView(output.data(), qsizetype(chunk.pos)));
        return true;
    };
    // zstd returns 0 once a frame is complete. Starting at 1 makes an empty frame area count as
    // unfinished, and the flush loop below then reports it as damaged.
    size_t lastResult = 1;
    while (!in.atEnd()) {
        const qint64 read = in.read(input.data(), qint64(input.size()));
        if (read <= 0)
            return damaged;
        ZSTD_inBuffer zin{input.data(), size_t(read), 0};
        while (zin.pos < zin.size) {
            // A finished frame followed by more bytes is not something this program wrote.
            if (lastResult == 0)
                return damaged;
            ZSTD_outBuffer zout{output.data(), output.size(), 0};
            lastResult = ZSTD_decompressStream(stream.get(), &zout, &zin);
            if (ZSTD_isError(lastResult) || !take(zout))
                return damaged;
            if (out.write(output.data(), qint64(zout.pos)) != qint64(zout.pos))
                return ExtractResult::Unwritable;
        }
    }
    // Flush what the decoder still holds.
    while (lastResult != 0) {
        // With no input left, the decoder can only hand out what it had buffered. A truncated
        // frame produces nothing while still asking for more, so the zout.pos == 0 test ends the
        // loop instead of letting it spin.
        ZSTD_inBuffer zin{nullptr, 0, 0};
        ZSTD_outBuffer zout{output.data(), output.size(), 0};
        lastResult = ZSTD_decompressStream(stream.get(), &zout, &zin);
        if (ZSTD_isError(lastResult) || zout.pos == 0 || !take(zout))
            return damaged;
        if (out.write(output.data(), qint64(zout.pos)) != qint64(zout.pos))
            return ExtractResult::Unwritable;
    }
    // take() catches output that is too long; this catches output that is too short or has
    // different content.
    if (written != header.uncompressedSize || hash.result() != header.sha256)
        return damaged;
    // QFile buffers its writes, so a full disk may only show up when the buffer is flushed.
    if (!out.flush())
        return ExtractResult::Unwritable;
    return ExtractResult::Extracted;
}
} // namespace

BackupFile::ExtractResult BackupFile::extract(const QString &path, const Header &header, const QString &destinationPath)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return ExtractResult::Unreadable;
    // The size must match exactly, so missing and appended bytes are both refused before the
    // destination is opened or truncated.
    if (quint64(in.size()) != quint64(headerSize) + header.compressedSize
        || header.uncompressedSize > maximumUncompressedSize(header.compressedSize))
        return ExtractResult::Damaged;
    in.seek(headerSize);
    QFile out(destinationPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return ExtractResult::Unwritable;
    const ExtractResult result = extractFrame(in, header, out);
    if (result != ExtractResult::Extracted)
        out.remove();
    return result;
}

} // namespace VantryDatabase
