/*
 * Keeps a tree, a picture label and a check list in step with data sets. The tree turns id and
 * parent-id rows into nodes and then works both ways: a record move selects the node and a picked
 * node moves the record, with m_building keeping one from setting off the other. The picture label
 * reads its blob when the field link reports a change. The check list uses no link: it reads
 * lookup and detail rows straight from their data sets, and m_reading keeps its own filling from
 * being saved as user ticks.
 */
#include "library/components/dataaware/DbLists.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/Prompt.h"
#include "library/components/widgets/BiLang.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/Prompt.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QtEndian>

namespace n47 {

using norvane::data::DataError;
using norvane::data::DataSet;
using norvane::data::FieldType;

namespace {

// A node or parent id as a whole number: ids kept in money columns (Acc_id) give their units.
int nodeId(const QVariant &value)
{
    // The raw amount counts 1/Scale parts, so an id of 5 is held as 5 * Scale and the division
    // gives 5 back; a fraction is cut off.
    if (value.metaType() == QMetaType::fromType<norvane::Currency>())
        return int(norvane::currencyFromVariant(value).raw() / norvane::Currency::Scale);
    // A null or non-numeric value gives 0, which BuildTree takes, as a parent id, for a top-level
    // node.
    return value.toInt();
}

} // namespace

// ---- tree

Tk47dbTreeView::Tk47dbTreeView(QWidget *parent) : QTreeWidget(parent), m_link(this)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // On opening or closing, the link reports activeChanged before dataSetChanged. BuildTree has
    // then stored the new state in m_wasActive, so the second signal just selects the current
    // node.
    connect(&m_link, &DataLink::activeChanged, this, &Tk47dbTreeView::BuildTree);
    connect(&m_link, &DataLink::dataSetChanged, this, [this] {
        // A data set opened again (its rows replaced) rebuilds; a move selects.
        if (m_link.Active() != m_wasActive)
            BuildTree();
        else
            followDataSet();
    });
    connect(&m_link, &DataLink::editingChanged, this, &Tk47dbTreeView::editingChanged);
    connect(this, &QTreeWidget::currentItemChanged, this, &Tk47dbTreeView::nodeSelected);
}

void Tk47dbTreeView::BuildTree()
{
    // Clearing and filling can change the current item; the flag makes nodeSelected ignore that,
    // so a rebuild does not move the data set.
    m_building = true;
    clear();
    m_wasActive = m_link.Active();
    const DataSet *ds = m_link.DataSet();
    if (!m_wasActive || ds->isEmpty()) {
        m_building = false;
        return;
    }
    const auto *fId = ds->fieldByName(m_nodeId);
    const auto *fParent = ds->fieldByName(m_parentId);
    const auto *fText = ds->fieldByName(IsRightToLeft(this) ? m_textA : m_textE);
    QList<NodeRecord> rows;
    rows.reserve(ds->recordCount());
    for (int r = 0; r < ds->recordCount(); ++r) {
        NodeRecord n;
        n.Node_id = nodeId(ds->valueAt(r, fId));
        n.Parent_id = nodeId(ds->valueAt(r, fParent));
        n.Caption = ds->displayTextAt(r, fText);
        rows << n;
    }
    // Rows may come in any order: each pass adds the rows whose parent is already in the tree,
    // until a pass adds nothing. Rows whose parent never appears are left out.
    QHash<int, QTreeWidgetItem *> nodes;
    // With the rows 3 under 2, 2 under 1 and 1 under 0, in that order, the first pass adds 1, the
    // second 2 and the third 3; the fourth adds nothing and ends the loop.
    QList<bool> added(rows.size(), false);
    for (bool progress = true; progress;) {
        progress = false;
        for (int i = 0; i < rows.size(); ++i) {
            if (added[i])
                continue;
            const NodeRecord &n = rows[i];
            QTreeWidgetItem *parent = nullptr;
            if (n.Parent_id != 0) {
                parent = nodes.value(n.Parent_id);
                if (!parent)
                    continue;
            }
            auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
            item->setText(0, m_showKey
                                 ? QString::number(n.Node_id) + QStringLiteral(": ") + n.Caption
                                 : n.Caption);
            item->setData(0, Qt::UserRole, n.Node_id);
            // With a repeated id the first node added keeps the entry, so later children hang
            // under that one, while the repeated row still gets its own node.
            if (!nodes.contains(n.Node_id))
                nodes.insert(n.Node_id, item);
            added[i] = true;
            progress = true;
        }
    }
    expandAll();
    m_building = false;
    followDataSet();
}

QTreeWidgetItem *Tk47dbTreeView::FindNode(int nodeId) const
{
    QTreeWidgetItemIterator it(const_cast<Tk47dbTreeView *>(this));
    for (; *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == nodeId)
            return *it;
    }
    return nullptr;
}

