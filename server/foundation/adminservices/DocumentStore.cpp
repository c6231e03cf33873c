/*
 * Keeps uploaded documents as files in one store folder, with each file's name held in a column of
 * an attachment row. A client's table, column and condition pass through documentRow, which turns
 * them into names from the rights table's list and bound values, so none of the client's text
 * enters a statement. DocumentStoreFolder supplies the folder and throws when the setting points
 * outside the permitted places. Uploads change the row before the file is written, and deletions
 * remove the row before the file. Previews add an entry to FList, whose index the client later
 * hands to FreeFileList.
 */
#include "server/foundation/adminservices/DocumentStore.h"

#include "library/components/core/BiDi.h"
#include "common/remote/ScreenRights.h"
#include "common/settings/FixedSettings.h"
#include "common/shared/DocumentAccess.h"
#include "library/components/core/IniFile.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/WireText.h"
#include "platform/db/ClientRules.h"
#include "server/foundation/datasource/DataSource.h"
#include "server/foundation/kit/ServiceKit.h"
#include "server/foundation/utils/ServerUtils.h"
#include "server/foundation/utils/StreamFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonValue>
#include <QRegularExpression>
#include <QUuid>

#include <cstring>
#include <optional>

namespace norvane::services {

namespace {

// Settings rows are found by number, so the numeric values of TFixedSetting must stay as they are
// in existing databases.
constexpr int StoragePathSetting = int(shared::TFixedSetting::StoragePath);
constexpr int BackupPathSetting = int(shared::TFixedSetting::BackupPath);

QString storageSettingName()
{
    return shared::FixedSettingName(shared::TFixedSetting::StoragePath);
}

// "C:\Docs" becomes "C:/Docs/", and a folder that already ends in a slash gains no second one.
// Callers append a file name directly, and isInside needs the closing slash for its prefix test.
QString withSlash(QString folder)
{
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString refusedNameText(const rpc::Session &session, const QString &name)
{
    return session
        .text(QStringLiteral("اسم الملف غير مقبول: \"%1\". يجب أن يكون اسماً بدون مجلد"),
              QStringLiteral("The file name \"%1\" is not accepted: it must be a name "
                             "without a folder"))
        .arg(name);
}

QString notStoredText(const rpc::Session &session, const QString &name)
{
    return session
        .text(QStringLiteral("الملف \"%1\" ليس من مستندات الخادم المحفوظة"),
              QStringLiteral("The file \"%1\" is not a document the server stored"))
        .arg(name);
}

// The attachment row a client names: its table (from the rights table's list), and the
// condition on it as bound values, one per key column.
struct DocumentRow {
    // Points at the entry that FindDocumentTable returned and is not owned here; null until
    // documentRow has found the table.
    const remote::DocumentTable *table = nullptr;
    QString where; // "Asset_id = ? And Doc_id = ? And Row_ID = ?"
    // In the order of the question marks in `where`. A statement with marks of its own before the
    // condition must put their values in front.
    QVariantList values;
};

// The key columns and values of "(Key = value) and (Key = value) ...": key columns of the
// table, each once, in any order, brackets anywhere (every key column when `wholeKey`);
// nothing for any other text. A value is a number or a quoted text.
std::optional<QList<std::pair<QString, QVariant>>>
keyValues(const remote::DocumentTable &table, const QString &criteria, bool wholeKey)
{
    // Filed under the table's own spelling of the column, so "doc_id = 1 and DOC_ID = 2" counts as
    // a repeated column and is refused.
    QHash<QString, QVariant> found;
    const QString text = criteria;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Brackets are skipped like blanks and are not paired up, which is enough here because the
    // condition is rebuilt from the parsed keys and its text is not reused.
    const auto skip = [&] {
        while (i < n && (text.at(i).isSpace() || text.at(i) == u'(' || text.at(i) == u')'))
            ++i;
    };
    const auto word = [&] {
        const qsizetype from = i;
        while (i < n && (text.at(i).isLetterOrNumber() || text.at(i) == u'_'))
            ++i;
        return text.mid(from, i - from);
    };
    while (true) {
        skip();
        const QString column = word();
        const auto key =
            std::find_if(table.keys.cbegin(), table.keys.cend(), [&](const QString &k) {
                return k.compare(column, Qt::CaseInsensitive) == 0;
            });
        // Also ends the parse for an empty condition and for one that stops after "and", since
        // word() then returns an empty name that matches no key column.
        if (key == table.keys.cend() || found.contains(*key))
            return std::nullopt;
        skip();
        if (i >= n || text.at(i) != u'=')
            return std::nullopt;
        ++i;
        skip();
        QVariant value;
        // A doubled quote stands for one quote inside the text: 'O''Brien' yields O'Brien. A text
        // without its closing quote is refused.
        if (i < n && text.at(i) == u'\'') {
            QString quoted;
            ++i;
            while (true) {
                if (i >= n)
                    return std::nullopt;
                if (text.at(i) == u'\'') {
                    if (i + 1 < n && text.at(i + 1) == u'\'') {
                        quoted += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                quoted += text.at(i++);
            }
            value = quoted;
        } else {
            // The pattern is matched on the rest of the text, so ^ means the current position.
            // "12" becomes an integer and "12.5" a real, and whatever follows the digits is left
            // for the check of the joining word.
            static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?"));
            const QRegularExpressionMatch m = number.match(QStringView(text).mid(i));
            if (!m.hasMatch())
                return std::nullopt;
            i += m.capturedLength();
            value = m.captured().contains(u'.') ? QVariant(m.captured().toDouble())
                                                : QVariant(m.captured().toLongLong());
        }
        found.insert(*key, value);
        skip();
        if (i >= n)
            break;
        // "and" is the sole joining word, so "Doc_id = 5 or 1 = 1" stops at "or" and the whole
        // condition is refused.
        if (word().compare(QLatin1String("and"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
    }
    // Updating and deleting need every key column. With part of a key, such as Asset_id alone, the
    // condition could cover several rows.
    if (wholeKey && found.size() != table.keys.size())
        return std::nullopt;
    // Returned in the table's key order whatever order the client used, so the same row gives the
    // same condition text.
    QList<std::pair<QString, QVariant>> values;
    for (const QString &k : table.keys)
        if (found.contains(k))
            values.append({k, found.value(k)});
    return values;
}

// The rows of an attachment table that the client's table, file column and condition name
// (one row by its whole key when `wholeKey`); false with the refusal in ErrorMsg for a table
// without attached files, another column or a condition that is not on the row's key.
bool documentRow(TMethodAdmin &self, const QString &tableName, const QString &column,
                 const QString &criteria, bool wholeKey, DocumentRow &row)
{
    // `row` must arrive empty, because values are appended to it. With Asset_id = 7 and Doc_id = 3
    // as keys it leaves "Asset_id = ? And Doc_id = ?" and the values 7 and 3.
    row.table = remote::FindDocumentTable(tableName.trimmed());
    // The client's column is only compared. The statements use fileColumn from the table entry, so
    // no other column can be read or written this way.
    if (!row.table || row.table->fileColumn.compare(column.trimmed(), Qt::CaseInsensitive) != 0) {
        // Both names go into one arg call, because chained calls would also replace a "%2" that
        // came in with the client's column name.
        self.ErrorMsg = self.session()
                            .text(QStringLiteral("لا يحفظ \"%1\" في الجدول \"%2\" مستندات مرفقة"),
                                  QStringLiteral("\"%2\" keeps no attached documents in \"%1\""))
                            .arg(column.trimmed(), tableName.trimmed());
        return false;
    }
    const auto values = keyValues(*row.table, criteria, wholeKey);
    if (!values) {
        self.ErrorMsg =
            self.session()
                .text(QStringLiteral("الشرط \"%1\" لا يحدد سجلاً من \"%2\" بمفتاحه"),
                      QStringLiteral("The condition \"%1\" does not name one row of \"%2\" by "
                                     "its key"))
                .arg(criteria.trimmed(), row.table->table);
        return false;
    }
    QStringList terms;
    for (const auto &[key, value] : *values) {
        terms << key + QStringLiteral(" = ?");
        row.values << value;
    }
    row.where = terms.join(QStringLiteral(" And "));
    return true;
}

// Checks a client's file name; false with the refusal in ErrorMsg.
bool acceptName(TMethodAdmin &self, const QString &name)
{
    if (IsBareFileName(name))
        return true;
    self.ErrorMsg = refusedNameText(self.session(), name);
    return false;
}

// Stores the upload in `folder`; the stored name, or empty with the reason in ErrorMsg.
QString storeUpload(TMethodAdmin &self, const QString &folder, const QString &name,
                    const rpc::Stream &data, const rpc::Callback &callBack)
{
    // mkpath also succeeds for a folder that exists, so this fails only when the folder can't be
    // made. `folder` must end in a slash, since the name is appended directly below.
    if (!QDir().mkpath(folder)) {
        self.ErrorMsg = self.session()
                            .text(QStringLiteral("تعذر إنشاء مجلد المستندات: %1"),
                                  QStringLiteral("Cannot create the document folder: %1"))
                            .arg(folder);
        server::WriteLogLine(QStringLiteral("DocCheckIn:") + self.ErrorMsg);
        return QString();
    }
    QString error;
    if (!CopyStreamToFile(data, folder + name, callBack, &error)) {
        self.ErrorMsg = error;
        return QString();
    }
    return name;
}

// The store folder for an upload (the default written when the setting is empty); the default
// folder is created in any case.
bool uploadFolder(TMethodAdmin &self, n47::Tk47AdoConnection &conn, QString &folder)
{
    // The outcome is not checked here: the folder actually used may be another one, and
    // storeUpload creates that one and reports its failure.
    QDir().mkpath(n47::ProgPath() + QStringLiteral("Files"));
    QString error;
    // Passing true lets DocumentStoreFolder write the default into the settings, so the first
    // upload fixes the folder for later previews and deletions.
    const bool ok = attempt(*conn.Connection(), error, QStringLiteral("Settings"),
                            [&] { folder = DocumentStoreFolder(conn, true); });
    if (!ok) {
        self.ErrorMsg = error;
        server::WriteLogLine(QStringLiteral("DocCheckIn:") + error);
    }
    return ok;
}

// Reads the whole file into memory and records the preview in FList. It joins checkPath to the
// folder as it is, so callers must have passed the name through acceptName first.
rpc::Stream openForPreview(TMethodAdmin &self, n47::Tk47AdoConnection &conn, qint32 user,
                           const QString &checkPath, rpc::Out<qint32> &index)
{
    QString folder;
    QString error;
    // Passing false keeps a preview from writing the settings; an empty setting still resolves to
    // the default folder.
    if (!attempt(*conn.Connection(), error, QStringLiteral("Settings"),
                 [&] { folder = DocumentStoreFolder(conn, false); })) {
        self.ErrorMsg = error;
        server::WriteLogLine(QStringLiteral("DocCopyOutForPreview:") + error);
        return rpc::Stream();
    }
    QFile file(folder + checkPath);
    // A missing file gives an empty stream and a log line, while ErrorMsg and the index stay as
    // they were.
    if (!file.exists()) {
        server::WriteLogLine(QStringLiteral("DocCopyOutForPreview:File not found ") + checkPath);
        return rpc::Stream();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        self.ErrorMsg = file.errorString();
        server::WriteLogLine(QStringLiteral("DocCopyOutForPreview:") + self.ErrorMsg);
        return rpc::Stream();
    }
    const QByteArray bytes = file.readAll();
    // Entries are appended and not removed, so an index handed out earlier keeps pointing at its
    // own entry. The first preview gets index 0. The file itself is not held open, because its
    // bytes are already read.
    self.FList.push_back({0, user, true});
    index = qint32(self.FList.size() - 1);
    return rpc::Stream(bytes);
}

} // namespace

// "report.pdf" passes; "..", "a/b", "a\b" and "C:x" do not. Both slashes are refused on every
// platform because clients may send either form, and the colon because it marks a drive on
// Windows. A name like "..x" is harmless once separators are excluded.
bool IsBareFileName(const QString &name)
{
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32)
            return false;
    }
    return true;
}

namespace {

// The path with every link of its existing part resolved.
QString resolvedPath(const QString &path)
{
    // canonicalFilePath gives an empty text for a path that does not exist, so the loop climbs to
    // the nearest existing folder and keeps the remainder. If /srv/link leads to /data, then
    // /srv/link/new/a is split into /srv/link and /new/a and gives /data/new/a.
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        // Nothing below the root exists, so there is no link to resolve and the path is returned
        // cleaned.
        if (slash <= 0)
            return QDir::cleanPath(path);
        rest = existing.mid(slash) + rest;
        existing = existing.left(slash);
    }
    return QDir::cleanPath(QFileInfo(existing).canonicalFilePath() + rest);
}

// Expects both paths already resolved. A folder counts as inside itself, and the added slash keeps
// /srv/docs2 from passing as part of /srv/docs. An empty root contains nothing.
bool isInside(const QString &path, const QString &root)
{
    return !root.isEmpty() && (path == root || path.startsWith(withSlash(root)));
}

} // namespace

// Must agree with NewStoredFileName: 32 upper-case hex digits, optionally after a prefix and an
// underscore. If that format changes, DocCopyOutForPreview_2 refuses the new files until this
// pattern follows.
bool IsStoredFileName(const QString &name)
{
    static const QRegularExpression shape(QStringLiteral("^(?:.+_)?[0-9A-F]{32}$"));
    return IsBareFileName(name) && shape.match(name).hasMatch();
}

// The folders of the database file and the password file are taken from the connection settings,
// because they may lie outside the home's Data folder. The backup folder comes from the caller,
// who has the settings row at hand.
QStringList ProtectedFolders(const QString &backupFolder)
{
    const QString home = n47::ProgPath();
    const server::TRvConnectionSettings source = server::ConnSettings();
    QStringList folders = {home + QStringLiteral("Data"), home + QStringLiteral("Temp"),
                           home + QStringLiteral("BackUp"),
                           QFileInfo(source.databaseFile()).absolutePath(),
                           QFileInfo(source.passwordFile()).absolutePath()};
    if (!backupFolder.trimmed().isEmpty())
        folders << backupFolder.trimmed();
    return folders;
}

// With the home at /opt/n, the folders /opt and /opt/n are refused, /opt/n/Files is accepted and
// /opt/n/Data/x is refused. /mnt/docs is accepted if Roots names it or a folder above it. Refusals
// come first, so an entry in Roots cannot open a protected folder.
bool IsAllowedDocumentFolder(const QString &folder, const QString &backupFolder)
{
    QString unix = folder;
    unix.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString path = resolvedPath(unix);
    const QString home = resolvedPath(n47::ProgPath());
    // The home holds the ini files and logs: the folder may lie inside it, never be or hold it.
    if (isInside(home, path))
        return false;
    for (const QString &protectedFolder : ProtectedFolders(backupFolder)) {
        const QString own = resolvedPath(protectedFolder);
        // Works in both directions: the folder may neither contain a protected one nor lie in it.
        // The test against the home covers a database or password file kept directly in the home,
        // which would otherwise rule out every folder below it.
        if (isInside(own, path) || (own != home && isInside(path, own)))
            return false;
    }
    if (isInside(path, home))
        return true;
    const QString roots = n47::IniFile(n47::ConfigFile())
                              .readString(QStringLiteral("Documents"), QStringLiteral("Roots"));
    for (const QString &root : roots.split(u';', Qt::SkipEmptyParts)) {
        // Relative entries are skipped, since their meaning would depend on the directory the
        // server was started in.
        if (!root.trimmed().isEmpty() && QDir::isAbsolutePath(root.trimmed())
            && isInside(path, resolvedPath(root.trimmed())))
            return true;
    }
    return false;
}

QString DocumentStoreFolder(n47::Tk47AdoConnection &conn, bool saveDefault)
{
    // The server's own settings rows, read and kept with its own authority: a client's
    // rules keep the storage row from every user but an administrator.
    std::optional<db::ServerAuthorityScope> own;
    // The scope lasts until the function returns, so it covers both reads and the saving of the
    // default below.
    if (conn.Connection())
        own.emplace(*conn.Connection());
    QString folder = conn.ReadSetting(StoragePathSetting, QString()).toString().trimmed();
    const bool isDefault = folder.isEmpty();
    if (isDefault)
        folder = shared::FixedSettingDefault(shared::TFixedSetting::StoragePath);
    const QString backup = conn.ReadSetting(BackupPathSetting, QString()).toString();
    // The default is checked like a configured folder, and before it is saved, so a refused folder
    // does not reach the settings.
    if (!IsAllowedDocumentFolder(folder, backup))
        throw rpc::Error(n47::BiStr(
            QStringLiteral("مجلد المستندات خارج المجلدات المسموح بها للخادم أو يشمل ملفاته: ")
                + folder,
            QStringLiteral("The document folder is outside the folders the server may use or "
                           "holds its own files: ")
                + folder));
    if (isDefault && saveDefault)
        conn.SaveSetting(StoragePathSetting, storageSettingName(), folder);
    // The closing slash is added after saving, so the settings row holds the folder without it.
    return withSlash(folder);
}

// For data1 = 0x12345678 the first four bytes are 78 56 34 12, so the name starts with "78563412".
// Shifting gives the same digits on every processor. Prefix "Inv" yields "Inv_" and 32 digits, and
// a blank prefix the digits alone.
QString NewStoredFileName(const QString &prefix)
{
    // The GUID's sixteen bytes in memory order: the first three groups little-endian.
    const QUuid id = QUuid::createUuid();
    uchar bytes[16];
    const quint32 d1 = id.data1;
    const quint16 d2 = id.data2, d3 = id.data3;
    for (int i = 0; i < 4; ++i)
        bytes[i] = uchar(d1 >> (8 * i));
    bytes[4] = uchar(d2);
    bytes[5] = uchar(d2 >> 8);
    bytes[6] = uchar(d3);
    bytes[7] = uchar(d3 >> 8);
    std::memcpy(bytes + 8, id.data4, 8);
    const QString hex = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(bytes), 16).toHex().toUpper());
    const QString p = prefix.trimmed();
    return p.isEmpty() ? hex : p + QLatin1Char('_') + hex;
}

// Table, field and condition arrive as plain text here, whereas DocCopyOutForPreview and DocDelete
// decode theirs. The row is updated first and the file written last, so a failed update leaves no
// file behind and a failed file is answered by undoing the update. An empty result means failure.
QString DocCheckIn(TMethodAdmin &self, qint32, const QString &pTableName,
                   const QString &pFieldName, const QString &FCRI, const QString &FilePrefix,
                   const rpc::Stream &pFileData, const rpc::Callback &pCallBack, const QString &)
{
    // The prefix becomes part of the file name, so it has to meet the same rule as a whole name.
    if (!FilePrefix.trimmed().isEmpty() && !acceptName(self, FilePrefix.trimmed()))
        return QString();
    const QString name = NewStoredFileName(FilePrefix);
    n47::Tk47AdoConnection &conn = sessionConnection(self.session());
    QString folder;
    if (!uploadFolder(self, conn, folder))
        return QString();
    if (pTableName.isEmpty()) {
        self.ErrorMsg = self.session().text(QStringLiteral("اسم الجدول غير صحيح"),
                                            QStringLiteral("Incorrect Table Name"));
        return QString();
    }
    DocumentRow row;
    if (!documentRow(self, pTableName, pFieldName, FCRI, true, row))
        return QString();
    const QString sql = QStringLiteral("Update ") + row.table->table + QStringLiteral(" Set ")
                        + row.table->fileColumn + QStringLiteral(" = ? Where ") + row.where;
    QString error;
    // The new name comes before the key values because the mark of the Set part precedes those of
    // the Where part.
    if (!attempt(*conn.Connection(), error, sql,
                 [&] { conn.Connection()->exec(sql, QVariantList{name} + row.values); })) {
        self.ErrorMsg = error;
        server::WriteLogLine(QStringLiteral("DocCheckIn:") + error);
        self.session().abortWrites();
        return QString();
    }
    if (storeUpload(self, folder, name, pFileData, pCallBack).isEmpty()) {
        self.session().abortWrites();
        return QString();
    }
    return name;
}

// pTableName carries an encoded access code here, not a table. The file is stored without an
// attachment row, so the returned name is the client's sole handle on it, for use with
// DocCopyOutForPreview_2.
QString DocCheckIn_2(TMethodAdmin &self, qint32, const QString &pTableName,
                     const rpc::Stream &pFileData, const rpc::Callback &pCallBack)
{
    if (!self.session().isLoggedIn()
        || n47::DecryptStr(pTableName) != shared::UploadAccessCode()) {
        self.ErrorMsg = self.session().text(QStringLiteral("رمز الدخول غير صحيح"),
                                            QStringLiteral("Incorrect Login"));
        return QString();
    }
    n47::Tk47AdoConnection &conn = sessionConnection(self.session());
    QString folder;
    if (!uploadFolder(self, conn, folder))
        return QString();
    return storeUpload(self, folder, NewStoredFileName(QString()), pFileData, pCallBack);
}

// Keeps the client's own file name and writes to the fixed Clock-Data folder, so neither the
// storage setting nor the database is involved.
QString DocCheckIn_3(TMethodAdmin &self, qint32, const QString &FileName,
                     const rpc::Stream &pFileData, const rpc::Callback &pCallBack)
{
    if (!acceptName(self, FileName))
        return QString();
    return storeUpload(self, n47::ProgPath() + QStringLiteral("Clock-Data/"), FileName, pFileData,
                       pCallBack);
}

rpc::Stream DocCopyOutForPreview(TMethodAdmin &self, qint32 pUser_ID, const QString &pTableName,
                                 const QString &pFieldName, const QString &FCRI,
                                 const QString &CheckPath, rpc::Out<qint32> &FIndex)
{
    if (CheckPath.isEmpty())
        return rpc::Stream();
    if (!acceptName(self, CheckPath))
        return rpc::Stream();
    const QString criteria = n47::FullDecode(FCRI);
    const QString field = n47::FullDecode(pFieldName);
    DocumentRow row;
    // Part of the key is enough here, so the condition may match several rows; the loop below then
    // looks for one that holds the requested name.
    if (!documentRow(self, n47::FullDecode(pTableName), field, criteria, false, row))
        return rpc::Stream();
    const QString sql = QStringLiteral("Select ") + row.table->fileColumn
                        + QStringLiteral(" From ") + row.table->table + QStringLiteral(" Where ")
                        + row.where;
    n47::Tk47AdoConnection &conn = sessionConnection(self.session());
    QString error;
    bool held = false;
    const bool ok = attempt(*conn.Connection(), error, sql, [&] {
        // Only a file that the named row holds in its file column is served.
        const db::Result rows = conn.Connection()->query(sql, row.values);
        // Stored names are trimmed before comparing, which evens out the padding of fixed-width
        // columns. The loop stops at the first match.
        for (qsizetype r = 0; r < rows.rowCount() && !held; ++r)
            held = rows.value(r, 0).toString().trimmed() == CheckPath;
    });
    if (!ok) {
        self.ErrorMsg = error;
        server::WriteLogLine(QStringLiteral("DocCopyOutForPreview:") + error);
        return rpc::Stream();
    }
    if (!held) {
        self.ErrorMsg =
            self.session()
                .text(QStringLiteral("المستند المطلوب (@) غير موجود في قاعدة البيانات!."),
                      QStringLiteral("The required document (@) not found in database!."))
                .replace(QLatin1Char('@'), criteria);
        return rpc::Stream();
    }
    return openForPreview(self, conn, pUser_ID, CheckPath, FIndex);
}

rpc::Stream DocCopyOutForPreview_2(TMethodAdmin &self, qint32 pUser_ID, const QString &CheckPath,
                                   rpc::Out<qint32> &FIndex)
{
    if (CheckPath.isEmpty() || !acceptName(self, CheckPath))
        return rpc::Stream();
    // No row vouches for the file in this variant, so the name must at least have the form that
    // NewStoredFileName gives. Other files in the store folder cannot be fetched this way.
    if (!IsStoredFileName(CheckPath)) {
        self.ErrorMsg = notStoredText(self.session(), CheckPath);
        return rpc::Stream();
    }
    return openForPreview(self, sessionConnection(self.session()), pUser_ID, CheckPath, FIndex);
}

// Marks the entry as free but leaves it in the list, because erasing it would shift the indexes of
// later previews.
bool FreeFileList(TMethodAdmin &self, qint32 Index)
{
    if (Index < 0 || size_t(Index) >= self.FList.size())
        return false;
    self.FList[size_t(Index)].User_Id = -1;
    self.FList[size_t(Index)].Open = false;
    return true;
}

bool DocDelete(TMethodAdmin &self, qint32, const QString &pTableName, const QString &pFieldName,
               const QString &FCRI, const rpc::Stream &, const rpc::Callback &, const QString &)
{
    const QString table = n47::FullDecode(pTableName);
    const QString field = n47::FullDecode(pFieldName);
    const QString criteria = n47::FullDecode(FCRI);
    DocumentRow row;
    if (!documentRow(self, table, field, criteria, true, row))
        return false;
    n47::Tk47AdoConnection &conn = sessionConnection(self.session());
    QStringList files;
    QString folder;
    const QString select = QStringLiteral("Select ") + row.table->fileColumn
                           + QStringLiteral(" From ") + row.table->table
                           + QStringLiteral(" Where ") + row.where;
    const QString remove =
        QStringLiteral("Delete From ") + row.table->table + QStringLiteral(" Where ") + row.where;
    QString error;
    // Folder, file names and deletion share one attempt, so a refused folder stops the call before
    // the row is touched. The names must be read before the delete, as they are gone with the row.
    const bool ok = attempt(*conn.Connection(), error, select, [&] {
        folder = DocumentStoreFolder(conn, false);
        // The stored file that the named row holds in its file column.
        const db::Result rows = conn.Connection()->query(select, row.values);
        for (qsizetype r = 0; r < rows.rowCount(); ++r) {
            const QString name = rows.value(r, 0).toString().trimmed();
            // A stored value that carries a folder is passed over: its row is deleted, but the
            // file it points to is left alone.
            if (IsBareFileName(name))
                files << name;
        }
        conn.Connection()->exec(remove, row.values);
    });
    if (!ok) {
        self.ErrorMsg = error;
        server::WriteLogLine(QStringLiteral("DocDelete:") + error);
        self.session().abortWrites();
        return false;
    }
    // Files go last, because a removed file can't be brought back if the statement fails. `files`
    // is empty when the row held no usable name.
    for (const QString &name : files)
        QFile::remove(folder + name);
    return true;
}

// DocCheckIn_2 writes no attachment row but is marked rpc::Writes, as uploadFolder may save the
// default folder. DocCheckIn_3 touches files only and goes without the mark.
void registerDocumentStore(rpc::ClassBinding<TMethodAdmin> cls)
{
    cls.method("DocCheckIn", Call<&DocCheckIn>{}, rpc::Writes)
        .method("DocCheckIn_2", Call<&DocCheckIn_2>{}, rpc::Writes)
        .method("DocCheckIn_3", Call<&DocCheckIn_3>{})
        .method("DocCopyOutForPreview", Call<&DocCopyOutForPreview>{})
        .method("DocCopyOutForPreview_2", Call<&DocCopyOutForPreview_2>{})
        .method("FreeFileList", Call<&FreeFileList>{})
        .method("DocDelete", Call<&DocDelete>{}, rpc::Writes);
}

} // namespace norvane::services
