/*
 * Lets the user pick one month's backup file, see the backup sets in it and replace the current
 * database with one of them. The constructor builds the widgets, makes sure there is a connection
 * and presets today's month and year. GetBackup turns that month and year into a file name, reads
 * the set headers and hands them to the grid's model, from which RestoreChosen takes the current
 * row. The window's connection is shared by these steps: it yields the backup folder setting and
 * the database name, and a successful restore closes it.
 */
#include "RestoreDataBase.h"

#include "common/settings/FixedSettings.h"
#include "platform/core/Clock.h"
#include "server/foundation/backup/BackupFiles.h"
#include "server/foundation/backup/ScheduledBackup.h"
#include "server/foundation/datasource/DataSource.h"
#include "server/foundation/utils/ServerUtils.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/Prompt.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QTableView>

namespace norvane::server {

// ---- BackupSetsModel ----

void BackupSetsModel::setSets(QList<TBackupSetHeader> sets)
{
    // The reset brackets the swap because views hold indexes into the old list. It also clears the
    // grid's current row, so a row has to be selected after this call.
    beginResetModel();
    m_sets = std::move(sets);
    endResetModel();
}

int BackupSetsModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_sets.size());
}

int BackupSetsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant BackupSetsModel::data(const QModelIndex &index, int role) const
{
    // An index beyond the list gets an empty value, since m_sets.at() requires a valid row.
    if (!index.isValid() || index.row() >= m_sets.size())
        return {};
    const TBackupSetHeader &set = m_sets.at(index.row());
    if (role == Qt::DisplayRole) {
        // Shows the set's own Position, not the row number; RestoreChosen passes the same Position
        // to the restore.
        if (index.column() == 0)
            return set.Position;
        return set.BackupFinishDate.toString(QStringLiteral("dd-MM-yyyy hh:mm"));
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

QVariant BackupSetsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return n47::BiStr(QStringLiteral("رقم النسخة"), QStringLiteral("Backup #"));
    return n47::BiStr(QStringLiteral("تاريخ النسخة"), QStringLiteral("Backup Date"));
}

// ---- TRestoreDataBase ----

TRestoreDataBase::TRestoreDataBase(QWidget *parent, std::unique_ptr<n47::Tk47AdoConnection> conn)
    : QDialog(parent), Conn(std::move(conn))
{
    // Set before the connection is opened, because the error messages below begin with
    // objectName().
    setObjectName(QStringLiteral("RestoreDataBase"));
    setWindowTitle(QStringLiteral("Restore Database"));
    // Must come before the connection code, which fills cbMonth and TextYear and ends with Fx; all
    // three are null until the layout is built.
    buildLayout();

    // Before opening: the window's own connection to the current data source.
    if (!Conn || !Conn->Connected()) {
        // A connection that was handed over but is not open is dropped, and the window opens its
        // own.
        Conn.reset();
        try {
            OpenDataSource(Conn, false);
        } catch (const std::exception &e) {
            // The exception stops here, so the window is still constructed without a database;
            // later code therefore tests Conn before using it.
            n47::PromptError(objectName() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
    }
    if (Conn && Conn->Connected()) {
        const QDate today = clock::today();
        // The month is matched as text against the list's values "1" to "12", so March is "3" with
        // no leading zero.
        cbMonth->SetData(QString::number(today.month()));
        TextYear->SetAsInteger(today.year());
    } else {
        n47::PromptError(objectName() + QStringLiteral(": ")
                         + n47::BiStr(QStringLiteral("تعذر فتح قاعدة البيانات"),
                                      QStringLiteral("The database cannot be opened")));
    }
    Fx->Loaded();
}

TRestoreDataBase::~TRestoreDataBase() = default;

QString TRestoreDataBase::msg(int id) const
{
    return Fx->GetBiMsg(id);
}

void TRestoreDataBase::buildLayout()
{
    using namespace n47;
    setWindowFlag(Qt::FramelessWindowHint, true);
    resize(420, 330);

    Fx = new Tk47Form(this);
    Fx->SetCapA(QStringLiteral("إسترجاع قاعدة بيانات"));
    Fx->SetCapE(QStringLiteral("Restore Database"));
    Fx->SetOptions(FoAutoCenter);
    // The numbers are the keys msg() looks up: 1 after a restore, 2 the question before it, 3 and
    // 4 a refused month or year, 5 a missing or unreadable file, 6 a failed restore. Renumbering
    // one means changing its msg() call too.
    Fx->BiStrings().Add(1, QStringLiteral("سيتم اغلاق الاتصال الحالى لاسترجاع البيانات"),
                        QStringLiteral("Current connection will be closed to restore database"));
    Fx->BiStrings().Add(2, QStringLiteral("ستقوم باستبدال النسخة الحالية بهذه النسخة"),
                        QStringLiteral("You will restore the current DB with this DB."));
    Fx->BiStrings().Add(3, QStringLiteral("رقم الشهر غير صحيح ."),
                        QStringLiteral("Invalid month number."));
    Fx->BiStrings().Add(4, QStringLiteral("رقم السنة غير صحيح."),
                        QStringLiteral("Invalide Year Number."));
    Fx->BiStrings().Add(5, QStringLiteral("لا يوجد نسخة فى هذا التاريخ ."),
                        QStringLiteral("No backup files at this date."));
    Fx->BiStrings().Add(6, QStringLiteral("فشل فى عملية الاسترجاع"),
                        QStringLiteral("Restore Failed"));

    // The window is frameless, so this panel across its top 36 pixels takes the place of the
    // system title bar.
    auto *title = new Tk47Panel(this);
    title->setObjectName(QStringLiteral("PTitle"));
    title->setGeometry(0, 0, 420, 36);
    title->setGradFill(true);
    title->setCaptionA(QStringLiteral("استعادة البيانات"));
    title->setCaptionE(QStringLiteral("Restore Data"));
    title->setFontA(VclFont(QStringLiteral("Tahoma"), 12, true, true));
    title->setFontE(VclFont(QStringLiteral("Tahoma"), 11, false, true));

    auto *lMonth = new Tk47Label(this);
    lMonth->setObjectName(QStringLiteral("LMonth"));
    lMonth->setGeometry(12, 50, 60, 21);
    lMonth->setCaptionA(QStringLiteral("الشهر"));
    lMonth->setCaptionE(QStringLiteral("Month"));
    cbMonth = new Tk47FixedDropList(this);
    cbMonth->setObjectName(QStringLiteral("cbMonth"));
    cbMonth->move(76, 50);
    // One list serves as values and as the captions of both languages, so the month read back does
    // not depend on the language.
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months.append(QString::number(m));
    cbMonth->setValues(months);
    cbMonth->setItemsA(months);
    cbMonth->setItemsE(months);
    cbMonth->setFixedWidth(70);

    auto *lYear = new Tk47Label(this);
    lYear->setObjectName(QStringLiteral("LYear"));
    lYear->setGeometry(160, 50, 60, 21);
    lYear->setCaptionA(QStringLiteral("السنة"));
    lYear->setCaptionE(QStringLiteral("Year"));
    TextYear = new Tk47Edit(this);
    TextYear->setObjectName(QStringLiteral("TextYear"));
    TextYear->move(224, 50);
    TextYear->setDataEntry(DeInteger);
    TextYear->setMaxLength(4);
    TextYear->setFixedWidth(70);

    btnGetBackup = new Tk47BitBtn(this);
    btnGetBackup->setObjectName(QStringLiteral("btnGetBackup"));
    btnGetBackup->setGeometry(306, 46, 102, 28);
    btnGetBackup->setCaptionA(QStringLiteral("عرض النسخ"));
    btnGetBackup->setCaptionE(QStringLiteral("Show backups"));
    btnGetBackup->setHintA(QStringLiteral("[Enter]"));
    btnGetBackup->setHintE(QStringLiteral("[Enter]"));
    connect(btnGetBackup, &QPushButton::clicked, this, &TRestoreDataBase::GetBackup);

    // The window owns the model as its parent; setModel() does not take ownership.
    dsBackupContent = new BackupSetsModel(this);
    G = new QTableView(this);
    G->setObjectName(QStringLiteral("G"));
    G->setGeometry(12, 86, 396, 190);
    G->setModel(dsBackupContent);
    G->setSelectionBehavior(QAbstractItemView::SelectRows);
    G->setSelectionMode(QAbstractItemView::SingleSelection);
    G->setEditTriggers(QAbstractItemView::NoEditTriggers);
    G->verticalHeader()->hide();
    G->horizontalHeader()->setStretchLastSection(true);
    G->setColumnWidth(0, 110);
    connect(G, &QTableView::doubleClicked, this, [this] { RestoreChosen(); });

    btnOk = new Tk47BitBtn(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(212, 288, 96, 30);
    btnOk->setCaptionA(QStringLiteral("موافق"));
    btnOk->setCaptionE(QStringLiteral("Ok"));
    btnOk->setHintA(QStringLiteral("[Enter]"));
    btnOk->setHintE(QStringLiteral("[Enter]"));
    connect(btnOk, &QPushButton::clicked, this, [this] { RestoreChosen(); });

    btnCancel = new Tk47BitBtn(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(312, 288, 96, 30);
    btnCancel->setCaptionA(QStringLiteral("إهمال"));
    btnCancel->setCaptionE(QStringLiteral("Cancel"));
    btnCancel->setHintA(QStringLiteral("[Esc]"));
    btnCancel->setHintE(QStringLiteral("[Esc]"));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TRestoreDataBase::BackupFileName() const
{
    // Stays empty when there is no open connection or the setting cannot be read; BackupFolder()
    // then receives the empty text.
    QString folder;
    if (Conn && Conn->Connected()) {
        try {
            folder =
                Conn->ReadSetting(shared::SettingId(shared::TFixedSetting::BackupPath),
                                  shared::FixedSettingDefault(shared::TFixedSetting::BackupPath))
                    .toString();
        } catch (const std::exception &e) {
            WriteLogLine(QStringLiteral("RestoreDataBase: ") + QString::fromUtf8(e.what()));
        }
    }
    // The year edit takes digits only and the month comes from the list: the name stays a
    // plain file name inside the backup folder.
    const QString month = QStringLiteral("%1").arg(cbMonth->Data().toInt(), 2, 10, QChar(u'0'));
    // Year 2024 and month 3 give "202403.bak" after the folder: the month is padded to two digits.
    return BackupFolder(folder) + TextYear->text().trimmed() + month + QStringLiteral(".bak");
}

void TRestoreDataBase::GetBackup()
{
    if (cbMonth->IsEmpty()) {
        n47::PromptError(msg(3), cbMonth);
        return;
    }
    if (!TextYear->IsEmpty()) {
        const int year = TextYear->AsInteger();
        // Accepts 1420 to 2099: 1419 and 2100 are both refused.
        if (year < 1420 || year >= 2100) {
            n47::PromptError(msg(4), TextYear);
            return;
        }
    }
    // The old rows go before the file is looked up, so a failed search does not leave another
    // file's sets on show to be restored.
    dsBackupContent->setSets({});
    const QString file = BackupFileName();
    if (!BackUpRestoreSQLServer::IsSQlFileExist(file)) {
        n47::PromptError(msg(5));
        return;
    }
    QList<TBackupSetHeader> sets;
    QString error;
    // The headers are read into a local list and reach the grid only on success; a failure shows
    // the no-backup message with the reader's error below it.
    if (!BackUpRestoreSQLServer::ReadBackupHeaders(file, sets, &error)) {
        n47::PromptError(msg(5) + QStringLiteral("\n") + error);
        return;
    }
    dsBackupContent->setSets(sets);
    // Preselects the last set in the list, row 2 of three. This also makes it the current row, so
    // OK works without a click in the grid.
    if (!sets.isEmpty())
        G->selectRow(int(sets.size()) - 1);
}

bool TRestoreDataBase::RestoreChosen()
{
    // With no current row, as when the list is empty, nothing is asked and the window stays open.
    const QModelIndex current = G->currentIndex();
    if (!current.isValid() || current.row() >= dsBackupContent->sets().size())
        return false;
    // A copy, so the chosen set does not depend on the model's list while the question is open.
    const TBackupSetHeader set = dsBackupContent->sets().at(current.row());
    if (!n47::PromptQuestion(msg(2), false))
        return false;
    const QString file = BackupFileName();
    // The database of the current data source (not the legacy settings of the ini file).
    const QString name = Conn ? Conn->ConnectParams().database : QString();
    BackUpRestoreSQLServer restore;
    // The order of the tests matters: Conn is dereferenced only once it is known to exist, and no
    // restore starts without a database name. Position tells the restore which set of the file to
    // take.
    if (!Conn || name.isEmpty()
        || !restore.RestoreSQLDataBase(name, file, set.Position, set.BackupType, *Conn)) {
        WriteLogLine(QStringLiteral("Restore failed: ") + restore.ErrorMessage);
        n47::PromptError(msg(6));
        return false;
    }
    // Reached only after a successful restore; on failure the window stays open and this close is
    // skipped.
    Conn->Close();
    n47::PromptInformation(msg(1));
    accept();
    return true;
}

void TRestoreDataBase::keyPressEvent(QKeyEvent *event)
{
    // The keypad's Enter carries KeypadModifier, so that flag is masked out; Enter with Ctrl,
    // Shift or Alt goes on to QDialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        RestoreChosen();
        // Returns without calling QDialog, whose own handling of Enter would click the default
        // button as well. Other keys, such as Esc for cancel, still reach it.
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowRestoreDataBase(QWidget *parent)
{
    // Lives on the stack: exec() blocks until the window closes, and its connection is released on
    // return.
    TRestoreDataBase window(parent);
    window.exec();
}

} // namespace norvane::server

#include "moc_RestoreDataBase.cpp"
