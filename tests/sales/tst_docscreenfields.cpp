// The document screens as a clerk reads them, offscreen at 1366x768 on a real server on both
// engines: each screen's visible header boxes, read row by row from the leading edge, and its
// grid's columns are the fields its description lists, in its order (the till's ticket on a
// till's server); a column taken out of a screen is found missing. At the size a screen opens,
// its unit column shows every unit name whole.
#include "client/foundation/access/Registries.h"
#include "client/pos/PosInvoice.h"
#include "client/purchasing/PurchaseInvoice.h"
#include "client/purchasing/PurchaseReject.h"
#include "client/sales/BookEdit.h"
#include "client/sales/OfferEdit.h"
#include "client/sales/SalesCashInvoice.h"
#include "client/sales/SalesInvoice.h"
#include "client/sales/SalesReject.h"
#include "client/stock/vouchers/StockIn.h"
#include "common/settings/SetupRecord.h"
#include "library/components/core/BiDi.h"
#include "library/components/dataaware/FieldLink.h"
#include "library/components/grid/GridColumns.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/generations/data/grid/N52Grids.h"
#include "tests/pos/PosSeed.h"
#include "tests/stockscreens/StockScreenFixture.h"
#include "tests/support/PromptRecorder.h"
#include "tests/support/SalesInvoiceServer.h"
#include "tests/support/ScopedGlobal.h"
#include "tests/support/TestMain.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace docscreenfields_test {

using namespace norvane;

namespace {

using Opener = std::function<frames::document::DocScreen *()>;

// What a box shows: the field it is bound to, else its name without the leading "x".
QString shownField(const QWidget *box)
{
    if (const auto *link = box->findChild<n47::FieldDataLink *>();
        link && !link->FieldName().isEmpty())
        return link->FieldName();
    QString name = box->objectName();
    return name.startsWith(u'x') ? name.mid(1) : name;
}

bool isBox(const QWidget *w)
{
    if (qobject_cast<const QComboBox *>(w) || qobject_cast<const QPlainTextEdit *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w))
        return true;
    // A line edit of its own, not the one inside a drop list or a spin box.
    return qobject_cast<const QLineEdit *>(w) && !qobject_cast<QComboBox *>(w->parentWidget())
           && !qobject_cast<QAbstractSpinBox *>(w->parentWidget());
}

// The visible boxes of the screen outside its grid and its line boxes (those bound to the
// lines), row by row from the top and each row from its leading edge, by the field each shows;
// a field shown by two boxes side by side (the store's number and its list) counts once.
QStringList headerFields(frames::document::DocScreen *panel)
{
    struct Place {
        QString field;
        QRect rect;
    };
    std::vector<Place> places;
    const auto ofLines = [panel](const QWidget *w) {
        const auto *link = w->findChild<n47::FieldDataLink *>();
        return panel->G->isAncestorOf(w) || (link && link->DataSource() == &panel->model().ds2);
    };
    for (QWidget *w : panel->findChildren<QWidget *>())
        if (w->isVisible() && isBox(w) && !ofLines(w))
            places.push_back({shownField(w), QRect(w->mapTo(panel, QPoint()), w->size())});
    std::sort(places.begin(), places.end(),
              [](const Place &a, const Place &b) { return a.rect.top() < b.rect.top(); });
    std::vector<std::vector<Place>> rows;
    for (const Place &p : places) {
        if (rows.empty() || p.rect.center().y() > rows.back().front().rect.bottom())
            rows.emplace_back();
        rows.back().push_back(p);
    }
    const bool rightToLeft = panel->layoutDirection() == Qt::RightToLeft;
    QStringList fields;
    for (std::vector<Place> &row : rows) {
        std::sort(row.begin(), row.end(), [rightToLeft](const Place &a, const Place &b) {
            return rightToLeft ? a.rect.right() > b.rect.right() : a.rect.left() < b.rect.left();
        });
        for (const Place &p : row)
            if (fields.isEmpty() || fields.last() != p.field)
                fields << p.field;
    }
    return fields;
}

// The grid's shown columns by their English titles.
QStringList gridTitles(n47::TsDBGridMod *grid)
{
    QStringList titles;
    for (int i = 0; i < grid->Columns().Count(); ++i) {
        n47::Tk47Column *c = grid->Columns().Items(i);
        if (c->Visible() && !grid->isColumnHidden(grid->ModelColumn(i)))
            titles << c->Title()->Caption_e();
    }
    return titles;
}

