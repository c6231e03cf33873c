#pragma once
// Small routines that only the server program has (no SQL here: the lookups on a connection live
// with the database layer).
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QString>

namespace norvane::server {

// Appends "yyyymmdd:hmm: text" + CR LF to the operation log (n47::LogFilename(), shared with the
// library log): the date, ":", the time as hours * 100 + minutes without leading zeros, ": ",
// the text with its line breaks made blanks. Lines from several threads never interleave.
// False when the file could not be written.
bool WriteLogLine(const QString &text);
// The line WriteLogLine writes for that moment (without the line break).
QString LogLineText(const QDateTime &at, const QString &text);

// "(prefix.Year_id=year) And (prefix.Month_id=month)", the prefix "alias." only when the alias is
// not blank.
void YearMonthCriteria(qint16 year, qint16 month, const QString &alias, QString &text);
// "((Store_id=s) And (Trans_type=t) And (Trans_id=i) And (Firm_id=f) And (Emp_id=e))"; firm and
// employee in their shortest decimal form.
void CustodyDocCriteria(int store, int transType, int transId, Currency firm, Currency employee,
                        QString &text);
// Nets two totals: the larger side keeps the difference, the other becomes 0; equal: both 0.
void NetDebitCredit(Currency &debit, Currency &credit, Currency credits, Currency debits);
// text := the decimal text of value, left-padded with zeros to (width mod 16) when width > 0.
void PadNumber(int width, QString &text, qint64 value);
// Number of lines of a text file (a last line without a line break counts). Throws
// n47::EInOutError when the file cannot be read.
int CountTextFileLines(const QString &fileName);
// Appends 32 upper-case hex digits of a new GUID to name and puts it in ProgPath() + "Temp/"
// (created when missing). Path separators in the given name become "_": the name stays in Temp.
void GuidTempFileName(QString &name);
// date moved by that many days (24 hours each).
QDateTime AddDays(int days, const QDateTime &date);
// True when one of the items of list split at every delimiter equals name ignoring case.
bool IsInDelimitedText(const QString &list, const QString &name, QChar delimiter);

// The legacy SQL Server settings of section SQLConn of the program's ini file.
struct TzDBConnectionInfo {
    QString ServerName;
    QString DatabaseName;
    QString UserName;
    QString Password;
    bool WinAuthentication = false;
};
// Reads ServerName, DatabaseName, UserName and WinAuthentication (key "SQLAuth") from section
// SQLConn. The password is never read from an ini file: Password stays empty and the database
// layer supplies it from its protected store.
void ReadSQLConnSettings(TzDBConnectionInfo &info);

} // namespace norvane::server