// With an open data set, a change of the current item runs nodeSelected, so a SelectItem from
// outside also moves the data set to that record.
bool Tk47dbTreeView::SelectItem(int nodeId)
{
    QTreeWidgetItem *item = FindNode(nodeId);
    if (item)
        setCurrentItem(item);
    return item != nullptr;
}

QList<int> Tk47dbTreeView::GetNodePath(int nodeId) const
{
    // Climbs from the node to its root, putting each id in front. For node 9 under 4 under 1 the
    // list grows to 1 4 9, and the count in front makes it 3 1 4 9.
    QList<int> path;
    for (QTreeWidgetItem *item = FindNode(nodeId); item; item = item->parent())
        path.prepend(item->data(0, Qt::UserRole).toInt());
    if (!path.isEmpty())
        path.prepend(int(path.size()));
    return path;
}

void Tk47dbTreeView::followDataSet()
{
    if (m_building || !m_link.Active())
        return;
    const DataSet *ds = m_link.DataSet();
    const auto *fId = ds->findField(m_nodeId);
    if (!fId || ds->isEmpty())
        return;
    // The selection comes from the data set here, so nodeSelected must not answer it with a
    // locate. An id without a node leaves the selection as it was.
    m_building = true;
    SelectItem(fId->asInteger());
    m_building = false;
}

void Tk47dbTreeView::nodeSelected()
{
    if (m_building || !m_link.Active() || !currentItem())
        return;
    try {
        m_link.DataSet()->locate(m_nodeId, currentItem()->data(0, Qt::UserRole));
    } catch (const DataError &e) {
        if (!e.message().isEmpty())
            PromptError(e.message(), this);
        followDataSet();
    } catch (const std::exception &e) {
        // The record left behind refused to be saved (its rule showed why): the tree marks
        // the record that stays current.
        if (!norvane::ui::isSilentAbort(e))
            PromptError(QString::fromUtf8(e.what()), this);
        followDataSet();
    }
}

// Runs both on entering and on leaving edit state, so the node's text is read again after a post
// or cancel. A record whose id has no node changes nothing.
void Tk47dbTreeView::editingChanged()
{
    if (!m_link.Active())
        return;
    const DataSet *ds = m_link.DataSet();
    const auto *fId = ds->findField(m_nodeId);
    const auto *fText = ds->findField(IsRightToLeft(this) ? m_textA : m_textE);
    if (!fId || !fText)
        return;
    if (QTreeWidgetItem *item = FindNode(fId->asInteger()))
        item->setText(0, fText->displayText());
}

void Tk47dbTreeView::changeEvent(QEvent *e)
{
    QTreeWidget::changeEvent(e);
    if (e->type() == QEvent::LayoutDirectionChange && m_link.Active())
        BuildTree();
}

// ---- image

BlobPicture PictureKindOf(const QByteArray &blob)
{
    if (blob.size() < 2)
        return BlobPicture::None;
    // The first byte is the low one: a bitmap starts with the letters BM, 66 and 77, which gives
    // 66 + 77 * 256 = 19778. A match does not prove that the rest can be decoded.
    switch (qFromLittleEndian<quint16>(blob.constData())) {
    case 0:
        return BlobPicture::Icon;
    case 18759:
        return BlobPicture::Gif;
    case 19778:
        return BlobPicture::Bitmap;
    case 52695:
        return BlobPicture::Metafile;
    case 55551:
        return BlobPicture::Jpeg;
    default:
        return BlobPicture::None;
    }
}

Tk47dbImage::Tk47dbImage(QWidget *parent) : QLabel(parent), m_link(this)
{
    setAlignment(Qt::AlignCenter);
    connect(&m_link, &FieldDataLink::dataChange, this, &Tk47dbImage::showField);
}

void Tk47dbImage::Set_DataField(const QString &name)
{
    m_link.SetFieldName(name);
    const auto *f = m_link.Field();
    // The type can be checked here when a data set with that field is linked already, so the data
    // source is to be set first. The name is cleared before the call that aborts.
    if (m_link.DataSet() && f && f->dataType() != FieldType::Blob) {
        m_link.SetFieldName(QString());
        PromptErrorAndAbort(BiStr(QStringLiteral("يمكن ربط حقل من النوع TBlobField فقط."),
                                  QStringLiteral("Only TBlobField can be attached.")));
    }
}

void Tk47dbImage::showField()
{
    setEnabled(m_link.Active());
    const auto *f = m_link.Active() ? m_link.Field() : nullptr;
    if (!f)
        return;
    if (f->isNull()) {
        clear();
        m_kind = BlobPicture::None;
        return;
    }
    if (m_busy)
        return;
    // Set back on every way out, also when reading the blob throws.
    const QScopedValueRollback<bool> busy(m_busy, true);
    const QByteArray blob = f->asBytes();
    m_kind = PictureKindOf(blob);
    // Indexed by BlobPicture, so the entries must keep the order of that enum. A metafile has no
    // format here: ShownKind reports it, but the label is cleared.
    static const char *const formats[] = {nullptr, "ICO", "GIF", "BMP", nullptr, "JPG"};
    const char *format = formats[int(m_kind)];
    QImage img;
    if (format)
        img.loadFromData(blob, format);
    if (img.isNull())
        clear();
    else
        setPixmap(QPixmap::fromImage(img));
}

