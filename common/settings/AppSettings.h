#pragma once
// The shared settings record, loaded from the Settings table, and the SQL literals of true and
// false. UI-free: both programs link it. The engine in use is the connection's own fact
// (db::Connection::engine()), never a process-wide value.
#include "platform/core/Currency.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace n47 {
class Tk47AdoConnection;
}

namespace norvane::shared {

struct TFirmInfo {
    QString FirmName;
};

// The settings the programs keep in the Settings table, one row per setting name. Settings
// the record has no field for are kept by name in Others.
struct TAppSetupDataRec {
    QString Version = QStringLiteral("3.0.51");
    bool DoBackup = false;
    QString BackupPath;        // empty: the folder "BackUp/" in the program's home
    int BackupLastDate = 0;    // yyyymmdd
    int BackupCount = 1;
    TFirmInfo FirmInfo;
    bool LinkToAccounts = false;
    int AccFirm_id = 0;
    int AccYear_id = 0;
    int AccUser = 0;
    Currency AccSales;
    Currency AccCust;
    Currency AccPurchase;
    Currency AccVendor;
    Currency AccCash;
    Currency AccBank;
    bool TimeAM_PM = false;
    bool UseHijri = false;
    QString DateFormat = QStringLiteral("dd/mm/yyyy");
    QString DateSeparator = QStringLiteral("-");
    bool UseTotalsAproxNearstInt = false;
    bool UseTotalsAproxHieghtHalf = false;
    bool UseTotalDecimalFormat = false;
    QString TotalDecimalFormat = QStringLiteral("0.####");
    bool Menusortbyname = true;
    bool MenusortbyId = false;
    bool Menusortbyprice = false;
    bool UseDefaultBarcodeSetting = true;
    bool UseCustomBarcodeSetting = false;
    QString BarcodeSeparator;
    QString BarcodeFieldListStr;
    QString BarcodeDegitsCountListStr;
    QStringList Barcode_FieldList;        // built from BarcodeFieldListStr
    QStringList Barcode_DegitsCountList;  // built from BarcodeDegitsCountListStr
    QMap<QString, QString> Others;  // by setting name as stored
};

// The program's one settings record.
TAppSetupDataRec &SetupData();

// Reads the shared rows (User_ID 0, Dept_ID 0) of the Settings table into the record, names
// compared without regard to case, and writes a row with the record's default for every
// setting of the record whose row is missing. The six settings the server reads by number keep
// their ids (1 Version, 2 "Storage path", 3 DoBackup, 4 BackupPath, 5 BackupLastDate,
// 6 BackupCount). Database errors propagate (norvane::db::Error).
void LoadSettings(n47::Tk47AdoConnection &conn, TAppSetupDataRec &setupData);

// Writes one setting's value as text into the row of (userId, deptId, name), the name compared
// without regard to case; a missing row is appended with its fixed id, or else the next free
// Setting_id. Errors propagate.
void WriteSettingRow(n47::Tk47AdoConnection &conn, const QString &name, const QVariant &value,
                     int userId, int deptId);

// The fixed Setting_id of a setting the server reads by number; 0 for the others.
int FixedSettingId(const QString &name);

// The SQL literal of true (1 on both engines) and false (0).
int TrueValue();
int FalseValue();

} // namespace norvane::shared
