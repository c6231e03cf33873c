/*
 * Runs programs, writes autostart entries, computes checksums and packs files with zlib. Output
 * files go through QSaveFile, which writes to a temporary file and replaces the target at commit,
 * so leaving early by a return or an exception keeps the old file. The small helpers before
 * Compress turn failed file calls into EInOutError with the file name and reason. Compress and
 * Decompress stream through fixed buffers, so memory use does not grow with the file, and release
 * the zlib state on both the normal and the exception path.
 */
#include "Files.h"

#include "Exceptions.h"
#include "Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <zlib.h>

namespace n47 {

// The result -1 covers a detached start, a failed start and a crash alike, so a caller that does
// not wait learns nothing about success. The waits have no time limit and block the calling thread
// until the program ends.
int Execute(const QString &fileName, const QString &params, bool wait)
{
    const QStringList args = QProcess::splitCommand(params);
    if (!wait) {
        QProcess::startDetached(fileName, args);
        return -1;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(fileName, args);
    if (!p.waitForStarted(-1))
        return -1;
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

namespace {

QString autostartFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart");
}

// An argument of a desktop entry's Exec key: quoted, with the characters the format reserves
// inside quotes escaped, then "%" doubled and backslashes escaped for the string value itself.
QString execArgument(const QString &arg)
{
    QString q;
    for (QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
            || c == QLatin1Char('\\'))
            q += QLatin1Char('\\');
        q += c;
    }
    // The order matters: the quotes go on after the inner characters are escaped, or they would be
    // escaped too, and the backslashes are doubled last so that those just added are doubled as
    // well. The argument a$b becomes "a\$b" and finally "a\\$b".
    q = QLatin1Char('"') + q + QLatin1Char('"');
    q.replace(QLatin1Char('%'), QLatin1String("%%"));
    q.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return q;
}

QString entryValue(QString v)
{
    // Backslashes go first; otherwise the ones that the next two lines add for line breaks would
    // be doubled.
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    v.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    v.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return v;
}

} // namespace

// Characters that do not suit a file name become "_", so a title cannot name another folder: "My
// App" gives My_App.desktop. An empty name or one with a leading dot gets "entry" in front, which
// keeps the file from being hidden: ".x" gives entry.x.desktop.
QString AutostartEntryPath(const QString &title)
{
    QString name;
    for (QChar c : title)
        name += (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')
                 || c == QLatin1Char('.'))
                    ? c
                    : QChar(QLatin1Char('_'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QLatin1String("entry"));
    return autostartFolder() + QLatin1Char('/') + name + QStringLiteral(".desktop");
}

bool RunOnStartup(const QString &title, const QString &fileName, bool runOnce)
{
    const QString path = AutostartEntryPath(title);
    // The autostart folder may not exist yet, and QSaveFile does not create folders.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QString exec;
    // After sh -c and its script, the first argument becomes $0 (the entry's path) and the second
    // $1 (the program). The exec in the script replaces the shell, so no extra process stays
    // behind.
    if (runOnce) {
        // The entry deletes itself, then runs the program; both paths are passed as arguments,
        // never pasted into the script.
        exec = QStringLiteral("/bin/sh -c ")
               + execArgument(QStringLiteral("rm -f -- \"$0\"; exec \"$1\"")) + QLatin1Char(' ')
               + execArgument(path) + QLatin1Char(' ') + execArgument(fileName);
    } else {
        exec = execArgument(fileName);
    }
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=")
                         + entryValue(title) + QStringLiteral("\nExec=") + exec
                         + QStringLiteral("\nX-GNOME-Autostart-enabled=true\n");
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The result is not tested here because QSaveFile remembers a write error and commit then
    // returns false.
    f.write(text.toUtf8());
    return f.commit();
}

quint32 GetFileCRC32(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        PromptError(f.errorString());
        return 0xFFFFFFFFu;
    }
    // This call form yields zlib's starting value; each block then continues from the checksum of
    // the blocks before it.
    uLong crc = crc32(0L, Z_NULL, 0);
    QByteArray block(32768, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(block.data(), block.size());
        if (n < 0) {
            PromptError(f.errorString());
            return quint32(crc);
        }
        if (n == 0)
            break;
        crc = crc32(crc, reinterpret_cast<const Bytef *>(block.constData()), uInt(n));
    }
    return quint32(crc);
}

namespace {

void openSource(QFile &f)
{
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(f.fileName() + QStringLiteral(": ") + f.errorString());
}

void openDest(QSaveFile &f)
{
    if (!f.open(QIODevice::WriteOnly))
        throw EInOutError(f.fileName() + QStringLiteral(": ") + f.errorString());
}

void writeAll(QSaveFile &f, const char *data, qint64 size)
{
    if (f.write(data, size) != size)
        throw EInOutError(f.fileName() + QStringLiteral(": ") + f.errorString());
}

void commit(QSaveFile &f)
{
    if (!f.commit())
        throw EInOutError(f.fileName() + QStringLiteral(": ") + f.errorString());
}

} // namespace

void Compress(const QString &source, const QString &dest)
{
    QFile in(source);
    openSource(in);
    QSaveFile out(dest);
    openDest(out);
    z_stream zs{};
    // This stands before the try block because a failed init leaves no state to release.
    if (deflateInit(&zs, Z_BEST_COMPRESSION) != Z_OK)
        throw EInOutError(QStringLiteral("zlib: deflateInit failed"));
    QByteArray inBuf(65536, Qt::Uninitialized);
    QByteArray outBuf(65536, Qt::Uninitialized);
    int flush = Z_NO_FLUSH;
    try {
        do {
            const qint64 n = in.read(inBuf.data(), inBuf.size());
            if (n < 0)
                throw EInOutError(source + QStringLiteral(": ") + in.errorString());
            // An empty read marks the end of the source and switches to Z_FINISH, which makes zlib
            // write out what it still holds plus the trailer. An empty source goes straight there
            // and still yields a valid stream.
            flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
            zs.next_in = reinterpret_cast<Bytef *>(inBuf.data());
            zs.avail_in = uInt(n);
            // A completely filled output buffer may mean that more output is waiting, so the same
            // input step repeats until some room is left over.
            do {
                zs.next_out = reinterpret_cast<Bytef *>(outBuf.data());
                zs.avail_out = uInt(outBuf.size());
                deflate(&zs, flush);
                writeAll(out, outBuf.constData(), outBuf.size() - zs.avail_out);
            } while (zs.avail_out == 0);
        } while (flush != Z_FINISH);
    } catch (...) {
        deflateEnd(&zs);
        throw;
    }
    deflateEnd(&zs);
    commit(out);
}

void Decompress(const QString &source, const QString &dest)
{
    QFile in(source);
    openSource(in);
    QSaveFile out(dest);
    openDest(out);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw EInOutError(QStringLiteral("zlib: inflateInit failed"));
    QByteArray inBuf(65536, Qt::Uninitialized);
    QByteArray outBuf(65536, Qt::Uninitialized);
    int ret = Z_OK;
    try {
        while (ret != Z_STREAM_END) {
            const qint64 n = in.read(inBuf.data(), inBuf.size());
            if (n < 0)
                throw EInOutError(source + QStringLiteral(": ") + in.errorString());
            // The stream has not reported its end yet, so running out of input means it was cut
            // short; an empty source ends here too.
            if (n == 0)
                throw EInOutError(source + QStringLiteral(": the compressed data ends too soon"));
            zs.next_in = reinterpret_cast<Bytef *>(inBuf.data());
            zs.avail_in = uInt(n);
            do {
                zs.next_out = reinterpret_cast<Bytef *>(outBuf.data());
                zs.avail_out = uInt(outBuf.size());
                ret = inflate(&zs, Z_NO_FLUSH);
                // Z_BUF_ERROR is left out on purpose of this test: it only says that no progress
                // was possible, as after output that exactly filled the buffer, and the next read
                // brings more input.
                if (ret == Z_NEED_DICT || ret == Z_DATA_ERROR || ret == Z_MEM_ERROR
                    || ret == Z_STREAM_ERROR)
                    throw EInOutError(source + QStringLiteral(": damaged compressed data"));
                // Once Z_STREAM_END is reached both loops stop, and bytes after the stream in the
                // source are ignored.
                writeAll(out, outBuf.constData(), outBuf.size() - zs.avail_out);
            } while (zs.avail_out == 0 && ret != Z_STREAM_END);
        }
    } catch (...) {
        inflateEnd(&zs);
        throw;
    }
    inflateEnd(&zs);
    commit(out);
}

} // namespace n47
