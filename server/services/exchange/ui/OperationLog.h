#pragma once
// TOperationLog: the server's window of the branch exchange log, opened from the tray's
// "Operation Log" entry. One page per store with the newest success and failure of each
// operation and the list of the store's rows; read once when the window opens, on a connection
// of its own to the server's data source.
#include "library/generations/data/adoconn/Tk47AdoConnection.h"
#include "server/services/exchange/OperationLogData.h"

#include <QMap>
#include <QWidget>

#include <memory>

namespace norvane::data {
class DataSet;
class DataSource;
} // namespace norvane::data

namespace n47 {
class BiButton;
class Tk47Form;
class Tk47Label;
class Tk47PageControl;
class Tk47TabSheet;
class Tk47dbGrid;
} // namespace n47

namespace norvane::exchange {

// The page of one store: the summary labels and the details grid.
class TFrStoreOperationLogSummary : public QWidget
{
    Q_OBJECT
public:
    explicit TFrStoreOperationLogSummary(QWidget *parent = nullptr);
    ~TFrStoreOperationLogSummary() override;

    // Reads the store's rows into the details grid. Throws db::Error.
    void OpenDetails(db::Connection &conn, qint16 store);
    // Puts the date and time of each summary row on its label.
    void ShowSummary(const QList<OperationSummaryRow> &rows);
    // The success (or failure) label of an operation code.
    n47::Tk47Label *SummaryLabel(int code, bool success) const;

    n47::Tk47PageControl *Pages = nullptr;
    n47::Tk47TabSheet *pgSummary = nullptr;
    n47::Tk47TabSheet *pgDetails = nullptr;
    n47::Tk47dbGrid *DbG = nullptr;
    data::DataSet *DBFr = nullptr;

private:
    data::DataSource *m_source = nullptr;
    QMap<int, n47::Tk47Label *> m_success;
    QMap<int, n47::Tk47Label *> m_failure;
};

class TOperationLog : public QWidget
{
    Q_OBJECT
public:
    // Opens the server's data source on a connection of its own; a given open connection is
    // taken instead. Without a connection or stores the window closes itself once shown.
    explicit TOperationLog(QWidget *parent = nullptr,
                           std::unique_ptr<n47::Tk47AdoConnection> conn = nullptr);
    ~TOperationLog() override;

    // False when the connection or the stores query failed.
    bool Built() const { return m_built; }
    TFrStoreOperationLogSummary *StoreFrame(int page) const;

    // The Exit button: frees the connection and closes the window.
    void btnOkClick();

    n47::Tk47PageControl *PControl = nullptr;
    n47::BiButton *btnExit = nullptr;
    n47::Tk47Form *Fx = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool build();

    std::unique_ptr<n47::Tk47AdoConnection> dbCon;
    bool m_built = false;
};

// A new window each call, shown without waiting.
void ShowOperationLog(QWidget *parent = nullptr);

} // namespace norvane::exchange
