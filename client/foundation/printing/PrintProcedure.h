#pragma once
// What every print procedure stands on: a document screen asks for the print of one document
// by its numbers; the procedure checks the report's open right in its own way, fetches the
// header rows (db1) and their lines (db2, the detail of the header through the link fields),
// loads the template of the interface language with the firm's variables, lets the report set
// its own, and goes through the one output step. Nothing of it outlives the call.
//
//   PrintProcedure p(QStringLiteral("Rep409_ReceivingVoucher"), PrintRights::Silent);
//   if (!p.allowed()) return;
//   p.addLineField("Amount", data::FieldType::Currency,
//                  [](data::DataSet &l) { return l["Qty"] * l["Cost"]; });
//   if (p.open(headerSql, linesSql)) p.print("409", [](report::Report &r) { ... });
#include "client/foundation/printing/ReportLoad.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <functional>

namespace norvane::printing {

// How a print answers a refused open right.
enum class PrintRights {
    Silent,  // nothing happens
    Refusal, // the refusal box of the rights, then nothing
    Raise,   // the library's error box with the same text, then nothing
};

class PrintProcedure
{
public:
    // unitName: the report's unit, the prefix of its providers ("<unit>db1", "<unit>db2") and,
    // unless another is given, the screen key of its right.
    PrintProcedure(const QString &unitName, PrintRights rights,
                   const QString &screenKey = QString());
    ~PrintProcedure();
    PrintProcedure(const PrintProcedure &) = delete;
    PrintProcedure &operator=(const PrintProcedure &) = delete;

    // The right to open the report, answered in the procedure's way; false when refused.
    bool allowed() const;

    // A field of each line computed from the line's values when the lines are read.
    using LineValue = std::function<QVariant(data::DataSet &lines)>;
    void addLineField(const QString &name, data::FieldType type, LineValue value);

    // A field of each header row computed from the row's values when the header is read.
    using HeaderValue = std::function<QVariant(data::DataSet &header)>;
    void addHeaderField(const QString &name, data::FieldType type, int size, HeaderValue value);

    // The header's calculated field (StoreName) with the name of the store its storeField
    // holds, in the language of the interface; empty for store 0.
    void addStoreName(const QString &name = QStringLiteral("StoreName"),
                      const QString &storeField = QStringLiteral("Store_id"));

    // The header also under another name of the template ("db", "dbx").
    void nameHeader(const QString &templateName);

    // Opens the header rows and, when linesSql is not empty, the lines as their detail on the
    // link fields. False (after the data path's box) when the header could not be read.
    bool open(const QString &headerSql, const QString &linesSql = QString(),
              const QString &linkFields = QStringLiteral("Trans_id"));

    // Loads the template (-1: the interface language), sets the report's own variables when it
    // loaded, and outputs the report; design opens the designer instead.
    void print(const QString &templateId,
               const std::function<void(report::Report &)> &variables = {}, bool design = false);
    // As print(), the template loaded with the settings' firm and footer variables and the
    // caller's (LoadReportWithSetup; mode 1 Arabic, 2 English falling back to the Arabic
    // file, which clears allowFlip). A template that did not load outputs nothing: false.
    bool printWithSetup(const QString &templateId, int mode, const shared::TVarRec &vars,
                        bool &allowFlip,
                        const std::function<void(report::Report &)> &variables = {},
                        bool design = false);

    data::DataSet db1;
    data::DataSet db2;
    data::DataSource ds1;
    report::Report rep;

private:
    QString m_unit;
    QString m_screen;
    PrintRights m_rights;
    QList<std::pair<QString, LineValue>> m_lineFields;
    QList<std::pair<QString, HeaderValue>> m_headerFields;
    QString m_headerName;
};

} // namespace norvane::printing