template <typename Screen>
Opener opener()
{
    return [] { return static_cast<frames::document::DocScreen *>(Screen::CreateForm(0)); };
}

// What differs between the list a screen shows and its description's: the missing entries,
// the extra ones, or the order; empty when they are equal.
QString difference(const QStringList &shown, const QStringList &listed)
{
    if (shown == listed)
        return {};
    QStringList missing, extra;
    for (const QString &f : listed)
        if (!shown.contains(f))
            missing << f;
    for (const QString &f : shown)
        if (!listed.contains(f))
            extra << f;
    return QStringLiteral("missing [%1] extra [%2] shown [%3]")
        .arg(missing.join(u' '), extra.join(u' '), shown.join(u' '));
}

// A screen's description: its header boxes and its grid's columns (the batch and expiry
// columns go without UseExpireDate, as in the test's server). The store, the number, the date
// and the remarks stand where the document frame's header places them.
struct Listed {
    Opener open;
    QStringList header;
    QStringList grid;
};

QHash<QString, Listed> descriptions()
{
    const auto words = [](const char *text) { return QString::fromUtf8(text).split(u' '); };
    const auto titles = [](const char *text) { return QString::fromUtf8(text).split(u'|'); };
    return {
        {QStringLiteral("SalesInvoice"),
         {opener<sales::TSalesInvoice>(),
          words("Store_id Trans_id Book_Id Trans_date Cust_Code CustName Comm_id Driver_id "
                "Items_cost Disc_a Disc_b Extra_cost TaxAmount Gross2 Net_cost Amount Remainder "
                "Remarks RejectNo"),
          titles("Item no.|Item name|Unit no.|Unit|Qty|Serial no.|Bonus|Price|Discount|Percent|"
                 "Total|Tax|Total + tax")}},
        {QStringLiteral("SalesCashInvoice"),
         {opener<sales::TSalesCashInvoice>(),
          words("Store_id Trans_id Trans_date Remarks Items_cost Disc_a Disc_b Net_cost Comm_id"),
          titles("Item code|Item name|Unit|Qty|Price|Discount|Percent|Total")}},
        {QStringLiteral("SalesReject"),
         {opener<sales::TSalesReject>(),
          words("Store_id Trans_id Trans_date Serial_id Remarks Cust_Code CustName Items_cost "
                "Extra_cost TaxAmount Net_cost"),
          titles("Item no.|Item name|Unit no.|Unit|Qty|Bonus|Price|Tax|Total + tax")}},
        {QStringLiteral("SalesOffer"),
         {opener<sales::TOfferEdit>(),
          words("Store_id Trans_id Trans_date Valid_end Remarks Cust_Code CustName Comm_id "
                "Items_cost Disc_a Disc_b Extra_cost Net_cost TaxAmount Invoice_id"),
          titles("Item code|Item name|Unit no.|Unit|Qty|Price|Disc.A|Disc.%|Tax Percent|"
                 "Tax Amount|Net")}},
        {QStringLiteral("SalesBooking"),
         {opener<sales::TBookEdit>(),
          words("Store_id Trans_id Trans_date Remarks Cust_Code CustName Comm_id Items_cost "
                "Disc_a Disc_b Extra_cost Net_cost Serial_id"),
          titles("Item code|Item name|Unit no.|Unit|Qty|Price|Disc.A|Disc.%|Net")}},
        {QStringLiteral("PurchaseInvoice"),
         {opener<purchasing::TPurchaseInvoice>(),
          words("Store_id Trans_id Trans_date Book_Id Remarks Vendor_Inv_ID TaxAmount "
                "Vendor_code VendorName Items_cost Disc_a Disc_b Extra_cost Net_cost Amount "
                "Remainder"),
          titles("Item no.|Item name|Unit no.|Unit|Qty|Bonus|Cost|Sales price|Disc.A.|Disc.%|"
                 "Tax|Gross")}},
        {QStringLiteral("PurchaseReject"),
         {opener<purchasing::TPurchaseReject>(),
          words("Store_id Trans_id Trans_date Serial_id Remarks Vendor_Code VendorName "
                "Items_cost Extra_cost Net_cost"),
          titles("Item no.|Item name|Unit|Qty|Bonus|Gross|Cost")}},
    };
}

