#include "client/frames/document/DocModel.h"

#include "client/foundation/stations/DocumentNumbers.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/dataaccess/LedgerWrappers.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/SaveNotices.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/document/DocumentLines.h"
#include "client/frames/document/DocumentSteps.h"
#include "client/frames/document/PostingPolicy.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/Criteria.h"
#include "common/shared/FieldNames.h"
#include "common/shared/SharedText.h"
#include "common/shared/SharedTypes.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/TextRoutines.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/core/Clock.h"
#include "platform/ui/Prompt.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>

#include <utility>

namespace norvane::frames::document {

using data::DataSetState;
using data::Field;

namespace {

const QString PermissionText = QStringLiteral("You do not have permission to do this task");

// Documents on tables without a column (a store, a batch) leave it out.
void setIfPresent(data::DataSet &ds, const char *name, int value)
{
    if (Field *f = ds.findField(QString::fromLatin1(name)))
        f->setAsInteger(value);
}

void setIfPresent(data::DataSet &ds, const char *name, bool value)
{
    if (Field *f = ds.findField(QString::fromLatin1(name)))
        f->setAsBoolean(value);
}

// A box that a step tried to show inside the save is shown after the rollback instead.
QString messageOf(const std::exception &e)
{
    return dataaccess::errorText(e);
}

} // namespace

DocModel::DocModel(DocType type, int transId, QObject *parent)
    : QObject(parent), ds1(&db1), ds2(&db2), pTrans_id(transId), m_type(std::move(type)),
      m_lines(m_type.lines ? m_type.lines->clone() : nullptr)
{
    Q_ASSERT(m_type.posting);
    db1.setObjectName(QStringLiteral("db1"));
    db2.setObjectName(QStringLiteral("db2"));
    addLineFields();
    connect(&clientui::SaveNotices::instance(), &clientui::SaveNotices::saved, this,
            &DocModel::followSaveElsewhere);
    wireHeaderEvents();
    wireLineEvents();
    if (m_type.rules)
        m_rules = m_type.rules(*this);
}

DocModel::~DocModel() = default;

DocumentRules &DocModel::rules() const
{
    // A document without rules of its own has the frame's alone, which keep no state.
    static DocumentRules frameOnly;
    return m_rules ? *m_rules : frameOnly;
}

DocumentLines *DocModel::lines() const
{
    // Rules that keep their own line part are set before the window is built.
    if (DocumentLines *own = m_rules ? m_rules->lines() : nullptr)
        return own;
    return m_lines.get();
}

QString DocModel::msg(int id) const
{
    return clientui::ScreenTexts::of(m_type.textTable).message(id);
}

QString DocModel::frameMsg(int docMsg) const
{
    return msg(m_type.messageIds.value(docMsg, docMsg));
}

const clientui::ScreenTexts &DocModel::textsWith(const QString &name) const
{
    // The screen's own text first; the frame's texts serve every document on the stock tables.
    const auto &own = clientui::ScreenTexts::of(m_type.textTable);
    return own.hasSql(name) ? own : clientui::ScreenTexts::of(QStringLiteral("DocScreen"));
}

QString DocModel::sqlText(const QString &name, const clientui::SqlValues &values) const
{
    return textsWith(name).sql(name, values);
}

bool DocModel::useExpireDate() const
{
    return m_type.usesBatches && shared::SetupData().UseExpireDate;
}

// ---- rights

bool DocModel::hasRight(const char *action) const
{
    return access::HasRight(m_type.screenKey, QLatin1String(action));
}

void DocModel::requireRight(const char *action) const
{
    if (m_type.rights == RightsStyle::Require) {
        const QLatin1String a(action);
        if (a == QLatin1String("Add"))
            clientui::RequireAddRight(m_type.screenKey);
        else if (a == QLatin1String("Edit"))
            clientui::RequireEditRight(m_type.screenKey);
        else
            clientui::RequireDeleteRight(m_type.screenKey);
        return;
    }
    if (!hasRight(action))
        shared::RaiseBiError(PermissionText);
}

// ---- opening

bool DocModel::open()
{
    try {
        rules().opening(*this);
        if (!clientui::RequireOpenRight(m_type.screenKey))
            return false;
        // An empty list still opens the screen, on a new header.
        readData(false);
        showData();
        if (pTrans_id == 0) {
            // A refused new header still opens the screen on the list.
            try {
                db1.append();
            } catch (const std::exception &) {
            }
        } else if (!db1.locate(QStringLiteral("Trans_id"), pTrans_id)) {
            n47::ShowError(frameMsg(DocMsg::RecordNotFound));
            return false;
        }
        rules().opened(*this);
        return true;
    } catch (const std::exception &e) {
        if (!ui::isSilentAbort(e))
            n47::ShowError(m_type.commandName + QStringLiteral(": ") + messageOf(e));
        return false;
    }
}

void DocModel::openData(bool listDeleted)
{
    readData(listDeleted);
    showData();
    // After a deletion or a refresh an empty list has nothing to show.
    if (db1.isActive() && db1.isEmpty())
        emit closeRequested();
}

void DocModel::readData(bool listDeleted)
{
    UnitColumn = useExpireDate() ? 4 : 2;
    pNewRecord = false;
    dataaccess::OpenQuery(Q21_, m_type.provider(m_type.lookupSet(QStringLiteral("Q21"))),
                          sqlText(QStringLiteral("ItemNames")));
    indexItemNames();
    dataaccess::OpenQuery(Q22_, m_type.provider(m_type.lookupSet(QStringLiteral("Q22"))),
                          sqlText(QStringLiteral("UnitNames")));
    dataaccess::OpenQuery(Q23_, m_type.provider(m_type.lookupSet(QStringLiteral("Q23"))),
                          sqlText(QStringLiteral("StoreNames")));
    const clientui::SqlValues listValues = rules().headerTextValues(*this);
    const QString headers = listDeleted || shared::SetupData().Show_Del_Document
                                ? sqlText(QStringLiteral("HeadersWithDeleted"), listValues)
                                : sqlText(QStringLiteral("Headers"), listValues);
    {
        // The list's own scrolls while it is read show nothing: it is shown once, when read.
        const auto show = std::exchange(db1.afterScroll, data::DataSet::Event());
        const auto restore = qScopeGuard([&] { db1.afterScroll = show; });
        dataaccess::OpenQuery(db1, m_type.provider("db1"), headers);
        if (db1.isActive() && !db1.isEmpty())
            db1.last();
    }
    rules().dataOpened(*this);
}

void DocModel::showData()
{
    openLines();
    emit headerShown();
}

void DocModel::indexItemNames()
{
    // Codes compare without regard to case; a line's names are found without a scan.
    m_itemNames.clear();
    if (!Q21_.isActive())
        return;
    const Field *id = Q21_.fieldByName(m_type.itemField);
    const Field *nameA = Q21_.fieldByName(u"Name_a");
    const Field *nameE = Q21_.fieldByName(u"Name_e");
    m_itemNames.reserve(Q21_.recordCount());
    for (int row = 0; row < Q21_.recordCount(); ++row)
        Q21_.withRow(row, [&] {
            m_itemNames.insert(id->asString().toUpper(), {nameA->value(), nameE->value()});
        });
}

QString DocModel::linesText() const
{
    const bool shown = db1.isActive() && db1.state() != DataSetState::Insert && hasHeader();
    clientui::SqlValues values;
    for (const QString &master : m_type.lineMasterFields)
        values.append({master, shown ? db1.fieldByName(master)->asInteger() : 0});
    values.append(rules().lineTextValues(*this));
    return sqlText(QStringLiteral("Lines"), values);
}

void DocModel::openLines()
{
    if (dataaccess::OpenQuery(db2, m_type.provider("db2"), linesText())) {
        wireLineFields();
    }
    emit totalsChanged();
}

bool DocModel::findById(int transId)
{
    if (db1.locate(QStringLiteral("Trans_id"), transId))
        return true;
    n47::ShowError(frameMsg(DocMsg::RecordNotFound));
    return false;
}

bool DocModel::findByDate(int date)
{
    // The search stays within the documents the list is read with: the list's values (a
    // screen's own customer, say) fill the placeholders of the search that name them.
    const QString name = QStringLiteral("OfDate");
    const QStringList named =
        clientui::ScreenTexts::placeholders(textsWith(name).sqlTemplate(name));
    clientui::SqlValues values{{QStringLiteral("date"), date}};
    for (const auto &value : rules().headerTextValues(*this))
        if (named.contains(value.first))
            values.append(value);
    const QString criteria = sqlText(name, values);
    const int transId =
        dataaccess::RemoteDLookup(m_type.headerTable, QStringLiteral("Trans_id"), criteria)
            .toInt();
    if (transId != 0 && db1.locate(QStringLiteral("Trans_id"), transId))
        return true;
    n47::ShowError(frameMsg(DocMsg::RecordNotFound));
    return false;
}

void DocModel::refresh(bool listDeleted)
{
    const int transId = hasHeader() ? currentTransId() : 0;
    openData(listDeleted);
    if (transId != 0)
        db1.locate(QStringLiteral("Trans_id"), transId);
}

bool DocModel::linesReadOnly() const
{
    return isDeleted();
}

bool DocModel::isPosted() const
{
    const Field *posted = hasHeader() ? db1.findField(fld::Posted) : nullptr;
    return posted && posted->asBoolean();
}

void DocModel::addDocument()
{
    db1.append();
}

// ---- the header

bool DocModel::isDeleted() const
{
    return rules().softDelete() && hasHeader() && db1.fieldByName(fld::Deleted)->asBoolean();
}

int DocModel::currentTransId() const
{
    return hasHeader() ? db1.fieldByName(fld::Trans_id)->asInteger() : 0;
}

bool DocModel::hasLines() const
{
    return db2.isActive() && db2.recordCount() > 0;
}

QString DocModel::documentCriteria() const
{
    return rules().lineCriteria(*this);
}

void DocModel::wireHeaderEvents()
{
    db1.beforeInsert = [this](data::DataSet &) {
        requireRight("Add");
        Bussy = false;
    };
    db1.onNewRecord = [this](data::DataSet &) { headerNewRecord(); };
    db1.beforeEdit = [this](data::DataSet &ds) {
        rules().headerEditing(*this);
        guard(DocAction::HeaderEdit);
        if (!pNewRecord)
            requireRight("Edit");
        readHeaderSnapshot(ds);
        m_editedHeader = rowValues(ds);
    };
    db1.beforePost = [this](data::DataSet &) { headerBeforePost(); };
    db1.afterPost = [this](data::DataSet &) { headerAfterPost(); };
    db1.beforeCancel = [this](data::DataSet &) { rollbackSave(); };
    // The header shown again after a cancel is shown whole, as after a move to it.
    db1.afterCancel = [this](data::DataSet &) { headerScrolled(); };
    db1.beforeDelete = [this](data::DataSet &) {
        rules().headerDeleting(*this);
        requireRight("Delete");
    };
    db1.afterDelete = [this](data::DataSet &ds) {
        dataaccess::PostDataSet(ds, m_type.provider("db1"), true);
        // The list is read again; the deletion's own scroll, which follows, shows its header,
        // or closes the screen when the list is empty (its lines are emptied here first).
        readData(false);
        if (db1.isActive() && db1.isEmpty())
            showData();
    };
    db1.afterScroll = [this](data::DataSet &) { headerScrolled(); };
    // The list's moments the frame leaves to the rules.
    db1.afterInsert = [this](data::DataSet &ds) {
        rules().headerEvent(*this, HeaderEvent::Inserted);
        m_freshHeader = rowValues(ds);
        emit headerStarted();
    };
    db1.beforeScroll = [this](data::DataSet &) {
        rules().headerEvent(*this, HeaderEvent::Leaving);
    };
    db1.onCalcFields = [this](data::DataSet &) {
        rules().headerEvent(*this, HeaderEvent::Calculating);
    };
}

void DocModel::readHeaderSnapshot(const data::DataSet &ds)
{
    // What the frame reads back itself; the rules keep the rest (DocumentRules::keepSnapshot).
    Trans_a = {};
    if (const Field *id = ds.findField(fld::Trans_id))
        Trans_a.Trans_ID = id->asInteger();
    if (const Field *date = ds.findField(fld::Trans_date))
        Trans_a.Trans_Date = date->asInteger();
    if (const Field *store = ds.findField(fld::Store_id))
        Trans_a.Store_id = store->asInteger();
    // Lines that follow a new date or store are found by their document's type too.
    if (const Field *type = ds.findField(fld::Trans_type))
        Trans_a.Trans_type = type->asInteger();
    rules().keepSnapshot(*this, ds);
}

void DocModel::headerNewRecord()
{
    const auto &setup = shared::SetupData();
    if (m_type.typeColumn)
        setIfPresent(db1, "Trans_type", m_type.transType);
    if (setup.UseDefaultStore && m_type.hasStore)
        db1.fieldByName(fld::Store_id)->setAsInteger(setup.DStoreNo.toInt());
    db1.fieldByName(fld::Trans_id)->setAsInteger(0);
    db1.fieldByName(fld::Trans_date)->setAsInteger(n47::DateToInt(clock::today()));
    if (rules().softDelete())
        db1.fieldByName(fld::Deleted)->setAsBoolean(false);
    if (Field *posted = db1.findField(fld::Posted))
        posted->setAsBoolean(false);
    if (Field *postponed = db1.findField(fld::Postponed))
        postponed->setAsBoolean(false);
    db1.fieldByName(fld::User_id)->setAsInteger(access::CurrentUser().User_ID);
    pNewRecord = true;
    Trans_a = {};
    rules().newHeader(*this);
}

void DocModel::numberHeader()
{
    // A new header takes the next number of its type, or of the whole table when the table has
    // no type column or numbers every type in one run.
    Field *id = db1.fieldByName(fld::Trans_id);
    if (id->asInteger() != 0)
        return;
    const auto next = [this] {
        if (m_type.typeColumn && !m_type.numberOverTable)
            return access::NextTransIdByField(db1.fieldByName(fld::Trans_type),
                                              m_type.headerTable);
        return dataaccess::RemoteNextID(m_type.headerTable, QStringLiteral("Trans_id"), {});
    };
    // A number a postponed document holds is passed over.
    id->setAsInteger(nextUnheldNumber(m_type.headerTable, m_type.sharedRangeType, next));
}

void DocModel::checkHeaderStoreAndDate()
{
    const Field *store = db1.fieldByName(fld::Store_id);
    const QString storeExists = QStringLiteral("StoreExists");
    if (store->isNull()
        || dataaccess::RemoteDCount(
               textsWith(storeExists).sqlItem(storeExists).table,
               sqlText(storeExists, {{QStringLiteral("storeId"), store->asInteger()}}))
               == 0) {
        emit focusStore();
        n47::RaiseError(frameMsg(DocMsg::InvalidStore));
    }
    const Field *date = db1.fieldByName(fld::Trans_date);
    if (date->asInteger() < 1)
        n47::RaiseError(frameMsg(DocMsg::InvalidDate));
}

void DocModel::headerBeforePost()
{
    m_headerStoredByRules = false;
    const bool inserting = db1.state() == DataSetState::Insert;
    m_savingTyped = headerDiffersFrom(inserting ? m_freshHeader : m_editedHeader);
    rules().beforeHeaderPost(*this);
    guard(DocAction::HeaderSave);
    // A header saved by a step of a line's save keeps the store and date it was saved with.
    if (m_type.frameHeaderChecks && !(m_save && m_save->takesSteps()))
        checkHeaderStoreAndDate();
    rules().checkHeader(*this);
    // The rules' own call joins the save a line's step holds open, or is a save by itself.
    if (rules().saveHeaderItself(*this)) {
        m_headerStoredByRules = true;
        m_headerStoredAsNew = inserting;
        return;
    }

    beginSave(DocumentSave::Kind::Header, inserting);
    inSave([this, inserting] {
        numberHeader();
        db1.fieldByName(fld::User_id)->setAsInteger(access::CurrentUser().User_ID);
        rules().postHeader(*this);
        if (inserting || !hasLines() || !m_type.headerChangesWithLines)
            return;
        // The lines follow the header, so that each line's store, date and ledger month stay
        // those of its document.
        const int newDate = db1.fieldByName(fld::Trans_date)->asInteger();
        const clientui::SqlFragment oldDoc{
            shared::DocCriteria(Trans_a.Store_id, Trans_a.Trans_type, Trans_a.Trans_ID)};
        auto exec = [](const QString &script) {
            QString error;
            if (!dataaccess::RemoteExecGetError(script, error))
                throw n47::Exception(error);
        };
        if (newDate != Trans_a.Trans_Date) {
            posting().moveDate(*this, Trans_a.Trans_Date, newDate);
            exec(sqlText(QStringLiteral("MoveLinesDate"),
                         {{QStringLiteral("date"), newDate},
                          {QStringLiteral("document"), QVariant::fromValue(oldDoc)}}));
        }
        const int newStore = db1.fieldByName(fld::Store_id)->asInteger();
        if (newStore != Trans_a.Store_id) {
            posting().moveStore(*this, Trans_a);
            exec(sqlText(QStringLiteral("MoveLinesStore"),
                         {{QStringLiteral("storeId"), newStore},
                          {QStringLiteral("document"), QVariant::fromValue(oldDoc)}}));
        }
    });
}

void DocModel::headerAfterPost()
{
    if (std::exchange(m_headerStoredByRules, false)) {
        // The server stored the header as it now shows: nothing is left to apply.
        const bool wasInsert = m_headerStoredAsNew;
        db1.mergeChangeLog();
        m_headerSaved = true;
        if (m_savingTyped)
            m_typedStored.insert(currentTransId());
        if (wasInsert) {
            pNewRecord = true;
            openLines();
        }
        rules().afterHeaderPost(*this);
        emit documentSaved();
        clientui::SaveNotices::instance().announce(this);
        return;
    }
    const bool wasInsert = m_save && m_save->headerInserted();
    const QVariantList typed = rowValues(db1);
    m_commitRefusal = CommitRefusal::None;
    m_headerSaved = applyAndCommit(db1, {}, [this] { rules().headerApplied(*this); });
    if (m_headerSaved) {
        if (m_savingTyped)
            m_typedStored.insert(currentTransId());
        if (wasInsert)
            pNewRecord = true;
        if (m_type.reopenLinesAfterHeaderSave || wasInsert)
            openLines();
    }
    rules().afterHeaderPost(*this);
    // A header refused at the commit comes back as typed, to be mended or cancelled.
    if (m_commitRefusal != CommitRefusal::None) {
        restoreRow(db1, typed, wasInsert, QStringLiteral("Trans_id"));
        n47::Abort();
    }
    if (m_headerSaved) {
        emit documentSaved();
        clientui::SaveNotices::instance().announce(this);
    }
}

void DocModel::followSaveElsewhere(const QObject *by)
{
    // A document being typed keeps what is typed; a stored one shown is read again, with what
    // the other screen's save changed on it (its paid amount, its return).
    if (by == this || !db1.isActive() || db1.state() != DataSetState::Browse || !hasHeader()
        || currentTransId() == 0)
        return;
    try {
        if (rereadHeader())
            emit headerShown();
    } catch (const std::exception &) {
        // The figures shown stay until the next move or Refresh.
    }
}

void DocModel::headerScrolled()
{
    if (db1.isEmpty()) {
        emit closeRequested();
        return;
    }
    if (db1.state() != DataSetState::Insert)
        pNewRecord = false;
    openLines();
    emit headerShown();
}

bool DocModel::canChangeDate() const
{
    return hasHeader() && !isDeleted() && (pNewRecord || hasRight("Edit"));
}

void DocModel::setDocumentDate(int date)
{
    if (!canChangeDate() && db1.state() != DataSetState::Insert)
        return;
    if (!db1.isEditing())
        db1.edit();
    db1.fieldByName(fld::Trans_date)->setAsInteger(date);
}

void DocModel::guard(DocAction action)
{
    rules().refuse(*this, action);
}

void DocModel::deleteDocument()
{
    if (rules().deleteDocument(*this))
        return;
    if (!hasHeader())
        return;
    if (m_type.strictRights) {
        requireRight("Delete");
        requireRight("Edit");
    } else if (!hasRight("Delete") || !hasRight("Edit")) {
        return;
    }
    if (isDeleted())
        n47::RaiseError(frameMsg(DocMsg::AlreadyDeleted));
    guard(DocAction::DocumentDelete);
    const int transId = currentTransId();
    if (!hasLines() && !rules().hasOtherRows(*this)) {
        db1.deleteRecord();
        return;
    }
    if (!n47::Sure(frameMsg(DocMsg::ConfirmDelete).replace(u'@', QString::number(transId))))
        return;
    if (!rules().deleteOnServer(*this))
        return;
    openData();
    if (shared::SetupData().Show_Del_Document)
        db1.locate(QStringLiteral("Trans_id"), transId);
    emit headerShown();
}

void DocModel::closing()
{
    rollbackSave();
    if (!db1.isActive())
        return;
    // A new document on screen was never stored: it goes, and the stored one its cancel shows,
    // which the clerk did not close on, stays.
    if (db1.state() == DataSetState::Insert) {
        db1.cancel();
        return;
    }
    if (!m_type.deleteEmptyOnClose || db1.isEmpty() || hasLines() || currentTransId() == 0)
        return;
    rules().closingEmpty(*this);
    clientui::SqlValues values{{QStringLiteral("transId"), currentTransId()}};
    values.append(rules().closingTextValues(*this));
    dataaccess::RemoteExec(sqlText(QStringLiteral("DeleteEmpty"), values));
}

bool DocModel::dropsDocument(bool closing) const
{
    if (!db1.isActive())
        return false;
    if (db1.state() == DataSetState::Insert)
        return true;
    return closing && m_type.deleteEmptyOnClose && hasHeader() && currentTransId() != 0
           && !hasLines();
}

bool DocModel::headerDiffersFrom(const QVariantList &values) const
{
    // An empty value (null, 0, blank) is one value: a box cleared of its 0 holds nothing typed.
    const auto shown = [](const QVariant &v) {
        const QString text = v.toString().trimmed();
        return text == QLatin1String("0") ? QString() : text;
    };
    for (int i = 0; i < db1.fieldCount(); ++i) {
        const Field *f = db1.field(i);
        if (!f->isCalculated() && shown(f->value()) != shown(values.value(i)))
            return true;
    }
    return false;
}

bool DocModel::typedOn() const
{
    switch (db1.state()) {
    case DataSetState::Insert:
        return headerDiffersFrom(m_freshHeader);
    case DataSetState::Edit:
        if (headerDiffersFrom(m_editedHeader))
            return true;
        break;
    default:
        break;
    }
    return m_typedStored.contains(currentTransId());
}

bool DocModel::mayDrop(bool closing, bool boxTyped)
{
    if (!dropsDocument(closing) || (!boxTyped && !typedOn()))
        return true;
    return n47::SelectYes(frameMsg(DocMsg::DropTyped));
}

void DocModel::cancelHeader(bool boxTyped)
{
    if (!db1.isEditing() || !mayDrop(false, boxTyped))
        return;
    try {
        db1.cancel();
    } catch (const data::DataError &) {
        // As the Cancel button's own action: a refused cancel leaves the header as it is.
    }
}

// ---- lines

void DocModel::addLineFields()
{
    db2.addField(data::FieldType::String, QStringLiteral("ItemName_a"), 254,
                 data::FieldKind::Calculated);
    db2.addField(data::FieldType::String, QStringLiteral("ItemName_e"), 254,
                 data::FieldKind::Calculated);
    db2.addField(data::FieldType::String, QStringLiteral("UnitName_a"), 100,
                 data::FieldKind::Calculated);
    db2.addField(data::FieldType::String, QStringLiteral("UnitName_e"), 100,
                 data::FieldKind::Calculated);
    db2.addField(data::FieldType::String, QStringLiteral("Store_Name"), 100,
                 data::FieldKind::Calculated);
    db2.addField(data::FieldType::Currency, m_type.purchTotalField, 0,
                 data::FieldKind::Calculated);
    db2.addField(data::FieldType::Currency, m_type.salesTotalField, 0,
                 data::FieldKind::Calculated);
}

void DocModel::wireLineEvents()
{
    db2.beforeInsert = [this](data::DataSet &) {
        rules().lineInserting(*this);
        lineBeforeInsert();
    };
    db2.afterInsert = [this](data::DataSet &) {
        if (!m_restoringLine)
            rules().lineInserted(*this);
    };
    db2.onNewRecord = [this](data::DataSet &) { lineNewRecord(); };
    db2.beforeEdit = [this](data::DataSet &) {
        rules().lineEditing(*this);
        lineBeforeEdit();
        rules().lineEditChecks(*this);
    };
    db2.beforePost = [this](data::DataSet &) { lineBeforePost(); };
    db2.afterPost = [this](data::DataSet &) { lineAfterPost(); };
    db2.beforeCancel = [this](data::DataSet &) { rollbackSave(); };
    db2.beforeDelete = [this](data::DataSet &) {
        rules().lineDeleting(*this);
        lineBeforeDelete();
    };
    db2.afterDelete = [this](data::DataSet &) { lineAfterDelete(); };
    db2.afterScroll = [this](data::DataSet &) { showLine(); };
    db2.afterCancel = [this](data::DataSet &) {
        if (DocumentLines *part = lines())
            part->lineGone(*this);
        rules().lineGone(*this);
    };
    db2.onCalcFields = [this](data::DataSet &) { lineCalcFields(); };
}

void DocModel::wireLineFields()
{
    if (DocumentLines *part = lines())
        part->linesOpened(*this);
    posting().linesOpened(*this);
    rules().linesOpened(*this);
}

void DocModel::lineBeforeInsert()
{
    if (db1.isEditing())
        db1.post();
    if (!hasHeader() || currentTransId() == 0)
        n47::Abort();
    if (isDeleted())
        n47::RaiseError(frameMsg(DocMsg::AlreadyDeleted));
    guard(DocAction::LineInsert);
    if (m_type.strictRights && !pNewRecord)
        requireRight("Edit");
    requireRight("Add");
    Bussy = false;
    Trans_b = {};
}

void DocModel::lineNewRecord()
{
    if (Field *store = db1.findField(fld::Store_id))
        db2.fieldByName(fld::Store_id)->setValue(store->value());
    for (const QString &master : m_type.lineMasterFields)
        db2.fieldByName(master)->setValue(db1.fieldByName(master)->value());
    if (Field *date = db2.findField(fld::Trans_date))
        date->setValue(db1.fieldByName(fld::Trans_date)->value());
    setIfPresent(db2, "Trans_type", m_type.transType);
    setIfPresent(db2, "Row_id", 0);
    if (DocumentLines *part = lines())
        part->newLine(*this);
    setIfPresent(db2, "Deleted", false);
    rules().lineDefaults(*this);
    emit selectColumn(DocColumn::Item);
}

void DocModel::lineBeforeEdit()
{
    if (DocumentLines *part = lines())
        part->lineEditing(*this);
    if (isDeleted())
        n47::RaiseError(frameMsg(DocMsg::AlreadyDeleted));
    guard(DocAction::LineEdit);
    if (!pNewRecord)
        requireRight("Edit");
    if (m_type.strictRights && db1.isEditing())
        db1.post();
    if (m_type.rereadLineBeforeEdit)
        rereadCurrentLine();
    rules().keepSnapshot(*this, db2);
    if (pNewRecord)
        Bussy = false;
}

void DocModel::rereadCurrentLine()
{
    // The stored line is read into a data set of its own, so the grid (its cell editor maybe
    // open) keeps its rows; the current line, found by the table's key, takes the stored
    // values.
    QStringList keys;
    QVariantList line;
    for (int i = 0; i < db2.fieldCount(); ++i) {
        if (db2.field(i)->isKey()) {
            keys << db2.field(i)->fieldName();
            line << db2.field(i)->value();
        }
    }
    // Only the edited line is read: the lines' own text narrowed to the line's key.
    QString lines = linesText().trimmed();
    while (lines.endsWith(u';'))
        lines.chop(1);
    QStringList where;
    for (qsizetype i = 0; i < keys.size(); ++i)
        where << keys.at(i) + QStringLiteral(" = ") + clientui::ScreenTexts::sqlValue(line.at(i));
    data::DataSet stored;
    if (!keys.isEmpty()
        && !dataaccess::ReadQuery(stored, m_type.provider("db2Line"),
                                  QStringLiteral("SELECT * FROM (") + lines
                                      + QStringLiteral(") Line_ WHERE ")
                                      + where.join(QStringLiteral(" AND "))))
        n47::Abort();
    // A line another user deleted meanwhile is not edited; it leaves the grid once the refused
    // edit has returned.
    if (keys.isEmpty() || !stored.locate(keys.join(u';'), line)) {
        QTimer::singleShot(0, this, [this] {
            if (db2.isActive() && db2.state() == DataSetState::Browse)
                openLines();
        });
        n47::RaiseError(frameMsg(DocMsg::RecordNotFound));
    }
    db2.refreshRecord(stored);
}

void DocModel::showLine()
{
    if (DocumentLines *part = lines())
        part->lineShown(*this);
    rules().lineShown(*this);
    emit lineShown();
}

bool DocModel::rereadHeader()
{
    if (!hasHeader())
        return false;
    // The header list's own text narrowed to the current header's number.
    QString headers =
        sqlText(QStringLiteral("HeadersWithDeleted"), rules().headerTextValues(*this)).trimmed();
    while (headers.endsWith(u';'))
        headers.chop(1);
    data::DataSet stored;
    if (!dataaccess::ReadQuery(stored, m_type.provider("db1"),
                               QStringLiteral("SELECT * FROM (") + headers
                                   + QStringLiteral(") Header_ WHERE Trans_id = ")
                                   + QString::number(currentTransId()))
        || stored.isEmpty())
        return false;
    db1.refreshRecord(stored);
    return true;
}

QVariantList DocModel::rowValues(const data::DataSet &ds)
{
    QVariantList values;
    for (int i = 0; i < ds.fieldCount(); ++i)
        values << ds.field(i)->value();
    return values;
}

bool DocModel::storedItemIs(const QVariantList &typed)
{
    const int row = typed.value(db2.fieldByName(fld::Row_id)->index()).toInt();
    const Field *item = db2.fieldByName(m_type.itemField);
    return db2.locate(QStringLiteral("Row_id"), row)
           && item->asString().compare(typed.value(item->index()).toString(), Qt::CaseInsensitive)
                  == 0;
}

void DocModel::restoreRow(data::DataSet &ds, const QVariantList &typed, bool inserting,
                          const QString &key)
{
    // The row comes back as it was typed, its handlers quiet.
    if (inserting) {
        const QScopedValueRollback<bool> restored(m_restoringLine, true);
        ds.append();
    } else {
        if (!ds.locate(key, typed.value(ds.fieldByName(key)->index())))
            n47::Abort();
        ds.edit();
    }
    for (int i = 0; i < ds.fieldCount(); ++i) {
        Field *f = ds.field(i);
        if (f->isCalculated())
            continue;
        const auto onChange = std::exchange(f->onChange, nullptr);
        const auto onValidate = std::exchange(f->onValidate, nullptr);
        f->setValue(typed.value(i));
        f->onChange = onChange;
        f->onValidate = onValidate;
    }
}

void DocModel::restoreLine(const QVariantList &typed, bool inserting)
{
    // A new line is numbered again.
    restoreRow(db2, typed, inserting, QStringLiteral("Row_id"));
    if (inserting)
        db2.fieldByName(fld::Row_id)->setAsInteger(0);
    showLine();
    n47::Abort();
}

void DocModel::lineBeforePost()
{
    const bool inserting = db2.state() == DataSetState::Insert;
    rules().checkLine(*this);
    const QString qtyField = posting().mainQtyField();
    if (!qtyField.isEmpty())
        db2.fieldByName(qtyField)->setAsCurrency(db2.fieldByName(fld::Qty)->asCurrency()
                                                 * db2.fieldByName(fld::Unit_qty)->asCurrency());
    if (rules().saveLineItself(*this)) {
        m_save = DocumentSave::storedByRules(inserting);
        return;
    }
    beginSave(DocumentSave::Kind::Line, inserting);
    inSave([this] {
        Field *row = rules().numbersLines() ? db2.fieldByName(fld::Row_id) : nullptr;
        if (row && row->asInteger() == 0)
            rules().numberLine(*this);
        rules().postLine(*this);
    });
}

void DocModel::lineAfterPost()
{
    if (m_save && m_save->isStoredByRules()) {
        m_save.reset();
        db2.mergeChangeLog();
        posting().afterLinePost(*this);
        emit totalsChanged();
        return;
    }
    const bool inserting = m_save && m_save->inserting();
    const QVariantList typed = rowValues(db2);
    m_commitRefusal = CommitRefusal::None;
    const bool saved = m_type.lineAppliesWithHeader
                           ? applyLineWithHeader()
                           : applyAndCommit(db2, [this] { rules().lineSaved(*this); });
    if (!saved) {
        // A line refused at the commit comes back as typed, to be mended or cancelled: a new
        // one, or an edit of the same item. An edit that changed the item shows the stored line;
        // a line whose new document went with the refusal is not kept.
        const bool refused = m_commitRefusal == CommitRefusal::Refused;
        if (m_commitRefusal != CommitRefusal::DocumentGone
            && (m_type.keepRefusedLines || (refused && (inserting || storedItemIs(typed)))))
            restoreLine(typed, inserting);
        return;
    }
    posting().afterLinePost(*this);
    emit totalsChanged();
}

void DocModel::lineBeforeDelete()
{
    if (isDeleted())
        n47::RaiseError(frameMsg(DocMsg::AlreadyDeleted));
    guard(DocAction::LineDelete);
    requireRight("Delete");
    if (m_type.strictRights)
        requireRight("Edit");
    if (rules().deleteLineItself(*this)) {
        m_save = DocumentSave::storedByRules(false);
        return;
    }
    beginSave(DocumentSave::Kind::Line);
    inSave([this] { rules().unpostLine(*this); });
}

void DocModel::lineAfterDelete()
{
    if (m_save && m_save->isStoredByRules()) {
        m_save.reset();
        db2.mergeChangeLog();
    } else if (applyAndCommit(db2, [this] { rules().lineRemoved(*this); })) {
        posting().afterLineDelete(*this);
    }
    if (DocumentLines *part = lines())
        part->lineGone(*this);
    emit totalsChanged();
    rules().afterLineDelete(*this);
}

void DocModel::lineCalcFields()
{
    const LineCalcFields &c = m_calc;
    const QString item = c.item->asString();
    const QVariant unit = c.unit->value();
    const QVariantList itemNames = m_itemNames.value(item.toUpper());
    c.itemNameA->setValue(itemNames.value(0));
    c.itemNameE->setValue(itemNames.value(1));
    const QVariantList unitNames =
        Q22_.isActive() && unit.isValid()
            ? Q22_.lookup(QStringLiteral("item_id"), {unit}, QStringLiteral("Name_a;Name_e"))
                  .toList()
            : QVariantList();
    c.unitNameA->setValue(unitNames.value(0));
    c.unitNameE->setValue(unitNames.value(1));
    if (Q23_.isActive() && c.store.find())
        c.storeName->setValue(Q23_.lookup(QStringLiteral("Store_id"), {c.store->value()},
                                          QStringLiteral("Store_Name")));
    if (lineHasUnit()) {
        const Currency qty = c.qty->asCurrency();
        if (const Field *cost = c.cost.find())
            c.purchTotal->setAsCurrency(cost->asCurrency() * qty);
        if (const Field *price = c.price.find())
            c.salesTotal->setAsCurrency(price->asCurrency() * qty);
    }
    rules().calcLine(*this);
}

bool DocModel::lineHasUnit() const
{
    const QVariant unit = m_calc.unit->value();
    return !m_calc.item->asString().trimmed().isEmpty() && unit.isValid() && unit.toInt() != 0;
}

void DocModel::refuseHeader(int msgId, const QString &focusField)
{
    emit focusHeaderField(focusField);
    n47::RaiseError(msg(msgId));
}

bool DocModel::fillFromBarcode(const QString &text)
{
    DocumentLines *part = lines();
    return part && part->fillFromScan(*this, text);
}

Currency DocModel::totalPurch() const
{
    return db2.isActive() ? db2.total(m_type.purchTotalField) : Currency();
}

Currency DocModel::totalSales() const
{
    return db2.isActive() ? db2.total(m_type.salesTotalField) : Currency();
}

// ---- the save bracket

bool DocModel::lineApplyPending() const
{
    return m_save && m_save->rowWaits();
}

void DocModel::beginSave(DocumentSave::Kind kind, bool inserting)
{
    // A save begun by the saved step of a line's save is a step of that save.
    if (m_save && m_save->takesSteps()) {
        m_save->addStep(kind, inserting);
        return;
    }
    rollbackSave();
    m_save = std::make_unique<DocumentSave>(kind, inserting);
}

void DocModel::commitSave()
{
    // A step of a line's save leaves the commit to that save.
    if (m_save && !m_save->finish())
        return;
    m_save.reset();
}

bool DocModel::runBeforeCommit(const std::function<void()> &step, bool rowWaits)
{
    QString failure;
    if (m_save)
        m_save->startLineStep(rowWaits);
    try {
        step();
        // A refused apply inside the step rolled the save back and said why.
        if (m_save) {
            m_save->endLineStep();
            return true;
        }
    } catch (const std::exception &e) {
        failure = ui::isSilentAbort(e) ? QString() : messageOf(e);
    }
    // Nothing of the save stays; both data sets show again what the server holds. A stored
    // header saved as a step of this save is read again: its row still shows the values the
    // rollback took back, and a later save would not find the row it expects.
    const bool headerStepTaken = m_save && m_save->kind() == DocumentSave::Kind::LineWithHeader
                                 && !m_save->headerInserted();
    rollbackSave();
    if (db1.isEditing())
        db1.cancel();
    if (headerStepTaken)
        refresh(false);
    else
        openLines();
    if (!failure.isEmpty())
        n47::ShowError(failure);
    return false;
}

void DocModel::rollbackSave()
{
    // Destroying an uncommitted save rolls it back.
    m_save.reset();
}

template <class Fn>
void DocModel::inSave(Fn &&step)
{
    QString failure;
    try {
        step();
        return;
    } catch (const std::exception &e) {
        failure = ui::isSilentAbort(e) ? QString() : messageOf(e);
    }
    rollbackSave();
    if (!failure.isEmpty())
        n47::ShowError(failure);
    n47::Abort();
}

void DocModel::runSaved(const std::function<void()> &step)
{
    beginSave(DocumentSave::Kind::Steps);
    inSave(step);
    commitSave();
}

bool DocModel::applyLineWithHeader()
{
    if (!runBeforeCommit([this] { rules().lineSaved(*this); }, true))
        return false;
    // The step saved no header: the row goes alone.
    if (m_save->rowWaits())
        return applyAndCommit(db2);
    try {
        commitSave();
        return true;
    } catch (const std::exception &e) {
        refusedAtCommit(messageOf(e), false);
    }
    return false;
}

void DocModel::refusedAtCommit(const QString &failure, bool headerSaved)
{
    // The server judged the save's postings at its commit and refused it: nothing of it stays.
    // The stored header and lines are read again, and the refusal is shown as a posting refused
    // on the way shows it. A header the line's saved step stored (a new one: the document is
    // gone with it) is read again too.
    const bool headerStep =
        headerSaved || (m_save && m_save->kind() == DocumentSave::Kind::LineWithHeader);
    m_commitRefusal =
        m_save && m_save->kind() == DocumentSave::Kind::LineWithHeader && m_save->headerInserted()
            ? CommitRefusal::DocumentGone
            : CommitRefusal::Refused;
    rollbackSave();
    // A header not stored (a new one) leaves with the list read again.
    if (headerStep && !rereadHeader())
        refresh(false);
    else
        openLines();
    n47::ShowError(failure);
}

bool DocModel::applyAndCommit(data::DataSet &dataSet, const std::function<void()> &beforeCommit,
                              const std::function<void()> &afterApply)
{
    // A line waiting for its header goes first, in the same call.
    QList<data::DataSet *> sets{&dataSet};
    if (m_save && m_save->rowWaits() && &dataSet == &db1)
        sets.prepend(&db2);
    if (m_save)
        m_save->rowStored();
    QString failure;
    bool applied = false;
    try {
        if (dataaccess::ApplyTogether(sets) == 0) {
            applied = true;
            if (afterApply)
                afterApply();
            if (beforeCommit && !runBeforeCommit(beforeCommit))
                return false;
            commitSave();
            return true;
        }
        for (const data::DataSet *ds : sets)
            if (failure.isEmpty() && !ds->lastApplyErrors().isEmpty())
                failure = ds->lastApplyErrors().value(0).message;
    } catch (const std::exception &e) {
        failure = messageOf(e);
    }
    // The rows go back to what the server holds, as after any refused apply.
    for (data::DataSet *ds : sets)
        ds->cancelUpdates();
    if (applied) {
        refusedAtCommit(failure, sets.contains(&db1));
        return false;
    }
    rollbackSave();
    const QString text = QStringLiteral("Error: ") + failure;
    n47::PromptError(text);
    shared::WriteDailyLog(text);
    return false;
}

} // namespace norvane::frames::document

#include "moc_DocModel.cpp"
