#pragma once
// The connection component that every server module and database routine works through: a
// norvane::db::Connection plus single-value lookups and aggregates, next ids, statement scripts,
// record sets, the settings table and the dated error log of failed statements.
//
// The component shows no boxes: it reports to its caller, whose screen shows what it must.
// The domain functions never throw for a database error: the message goes to ErrorMessage and
// to the error log (one line "message:statement"), and the function answers its neutral value.
// On a closed connection they answer the neutral value at once. Inside an open transaction each
// of them runs under a savepoint, so a failing lookup leaves the caller's transaction usable.
// Threads: like its db::Connection, one thread at a time (a session's worker on the server).
#include "library/generations/data/adoconn/Tk47RecordSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <memory>

namespace n47 {

// The engine kind of the statement rewriting; only etMySQL_ changes anything.
enum TRvDBEnginType2 { etNone_, etAccess_, etSQLServer_, etOracle_, etMySQL_ };

class Tk47AdoConnection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int TotalUsers READ TotalUsers)
    Q_PROPERTY(bool Connected READ Connected WRITE SetConnected)
    Q_PROPERTY(QString SettingsTableName READ SettingsTableName WRITE SetSettingsTableName)

public:
    explicit Tk47AdoConnection(QObject *owner = nullptr);
    ~Tk47AdoConnection() override;

    // Where Open() connects (the engine, file or server, database and user).
    void SetConnectParams(const norvane::db::ConnectParams &params) { m_params = params; }
    const norvane::db::ConnectParams &ConnectParams() const { return m_params; }
    // A readable description of the connection parameters (never holds a password).
    QString ConnectionString() const { return ConnectionStringOf(m_params); }
    static QString ConnectionStringOf(const norvane::db::ConnectParams &params);

    // Opens the connection; an open connection only counts one more user. Throws
    // norvane::db::Error when the database cannot be reached.
    void Open();
    void Close();
    bool Connected() const { return m_conn != nullptr; }
    void SetConnected(bool connected);
    int TotalUsers() const { return m_totalUsers; }

    QString SettingsTableName() const { return m_settings; }
    void SetSettingsTableName(const QString &name) { m_settings = name; }
    TRvDBEnginType2 AppDBType() const { return m_appDBType; }
    void SetAppDBType(TRvDBEnginType2 type) { m_appDBType = type; }

    // The driver connection, for transactions and direct statements; null while closed.
    norvane::db::Connection *Connection() const { return m_conn.get(); }
    // The engine of the connection parameters and its SQL helper.
    norvane::db::Engine Engine() const { return m_params.engine; }
    norvane::db::Dialect Sql() const { return norvane::db::Dialect(m_params.engine); }

    // Transactions (they nest; see norvane::db::Connection). Errors propagate.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return m_conn && m_conn->inTransaction(); }

    // "Select <field> From <table> [Where (<criteria>)]": the first column of the first row;
    // the integer 0 when there is no row or the value is NULL; invalid when not connected.
    QVariant DLookup(const QString &table, const QString &field, const QString &criteria);
    // The first row of free SQL into `values`, whose length must equal the number of columns
    // (the elements are cleared first). False on no row, failure or a wrong length (the
    // message in ErrorMessage).
    bool DLookup(const QString &sql, QVariantList &values);
    int DCount(const QString &table, const QString &criteria);
    QVariant DMax(const QString &table, const QString &field, const QString &criteria);
    QVariant DMin(const QString &table, const QString &field, const QString &criteria);
    // The sum, or 0 when no row matches; the text "0" when not connected.
    QVariant DSum(const QString &table, const QString &field, const QString &criteria);
    // The Arabic or English field by the bidi mode; a missing field throws n47::Exception with
    // the bilingual message (also in ErrorMessage). "" when nothing is found.
    QString NameLookup(const QString &table, const QString &criteria, bool rightToLeft,
                       const QString &arabicField, const QString &englishField);
    // The next free key of a field: numbers give the maximum plus one (1 on an empty table);
    // texts give the highest key with its trailing number counted up ("A19" -> "A20", "B" ->
    // "B1", digits "19" -> "20"; "1" on an empty table). A key handed out once is never handed
    // out again, also to another session: the last key of each (table, field, criteria) is kept
    // in the table Issued_Ids, made on first use. Other field types: a line in the error log
    // and an invalid result (the caller words the refusal). An error while learning the field's
    // type propagates.
    QVariant GetNextID(const QString &table, const QString &field, const QString &criteria);

    // Runs a script of statements separated by ';' (not inside quoted text or comments) in one
    // transaction: true when all ran; at the first failure nothing stays done and false.
    bool Exec(const QString &script);
    // Runs one command; answers the rows affected. Errors propagate.
    qint64 Execute(const QString &commandText);

    // Opens free SQL as a record set for the caller to keep; null on failure (ErrorMessage is
    // the message, CR LF and the SQL).
    std::unique_ptr<Tk47RecordSet> OpenRecordSet(const QString &sql, bool readOnly = true);

    // Whether a table (or view) and a field exist, ignoring case; false when not connected.
    bool TableExists(const QString &table);
    bool FieldExists(const QString &table, const QString &field);

    // Checks that the settings table can be read; a failure goes to ErrorMessage.
    void OpenSettingsTable();
    // The value of a setting by id; a missing row is inserted with the default (and an empty
    // name); a NULL or empty value gives the default. Database errors propagate.
    QVariant ReadSetting(int id, const QVariant &def);
    // Writes a setting's value as text; a missing row is inserted with the id and the name, an
    // empty name is filled. Database errors propagate.
    void SaveSetting(int id, const QString &name, const QVariant &value);

    // Reads every open record set of this connection again; failures are ignored.
    void Refresh();

    // Statement rewriting for MySQL (AppDBType etMySQL_); other engine kinds unchanged.
    QString FixMySQLStatement(const QString &text) const;

    // Appends one line to today's error log beside the program (ErrorLogFileName()).
    // Throws n47::EInOutError when the file cannot be written.
    static void WriteErrorLog(const QString &text);
    // ProgPath() + AppName() + yyyymmdd of today + ".log".
    static QString ErrorLogFileName();

    // The message of the last failed operation; never cleared by the component.
    QString ErrorMessage;

private:
    friend class Tk47RecordSet;
    void failed(const std::exception &e, const QString &statement);
    QString settingsTable() const;
    void registerRecordSet(Tk47RecordSet *set) { m_recordSets.insert(set); }
    void unregisterRecordSet(Tk47RecordSet *set) { m_recordSets.remove(set); }

    norvane::db::ConnectParams m_params;
    std::unique_ptr<norvane::db::Connection> m_conn;
    int m_totalUsers = 0;
    QString m_settings = QStringLiteral("Settings");
    TRvDBEnginType2 m_appDBType = etNone_;
    bool m_issuedTableReady = false;
    QSet<Tk47RecordSet *> m_recordSets;
};

} // namespace n47