// The keyboard till's ticket (its batch and expiry columns go without UseExpireDate, as on the
// till's server).
Listed tillTicket()
{
    return {
        [] { return static_cast<frames::document::DocScreen *>(pos::TPosInvoice::CreateForm(0)); },
        QStringLiteral("Store_id Trans_id Trans_date Remarks Items_cost Disc_a Disc_b "
                       "Extra_cost TaxAmount Gross2 Net_cost Amount_Cash Amount_Credit "
                       "AmountRejected Remainder")
            .split(u' '),
        QStringLiteral("Item code|Item name|Unit|Qty|Price|Discount|Percent|Tax|Total")
            .split(u'|')};
}

// The screen turned to the language; the test's direction comes back when its scope ends.
void showIn(frames::document::DocScreen *screen, const test::ScopedGlobal<bool> &direction,
            bool arabic)
{
    direction.set(arabic);
    screen->Fx->SetLang(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    QCoreApplication::processEvents();
}

// The screen at the desktop's size in that language against its description: what differs in
// its header or grid, or a name column narrower than a dozen characters; empty when none.
QString showsItsFields(frames::document::DocScreen *w, const Listed &listed,
                       const test::ScopedGlobal<bool> &direction, bool arabic)
{
    w->resize(1366, 768);
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return QStringLiteral("not shown");
    showIn(w, direction, arabic);
    if (const QString header = difference(headerFields(w), listed.header); !header.isEmpty())
        return QStringLiteral("header: ") + header;
    if (const QString grid = difference(gridTitles(w->G), listed.grid); !grid.isEmpty())
        return QStringLiteral("grid: ") + grid;
    // A name is read whole: its column holds a dozen characters at least.
    const int dozen = w->G->fontMetrics().averageCharWidth() * 12;
    for (const char *name : {"ItemName_e", "UnitName_e", "ItemnameE", "UnitNameE"}) {
        n47::Tk47Column *c = w->lineColumn(QLatin1String(name));
        const int width = c ? w->G->columnWidth(w->G->ModelColumn(c->Index())) : dozen;
        if (width < dozen)
            return QStringLiteral("%1 %2 px").arg(QLatin1String(name)).arg(width);
    }
    return {};
}

// The unit names the column does not show whole (a cell's text has three pixels of margin on
// either side), with its title when the header cuts it.
QStringList cutUnitNames(frames::document::DocScreen *w, const QStringList &names)
{
    n47::Tk47Column *c = w->lineColumn(QStringLiteral("UnitName_e"));
    if (!c)
        return {QStringLiteral("no unit column")};
    const int width = w->G->columnWidth(w->G->ModelColumn(c->Index()));
    const QFontMetrics cells(c->Font());
    QStringList cut;
    for (const QString &name : names)
        if (cells.horizontalAdvance(name) > width - 6)
            cut << QStringLiteral("%1 in %2 px").arg(name).arg(width);
    const QString title = n47::IsRightToLeft() ? c->Title()->Caption_a() : c->Title()->Caption_e();
    const QHeaderView *header = w->G->horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    if (QFontMetrics(header->font()).horizontalAdvance(title) + 2 * margin > width)
        cut << QStringLiteral("title %1 in %2 px").arg(title).arg(width);
    return cut;
}

} // namespace

