#pragma once
// The change of an item's code (screen "sec_Item_ID"): the checks, then the new code carried in
// one transaction to the item and to every table that names it, and the code barcode renamed.
//
//   const int answer = changeItemCode(QStringLiteral("AB-12X"), QStringLiteral("ZZ-1"));
//   // 3: changed; 1, 2, 5, 6: refused by that check; 4: an update failed (rolled back)
#include <QString>
#include <QWidget>

class QLineEdit;

namespace norvane::stock::items {

// Messages of the code change, by their numbers in sec_Item_ID's texts.
namespace CodeChangeMsg {
enum : int {
    IncorrectCode = 1,
    SameCode = 2,
    Changed = 3,
    Failed = 4,
    CodeOfItem = 5,
    CodeOfBarcode = 6
};
}

// Carries oldCode to newCode in the rows that name the item (units, barcodes, alternatives,
// assembly, prices, stock, ledger, photos, lowest cost, document, order and offer lines) and
// renames the code barcode. Runs inside the caller's transaction; false with the server's text.
bool carryItemCode(const QString &oldCode, const QString &newCode, QString &error);

// The checks and the change; answers the message number that tells the outcome (not shown).
int changeItemCode(const QString &current, const QString &newCode);

// The screen: two boxes of at most 16 characters, OK (F12) and Cancel (Esc).
class TsecItemID : public QWidget
{
    Q_OBJECT
public:
    explicit TsecItemID(QWidget *parent = nullptr);

    static inline const QString ScreenKey = QStringLiteral("sec_Item_ID");

    QLineEdit *CurItemID = nullptr;
    QLineEdit *NewItemID = nullptr;

    // OK: the change; the message shown; the window closes after a change. Answers the message.
    int ok();
};

// Registers "ChangeItemID" (screen key "sec_Item_ID") and its opener.
void registerItemCodeChange();
TsecItemID *openItemCodeChange();

} // namespace norvane::stock::items
