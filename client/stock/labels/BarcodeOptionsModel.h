#pragma once
// What the label options screen does, without widgets: the 30 boxes' texts, Apply into the
// label template and the shared settings, Read back from the template, the sample Preview and
// the Default values.
//
//   BarcodeOptionsModel options;
//   options.open();                  // boxes from the settings (or the template), then Preview
//   options.setDefaults();           // Default: the default places, then Apply
//   options.designLabel([](report::Report &r) { report::design(r); });
#include "client/foundation/printing/ReportLoad.h"
#include "client/stock/labels/LabelLayout.h"

#include <functional>

namespace norvane::stock::labels {

class BarcodeOptionsModel
{
public:
    static inline const QString ScreenKey = QStringLiteral("Bar_code_options");

    // The box texts, in record order (labelFieldNames()).
    TBarcodeLabel boxes;

    // The template of the interface language (English unless right to left).
    BarcodeOptionsModel();
    explicit BarcodeOptionsModel(bool english);

    // Opening: the boxes show the stored layout and Preview runs. A layout never stored takes
    // the template's own layout instead, and that Preview writes nothing.
    bool open();
    // Loads the template, writes the boxes into it, saves it and stores the boxes in the
    // settings. False, with nothing saved, when a box does not convert or the template cannot be
    // read or written (error() tells why; the screen shows it).
    bool apply();
    // Loads the template again and takes its layout into the boxes and the settings.
    bool readBack();
    // Apply (or, with save false, the boxes written into the loaded template only), then the
    // sample values, then prepare.
    bool preview(bool save = true);
    // Apply, the designer on the template, then Read back.
    bool designLabel(const std::function<void(report::Report &)> &designer);
    // The Default values, then Apply.
    bool setDefaults();

    report::Report &report() { return m_report; }
    const QString &error() const { return m_error; }
    bool english() const { return m_english; }

private:
    bool load();
    bool fail(const QString &why);
    bool storeSettings(); // false (the reason in error()) when the save was refused

    bool m_english = true;
    report::Report m_report;
    QString m_error;
};

} // namespace norvane::stock::labels
