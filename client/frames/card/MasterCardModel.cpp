/*
 * Drives one master list against the server: it opens the rows, saves, deletes and finds records,
 * and keeps the detail, shown and tree rows in step with the current one. Much of this hangs on
 * data set events wired in the constructor, so a plain insert, post or cancel on m_db already runs
 * the rights, the rules object and the apply. Moves, saves, cancels and reloads meet in afterMove,
 * which sets the field locks, calls the rules, reopens the dependent rows and signals the boxes.
 * While load, refresh or reloadList opens rows, m_loading holds afterMove back, and they call it
 * themselves afterwards. A refusal travels as n47::EAbort; load turns it into false.
 */
#include "client/frames/card/MasterCardModel.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/ui/DateDisplay.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardRights.h"
#include "client/frames/card/MasterRules.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "common/shared/FieldConvert.h"
#include "platform/rpc/Value.h"

#include <QScopedValueRollback>

namespace norvane::frames::card {

using data::DataSet;
using data::DataSetState;
using namespace dataaccess;

namespace {

// Integer dates show as dates after every open (an open makes the fields anew).
void showDatesAfterOpen(DataSet &ds)
{
    ds.afterOpen = [](DataSet &rows) { clientui::ShowDatesAsDates(rows); };
}

} // namespace

MasterCardModel::MasterCardModel(const MasterScreen &screen, QObject *parent)
    : QObject(parent), m_screen(screen), m_db(this), m_ds(&m_db, this)
{
    m_db.setObjectName(QStringLiteral("db_"));
    m_ds.setObjectName(QStringLiteral("ds"));
    showDatesAfterOpen(m_db);
    // The rules get the model while it is still being built: m_db and m_ds exist, but m_rules is
    // null until this call returns. prepareDataSet runs before wireEvents, so a handler it sets on
    // an event that wireEvents also assigns is replaced.
    m_rules = m_screen.rules(*this);
    m_rules->prepareDataSet();
    wireEvents();
    if (m_screen.detail) {
        m_detail = std::make_unique<DataSet>();
        m_detail->setObjectName(m_screen.detail->name);
        m_detailSource = std::make_unique<data::DataSource>(m_detail.get());
        showDatesAfterOpen(*m_detail);
        // Same order as for the main list: the rules prepare the rows first, then wireDetail
        // assigns its handlers over them.
        m_rules->prepareDetail(*m_detail);
        wireDetail();
    }
    m_shownGrids = m_rules->shownGrids();
    // m_shownGrids, m_shown and m_shownSources run in parallel: index i names the same grid in the
    // three lists, and openDetail and the accessors rely on it.
    for (const ShownGrid &g : m_shownGrids) {
        auto rows = std::make_unique<DataSet>();
        rows->setObjectName(g.name);
        // The shown grids are for reading: aborting in the before-events stops an insert, edit or
        // delete before the rows change, and without a message.
        rows->beforeInsert = [](DataSet &) { n47::Abort(); };
        rows->beforeEdit = [](DataSet &) { n47::Abort(); };
        rows->beforeDelete = [](DataSet &) { n47::Abort(); };
        showDatesAfterOpen(*rows);
        m_shownSources.push_back(std::make_unique<data::DataSource>(rows.get()));
        m_shown.push_back(std::move(rows));
    }
    if (m_screen.sideTree) {
        m_tree = std::make_unique<DataSet>();
        m_tree->setObjectName(m_screen.sideTree->name);
        m_treeSource = std::make_unique<data::DataSource>(m_tree.get());
        wireTree();
    }
}

MasterCardModel::~MasterCardModel()
{
    // The sources let go of the detail and tree rows before they go.
    m_detailSource.reset();
    m_treeSource.reset();
    m_shownSources.clear();
}

QString MasterCardModel::message(int id) const
{
    return clientui::ScreenTexts::of(m_screen.texts).message(id);
}

QString MasterCardModel::sql(const QString &name, const clientui::SqlValues &values) const
{
    return clientui::ScreenTexts::of(m_screen.texts).sql(name, values);
}

void MasterCardModel::requireRight(const QString &right) const
{
    requireCardRight(m_screen.key, right);
}

void MasterCardModel::refuse(int messageId) const
{
    n47::RaiseError(message(messageId));
}

// ---- the data set's events: rights, defaults, save rules, apply, in-use test

// A failed server call inside an event shows its text and ends like a refusal.
const auto guarded = guardedCardEvent;

// Rights are tested in the before-events, so a refusal raised there ends the operation before the
// data set changes state. The lambdas read m_rules when they run, which is why they can serve
// rules that change their own state later.
void MasterCardModel::wireEvents()
{
    m_db.beforeInsert = [this](DataSet &db) {
        requireRight(QStringLiteral("Add"));
        // Remembers the row the user came from, for a cancel under AfterCancel::Stay. 0 stands for
        // no insert pending; a post or a finished cancel sets it back.
        m_beforeInsert = db.bookmark();
    };
    // A new record has no rows of its own yet: the grids of the record before it go blank.
    m_db.afterInsert = [this](DataSet &) {
        for (const auto &rows : m_shown)
            rows->close();
        if (m_detail)
            m_detail->close();
    };
    m_db.beforeEdit = guarded([this](DataSet &) {
        requireRight(QStringLiteral("Edit"));
        m_rules->beforeEdit();
    });
    m_db.beforeDelete = [this](DataSet &) { requireRight(QStringLiteral("Delete")); };
    m_db.onNewRecord = [this](DataSet &) {
        // The chosen node goes into the new record first, so the rules' defaults already find it
        // there and may still replace it.
        if (m_screen.sideTree)
            field(m_screen.sideTree->rowField)->setValue(currentNode());
        m_rules->newRecord();
    };
    m_db.beforePost = guarded([this](DataSet &) { m_rules->beforeSave(); });
    m_db.afterPost = guarded([this](DataSet &) {
        m_beforeInsert = 0;
        // The apply comes before afterMove, because afterMove counts uses and opens the detail
        // rows on the server by the record's key.
        m_rules->apply();
        afterMove();
    });
    m_db.afterScroll = guarded([this](DataSet &) { afterMove(); });
    m_db.beforeCancel = [this](DataSet &db) {
        // Must be noted before the cancel, which discards the changes it asks about. typedInBoxes
        // covers text that still sits in a box and has not reached a field.
        m_cancelDropsTyping = db.isModified() || (typedInBoxes && typedInBoxes());
    };
    m_db.afterCancel = [this](DataSet &db) {
        switch (m_screen.afterCancel) {
        case AfterCancel::Stay:
            // Without a pending insert, as when an edit is cancelled, the bookmark is 0 and the
            // position stays as it is. The validity test covers a row that has gone since.
            if (m_beforeInsert && db.bookmarkValid(m_beforeInsert))
                db.gotoBookmark(m_beforeInsert);
            break;
        case AfterCancel::Last:
            db.last();
            break;
        case AfterCancel::Reread: {
            // The key is taken before refresh, which goes to the first row and returns to the
            // record only on screens with refreshKeepsRecord.
            const QVariant key = currentKey();
            refresh();
            locateKey(key);
            break;
        }
        }
        m_beforeInsert = 0;
        afterMove();
        if (m_screen.closesWhenEmpty && db.isActive() && db.isEmpty() && !m_cancelDropsTyping)
            emit closeRequested();
    };
}

// The detail rows follow the card's rights; a new row belongs to the stored current record.
void MasterCardModel::wireDetail()
{
    const DetailGrid &d = *m_screen.detail;
    // openDetail builds the same name from the screen key and the grid's name, so the rows are
    // applied under the name they were opened with. Change both together.
    const QString provider = m_screen.key + d.name;
    m_detail->beforeInsert = [this](DataSet &) {
        requireRight(QStringLiteral("Add"));
        // While the card's record is new or in edit there is no settled key to attach a row to, so
        // the insert ends silently. The onNewRecord handler below relies on this when it writes
        // currentKey.
        if (!isStored())
            n47::Abort();
    };
    m_detail->beforeEdit = [this](DataSet &) { requireRight(QStringLiteral("Edit")); };
    m_detail->beforeDelete = [this](DataSet &) { requireRight(QStringLiteral("Delete")); };
    m_detail->onNewRecord = [this, d](DataSet &rows) {
        rows.fieldByName(d.keyField)->setValue(currentKey());
        m_rules->newDetailRow(rows);
    };
    m_detail->beforePost = guarded([this](DataSet &rows) { m_rules->beforeDetailSave(rows); });
    const auto apply = [provider](DataSet &rows) { PostDataSet(rows, provider, true); };
    m_detail->afterPost = apply;
    m_detail->afterDelete = apply;
    m_detail->onCalcFields = [this](DataSet &rows) { m_rules->calcDetail(rows); };
}

// A row already in insert or edit goes to the picker as it is. From browse, append and edit fire
// the handlers of wireDetail, so a missing right raises the abort here and the picker does not
// open.
void MasterCardModel::pickDetail()
{
    if (!m_detail || !m_detail->isActive())
        return;
    DataSet &rows = *m_detail;
    if (rows.state() == DataSetState::Browse) {
        if (rows.isEmpty())
            rows.append();
        else
            rows.edit();
    }
    m_rules->pickDetail(rows);
}

// Moving in the tree saves a pending change of the card (a refused save keeps the node), then
// shows the new node's rows.
void MasterCardModel::wireTree()
{
    m_tree->beforeScroll = [this](DataSet &) {
        if (m_db.isActive() && m_db.state() != DataSetState::Browse)
            m_db.post();
    };
    m_tree->afterScroll = guarded([this](DataSet &) {
        // load opens the tree and calls first() on it with m_loading set, then opens the list
        // itself. Without this test those moves would open the list as well.
        if (m_loading)
            return;
        openList();
        afterMove();
    });
}

int MasterCardModel::currentNode() const
{
    if (!m_tree || !m_tree->isActive() || m_tree->isEmpty())
        return 0;
    return m_tree->fieldByName(m_screen.sideTree->nodeField)->asInteger();
}

// The choice is made by moving the tree: the scroll handlers of wireTree save a pending change and
// open the node's rows. If the node is current and the list is open, it returns at once and spares
// the server a second opening.
bool MasterCardModel::selectNode(int node)
{
    if (!m_tree || !m_tree->isActive())
        return false;
    if (currentNode() == node && m_db.isActive())
        return true;
    return m_tree->locate(m_screen.sideTree->nodeField, node);
}

bool MasterCardModel::openList()
{
    // The list is opened under the screen key, the same name deleteCurrent later applies its
    // changes under. With a side tree the SQL template also receives the node, which is 0 when
    // none is chosen.
    if (!m_screen.sideTree)
        return OpenQuery(m_db, m_screen.key, sql(CardSql::List));
    return OpenQuery(m_db, m_screen.key,
                     sql(CardSql::List, {{QStringLiteral("node"), currentNode()}}));
}

void MasterCardModel::reloadList()
{
    {
        // Silences afterMove for the scrolling that the opening causes. The rollback restores the
        // former value even when an exception leaves the block, so the flag cannot stay set.
        const QScopedValueRollback<bool> loading(m_loading, true);
        openList();
    }
    afterMove();
}

void MasterCardModel::openDetail()
{
    // Shown grids are refilled for a stored record and closed otherwise, so rows of the previous
    // record do not remain beside an empty or unsaved one.
    for (size_t i = 0; i < m_shown.size(); ++i) {
        const ShownGrid &g = m_shownGrids.at(qsizetype(i));
        if (isStored())
            OpenQuery(*m_shown[i], m_screen.key + g.name,
                      sql(g.sql, {{QStringLiteral("key"), currentKey()}}));
        else
            m_shown[i]->close();
    }
    if (!m_detail)
        return;
    if (!isStored()) {
        m_detail->close();
        return;
    }
    const DetailGrid &d = *m_screen.detail;
    m_rules->detailOpening();
    OpenQuery(*m_detail, m_screen.key + d.name,
              sql(d.sql, {{QStringLiteral("key"), currentKey()}}));
}

void MasterCardModel::afterMove()
{
    // Outside browse the record is being typed in; changing locks and reopening detail rows would
    // disturb that. The next post or cancel comes back here.
    if (m_loading || m_db.state() != DataSetState::Browse)
        return;
    // isStored comes first, so an empty list sends no counting requests. The result is written
    // both ways: moving from a used record to an unused one clears the read-only marks again.
    const bool locked = isStored() && currentInUse();
    for (const QString &name : m_rules->lockedWhenInUse()) {
        if (data::Field *f = field(name))
            f->setReadOnly(locked);
    }
    // The rules run after the locks are set and before the boxes are told, so what they change in
    // fields or through setBoxEnabled is covered by the signals below.
    m_rules->afterMove();
    openDetail();
    // The bound boxes read the fields' read-only marks again.
    emit m_ds.recordChanged(nullptr);
    emit boxesChanged();
}

void MasterCardModel::setBoxEnabled(const QString &field, bool on)
{
    // Stores the state without a signal; boxesChanged comes from afterMove.
    m_boxEnabled.insert(field, on);
}

// ---- opening

bool MasterCardModel::load(const QVariant &requestedKey)
{
    // For example, load(0) appends a record when the screen has startsNew and otherwise stays on
    // the first row, while load(17) goes to record 17 or shows the notFound message and returns
    // false.
    try {
        bool opened = false;
        {
            const QScopedValueRollback<bool> loading(m_loading, true);
            m_rules->beforeOpen();
            if (m_screen.sideTree) {
                const SideTree &t = *m_screen.sideTree;
                if (!OpenQuery(*m_tree, t.provider, sql(t.sql)))
                    return false;
                // noNodes is optional: a screen without that message opens with an empty tree, and
                // its list is asked for node 0.
                if (m_tree->isEmpty() && t.noNodes) {
                    n47::ShowError(message(t.noNodes));
                    return false;
                }
                m_tree->first();
            }
            opened = openList();
        }
        if (!opened)
            return false;
        if (isNoKey(requestedKey) && m_screen.startsNew) {
            try {
                m_db.append();
            } catch (const n47::EAbort &) {
                // The Add right was refused (its box shown): stay on the first record, or
                // stay closed.
                if (m_rules->closedWithoutAdd())
                    return false;
            }
        } else if (!isNoKey(requestedKey) && !locateKey(requestedKey)) {
            n47::ShowError(message(m_screen.msg.notFound));
            return false;
        }
        // After a successful append the state is insert, so this call returns at once; it takes
        // effect when the card stands on an existing record or an empty list.
        afterMove();
        return true;
    } catch (const n47::EAbort &) {
        // An abort means the refusal was already shown, so no second message follows.
        return false;
    } catch (const std::exception &e) {
        n47::ShowError(m_screen.formName + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void MasterCardModel::refresh()
{
    // Read before the rows are reopened, which loses the position. An invalid QVariant counts as
    // no key below and leaves the list on its first row.
    const QVariant key = m_screen.refreshKeepsRecord ? currentKey() : QVariant();
    {
        const QScopedValueRollback<bool> loading(m_loading, true);
        m_rules->beforeOpen();
        openList();
    }
    if (m_db.isActive()) {
        m_db.first();
        if (!isNoKey(key))
            locateKey(key);
        afterMove();
    }
}

// ---- the current record

QVariant MasterCardModel::currentKey() const
{
    const data::Field *key = field(m_screen.keyField);
    const bool has = key && m_db.isActive() && !m_db.isEmpty();
    // The type matters as much as the value: a text key gives a QString and a number key an int,
    // and isNoKey chooses its test by that type.
    if (m_rules->textKey())
        return has ? key->asString() : QString();
    return has ? key->asInteger() : 0;
}

bool MasterCardModel::isNoKey(const QVariant &key)
{
    if (!key.isValid() || key.isNull())
        return true;
    // The number 0 is no key, but the text "0" is one. The finds therefore test separately for the
    // "0" that a lookup gives when no row matched.
    if (key.typeId() == QMetaType::QString)
        return key.toString().isEmpty();
    return key.toInt() == 0;
}

bool MasterCardModel::isStored() const
{
    const data::Field *key = field(m_screen.keyField);
    return m_db.isActive() && m_db.state() == DataSetState::Browse && !m_db.isEmpty() && key
           && !key->isNull();
}

bool MasterCardModel::currentInUse() const
{
    // With inUse.field X and key 17 the criteria read "X = 17". The tables are asked in turn up to
    // the first one with a row, so an unused record costs one request for each table; without
    // tables the answer is false.
    const QString criteria = m_screen.inUse.field + QStringLiteral(" = ")
                             + clientui::ScreenTexts::sqlValue(currentKey());
    for (const QString &table : m_screen.inUse.tables) {
        if (RemoteDCount(table, criteria) > 0)
            return true;
    }
    return false;
}

bool MasterCardModel::locateKey(const QVariant &key)
{
    return locate(key) == Located::Found;
}

MasterCardModel::Located MasterCardModel::locate(const QVariant &key)
{
    // The open rows are searched first, without a request. Without a side tree that settles it,
    // since the whole list is open; with one, the record may belong to another node, and the
    // server is asked.
    if (m_db.locate(m_screen.keyField, key))
        return Located::Found;
    if (!m_screen.sideTree || isNoKey(key))
        return Located::NotListed;
    const QString criteria =
        m_screen.keyField + QStringLiteral(" = ") + clientui::ScreenTexts::sqlValue(key);
    if (RemoteDCount(m_screen.table, criteria) == 0)
        return Located::NoRecord;
    // The lookup's value is read as a currency, whose raw form is the number times
    // Currency::Scale; dividing gives the node back, so a raw value of 12 times the scale becomes
    // node 12.
    const int node =
        int(shared::VarAsCurr(RemoteDLookup(m_screen.table, m_screen.sideTree->rowField, criteria))
                .raw()
            / Currency::Scale);
    // Moving the tree opens the new node's rows, so the second locate below searches different
    // rows than the first. It also saves a pending change, and a refused save leaves by the abort.
    if (!selectNode(node))
        return Located::NotListed;
    return m_db.locate(m_screen.keyField, key) ? Located::Found : Located::NotListed;
}

// ---- deleting

bool MasterCardModel::deleteCurrent()
{
    // A record in insert or edit is not deleted; it has to be posted or cancelled first.
    if (!m_db.isActive() || m_db.isEmpty() || m_db.state() != DataSetState::Browse)
        return false;
    // The data set's beforeDelete tests the right too. Testing it here spares the user a
    // confirmation, and the server the in-use counts, for a deletion that would be refused.
    requireRight(QStringLiteral("Delete"));
    m_rules->beforeDelete();
    // refuse does not return: it leaves by the abort, so callers must expect an exception besides
    // true and false. Screens with mayDelete skip the counting altogether.
    if (!m_screen.inUse.mayDelete && currentInUse())
        refuse(m_screen.msg.inUse);
    if (m_screen.msg.confirmDelete) {
        // The question names the record by its code, or by its key when there is no code field or
        // the screen asks for the key. With key 17, name "Vendor One" and the message "Delete @?"
        // it reads "Delete 17: Vendor One?".
        const QString code = m_screen.codeField.isEmpty() || m_screen.msg.confirmNamesKey
                                 ? field(m_screen.keyField)->asString()
                                 : field(m_screen.codeField)->asString();
        const QString what = code + QStringLiteral(": ") + field(m_screen.nameField)->asString();
        QString text = message(m_screen.msg.confirmDelete);
        if (!n47::Sure(text.replace(u'@', what)))
            return false;
    }
    if (m_screen.cleanUpSql.isEmpty())
        return deleteAndApply();

    // The clean-up and the row's deletion are saved together or not at all. No box may show
    // while the transaction is open: a failure is shown once it is rolled back.
    QString error;
    {
        // The inner block sets the transaction's lifetime: unless commit was reached, leaving the
        // block rolls it back. afterMove and the error box must stay below it.
        dataaccess::DocumentTransaction transaction;
        const QString cleanUp = sql(m_screen.cleanUpSql, {{QStringLiteral("id"), currentKey()}});
        if (RemoteExecGetError(cleanUp, error)) {
            m_db.deleteRecord();
            // The last argument is false here and true in deleteAndApply: the error is fetched as
            // text instead and kept until the block has ended.
            if (PostDataSet(m_db, m_screen.key, false))
                transaction.commit();
            else
                error = QStringLiteral("Error: ") + access::MethodAdminClient().ErrorMessage();
        }
    }
    afterMove();
    if (!error.isEmpty()) {
        n47::ShowError(error);
        return false;
    }
    return true;
}

bool MasterCardModel::deleteAndApply()
{
    m_db.deleteRecord();
    const bool applied = PostDataSet(m_db, m_screen.key, true);
    afterMove();
    return applied;
}

// ---- finding

bool MasterCardModel::findByCode(const QString &typed)
{
    // A lookup for a number key may give "17", which becomes 17 and is located. "0" or an empty
    // text means no match, and the rules get a second chance to turn the typed code into a key.
    const QString found =
        RemoteDLookup(m_screen.table, m_screen.keyField, m_rules->codeCriteria(typed));
    QVariant key = m_rules->textKey() ? QVariant(found) : QVariant(found.toInt());
    if (isNoKey(key) || found == QLatin1String("0")) // "0": no row matched
        key = m_rules->keyOfCode(typed);
    return locateOrTell(key);
}

bool MasterCardModel::pickByName()
{
    const QVariant key = m_rules->pickByName();
    // No key means the picker was cancelled and ends quietly; a picked key that cannot be located
    // shows the no-match message.
    return !isNoKey(key) && locateOrTell(key);
}

bool MasterCardModel::locateOrTell(const QVariant &key)
{
    if (isNoKey(key) || !locateKey(key)) {
        n47::ShowError(message(m_screen.msg.noMatch));
        return false;
    }
    return true;
}

bool MasterCardModel::findByName(const QString &typed)
{
    return locateFirst(m_rules->nameCriteria(typed));
}

bool MasterCardModel::locateFirst(const QString &criteria)
{
    const QString found = RemoteDLookup(m_screen.table, m_screen.keyField, criteria);
    // Converted as in findByCode, but with no second try through the rules: a name without a match
    // goes straight to the message.
    const QVariant key = m_rules->textKey() ? QVariant(found) : QVariant(found.toInt());
    // "0": no row matched
    if (isNoKey(key) || found == QLatin1String("0") || !locateKey(key)) {
        n47::ShowError(message(m_screen.msg.noMatch));
        return false;
    }
    return true;
}

bool MasterCardModel::findByNumber(int number)
{
    // The rules may handle the number themselves: a value, true or false, is the final answer, and
    // an empty optional passes the number on to the usual search.
    if (const std::optional<bool> found = m_rules->gotoNumber(number))
        return *found;
    // Uses locate rather than locateKey because the reason for a failure matters here. Without a
    // side tree a missing number comes back as NotListed, so its message does show.
    switch (locate(number)) {
    case Located::Found:
        return true;
    case Located::NoRecord:
        // Beside a tree a number no record holds is passed over in silence.
        if (m_screen.sideTree)
            return false;
        [[fallthrough]];
    case Located::NotListed:
        n47::ShowError(message(m_screen.msg.numberNotFound ? m_screen.msg.numberNotFound
                                                           : m_screen.msg.noMatch));
        return false;
    }
    return false;
}

void MasterCardModel::print()
{
    if (m_screen.print)
        m_screen.print(currentId());
}

void MasterCardModel::languageChanged()
{
    // The rules are made partway through the constructor, so a call before then finds none and
    // does nothing.
    if (m_rules)
        m_rules->languageChanged();
}

} // namespace norvane::frames::card

#include "moc_MasterCardModel.cpp"
