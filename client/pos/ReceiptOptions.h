#pragma once
// The receipt options window and its order-ticket twin: the width and the six lines, Save Vars
// [F12], Cancel [Esc], Default, Design, the hidden Preview and Save, and the area that shows
// the last preview. The rules live in ReceiptOptionsModel.
#include "client/pos/ReceiptOptionsModel.h"

#include <QDialog>

#include <array>

class QLineEdit;

namespace n47 {
class Tk47SpeedButton;
}
namespace norvane::report {
class PreviewWidget;
}

namespace norvane::pos {

class TRecieptOptions : public QDialog
{
    Q_OBJECT
public:
    explicit TRecieptOptions(ReceiptLayout layout = ReceiptLayout::Receipt,
                             QWidget *parent = nullptr);

    ReceiptOptionsModel &model() { return m_model; }

    QLineEdit *txtRecieptWidth = nullptr;
    std::array<QLineEdit *, 6> txtLines{}; // txtHeader1..3, txtFooter1..3
    n47::Tk47SpeedButton *btnSaveOnly = nullptr, *btnCancel = nullptr, *btnDefault = nullptr,
                         *btnDesign = nullptr, *btnPreview = nullptr, *BtnOk = nullptr;
    report::PreviewWidget *frPreview1 = nullptr;

    // The buttons' steps; errors end in the error box.
    void SaveVarsClick();
    void DefaultClick();
    void DesignClick();
    void PreviewClick();
    void SaveClick();

private:
    void readEdits();
    n47::Tk47SpeedButton *button(const char *name);

    ReceiptOptionsModel m_model;
};

// The order ticket's window: the same with its own settings, template and title.
class TRecieptOrderOptions : public TRecieptOptions
{
    Q_OBJECT
public:
    explicit TRecieptOrderOptions(QWidget *parent = nullptr);
};

// The commands "RecieptSetupOptions" and "RecieptOrderSetupOptions": with the Open right the
// window shown modally, without it nothing.
void registerReceiptOptions();

} // namespace norvane::pos
