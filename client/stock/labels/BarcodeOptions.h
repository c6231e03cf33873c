#pragma once
// The label options screen ("BarcodeSetupOptions", screen key "Bar_code_options"): the label
// size and the seven elements' boxes in millimetres over BarcodeOptionsModel, its buttons and a
// preview pane with a sample label.
#include "client/stock/labels/BarcodeOptionsModel.h"

#include <QList>
#include <QWidget>

class QLineEdit;

namespace n47 {
class Tk47SpeedButton;
}
namespace norvane::report {
class PreviewWidget;
}

namespace norvane::stock::labels {

class TBarcodeoptions : public QWidget
{
    Q_OBJECT
public:
    explicit TBarcodeoptions(QWidget *parent = nullptr);

    BarcodeOptionsModel &model() { return m_model; }

    // The 30 boxes in record order (labelFieldNames()), named after their fields.
    QList<QLineEdit *> boxes;
    report::PreviewWidget *Preview = nullptr;
    n47::Tk47SpeedButton *btnOk = nullptr, *btnCancel = nullptr, *btnDesign = nullptr,
                         *btnPreview = nullptr, *btnDefault = nullptr;

    // Opening: the stored layout (or the template's) in the boxes, then the preview.
    void open();
    // The buttons' work; each shows its error and answers false when it failed.
    bool ok();
    bool preview();
    bool designLabel();
    bool setDefaults();

protected:
    void changeEvent(QEvent *event) override;

private:
    void takeBoxes();
    void showBoxes();
    void showPreview();
    bool done(bool succeeded);

    BarcodeOptionsModel m_model;
};

// Opens the options screen (silently nothing without the Open right); an open one comes to the
// front.
TBarcodeoptions *openBarcodeOptions();
// "BarcodeSetupOptions" and the screen key "Bar_code_options".
void registerBarcodeOptions();

} // namespace norvane::stock::labels
