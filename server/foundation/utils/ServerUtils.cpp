/*
 * Helpers shared by the server's services: log lines, SQL conditions built as text, net amounts,
 * line counts, temporary file names and the database settings from the configuration file. They
 * keep no state between calls. Several hand their result back through a reference parameter and
 * overwrite what it held.
 */
#include "ServerUtils.h"

#include "common/shared/SharedText.h"
#include "common/shared/TempFiles.h"
#include "library/components/core/Convert.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/Log.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/core/Clock.h"

#include <QFile>

namespace norvane::server {

namespace {
QString sqlConn()
{
    return QStringLiteral("SQLConn");
}
} // namespace

// The day becomes one eight-digit number and the time hours * 100 + minutes without leading zeros:
// 09:07 is written as 907 and 00:05 as 5.
QString LogLineText(const QDateTime &at, const QString &text)
{
    const QDate d = at.date();
    const QTime t = at.time();
    // One call, one line: text a client sent (a user name, a statement) can never pass for a
    // line of its own, which the ledger repair would read.
    QString one = text;
    // The pair goes first, so that a Windows line break becomes one space and not two.
    one.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    one.replace(u'\r', u' ');
    one.replace(u'\n', u' ');
    return QString::number(d.year() * 10000 + d.month() * 100 + d.day()) + QLatin1Char(':')
           + QString::number(t.hour() * 100 + t.minute()) + QStringLiteral(": ") + one;
}

bool WriteLogLine(const QString &text)
{
    return n47::AppendLogLine(n47::LogFilename(), LogLineText(clock::now(), text));
}

void YearMonthCriteria(qint16 year, qint16 month, const QString &alias, QString &text)
{
    // A blank alias gives bare column names. With the alias A, year 2024 and month 3 the text is
    // "(A.Year_id=2024) And (A.Month_id=3)".
    const QString prefix = alias.trimmed().isEmpty() ? QString() : alias + QLatin1Char('.');
    text = QStringLiteral("(") + prefix + QStringLiteral("Year_id=") + QString::number(year)
           + QStringLiteral(") And (") + prefix + QStringLiteral("Month_id=")
           + QString::number(month) + QStringLiteral(")");
}

void CustodyDocCriteria(int store, int transType, int transId, Currency firm, Currency employee,
                        QString &text)
{
    // Joined as AddCriteria joins conditions with " And ".
    const QStringList parts = {
        QStringLiteral("(Store_id=") + QString::number(store) + QLatin1Char(')'),
        QStringLiteral("(Trans_type=") + QString::number(transType) + QLatin1Char(')'),
        QStringLiteral("(Trans_id=") + QString::number(transId) + QLatin1Char(')'),
        QStringLiteral("(Firm_id=") + firm.toString() + QLatin1Char(')'),
        QStringLiteral("(Emp_id=") + employee.toString() + QLatin1Char(')'),
    };
    // The outer brackets keep the five conditions together when the text is joined to others with
    // Or.
    text = QLatin1Char('(') + parts.join(QStringLiteral(" And ")) + QLatin1Char(')');
}

// Credits come before debits in the inputs, the reverse of the two outputs. Debits of 150 and
// credits of 100 give debit 50 and credit 0. The inputs are copies, so the same variables may
// serve as outputs.
void NetDebitCredit(Currency &debit, Currency &credit, Currency credits, Currency debits)
{
    if (debits > credits) {
        debit = debits - credits;
        credit = Currency();
    } else if (credits > debits) {
        credit = credits - debits;
        debit = Currency();
    } else {
        debit = Currency();
        credit = Currency();
    }
}

void PadNumber(int width, QString &text, qint64 value)
{
    text = shared::PadNumber(width, value);
}

int CountTextFileLines(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw n47::EInOutError(fileName + QStringLiteral(": ") + f.errorString());
    int lines = 0;
    // Kept across buffers, so a last line without a break still counts: "a\nb" has 2 lines, "a\n"
    // has 1 and an empty file 0.
    bool pending = false; // characters after the last line break
    char buf[65536];
    for (;;) {
        const qint64 n = f.read(buf, sizeof buf);
        if (n < 0)
            throw n47::EInOutError(fileName + QStringLiteral(": ") + f.errorString());
        if (n == 0)
            break;
        for (qint64 i = 0; i < n; ++i) {
            if (buf[i] == '\n') {
                ++lines;
                pending = false;
            } else {
                pending = true;
            }
        }
    }
    return lines + (pending ? 1 : 0);
}

void GuidTempFileName(QString &name)
{
    // Separators in the name would otherwise point to another folder than Temp.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    name = n47::ProgPath() + QStringLiteral("Temp/") + name
           + shared::TTable_Operation::NewTempFileName(QString(), false);
}

QDateTime AddDays(int days, const QDateTime &date)
{
    // Widened before multiplying, since an int would overflow beyond 24855 days. Days are 24 hours
    // each, so in local time the hour can shift across a clock change.
    return date.addSecs(qint64(days) * 24 * 3600);
}

bool IsInDelimitedText(const QString &list, const QString &name, QChar delimiter)
{
    // Items are not trimmed: "a, b" does not contain "b". An empty list splits into one empty
    // item, so an empty name is found in it.
    const QStringList items = list.split(delimiter);
    for (const QString &item : items)
        if (item.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void ReadSQLConnSettings(TzDBConnectionInfo &info)
{
    const n47::IniFile ini(n47::ConfigFile());
    info.ServerName = ini.readString(sqlConn(), QStringLiteral("ServerName"));
    info.DatabaseName = ini.readString(sqlConn(), QStringLiteral("DatabaseName"));
    info.UserName = ini.readString(sqlConn(), QStringLiteral("UserName"));
    // The password is not read from the file; clearing it keeps an earlier one from staying in
    // info.
    info.Password.clear();
    info.WinAuthentication =
        n47::AsBoolean(ini.readString(sqlConn(), QStringLiteral("SQLAuth")))
        || ini.readString(sqlConn(), QStringLiteral("SQLAuth")) == QLatin1String("1");
}

} // namespace norvane::server
