#pragma once
// List and card report templates made from a manifest: which data set, which columns with both
// captions, how they are grouped and summed. Every such template has the same look: the firm's
// header (logo, name, address, telephone, VAT number), the title, the criteria line, the
// column headings on every page, group and report totals, "Page n of m" and the print date.
// The Arabic template runs right to left (first column on the right).
//
// A card ("layout": "card") shows each record as label and value pairs down the page instead
// of a row of a table: under the same header, one line per field, the label at the reading
// edge and the value beside it.
//
// A document ("layout": "document") prints one voucher, invoice or card of its data set under
// the same header: its fields as label and value pairs in two columns, a deleted mark, then
// its lines ("lines": the detail data set) as a numbered table, then the totals, the amount in
// words and a row of sign-off captions.
//
//   ListManifest m;
//   ListManifest::fromJson(json, m, &error);
//   report::Template arabic = buildTemplate(m, true);    // <id>.fr3
//   report::Template english = buildTemplate(m, false);  // <id>_e.fr3
#include "client/foundation/ui/BiText.h"
#include "platform/report/Template.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace norvane::reports {

using clientui::BiText;

struct ListColumn {
    BiText caption;
    // The value: an expression over the data set and the report variables
    // ("dbx.Item_id", "dbx.Total_in - dbx.Total_out"); in both languages unless expressionEn
    // is given (a name column reads Name_a in Arabic and Name_e in English).
    QString expression;
    QString expressionEn;
    double widthMm = 20;
    QString format; // "#,##0.00", "####-##-##", empty: as the value shows itself
    bool sum = false;
    // With sum: the totals' text instead of the column's sum, an expression over the rows and
    // the variables ("QtyStart + SUM(dbx.Qty_in - dbx.Qty_out)").
    QString total;
    // With sum: the report summary's text instead of the groups' total, for a grand total that
    // is not the groups' sum ("SUM(IIF(dbx.Trans_type = 6, -dbx.Net_cost, dbx.Net_cost))").
    QString grandTotal;
    // Not empty: the column holds a picture that the print fills by this description ("Photo").
    QString picture;
    const QString &expressionIn(bool arabic) const
    {
        return arabic || expressionEn.isEmpty() ? expression : expressionEn;
    }
};

// One line of a card: the label and the value's expression, or a text that holds its own
// [expressions] (in English expressionEn when given); `name` names the value's object (the
// label's is "Caption" + name).
struct CardField {
    QString name;
    BiText caption;
    QString expression;
    QString expressionEn;
    QString format;
    const QString &expressionIn(bool arabic) const
    {
        return arabic || expressionEn.isEmpty() ? expression : expressionEn;
    }
};

struct ListGroup {
    QString condition; // the expression whose change starts a group
    BiText caption;    // the group header's text, expressions in [ ]
};

struct ListManifest {
    enum class Layout { List, Card, Document };

    Layout layout = Layout::List;
    QString id;          // "406-1_1": the Arabic file is <id>.fr3
    QString englishFile; // the English file's name without ".fr3"; default <id>_e
    BiText title;
    QString dataSet = QStringLiteral("dbx");
    QList<BiText> criteria;    // lines under the title, expressions in [ ]
    QList<BiText> summary;     // lines under the grand totals, expressions in [ ]
    BiText grandLabel;         // the grand totals' label; empty: "Grand total"
    QList<ListColumn> columns; // a list's
    QList<CardField> fields;   // a card's, a document's header
    // A document's: the lines' data set (empty: none) and a line's height, the pairs under the
    // lines, the expression of the amount in words ("_Words") and the sign-off captions
    // (expressions in [ ]).
    QString lineSet;
    double lineMm = 5;
    QList<CardField> totals;
    QString words;
    QList<BiText> signatures;
    QList<ListGroup> groups;
    // A field that is not 0 on a deleted row: the row is marked "ملغي" / "Deleted".
    QString deletedField;
    // The totals count only the rows that are not deleted (those of deletedField).
    bool sumLiveOnly = false;
    bool landscape = false;
    // The report's own variables with the values they have until the program sets them
    // (expressions: "1", "''").
    QList<std::pair<QString, QString>> variables;

    QString englishName() const
    {
        return englishFile.isEmpty() ? id + QStringLiteral("_e") : englishFile;
    }
    // Reads the manifest's JSON; false with the reason in error.
    static bool fromJson(const QByteArray &json, ListManifest &out, QString *error);
};

report::Template buildListTemplate(const ListManifest &manifest, bool arabic);
report::Template buildCardTemplate(const ListManifest &manifest, bool arabic);
report::Template buildDocumentTemplate(const ListManifest &manifest, bool arabic);
// The template of the manifest's layout.
report::Template buildTemplate(const ListManifest &manifest, bool arabic);

} // namespace norvane::reports