void Tk47dbImage::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        PromptError(file.errorString(), this);
        return;
    }
    const QByteArray bytes = file.readAll();
    if (!m_link.WriteByUser(this, [&bytes](norvane::data::Field &f) { f.setAsBytes(bytes); }))
        showField();
}

// ---- check list

Tk47dbCheckListBox::Tk47dbCheckListBox(QWidget *parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemChanged, this, &Tk47dbCheckListBox::itemToggled);
}

namespace {

// The position of the first shown row whose field equals the key; -1 when none.
int findRow(const DataSet *ds, const norvane::data::Field *f, int key)
{
    for (int r = 0; r < ds->recordCount(); ++r) {
        const QVariant v = ds->valueAt(r, f);
        // An invalid value would convert to 0 and match a key of 0, so it is ruled out first.
        if (v.isValid() && v.toInt() == key)
            return r;
    }
    return -1;
}

} // namespace

void Tk47dbCheckListBox::ReadItems()
{
    const auto &p = m_props;
    if (!p.DataSource || p.DataField.isEmpty() || !p.LookupDataSource || p.LookupKeyField.isEmpty()
        || p.LookupFieldName_a.isEmpty() || p.LookupFieldName_e.isEmpty())
        return;
    m_reading = true;
    try {
        clear();
        DataSet *lookup = p.LookupDataSource->dataSet();
        DataSet *detail = p.DataSource->dataSet();
        if (!lookup->isActive())
            lookup->open();
        if (!detail->isActive())
            detail->open();
        const auto *fKey = lookup->fieldByName(p.LookupKeyField);
        const auto *fName =
            lookup->fieldByName(IsRightToLeft(this) ? p.LookupFieldName_a : p.LookupFieldName_e);
        const auto *fDetail = detail->fieldByName(p.DataField);
        for (int r = 0; r < lookup->recordCount(); ++r) {
            const int key = lookup->valueAt(r, fKey).toInt();
            auto *item = new QListWidgetItem(lookup->displayTextAt(r, fName), this);
            item->setData(Qt::UserRole, key);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(findRow(detail, fDetail, key) >= 0 ? Qt::Checked : Qt::Unchecked);
        }
    } catch (const DataError &e) {
        PromptError(objectName() + QStringLiteral(".ReadItems:\n") + e.message(), this);
    }
    m_reading = false;
}

void Tk47dbCheckListBox::SaveItems()
{
    const auto &p = m_props;
    if (!p.DataSource || p.DataField.isEmpty())
        return;
    try {
        DataSet *detail = p.DataSource->dataSet();
        if (!detail->isActive())
            detail->open();
        auto *fDetail = detail->fieldByName(p.DataField);
        // Compares each tick with the rows and changes just the differences. With ticks on 1 and 2
        // and rows for 2 and 3, key 1 gets a new row, 2 stays and 3 loses its row.
        for (int i = 0; i < count(); ++i) {
            const QListWidgetItem *it = item(i);
            const int key = it->data(Qt::UserRole).toInt();
            // Searched again for each item, because an append or delete before it can shift the
            // rows.
            const int row = findRow(detail, fDetail, key);
            if (it->checkState() == Qt::Checked && row < 0) {
                detail->append();
                fDetail->setAsInteger(key);
                detail->post();
            } else if (it->checkState() != Qt::Checked && row >= 0) {
                // findRow counts from 0 and setRecNo from 1, so row 0 is record 1.
                detail->setRecNo(row + 1);
                detail->deleteRecord();
            }
        }
    } catch (const std::exception &e) {
        // A refused row (a rule's refusal showed why already): the ticks show the stored rows
        // again.
        if (const auto *data = dynamic_cast<const DataError *>(&e))
            PromptError(objectName() + QStringLiteral(".ReadItems:\n") + data->message(), this);
        else if (!norvane::ui::isSilentAbort(e))
            PromptError(QString::fromUtf8(e.what()), this);
        // A refused post can leave the new row pending; cancelling drops it. Rows stored or
        // deleted earlier in the loop are not undone.
        if (DataSet *detail = p.DataSource->dataSet(); detail->isEditing())
            detail->cancel();
        // Queued: the toggled item may not be taken away in its own change signal.
        QMetaObject::invokeMethod(this, &Tk47dbCheckListBox::ReadItems, Qt::QueuedConnection);
    }
}

void Tk47dbCheckListBox::itemToggled(QListWidgetItem *)
{
    // With AutoSave each tick runs the whole comparison; otherwise ticks stay in the list until a
    // caller runs SaveItems.
    if (!m_reading && m_props.AutoSave)
        SaveItems();
}

} // namespace n47

#include "moc_DbLists.cpp"