class tst_docscreenfields : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void cleanupTestCase()
    {
        m_servers.clear();
        m_tills.clear();
    }

    // Each screen at the desktop's size in both languages: the header boxes and the grid's
    // columns of its description, in its order; the names' columns wide enough for a name.
    void screenShowsItsFields_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("arabic");
        for (const QString &screen : descriptions().keys())
            for (const bool arabic : {false, true})
                QTest::addRow("%s %s", qPrintable(screen), arabic ? "ar" : "en")
                    << screen << arabic;
    }
    void screenShowsItsFields()
    {
        QFETCH(QString, screen);
        QFETCH(bool, arabic);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        const test::ScopedGlobal<bool> language(n47::IsRightToLeft, n47::SetRightToLeft, false);
        const test::ScopedGlobal<int> cash([] { return shared::SetupData().CashCustomer; },
                                           [](int id) { shared::SetupData().CashCustomer = id; },
                                           5);
        const Listed listed = descriptions().value(screen);
        QPointer<frames::document::DocScreen> w = listed.open();
        QVERIFY2(w, qPrintable(prompts.texts().join('|')));
        const QString fault = showsItsFields(w, listed, language, arabic);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        if (arabic)
            QVERIFY(
                !test::saveScreenshots(w, QStringLiteral("Fields_") + screen).contains(QString()));
        w->close();
        QTRY_VERIFY(!w);
    }

    // The keyboard till's ticket, on a till's server as the cashier of this station.
    void tillTicketShowsItsFields_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("en") << false;
        QTest::newRow("ar") << true;
    }
    void tillTicketShowsItsFields()
    {
        QFETCH(bool, arabic);
        NV_SHARED_SERVER(server, m_tills);
        auto session = server.adminSession();
        access::CurrentPOSID() = 1;
        const auto station = qScopeGuard([] { access::CurrentPOSID() = 0; });
        test::PromptRecorder prompts;
        const test::ScopedGlobal<bool> language(n47::IsRightToLeft, n47::SetRightToLeft, false);
        const Listed listed = tillTicket();
        QPointer<frames::document::DocScreen> w = listed.open();
        QVERIFY2(w, qPrintable(prompts.texts().join('|')));
        const QString fault = showsItsFields(w, listed, language, arabic);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        if (arabic)
            QVERIFY(!test::saveScreenshots(w, QStringLiteral("Fields_TillTicket"))
                         .contains(QString()));
        w->close();
        QTRY_VERIFY(!w);
    }

    // The receiving voucher at the size it opens: its unit column shows each unit's name whole,
    // and its title, in both languages.
    void receivingUnitColumnReadable_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("en") << false;
        QTest::newRow("ar") << true;
    }
    void receivingUnitColumnReadable()
    {
        QFETCH(bool, arabic);
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        const test::ScopedGlobal<bool> language(n47::IsRightToLeft, n47::SetRightToLeft, arabic);
        QPointer<frames::document::DocScreen> w = stock::TStockIn::CreateForm(0);
        QVERIFY2(w, qPrintable(prompts.texts().join('|')));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        showIn(w, language, arabic);
        const QStringList names = server.db.connection()
                                      .query(QStringLiteral("SELECT Name_a, Name_e FROM LUnit"))
                                      .texts(arabic ? 0 : 1);
        QVERIFY(names.contains(arabic ? QStringLiteral("حبة") : QStringLiteral("Piece")));
        const QStringList cut = cutUnitNames(w, names);
        QVERIFY2(cut.isEmpty(),
                 qPrintable(cut.join(u'\n')
                            + QStringLiteral(" at %1x%2").arg(w->width()).arg(w->height())));
        QVERIFY2(prompts.requests.isEmpty(), qPrintable(prompts.texts().join('|')));
        // Narrowed to the three letters the clerk saw, the column is found cutting them.
        n47::Tk47Column *unit = w->lineColumn(QStringLiteral("UnitName_e"));
        w->G->setColumnWidth(w->G->ModelColumn(unit->Index()), 30);
        QVERIFY(!cutUnitNames(w, names).isEmpty());
        w->close();
        QTRY_VERIFY(!w);
    }

    // The check finds a column or a box that a screen lacks.
    void missingFieldIsFound()
    {
        NV_SHARED_SERVER(server, m_servers);
        auto session = server.adminSession();
        test::PromptRecorder prompts;
        const Listed listed = descriptions().value(QStringLiteral("SalesInvoice"));
        QPointer<frames::document::DocScreen> w = listed.open();
        QVERIFY(w);
        w->resize(1366, 768);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(difference(gridTitles(w->G), listed.grid).isEmpty());
        QVERIFY(difference(headerFields(w), listed.header).isEmpty());
        w->lineColumn(QStringLiteral("Gross2"))->SetVisible(false);
        QCOMPARE(difference(gridTitles(w->G), listed.grid).left(17),
                 QStringLiteral("missing [Total] e"));
        w->findChild<QWidget *>(QStringLiteral("xRemainder"))->hide();
        QVERIFY(difference(headerFields(w), listed.header)
                    .startsWith(QStringLiteral("missing [Remainder]")));
        w->close();
        QTRY_VERIFY(!w);
    }

private:
    test::SharedServers<test::SalesInvoiceServer> m_servers{test::securityDatabase(),
                                                            test::salesDocumentTables()};
    test::SharedServers<test::PosServer> m_tills{test::securityDatabase(), test::posTables()};
};

} // namespace docscreenfields_test

NV_TEST_MAIN(docscreenfields_test::tst_docscreenfields)
#include "tst_docscreenfields.moc"
