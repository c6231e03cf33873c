/*
 * Runs a list of master rows over the items of the current one, for two screens described by
 * ItemListsScreen values. The constructor hangs the rules on both data sets before either is
 * opened; open() then loads the masters, and a move to another master row reloads the items
 * through afterScroll. A changed item passes the right checks and is sent to the provider once its
 * data set has posted or deleted it.
 */
#include "client/custody/ProgramLists.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardRights.h"
#include "client/frames/card/FieldChecks.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"

namespace norvane::custody {

using data::DataSet;
using frames::card::guardedCardEvent;
using frames::card::isBlank;
using frames::card::requireCardRight;

const ItemListsScreen &TSetupList()
{
    static const ItemListsScreen s{
        .command = {},
        .key = QStringLiteral("Setup_list_Form"),
        .formName = QStringLiteral("SetupList"),
        .masterProvider = QStringLiteral("Setup_List_Names"),
        .itemsProvider = QStringLiteral("Setupforms_Lists"),
        .itemsTable = QStringLiteral("Lists"),
        .masterKey = QStringLiteral("List_Id"),
        .itemsMaster = QStringLiteral("List_Id"),
        .numberedPerMaster = true,
        .noNamesMsg = 3,
        .requiredTable = {},
        .emptyMsg = 0,
        // The job titles are kept as the program gives them.
        .protectedItem = [](int list, int) { return list == 1; },
    };
    return s;
}

// Item 1 is kept in whichever class it stands, as the first argument is ignored; numbering runs
// over all of L02.
const ItemListsScreen &TList02()
{
    static const ItemListsScreen s{
        .command = QStringLiteral("List02"),
        .key = QStringLiteral("List_02"),
        .formName = QStringLiteral("List02"),
        .masterProvider = QStringLiteral("MainList_02"),
        .itemsProvider = QStringLiteral("SetupList_02"),
        .itemsTable = QStringLiteral("L02"),
        .masterKey = QStringLiteral("Item_id"),
        .itemsMaster = QStringLiteral("Class_id"),
        .numberedPerMaster = false,
        .noNamesMsg = 1,
        .requiredTable = QStringLiteral("L05"),
        .emptyMsg = 3,
        .protectedItem = [](int, int item) { return item == 1; },
    };
    return s;
}

// The model keeps a reference to the description, so that must outlive it; TSetupList() and
// TList02() return statics.
ItemListsModel::ItemListsModel(const ItemListsScreen &screen, QObject *parent)
    : QObject(parent), m_screen(screen), m_db(this), m_ds(&m_db, this), m_db2(this),
      m_ds2(&m_db2, this)
{
    m_db.setObjectName(QStringLiteral("db"));
    m_ds.setObjectName(QStringLiteral("ds"));
    m_db2.setObjectName(QStringLiteral("DB2"));
    m_ds2.setObjectName(QStringLiteral("DS2"));
    wire();
}

// Looked up under the screen's own key, as equal numbers mean different things: 3 is the
// missing-names text of TSetupList() and the empty-table text of TList02().
QString ItemListsModel::message(int id) const
{
    return clientui::ScreenTexts::of(m_screen.key).message(id);
}

void ItemListsModel::wire()
{
    const QString key = m_screen.key;
    // The master rows are shown, not edited.
    const auto readOnly = [](DataSet &) { n47::Abort(); };
    m_db.beforeInsert = readOnly;
    m_db.beforeEdit = readOnly;
    m_db.beforeDelete = readOnly;
    m_db.afterScroll = [this](DataSet &) { openItems(); };

    // An item is added or changed only by who holds both rights.
    const auto addAndEdit = [key](DataSet &) {
        requireCardRight(key, QStringLiteral("Edit"));
        requireCardRight(key, QStringLiteral("Add"));
    };
    m_db2.beforeInsert = [this, addAndEdit](DataSet &db) {
        addAndEdit(db);
        // Without a master row the item would belong to nothing, so no new row is begun.
        if (currentMaster() == 0)
            n47::Abort();
    };
    m_db2.beforeEdit = addAndEdit;
    m_db2.beforeDelete = [this, key](DataSet &db) {
        const int item = db.fieldByName(fld::Item_Id)->asInteger();
        // Checked before the right, so that even a holder of Delete is refused: in TSetupList()
        // that is every item of list 1, while item 5 of list 2 goes on to the right check.
        if (m_screen.protectedItem(currentMaster(), item))
            frames::card::refuseCardRight();
        requireCardRight(key, QStringLiteral("Delete"));
    };
    m_db2.onNewRecord = guardedCardEvent([this](DataSet &db) {
        const QString master = QString::number(currentMaster());
        db.fieldByName(m_screen.itemsMaster)->setAsInteger(currentMaster());
        db.fieldByName(QStringLiteral("Name_a"))->setAsString(QString());
        db.fieldByName(QStringLiteral("Name_e"))->setAsString(QString());
        // Sets the range of the numbering: with list 3 current the criteria read "List_Id = 3" and
        // the next number is that list's own; empty criteria number across the whole table.
        const QString criteria = m_screen.numberedPerMaster
                                     ? m_screen.itemsMaster + QStringLiteral(" = ") + master
                                     : QString();
        db.fieldByName(fld::Item_Id)
            ->setAsInteger(dataaccess::RemoteNextID(m_screen.itemsTable, QStringLiteral("Item_Id"),
                                                    criteria));
    });
    // One name is enough: with Name_a blank and Name_e "Desk", both are stored as "Desk". Both
    // blank is refused first, as then there is nothing to copy.
    m_db2.beforePost = [this](DataSet &db) {
        data::Field *a = db.fieldByName(QStringLiteral("Name_a"));
        data::Field *e = db.fieldByName(QStringLiteral("Name_e"));
        if (isBlank(a) && isBlank(e))
            n47::RaiseError(message(m_screen.noNamesMsg));
        if (isBlank(a))
            a->setAsString(e->asString());
        else if (isBlank(e))
            e->setAsString(a->asString());
    };
    const auto apply = [this](DataSet &db) {
        dataaccess::PostDataSet(db, m_screen.itemsProvider, true);
    };
    m_db2.afterPost = apply;
    m_db2.afterDelete = apply;
}

bool ItemListsModel::open()
{
    // Asked before anything is queried, so a screen with nothing to list under ends with its
    // message and without opening a data set.
    if (!m_screen.requiredTable.isEmpty()
        && dataaccess::RemoteDCount(m_screen.requiredTable, QString()) <= 0) {
        n47::ShowError(message(m_screen.emptyMsg));
        return false;
    }
    const auto &texts = clientui::ScreenTexts::of(m_screen.key);
    return dataaccess::OpenQuery(m_db, m_screen.masterProvider,
                                 texts.sql(QStringLiteral("Masters")));
}

int ItemListsModel::currentMaster() const
{
    // 0 stands for no current master; the insert hook relies on it.
    if (!m_db.isActive() || m_db.isEmpty())
        return 0;
    return m_db.fieldByName(m_screen.masterKey)->asInteger();
}

void ItemListsModel::openItems()
{
    if (!m_db.isActive() || m_db.isEmpty())
        return;
    m_db2.close();
    const auto &texts = clientui::ScreenTexts::of(m_screen.key);
    dataaccess::OpenQuery(
        m_db2, m_screen.itemsProvider,
        texts.sql(QStringLiteral("Items"), {{QStringLiteral("master"), currentMaster()}}));
}

void ItemListsModel::deleteItem()
{
    // Rights, protection and storing are left to the beforeDelete and afterDelete hooks, which
    // deleteRecord() sets off.
    if (m_db2.isActive() && !m_db2.isEmpty())
        m_db2.deleteRecord();
}

} // namespace norvane::custody

#include "moc_ProgramLists.cpp"
