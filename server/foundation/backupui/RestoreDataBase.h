#pragma once
// The restore window: lists the backup sets of one month's backup file and replaces the
// database of the current data source with the chosen set.
#include "library/generations/data/adoconn/Tk47AdoConnection.h"
#include "server/foundation/backup/PostgresBackup.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <memory>

class QTableView;

namespace n47 {
class BiButton;
class Tk47Edit;
class Tk47FixedDropList;
class Tk47Form;
} // namespace n47

namespace norvane::server {

// The sets of a backup file as the window's grid shows them: "Backup #" and "Backup Date".
class BackupSetsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setSets(QList<TBackupSetHeader> sets);
    const QList<TBackupSetHeader> &sets() const { return m_sets; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<TBackupSetHeader> m_sets;
};

class TRestoreDataBase : public QDialog
{
    Q_OBJECT
public:
    // Opens the current data source on a connection of its own; a given open connection is
    // taken instead.
    explicit TRestoreDataBase(QWidget *parent = nullptr,
                              std::unique_ptr<n47::Tk47AdoConnection> conn = nullptr);
    ~TRestoreDataBase() override;

    // btnGetBackup: checks month and year and lists the sets of the month's file.
    void GetBackup();
    // btnOk: restores the chosen set after the question; true when the database was restored.
    bool RestoreChosen();
    // The month's backup file for the entered month and year.
    QString BackupFileName() const;

    n47::Tk47FixedDropList *cbMonth = nullptr;
    n47::Tk47Edit *TextYear = nullptr;
    n47::BiButton *btnGetBackup = nullptr;
    n47::BiButton *btnOk = nullptr;
    n47::BiButton *btnCancel = nullptr;
    QTableView *G = nullptr;
    BackupSetsModel *dsBackupContent = nullptr;
    n47::Tk47Form *Fx = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildLayout();
    QString msg(int id) const;

    std::unique_ptr<n47::Tk47AdoConnection> Conn;
};

// Shows the restore window modally.
void ShowRestoreDataBase(QWidget *parent = nullptr);

} // namespace norvane::server
