#pragma once
// The user picker: groups and users of secUsers in a tree; Ok (or a double click) chooses.
#include <QDialog>

#include <memory>

class QTreeWidget;

namespace n47 {
class Tk47Form;
class Tk47SpeedButton;
} // namespace n47
namespace norvane::data {
class DataSet;
}

namespace norvane::management {

class TSelectUser : public QDialog
{
    Q_OBJECT
public:
    explicit TSelectUser(QWidget *parent = nullptr);
    ~TSelectUser() override;

    // Reads every row of secUsers with a User_ID above 0 through the server's "SecUser"
    // provider; false after the error box.
    bool Open();
    // The User_name of the selected row; empty with none.
    QString SelectedName() const;
    // Selects the row of that name; false when there is none.
    bool SelectName(const QString &name);

    QTreeWidget *Tree;
    n47::Tk47SpeedButton *btnOk;
    n47::Tk47SpeedButton *btnCancel;
    n47::Tk47Form *Fx;

private:
    std::unique_ptr<data::DataSet> m_db;
};

// The picker, modal: the chosen row's User_name, empty on Cancel.
QString PickUserName();

} // namespace norvane::management
