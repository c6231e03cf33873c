#pragma once
// The rules of a master list screen without its window: the list's data set (db_ and its
// source ds) opened through the server under the screen key, the rights on the data set, a new
// record's defaults, the save rules of the list's family, the apply after every change, the
// in-use test, the deletion steps, the finds and the refresh.
//
//   MasterCardModel vendors(*stock::cards::findMasterScreen("VendorEdit"));
//   if (!vendors.load(0)) ...             // a new vendor, or the first one without the Add right
//   vendors.field("Vendor_nameE")->setAsString("Vendor One");
//   vendors.dataSet().post();              // save rules, then applied under "Vendor_Edit"
//
// Refusals show their message through the prompt service and end the operation with the silent
// abort (n47::EAbort), so a refused save leaves the record in edit.
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/MasterScreen.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace norvane::frames::card {

class MasterRules;

class MasterCardModel : public QObject
{
    Q_OBJECT
public:
    explicit MasterCardModel(const MasterScreen &screen, QObject *parent = nullptr);
    ~MasterCardModel() override;

    const MasterScreen &screen() const { return m_screen; }
    // The list's rules, made with the model.
    MasterRules &rules() const { return *m_rules; }
    data::DataSet &dataSet() { return m_db; }
    data::DataSource &source() { return m_ds; }
    data::Field *field(const QString &name) const { return m_db.findField(name); }
    // The detail grid's rows of the current record; null without a detail grid.
    data::DataSet *detail() const { return m_detail.get(); }
    data::DataSource *detailSource() const { return m_detailSource.get(); }
    // The detail row's pick (DetailGrid::pickNameA): the current row, or a new one when there
    // is none, into edit and the rules' picker; a cancel leaves a new row unchanged.
    void pickDetail();

    // The rules' shown grids; the rows of the one of that index, and their source.
    const QList<ShownGrid> &shownGrids() const { return m_shownGrids; }
    data::DataSet *shown(int index) const { return m_shown.at(index).get(); }
    data::DataSource *shownSource(int index) const { return m_shownSources.at(index).get(); }

    // The side tree's rows; null without a side tree.
    data::DataSet *tree() const { return m_tree.get(); }
    data::DataSource *treeSource() const { return m_treeSource.get(); }
    // The chosen node of the side tree; 0 when there is none (or no tree).
    int currentNode() const;
    // Chooses the node, which opens its rows; false when the tree has no such node.
    bool selectNode(int node);

    // The screen's message in the application's language; its SQL template with the named
    // values filled in as SQL literals.
    QString message(int id) const;
    QString sql(const QString &name, const clientui::SqlValues &values = {}) const;

    // Opens the list and stands on the record of requestedKey, or on a new record for none (0,
    // an empty text) when the screen starts new (a refused insert leaves it on the first
    // record). False when the opening is cancelled: the error was shown and the window should
    // close.
    bool load(const QVariant &requestedKey);
    // The card is shown in the other language now.
    void languageChanged();
    // Opens the list again on its first row.
    void refresh();
    // Opens the list of the chosen node again (the whole list without a side tree).
    void reloadList();

    // The current record's key; 0 (an empty text for a text key) when it has none yet.
    QVariant currentKey() const;
    int currentId() const { return currentKey().toInt(); }
    // Whether a key names no record: invalid, 0, or an empty text.
    static bool isNoKey(const QVariant &key);
    bool isStored() const; // browsing a stored row
    // The in-use test of the current stored record (counting requests to the server).
    bool currentInUse() const;
    // Locates the record with that key (with a side tree, in the node that holds it); false
    // leaves the position.
    bool locateKey(const QVariant &key);
    bool locateId(int id) { return locateKey(id); }

    // The deletion steps: right, in use, confirmation, clean-up and delete applied together.
    // True when the record was deleted.
    bool deleteCurrent();

    // Finds from what the user typed; no match shows the screen's message and keeps the record.
    bool findByCode(const QString &typed);
    bool findByName(const QString &typed);
    bool findByNumber(int number);
    // Go to by name through the screen's picker; false on cancel or no match.
    bool pickByName();

    // Controls the rules enable or disable by field name (the store roles); a field not listed
    // is enabled.
    bool isBoxEnabled(const QString &field) const { return m_boxEnabled.value(field, true); }
    const QHash<QString, bool> &boxStates() const { return m_boxEnabled; }
    void setBoxEnabled(const QString &field, bool on);

    // The right on the screen key, or the permission box and the silent abort.
    void requireRight(const QString &right) const;
    // The message in the error box, then the silent abort.
    [[noreturn]] void refuse(int messageId) const;
    // Prints the current record through the screen's print procedure.
    void print();

    // Whether the window's boxes hold text typed since they last showed the record (set by the
    // window; none: nothing typed).
    std::function<bool()> typedInBoxes;

signals:
    // The in-use test or the rules changed what boxes may be edited.
    void boxesChanged();
    // A new record of an empty list was cancelled and the screen closes then; not when the
    // cancel dropped what the user typed (the next Esc closes).
    void closeRequested();

private:
    enum class Located { Found, NoRecord, NotListed };
    Located locate(const QVariant &key);
    void wireEvents();
    void wireDetail();
    void openDetail();
    void wireTree();
    // Opens the list: the rows of the chosen node when the screen has a side tree.
    bool openList();
    // Locates the key, or shows the no-match message.
    bool locateOrTell(const QVariant &key);
    void afterMove();
    // Locates the first key of the table under the criteria, or shows the no-match message.
    bool locateFirst(const QString &criteria);
    bool deleteAndApply();

    const MasterScreen &m_screen;
    // Children of the model, so that the Close button finds the window that owns them.
    data::DataSet m_db;
    data::DataSource m_ds;
    std::unique_ptr<data::DataSet> m_detail;
    std::unique_ptr<data::DataSource> m_detailSource;
    std::vector<std::unique_ptr<data::DataSet>> m_shown;
    std::vector<std::unique_ptr<data::DataSource>> m_shownSources;
    std::unique_ptr<data::DataSet> m_tree;
    std::unique_ptr<data::DataSource> m_treeSource;
    std::unique_ptr<MasterRules> m_rules;
    QList<ShownGrid> m_shownGrids;
    QHash<QString, bool> m_boxEnabled;
    data::Bookmark m_beforeInsert = 0;
    bool m_cancelDropsTyping = false;
    bool m_loading = false;
};

} // namespace norvane::frames::card
