#pragma once
// The grouped vouchers list (TGrVouchersList): every grouped collection one at a time, newest
// shown first, with the customer's name, the totals of its live receipts and, below, those
// receipts; Add starts a grouped collection for a picked customer, Print and Design the
// grouped receipt. The list only browses: its store and remarks boxes are read-only.
//
//   OpenGrVouchersList();                 // the command "GrVouchersList"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QHash>
#include <QWidget>

namespace n47 {
class Tk47Form;
class TsDBGridMod;
class TsDBSpeedButtonMod;
} // namespace n47

namespace norvane::treasury {

// The rules without the window: the master (db1, names and totals in its statement) and the
// detail (db2, read again after every move of the master).
class GrVouchersListModel : public QObject
{
    Q_OBJECT
public:
    inline static const QString ScreenKey = QStringLiteral("GrVouchers_List");
    inline static const QString CommandName = QStringLiteral("GrVouchersList");

    explicit GrVouchersListModel(QObject *parent = nullptr);

    data::DataSet db1, db2;
    data::DataSource ds1, ds2;

    // Opens the master at its last grouped voucher; false (after the box) when it cannot.
    bool open();
    // Reads the master again and stands on the same grouped voucher (or on id when given).
    void reopen(int id = 0);
    int currentId() const;
    // Add: the Add right, the customer picker, the grouped collection; true when one was stored.
    bool add();
    void print(bool design) const;

private:
    void readDetail();
    bool m_opening = false;
};

class TGrVouchersList : public QWidget
{
    Q_OBJECT
public:
    explicit TGrVouchersList(QWidget *parent = nullptr);
    ~TGrVouchersList() override;

    GrVouchersListModel &model() { return m_model; }
    bool opened() const { return m_opened; }
    QWidget *box(const QString &name) const { return m_boxes.value(name.toLower()); }

protected:
    bool event(QEvent *event) override;

private:
    QWidget *buildBody();
    QWidget *caption(const QString &key);

    GrVouchersListModel m_model;
    n47::Tk47Form *Fx = nullptr;
    QHash<QString, QWidget *> m_boxes;
    bool m_opened = false;
};

// The command "GrVouchersList": with the open right of "GrVouchers_List" (silent refusal) an
// open list comes to the front, else the list is made.
void OpenGrVouchersList();

// Registers the command "GrVouchersList" with its screen key, and "GrVoucher_Collect".
void registerGroupedVouchers();

} // namespace norvane::treasury
