// The custody voucher list of 100,000 vouchers as the preview prints it: the statement over
// loopback TCP into a data set, the shipped list laid out and written to PDF. Against it: the
// same statement read straight through the raw engine library and its rows drawn by a bare
// QPdfWriter loop (seven texts a row, 45 rows a page). Both engines, the sides alternating for
// NORVANE_BENCH_ROUNDS rounds (1 by default); prints the median of each and their ratio
// (target: at most 2), then the print's rows, layout and PDF timed apart. The print's preview
// goes to a backend that writes its PDF only, as the raw side does (the tests' folder backend
// also writes every page's texts as JSON). PostgreSQL runs when NORVANE_PG_* names a server.
#include "bench/services/EngineBench.h"
#include "bench/services/RawEngine.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/treasury/employeecash/EmployeeCashPrintKit.h"
#include "client/treasury/employeecash/EmployeeCashPrints.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportOutput.h"

#include <QPainter>
#include <QPdfWriter>

#include <cstdio>

using namespace norvane;
using namespace norvane::test;

namespace {

constexpr int Vouchers = 100000;
constexpr int Columns = 7; // date, type, number, employee, credit, debit, remarks
const QString Where = QStringLiteral("cVouchers.Deleted = 0");

void addVouchers(db::Connection &conn)
{
    conn.exec(QStringLiteral("INSERT INTO Employees (Emp_id, Emp_Code, Name_a, Name_e) VALUES"
                             " (7, 'E7', 'موظف', 'Employee')"));
    conn.exec(QStringLiteral(
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                  " INSERT INTO cVouchers (Voucher_type, Voucher_id, Voucher_date, Voucher_time,"
                  " Cust_id, Debits, Credits, Pay_method, Remarks, User_id, Deleted) SELECT"
                  " i % 2, i, 20240101 + i % 28, 800 + i % 900, 7, (i % 2) * 25, (1 - i % 2) * 40,"
                  " 0, 'Voucher ' || CAST(i AS VARCHAR(10)), 2, 0 FROM n")
                  .arg(Vouchers));
}

// A preview written as one PDF per call and nothing else.
class PdfBackend : public report::OutputBackend
{
public:
    explicit PdfBackend(QString folder) : m_folder(std::move(folder)) {}
    bool preview(report::Report &rep, QWidget *) override
    {
        const QString file =
            QStringLiteral("%1/%2-%3.pdf").arg(m_folder, report::templateId(rep)).arg(++m_count);
        return report::PdfOutput::write(rep.prepared(), file);
    }
    bool print(report::Report &, const report::PrintJob &, QString *) override { return false; }
    bool design(report::Report &, QWidget *) override { return false; }
    int count() const { return m_count; }

private:
    QString m_folder;
    int m_count = 0;
};

QString cellText(const bench::RawCell &c)
{
    if (const auto *i = std::get_if<qint64>(&c))
        return QString::number(*i);
    if (const auto *d = std::get_if<double>(&c))
        return QString::number(*d, 'f', 2);
    if (const auto *s = std::get_if<std::string>(&c))
        return QString::fromStdString(*s);
    return QString();
}

// The raw statement's rows, then seven of their texts a row drawn 45 rows a page.
double rawSide(const TestDatabase &db, const QString &sql, const QString &pdf, int &rows)
{
    const bench::RawReader reader(db);
    return bench::timed([&] {
        const std::vector<bench::RawCell> cells = reader.read(sql);
        // The statement's columns: 24 of cVouchers, then the type and employee names.
        const int width = 28;
        rows = int(cells.size()) / width;
        const int picked[Columns] = {3, 25, 1, 27, 9, 8, 16};
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        const double k = writer.resolution() / 96.0;
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(9);
        painter.setFont(font);
        for (int r = 0; r < rows; ++r) {
            if (r > 0 && r % 45 == 0)
                writer.newPage();
            const double top = (40 + (r % 45) * 22) * k;
            for (int c = 0; c < Columns; ++c)
                painter.drawText(QRectF((c * 100) * k, top, 98 * k, 20 * k), Qt::AlignLeft,
                                 cellText(cells[size_t(r * width + picked[c])]));
        }
        painter.end();
    });
}

void benchEngine(TestDatabase &db, StockScreenServer &server)
{
    const db::Engine engine = db.params().engine;
    const double seeded = bench::timed([&] { addVouchers(db.connection()); });
    std::printf("%s: %d custody vouchers made in %.1f ms\n",
                qPrintable(db::Dialect::engineName(engine)), Vouchers, seeded);
    auto session = server.adminSession();
    const bench::ReportSink sink;
    const QString sql = treasury::VouchersStatement(
        Where, QStringLiteral("cVouchers.Voucher_date DESC, cVouchers.Voucher_time DESC,"
                              " cVouchers.Voucher_id DESC"));
    PdfBackend pdfs(sink.out.path());
    std::vector<double> ours, raw;
    int rows = 0;
    for (int round = 0; round < bench::rounds(1); ++round) {
        const report::ScopedOutputBackend use(pdfs);
        ours.push_back(bench::timed([&] { treasury::PrintCustodyVoucherList(Where, 0); }));
        raw.push_back(rawSide(db, sql, sink.out.filePath(QStringLiteral("bare.pdf")), rows));
    }
    // Where the print's time goes: the rows with their text fields, the layout, the PDF.
    data::DataSet ds;
    treasury::AddVoucherTextFields(ds, treasury::ExpenseNames::None);
    const double read =
        bench::timed([&] { dataaccess::OpenQuery(ds, QStringLiteral("Rep_432"), sql); });
    report::Report rep;
    rep.bindDataSet(QStringLiteral("db"), &ds);
    printing::LoadReport(rep, QStringLiteral("CL_432"), -1);
    const double layout = bench::timed([&] { rep.prepare(); });
    const double write = bench::timed([&] {
        report::PdfOutput::write(rep.prepared(), sink.out.filePath(QStringLiteral("ours.pdf")));
    });
    std::printf("    the print's parts: rows %.1f ms, layout %.1f ms, PDF %.1f ms, %d pages; rows,"
                " layout and PDF against the raw side: ratio %.2f (target at most 2)\n",
                read, layout, write, rep.prepared().pageCount(),
                (read + layout + write) / bench::median(raw));
    rep.unbind(QStringLiteral("db"));
    const bool printed =
        pdfs.count() > 0
        && QDir(sink.out.path()).entryList({QStringLiteral("CL_432_e-*.pdf")}).size()
               == pdfs.count();
    std::printf("%s: custody voucher list%s, %d rows, %d rounds: print median %.1f ms, raw read"
                " and bare PDF median %.1f ms, ratio %.2f (target at most 2)\n",
                qPrintable(db::Dialect::engineName(engine)), printed ? "" : " NOT PRINTED", rows,
                int(ours.size()), bench::median(ours), bench::median(raw),
                bench::median(ours) / bench::median(raw));
}

} // namespace

int main(int argc, char **argv)
{
    return bench::runOnEngines(argc, argv, benchEngine);
}
