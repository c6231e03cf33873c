/*
 * Carries an import from its text to committed rows and turns a failure into one message for the
 * caller and the log. run() checks the size, parses, fetches the connection and then calls the
 * apply step, which works back through exec(), exists() and the progress methods. exec() and
 * exists() use the connection that run() sets, so they belong inside the apply step.
 */
#include "server/services/exchange/packages/PackageImportRun.h"

#include "library/components/core/Log.h"
#include "platform/db/ClientRules.h"
#include "platform/zip/XmlPackage.h"

namespace norvane::exchange {

namespace {

// A direct import's text is held to the same size as a package's entry.
bool aboveCap(const QString &xml)
{
    // A character takes at least one byte, so a count above the cap is refused without encoding.
    // With a cap of 300, a text of 100 characters passes unencoded, one of 101 is encoded and
    // measured, and one of 301 is refused here.
    if (qint64(xml.size()) > archive::MaxPackageEntrySize)
        return true;
    // Each character takes at most three bytes in UTF-8 (a surrogate pair four for two).
    return qint64(xml.size()) * 3 > archive::MaxPackageEntrySize
           && qint64(xml.toUtf8().size()) > archive::MaxPackageEntrySize;
}

} // namespace

PackageImportRun::PackageImportRun(TImportVoucher &imp, QString logPrefix, QString logSuffix)
    : m_imp(imp), m_prefix(std::move(logPrefix)), m_suffix(std::move(logSuffix))
{}

bool PackageImportRun::run(const PackageText &xml, const std::function<bool(QString &)> &read,
                           const std::function<void()> &apply)
{
    m_imp.ErrorMsg.clear();
    if (xml.isEmpty())
        return true;
    QString error;
    if (aboveCap(xml.text()))
        error = QStringLiteral("The package is larger than %1 bytes.")
                    .arg(archive::MaxPackageEntrySize);
    else if (!read(error) && error.isEmpty())
        error = QStringLiteral("The package cannot be read.");
    m_conn = m_imp.Conn.Connection();
    if (error.isEmpty() && !m_conn)
        error = QStringLiteral("The database is not connected.");
    if (error.isEmpty()) {
        try {
            // The importer's own statements are the server's; a branch's change-log statements
            // run under client rules of their own (RunBranchBatch).
            const db::ServerAuthorityScope own(*m_conn);
            db::Transaction transaction(*m_conn);
            apply();
            transaction.commit();
        } catch (const std::exception &e) {
            // An empty error counts as success further down, so an exception without a text must
            // be given one.
            error = QString::fromUtf8(e.what());
            if (error.isEmpty())
                error = QStringLiteral("The import failed.");
        }
    }
    if (!error.isEmpty()) {
        closeProgress();
        m_imp.ErrorMsg = error;
    }
    // A document refused before the apply step has no statement recorded, so the line reads
    // "ItemLacking_Import Error ():" followed by the message.
    if (!error.isEmpty())
        m_lines << m_prefix + m_shown + m_suffix + error;
    // A value's line breaks would start lines of their own in the log.
    for (QString &line : m_lines)
        line.replace(u'\r', u' ').replace(u'\n', u' ');
    // Lines left by logLine() are written after a successful import too.
    if (!m_lines.isEmpty())
        n47::WriteDailyLogLines(m_lines);
    m_lines.clear();
    return error.isEmpty();
}

qint64 PackageImportRun::exec(const QString &sql, const QVariantList &values)
{
    // Recorded before the statement runs, so that a throw from the next line leaves the failing
    // statement for the log.
    m_shown = shownStatement(sql, values);
    return m_conn->exec(sql, values);
}

bool PackageImportRun::exists(const QString &sql, const QVariantList &values)
{
    const db::Result r = m_conn->query(sql, values);
    // A count query answers a row even when nothing matches, so the number in it decides, not the
    // presence of a row.
    return !r.isEmpty() && r.integer(0, 0) > 0;
}

void PackageImportRun::openProgress(ImportProgress *progress, int rows)
{
    // A section still open is closed first, so at most one is open at a time.
    closeProgress();
    m_progress = progress;
    if (m_progress)
        m_progress->CreateProgress(0, rows, QStringLiteral("من فضلك الانتظار........."),
                                   QStringLiteral("Please Wait ......"));
}

void PackageImportRun::stepProgress()
{
    if (m_progress)
        m_progress->IncreaseProgressBar(1);
}

void PackageImportRun::closeProgress()
{
    if (m_progress)
        m_progress->CloseProgressBar();
    // Forgetting the section makes a second close harmless, which run() relies on when it closes
    // again after a failure.
    m_progress = nullptr;
}

namespace {

QString shownValue(const QVariant &value)
{
    // Tested first, because a QVariant without a value would otherwise be shown as an empty text.
    if (value.isNull())
        return QStringLiteral("Null");
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().toString();
    if (value.metaType() == QMetaType::fromType<bool>())
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    if (value.metaType() == QMetaType::fromType<QString>())
        return u'\'' + value.toString() + u'\'';
    return value.toString();
}

} // namespace

QString shownStatement(const QString &sql, const QVariantList &values)
{
    QString shown;
    qsizetype next = 0;
    // Only the statement is scanned, never the inserted values, so a ? inside a value stays as it
    // is. "Store_id=? and Name=?" with 7 and "x" becomes "Store_id=7 and Name='x'"; a ? beyond the
    // last value is kept.
    for (const QChar c : sql) {
        if (c == u'?' && next < values.size())
            shown += shownValue(values.at(next++));
        else
            shown += c;
    }
    return shown;
}

QVariant boundMoney(const std::optional<Currency> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

QVariant boundInteger(const std::optional<qint32> &value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace norvane::exchange
