#pragma once
// The rules of the item card without its window: the items (db1) with the current item's units
// (db2), barcodes (dbBrCode), alternatives (db3), assembly rows (db4) and prices
// (DBItemsPrices), all read through the server under the card's provider names; the rights on
// "Item_Edit", a new item's defaults, the code check, the save rules, the save of the item with
// its main-unit row and code barcode in one transaction, the in-use and movements tests, the
// deletion, the finds, the group, vendor, icon and photo steps, and each grid's row rules.
//
//   ItemEditModel card;
//   card.load(QString());                       // the list, standing on its first item
//   card.items().append();                      // after the Add right: a new item's defaults
//   card.field("Item_id")->setAsString("ab-12 x");
//   card.items().post();                        // save rules; item, main unit, code barcode
//
// Refusals show their message through the prompt service and end the operation with the silent
// abort (n47::EAbort), so a refused save leaves the row in edit.
#include "client/foundation/ui/ScreenTexts.h"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QHash>
#include <QObject>

class QProgressBar;

namespace norvane::access {
class TList_Image;
}

namespace norvane::stock::items {

class ItemEditModel : public QObject
{
    Q_OBJECT
public:
    explicit ItemEditModel(QObject *parent = nullptr);
    ~ItemEditModel() override;

    static inline const QString ScreenKey = QStringLiteral("Item_Edit");

    data::DataSet &items() { return m_db1; }
    data::DataSet &units() { return m_db2; }
    data::DataSet &barcodes() { return m_dbBrCode; }
    data::DataSet &alternatives() { return m_db3; }
    data::DataSet &assembly() { return m_db4; }
    data::DataSet &prices() { return m_prices; }
    data::DataSource &itemsSource() { return m_ds1; }
    data::DataSource &unitsSource() { return m_ds2; }
    data::DataSource &barcodesSource() { return m_dsBrCode; }
    data::DataSource &alternativesSource() { return m_ds3; }
    data::DataSource &assemblySource() { return m_ds4; }
    data::DataSource &pricesSource() { return m_dsPrices; }
    data::Field *field(const QString &name) const { return m_db1.findField(name); }

    QString message(int id) const;
    QString sql(const QString &name, const clientui::SqlValues &values = {}) const;

    // The code the card re-locates after each reload.
    QString pItem_id;

    // Opening: the orphan clean-up, then every list; stands on pItem_id when given. False when
    // the opening is cancelled (the error or message 5 was shown): the window closes.
    bool load(const QString &itemId);
    // Reads everything again and stands on pItem_id (a pending insert or edit is dropped).
    void reload();
    // Refresh: pItem_id := the current code, then reload.
    void refresh();

    QString currentCode() const;
    bool isStored() const;
    // The in-use test (Items_asm, Trans_b, Purchase_b, Offers_b) and the movements test
    // (Trans_b, Trans_pos_b) of a code.
    bool inUse(const QString &code) const;
    bool hasMovements(const QString &code) const;

    // What the view enables after each move.
    bool codeReadOnly() const { return m_codeReadOnly; }
    bool expiryEnabled() const { return m_expiryEnabled; }
    bool unitsEnabled() const;    // units, alternatives and their toolbars
    bool assemblyEnabled() const; // the assembly grid and its toolbar
    bool expiryShown() const;     // the "Has expire date" box (setting UseExpireDate)

    // The code check: true when the code is valid (a refusal was shown otherwise).
    bool checkCode();

    // The deletion steps; true when the item was deleted.
    bool deleteCurrent();
    // Find by code (a LIKE pattern, then a barcode) and by name (the item picker).
    bool findByCode(const QString &typed);
    bool findByName();
    bool locate(const QString &code);

    // The group and vendor pickers and the vendor's clearing.
    void pickGroup();
    void pickVendor();
    void clearVendor();
    // The type icon: the picker at the current number; on OK the number is put into the item.
    bool pickIcon();
    void setIcon(int number);
    // The photo: an unsaved item is saved first; a failed upload keeps the previous photo.
    // True when the photo was stored.
    bool setPhoto(const QString &file, QProgressBar *progress);
    // The delete-photo questions; true when Photo was cleared (stored with the next save).
    bool deletePhoto();
    // The local file of the item's photo; empty when it has none.
    QString photoFile();

    // The units grid's delete button: the main unit's row is refused (message 24).
    bool deleteUnit();

    // Names shown beside codes, in the application's language.
    QString unitName(int unit) const;
    QString itemName(const QString &code) const;
    QString groupName(int group) const;

    // The right on "Item_Edit", or the permission box and the silent abort.
    void requireRight(const QString &right) const;
    [[noreturn]] void refuse(int messageId) const;

signals:
    // The card moved or was saved: the view reads the enabled states, icon and photo again.
    void moved();

private:
    void wireItems();
    void wireUnits();
    void wireBarcodes();
    void wireAlternatives();
    void wireAssembly();
    void wirePrices();
    void wireDetailApply(data::DataSet &ds, const QString &provider);
    void openLists();
    void openDetails();
    void afterMove();
    void beforeSaveItem();
    void saveItem();
    void beforeSaveUnit();
    void changeUnitSize(int unit, Currency oldSize, Currency newSize);
    QString itemProvider(const char *suffix) const;
    qint32 count(const QString &condition, const clientui::SqlValues &values) const;

    data::DataSet m_db1, m_db2, m_dbBrCode, m_db3, m_db4, m_prices;
    data::DataSource m_ds1, m_ds2, m_dsBrCode, m_ds3, m_ds4, m_dsPrices;
    access::TList_Image *m_imgL = nullptr;

    QHash<int, std::pair<QString, QString>> m_unitNames;  // LUnit: Arabic, English
    QHash<int, std::pair<QString, QString>> m_groupNames; // IGroups: Arabic, English
    QHash<int, QString> m_vendorCodes;
    mutable QHash<QString, std::pair<QString, QString>> m_itemNames;

    struct CalcFields {
        data::Field *group = nullptr, *vendor = nullptr, *groupName = nullptr,
                    *vendorCode = nullptr;
    } m_calc;
    QString m_savingOldCode; // the stored code of the item being saved; empty when new
    bool m_loading = false;
    bool m_codeReadOnly = false;
    bool m_expiryEnabled = true;
};

} // namespace norvane::stock::items
