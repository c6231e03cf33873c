#pragma once
// The window of a conversion of documents into others (offers and bookings into sales invoices,
// purchase offers into orders): the documents that may be converted, over the lines of the
// current one, and Convert (F5) that converts the current document and reads the lists again.
// Converting needs the Add right of the screen's key; Esc closes. Each conversion screen
// describes its lists and its conversion in a ConversionListType.
#include "client/foundation/ui/ScreenTexts.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace n47 {
class Tk47SpeedButton;
class TsDBGridMod;
} // namespace n47
namespace norvane::data {
class DataSet;
} // namespace norvane::data

namespace norvane::frames::document {

// The book number a conversion may ask for, offered a start value (nullopt: cancelled).
using BookIdQuestion = std::function<std::optional<double>(double)>;

// A column of one of the lists: the field (in Arabic and in English), titles, width.
struct ConversionColumn {
    const char *fieldE;
    const char *fieldA;
    const char *arabic;
    const char *english;
    int width;
};

struct ConversionListType {
    QString objectName; // the window's name, which the opener looks for
    QString screenKey;  // rights and texts
    QString listProvider, linesProvider;
    QString listSql, linesSql; // the texts' SQL names
    // The values of the list's text; empty: ":today", today's date.
    std::function<clientui::SqlValues()> listValues;
    // The lines are read for the conversion but not shown without line columns.
    std::vector<ConversionColumn> listColumns, lineColumns;
    // Integer dates of the lists, shown as the program shows dates.
    QStringList listDates, lineDates;
    // A double-click on a document converts it as Convert does.
    bool convertOnDoubleClick = false;
    // Coming back to the window reads the lists again.
    bool reloadOnActivation = false;
    // Convert's caption.
    QString convertCaptionE = QStringLiteral("Convert");
    QString convertCaptionA = QStringLiteral("تحويل لفاتورة");
    // Close's caption.
    QString closeCaptionE = QStringLiteral("Exit");
    QString closeCaptionA = QStringLiteral("خروج");
    // The values of the lines' text for the current document (nothing for an empty list).
    std::function<clientui::SqlValues(const data::DataSet *list)> lineValues;
    // Converts a document: the invoice made, 0 when none.
    std::function<int(int transId, const BookIdQuestion &askBookId)> convert;
};

class TConversionList : public QWidget
{
    Q_OBJECT
public:
    explicit TConversionList(ConversionListType type, QWidget *parent = nullptr);
    ~TConversionList() override;

    // Opens both lists; false (error shown) when they cannot be read.
    bool load();
    // Converts the current document; the invoice made, 0 when none.
    int convert();

    data::DataSet &list() { return *m_list; }
    data::DataSet &lines() { return *m_lines; }
    // The book number question (the number prompt when empty).
    BookIdQuestion askBookId;

    n47::TsDBGridMod *G = nullptr;
    n47::TsDBGridMod *G2 = nullptr;
    n47::Tk47SpeedButton *btnPost = nullptr;
    n47::Tk47SpeedButton *btnClose = nullptr;

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    const clientui::ScreenTexts &texts() const;
    void openLines();

    ConversionListType m_type;
    std::unique_ptr<data::DataSet> m_list;
    std::unique_ptr<data::DataSet> m_lines;
};

// Registers the opener of a conversion window made by `make` (command name, the Open right of
// its key) and the screen key with its titles. An open window named formName (the command
// name when empty) only comes to the front.
void registerConversionList(const QString &commandName, const QString &screenKey,
                            const QString &titleE, const QString &titleA,
                            const std::function<TConversionList *()> &make,
                            const QString &formName = {});

} // namespace norvane::frames::document
