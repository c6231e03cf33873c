#pragma once
// The serial numbers recorded against one document line (Trans_b_serials), without a window:
// the rows of that line, their count, adding, editing and deleting them under the rights of
// "Serial_No_List", and finding one. Every saved change is applied to the server at once; the
// table's key refuses a serial number recorded twice on the same line.
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QObject>

namespace norvane::stock {

namespace SerialMsg {
enum : int { EnterSerial = 1, NotFound = 5, Find = 6, SerialNo = 7 };
}

class SerialList : public QObject
{
    Q_OBJECT
public:
    SerialList(int storeId, int transType, int transId, const QString &itemId, int rowId,
               QObject *parent = nullptr);

    static const QString ScreenKey; // "Serial_No_List"

    data::DataSet db_;
    data::DataSource ds;

    QString msg(int id) const;
    // Reads the line's serial numbers; false when that failed (the error was shown).
    bool open();
    void refresh();
    int count() const { return db_.isActive() ? db_.recordCount() : 0; }
    // Moves to the serial number; message 5 when the line has none such.
    bool find(const QString &serial);

signals:
    void countChanged(int count);

private:
    int m_storeId;
    int m_transType;
    int m_transId;
    QString m_itemId;
    int m_rowId;
};

} // namespace norvane::stock
