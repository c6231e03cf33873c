#include "client/custody/AttachedDocuments.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/pictures/ListImage.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardRights.h"
#include "common/shared/SharedTypes.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/Prompt.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/core/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace norvane::custody {

using clientui::ScreenTexts;
using clientui::SqlFragment;
using data::DataSet;
using data::DataSetState;

namespace {

const ScreenTexts &texts()
{
    return ScreenTexts::of(QStringLiteral("AttachedDocuments"));
}

// A file name that stays inside its folder: path separators, ".." and control characters
// become "_".
QString bareName(QString name)
{
    for (QChar &c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    while (name.contains(QStringLiteral("..")))
        name.replace(QStringLiteral(".."), QStringLiteral("_"));
    return name;
}

bool editing(const DataSet &ds)
{
    return ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert;
}

} // namespace

AttachedDocuments::Kind AttachedDocuments::custodyReceipt()
{
    return {QStringLiteral("Emp_Docs"), QStringLiteral("Custody_IndbDocD"),
            QStringLiteral("Custody_In")};
}

QString AttachedDocuments::message(int id)
{
    return texts().message(id);
}

AttachedDocuments::AttachedDocuments(Kind kind, QObject *parent)
    : QObject(parent), dbDocD(this), DSDocDeails(&dbDocD, this), m_kind(std::move(kind))
{
    dbDocD.setObjectName(QStringLiteral("dbDocD"));
    DSDocDeails.setObjectName(QStringLiteral("DSDocDeails"));
    const auto right = [this](const char *name) {
        return [this, name](DataSet &) {
            frames::card::requireCardRight(m_kind.screenKey, QString::fromLatin1(name));
        };
    };
    dbDocD.beforeInsert = [this](DataSet &) {
        if (m_owner.transId == 0)
            n47::RaiseError(message(NoDocument));
        frames::card::requireCardRight(m_kind.screenKey, QStringLiteral("Add"));
    };
    dbDocD.beforeEdit = right("Edit");
    dbDocD.beforeDelete = right("Delete");
    dbDocD.onNewRecord = [this](DataSet &ds) {
        ds.fieldByName(u"Store_id")->setAsInteger(m_owner.storeId);
        ds.fieldByName(u"Trans_type")->setAsInteger(m_owner.transType);
        ds.fieldByName(u"Trans_id")->setAsInteger(m_owner.transId);
        ds.fieldByName(u"Firm_id")->setAsCurrency(m_owner.firmId);
        ds.fieldByName(u"Emp_id")->setAsCurrency(m_owner.empId);
        ds.fieldByName(u"Doc_id")->setAsInteger(0); // numbered when saved
        ds.fieldByName(u"Doc_type")->setAsInteger(0);
        ds.fieldByName(u"User_id")->setAsInteger(access::CurrentUser().User_ID);
        ds.fieldByName(u"DocAdd_date")->setAsInteger(n47::DateToInt(clock::today()));
    };
    // A row the grid saves by itself is numbered and applied like one saveRow() saves.
    dbDocD.beforePost = frames::card::guardedCardEvent([this](DataSet &ds) {
        data::Field *id = ds.fieldByName(u"Doc_id");
        if (id->asInteger() == 0)
            id->setAsInteger(
                dataaccess::RemoteNextID(m_kind.table, QStringLiteral("Doc_id"), ownerCriteria()));
    });
    dbDocD.afterPost = [this](DataSet &ds) {
        if (!m_saving)
            dataaccess::PostDataSet(ds, m_kind.provider, true);
    };
    dbDocD.afterDelete = [this](DataSet &ds) {
        dataaccess::PostDataSet(ds, m_kind.provider, true);
    };
}

QString AttachedDocuments::ownerCriteria() const
{
    return texts().sql(
        QStringLiteral("owner"),
        {{QStringLiteral("store"), m_owner.storeId},
         {QStringLiteral("type"), m_owner.transType},
         {QStringLiteral("trans"), m_owner.transId},
         {QStringLiteral("firm"), QVariant::fromValue(SqlFragment{m_owner.firmId.toString()})},
         {QStringLiteral("emp"), QVariant::fromValue(SqlFragment{m_owner.empId.toString()})}});
}

QString AttachedDocuments::rowCriteria() const
{
    return ownerCriteria() + QStringLiteral(" and (Doc_id = ")
           + QString::number(dbDocD.fieldByName(u"Doc_id")->asInteger()) + QStringLiteral(") ");
}

bool AttachedDocuments::open(const DocumentOwner &owner)
{
    m_owner = owner;
    const QString list = QStringLiteral("Select * From ") + m_kind.table
                         + QStringLiteral(" Where ") + ownerCriteria()
                         + QStringLiteral(" Order By Doc_id");
    return dataaccess::OpenQuery(dbDocD, m_kind.provider, list);
}

bool AttachedDocuments::locateDoc(int docId)
{
    return dbDocD.locate(QStringLiteral("Doc_id"), docId);
}

void AttachedDocuments::addRow()
{
    dbDocD.append();
}

bool AttachedDocuments::saveRow()
{
    if (!editing(dbDocD))
        return true;
    // The number and the row are taken together: no box may show until the transaction ends.
    QString error;
    m_saving = true;
    try {
        dataaccess::DocumentTransaction transaction;
        dbDocD.post();
        if (dataaccess::PostDataSet(dbDocD, m_kind.provider, false))
            transaction.commit();
        else
            error = QStringLiteral("Error: ") + access::MethodAdminClient().ErrorMessage();
    } catch (const n47::EAbort &) {
        m_saving = false;
        throw;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    m_saving = false;
    if (!error.isEmpty()) {
        n47::ShowError(error);
        return false;
    }
    return true;
}

bool AttachedDocuments::hasStoredFile() const
{
    return dbDocD.isActive() && !dbDocD.isEmpty()
           && !dbDocD.fieldByName(u"Doc_path")->asString().trimmed().isEmpty();
}

bool AttachedDocuments::uploadFile(const QString &fileName, QProgressBar *pb1, bool quiet)
{
    if (m_owner.transId == 0) {
        n47::ShowError(message(NoDocument));
        return false;
    }
    if (dbDocD.isEmpty() && !editing(dbDocD))
        addRow();
    else if (!editing(dbDocD))
        dbDocD.edit();
    const QString suffix = QFileInfo(fileName).suffix();
    dbDocD.fieldByName(u"Doc_Extention")
        ->setAsString(suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    const bool unnamed = dbDocD.fieldByName(u"Doc_name")->asString().trimmed().isEmpty();
    if (!saveRow())
        return false;
    const int docId = dbDocD.fieldByName(u"Doc_id")->asInteger();
    if (unnamed) {
        // The shown name is the row's number, known once the row is saved.
        dbDocD.edit();
        dbDocD.fieldByName(u"Doc_name")->setAsString(QStringLiteral("(%1)").arg(docId));
        if (!saveRow())
            return false;
    }

    const QString prefix =
        QStringLiteral("%1_%2_%3").arg(m_owner.transType).arg(m_owner.transId).arg(docId);
    QString stored, reason;
    access::TList_Image files;
    files.Upload_Doc(dbDocD, pb1, stored, rowCriteria(), QString(), QStringLiteral("Doc_path"),
                     m_kind.table, fileName, prefix, m_kind.provider, &reason);
    if (stored.isEmpty()) {
        shared::WriteDailyLog(QStringLiteral("Upload_DocImage:") + reason);
        n47::ShowError(message(NotStored) + reason);
        return false;
    }
    // The server wrote the stored name into the row: read the row again.
    open(m_owner);
    locateDoc(docId);
    if (!quiet)
        n47::PromptInformation(message(UploadDone));
    return true;
}

int AttachedDocuments::uploadMany(const QStringList &fileNames, QProgressBar *pb1)
{
    int stored = 0;
    for (const QString &name : fileNames) {
        addRow();
        if (uploadFile(name, pb1, true))
            ++stored;
        else if (editing(dbDocD))
            dbDocD.cancel();
    }
    if (stored > 0)
        n47::PromptInformation(QStringLiteral("(%1):").arg(stored) + message(UploadDone));
    return stored;
}

QString AttachedDocuments::copyOutName() const
{
    QString ext = dbDocD.fieldByName(u"Doc_Extention")->asString().trimmed();
    if (ext.isEmpty())
        ext = QStringLiteral(".gif");
    const QString name = dbDocD.fieldByName(u"Doc_name")->asString().trimmed();
    if (name.isEmpty())
        return bareName(QUuid::createUuid().toString(QUuid::Id128) + ext);
    const QString emp = dbDocD.fieldByName(u"Emp_id")->asCurrency().toString(0);
    return bareName(QStringLiteral("%1_%2_%3_%4%5")
                        .arg(emp)
                        .arg(dbDocD.fieldByName(u"Trans_id")->asInteger())
                        .arg(dbDocD.fieldByName(u"Doc_id")->asInteger())
                        .arg(name, ext));
}

QString AttachedDocuments::copyOut(const QString &folder)
{
    const auto failed = [](const QString &why) {
        shared::WriteDailyLog(QStringLiteral("Metho_FreeF_List:") + why);
        return QString();
    };
    if (!hasStoredFile())
        return failed(QStringLiteral("no stored file"));
    // The download frees the server's handle itself (logged with the same prefix on failure).
    access::TList_Image files;
    QString local;
    files.FetchStoredFile(dbDocD.fieldByName(u"Doc_path")->asString(), QString(), local);
    if (local.isEmpty())
        return failed(QStringLiteral("download failed"));
    const QString target = QDir(folder).filePath(copyOutName());
    QFile::remove(target);
    const bool copied = QFile::copy(local, target);
    QFile::remove(local);
    if (!copied)
        return failed(QStringLiteral("cannot write ") + target);
    n47::PromptInformation(message(Copied));
    return target;
}

} // namespace norvane::custody
