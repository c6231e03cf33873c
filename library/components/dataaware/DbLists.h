#pragma once
// The data-aware tree view (rows of a node-id and a parent-id column as one tree), the picture
// of a blob column (recognised by its first bytes) and the check list that keeps one detail row
// per checked key of a lookup data set.
#include "library/components/dataaware/FieldLink.h"

#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

namespace n47 {

struct NodeRecord {
    int Parent_id = 0;
    int Node_id = 0;
    QString Caption;
};

class Tk47dbTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit Tk47dbTreeView(QWidget *parent = nullptr);
    void Set_DataSource(norvane::data::DataSource *s) { m_link.SetDataSource(s); }
    void Set_Node_id(const QString &name) { m_nodeId = name; }
    void Set_Parent_id(const QString &name) { m_parentId = name; }
    void Set_NodeText_a(const QString &name) { m_textA = name; }
    void Set_NodeText_e(const QString &name) { m_textE = name; }
    void Set_ShowKey(bool on) { m_showKey = on; }

    // Builds the tree again from the rows of the data set.
    void BuildTree();
    // Selects the first node of that id; false when there is none.
    bool SelectItem(int nodeId);
    // The ids from the root down to the node, after their count; empty when the node is not in
    // the tree.
    QList<int> GetNodePath(int nodeId) const;
    QTreeWidgetItem *FindNode(int nodeId) const;

protected:
    void changeEvent(QEvent *e) override;

private:
    void followDataSet();
    void nodeSelected();
    void editingChanged();
    DataLink m_link;
    QString m_nodeId, m_parentId, m_textA, m_textE;
    bool m_showKey = false;
    bool m_building = false;
    bool m_wasActive = false;
};

// Picture formats by the first two bytes of a blob.
enum class BlobPicture { None, Icon, Gif, Bitmap, Metafile, Jpeg };
BlobPicture PictureKindOf(const QByteArray &blob);

class Tk47dbImage : public QLabel
{
    Q_OBJECT
public:
    explicit Tk47dbImage(QWidget *parent = nullptr);
    void Set_DataSource(norvane::data::DataSource *s) { m_link.SetDataSource(s); }
    // Only a plain blob field can be attached (error box and a silent abort otherwise).
    void Set_DataField(const QString &name);
    BlobPicture ShownKind() const { return m_kind; }
    // Stores a picture file in the blob field (the data set enters edit mode).
    void LoadFromFile(const QString &fileName);

private:
    void showField();
    FieldDataLink m_link;
    BlobPicture m_kind = BlobPicture::None;
    bool m_busy = false;
};

struct Tk47dbCheckListBoxProp {
    norvane::data::DataSource *DataSource = nullptr;       // the detail rows
    QString DataField;                                     // their key column
    norvane::data::DataSource *LookupDataSource = nullptr; // the choices
    QString LookupKeyField;
    QString LookupFieldName_a;
    QString LookupFieldName_e;
    bool AutoSave = false;
};

class Tk47dbCheckListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit Tk47dbCheckListBox(QWidget *parent = nullptr);
    Tk47dbCheckListBoxProp &_Properties() { return m_props; }
    void Set_Properties(const Tk47dbCheckListBoxProp &p) { m_props = p; }
    // Fills the list from the lookup rows, checking the keys that have a detail row.
    void ReadItems();
    // Appends a detail row for each newly checked key and deletes the rows of unchecked ones.
    void SaveItems();

private:
    void itemToggled(QListWidgetItem *item);
    Tk47dbCheckListBoxProp m_props;
    bool m_reading = false;
};

} // namespace n47
