/*
 * Holds a table's nodes in one data set and hangs the tree's rules on that data set's events, so
 * an edit from a box, a button or code meets the same checks. A post runs checkSave first and save
 * afterwards; save numbers a new node, writes it in a transaction and ends in reload. CurID
 * remembers where to stand after a reload, and CurParent hands the parent to the next new row.
 * m_reloading and m_numbering quiet the handlers while the model itself moves or edits rows.
 */
#include "client/frames/tree/TreeCardModel.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardRights.h"
#include "library/components/core/Log.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/Prompt.h"
#include "library/components/widgets/N47Boxes.h"

#include <QScopedValueRollback>

namespace norvane::frames::tree {

using data::DataSet;
using data::DataSetState;
using namespace dataaccess;

// Nothing is read yet: the handlers are only attached here, and the rows come with load().
TreeCardModel::TreeCardModel(const TreeScreen &screen, QObject *parent)
    : QObject(parent), m_screen(screen), m_db1(this), m_ds1(&m_db1, this)
{
    m_db1.setObjectName(QStringLiteral("db1"));
    wire();
}

TreeCardModel::~TreeCardModel() = default;

QString TreeCardModel::message(int id) const
{
    return clientui::ScreenTexts::of(m_screen.texts).message(id);
}

// For a money value the raw number is divided by the scale, which drops any fraction. An empty
// value gives 0, so a node with a null parent counts as a main node.
qint64 TreeCardModel::whole(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().raw() / Currency::Scale;
    return value.toLongLong();
}

void TreeCardModel::wire()
{
    const QString key = m_screen.key;
    m_db1.beforeInsert = [key](DataSet &) { card::requireCardRight(key, QStringLiteral("Add")); };
    m_db1.beforeEdit = [this, key](DataSet &) {
        // The edit that save() opens to store a number is the program's own. Asking for the Edit
        // right there would stop a user who may only add.
        if (!m_numbering)
            card::requireCardRight(key, QStringLiteral("Edit"));
    };
    m_db1.beforeDelete = [key](DataSet &) {
        card::requireCardRight(key, QStringLiteral("Delete"));
    };
    m_db1.onNewRecord = [this](DataSet &db) {
        // add() and addMain() set CurParent before they append, and it is read here. newNode()
        // runs last, so a subclass can replace these defaults.
        db.fieldByName(m_screen.parentField)->setAsInteger(CurParent.raw() / Currency::Scale);
        db.fieldByName(m_screen.nameA)->setAsString(QString());
        db.fieldByName(m_screen.nameE)->setAsString(QString());
        newNode(db);
    };
    m_db1.beforePost = [this](DataSet &db) {
        // The nested post in save() is already checked, and its Edit state would clear m_newNode.
        if (m_numbering)
            return;
        // Noted before the post, because the Insert state is gone by the time save() runs.
        m_newNode = db.state() == DataSetState::Insert;
        checkSave();
    };
    m_db1.afterPost = [this](DataSet &) {
        if (!m_numbering)
            save();
    };
    m_db1.afterScroll = [this](DataSet &db) {
        // Closing and opening rows must not wipe CurID, since reload() still needs it to find the
        // node again.
        if (m_reloading || m_numbering)
            return;
        CurID = Currency();
        CurParent = Currency();
        if (!db.isEmpty()) {
            CurID = Currency::fromUnits(whole(field(m_screen.keyField)->value()));
            CurParent = Currency::fromUnits(whole(field(m_screen.parentField)->value()));
        }
        emit moved();
    };
}

void TreeCardModel::checkSave()
{
    // A new node without a number is numbered at the save; a typed number must be a node's.
    const data::Field *id = field(m_screen.keyField);
    // On a new node an empty number or 0 passes and is filled in later, and a typed 7 is kept. A
    // typed -3, or a 0 on a stored node, raises 105.
    const bool numberedLater = m_newNode && (id->isNull() || whole(id->value()) == 0);
    if (!numberedLater && (id->isNull() || whole(id->value()) < 1))
        n47::RaiseError(message(105));
    data::Field *nameA = field(m_screen.nameA);
    data::Field *nameE = field(m_screen.nameE);
    const QString a = nameA->asString().trimmed(), e = nameE->asString().trimmed();
    if (a.isEmpty() && e.isEmpty())
        n47::RaiseError(message(104));
    // One name is enough: with the Arabic blank and the English "Sales", both columns hold
    // "Sales". A name made of spaces counts as blank.
    if (a.isEmpty())
        nameA->setAsString(e);
    if (e.isEmpty())
        nameE->setAsString(a);
}

// A number typed by the user is kept. save() calls this with the row in edit and inside the
// transaction.
void TreeCardModel::numberAtSave()
{
    data::Field *id = field(m_screen.keyField);
    if (id->isNull() || whole(id->value()) == 0)
        id->setAsInteger(RemoteNextID(m_screen.table, m_screen.keyField, QString()));
}

// The posted row is written in one transaction with the numbers a new node takes, so two users
// adding at once get different numbers; a refusal rolls both back and is shown afterwards.
void TreeCardModel::save()
{
    const QString failure = inTransaction([this] {
        if (m_newNode) {
            // Without this flag the post below would fire afterPost and enter save() again.
            const QScopedValueRollback<bool> done(m_numbering, true);
            m_db1.edit();
            numberAtSave();
            m_db1.post();
        }
        if (m_db1.applyUpdates(0) != 0)
            throw n47::Exception(m_db1.lastApplyErrors().value(0).message);
    });
    m_newNode = false;
    // The number was written while the scroll handler was quiet, so CurID is set by hand for
    // reload() to stand on the saved node.
    if (failure.isEmpty()) {
        CurID = Currency::fromUnits(whole(field(m_screen.keyField)->value()));
    } else {
        // The refused row is dropped before reload(), which would otherwise find a pending change
        // and send it again.
        m_db1.cancelUpdates();
        if (failure != n47::AbortMessage()) {
            const QString text = QStringLiteral("Error: ") + failure;
            n47::WriteDailyLog(text);
            n47::PromptError(text);
        }
    }
    reload();
}

qint64 TreeCardModel::parentOf(qint64 node) const
{
    const QVariant p = m_db1.lookup(m_screen.keyField, {node}, m_screen.parentField);
    return p.isValid() ? whole(p) : 0;
}

// Scans every loaded row and stops at the first direct child. Main nodes carry parent 0, so asking
// about 0 answers true as soon as one exists.
bool TreeCardModel::hasChildren(qint64 node) const
{
    const data::Field *parent = field(m_screen.parentField);
    for (int row = 0; row < m_db1.recordCount(); ++row) {
        if (whole(m_db1.valueAt(row, parent)) == node)
            return true;
    }
    return false;
}

qint64 TreeCardModel::currentNode() const
{
    if (!m_db1.isActive() || m_db1.isEmpty())
        return 0;
    return whole(field(m_screen.keyField)->value());
}

bool TreeCardModel::load()
{
    return reload();
}

bool TreeCardModel::reload()
{
    bool saved = true;
    {
        const QScopedValueRollback<bool> reloading(m_reloading, true);
        try {
            if (m_db1.isActive()) {
                // Pending changes go out before the close. A refusal is remembered in saved, and
                // the rows are read again all the same.
                if (m_db1.changeCount() > 0)
                    saved = PostDataSet(m_db1, m_screen.key, true);
                m_db1.close();
            }
            emit aboutToOpen();
            OpenQuery(m_db1, m_screen.key, clientui::ScreenTexts::of(m_screen.texts).msg1(1));
        } catch (const std::exception &e) {
            n47::ShowError(QString::fromUtf8(e.what()));
            saved = false;
        }
    }
    if (!m_db1.isActive())
        return false;
    const qint64 cur = CurID.raw() / Currency::Scale;
    // A node that is gone, or a CurID of 0, puts the cursor on the first row.
    if (cur == 0 || !m_db1.locate(m_screen.keyField, cur))
        m_db1.first();
    // Called by hand because the cursor may not have moved since m_reloading was lifted. It sets
    // CurID and CurParent afresh and emits moved, and on an empty tree leaves both at 0.
    m_db1.afterScroll(m_db1);
    return saved;
}

void TreeCardModel::add()
{
    // Set before append(), whose new-row handler reads it. An empty tree gives 0, which makes a
    // main node.
    CurParent = Currency::fromUnits(currentNode());
    m_db1.append();
}

void TreeCardModel::addMain()
{
    CurID = Currency();
    CurParent = Currency();
    m_db1.append();
}

// The cheap refusals come first, then the children, the subclass's own check and last the
// question, so the user is not asked about a node that cannot go.
bool TreeCardModel::deleteCurrent()
{
    if (!m_db1.isActive() || m_db1.isEmpty() || m_db1.state() != DataSetState::Browse)
        return false;
    if (!access::HasRight(m_screen.key, QStringLiteral("Delete")))
        return false;
    const qint64 node = currentNode();
    // Any node with children, main or not: its children would lose their parent.
    if (hasChildren(node))
        n47::RaiseError(message(100));
    checkDelete(node);
    const QString question = deleteQuestion(node);
    if (!question.isEmpty() && !n47::Sure(question))
        return false;
    m_db1.deleteRecord();
    const bool applied = PostDataSet(m_db1, m_screen.key, true);
    // The deleted key must not be searched for, so reload() goes to the first node.
    CurID = Currency();
    reload();
    return applied;
}

} // namespace norvane::frames::tree

#include "moc_TreeCardModel.cpp"
