// The report engine against a bare QPdfWriter loop drawing the same texts with the same fonts at
// the same places; 1,000 pages against 100; the engine's memory beyond the rows' own. Prints
// where the engine's time goes (laying the pages out, drawing them into the PDF) and the CPU
// time of both sides, which a loaded machine disturbs less than the clock.
// `bench_report engine` or `bench_report bare` runs one side alone (for a profiler).
#include "platform/data/DataSet.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportOutput.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextOption>
#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace norvane;
using namespace norvane::report;

namespace {

constexpr double Target = 1.0; // 100 pages against the bare loop

long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

void fillRows(data::DataSet &ds, int pages)
{
    data::DataPacket packet;
    packet.fields = {{QStringLiteral("Row_id"), data::FieldType::Int32},
                     {QStringLiteral("Store_id"), data::FieldType::Int32},
                     {QStringLiteral("StoreNameA"), data::FieldType::String, 100},
                     {QStringLiteral("StoreNameE"), data::FieldType::String, 100},
                     {QStringLiteral("Amount"), data::FieldType::Currency}};
    for (int i = 1; i <= pages * 50; ++i) {
        const int store = (i - 1) / 50 + 1;
        packet.rows.append({i, store, QStringLiteral("مستودع %1").arg(store),
                            QStringLiteral("Store %1").arg(store),
                            QVariant::fromValue(Currency::fromRaw(i))});
    }
    ds.loadPacket(std::move(packet));
}

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The clock and this process's CPU time since start (a loaded machine disturbs the CPU time
// less).
struct Clock {
    QElapsedTimer wall;
    double cpu = 0;
    void start()
    {
        wall.start();
        cpu = cpuMs();
    }
    double wallMs() const { return double(wall.nsecsElapsed()) / 1e6; }
    double cpuSpent() const { return cpuMs() - cpu; }
};

struct Run {
    double engineMs = 0;
    double layoutMs = 0; // the template read and the pages laid out
    double drawMs = 0;   // the laid out pages drawn into the PDF
    double bareMs = 0;
    double engineCpu = 0, layoutCpu = 0, bareCpu = 0;
    long engineKb = 0;
    int pages = 0;
};

// Which sides run() times: both, or one alone (for a profiler).
enum class Sides { Both, Engine, Bare };

Run run(int pages, const QString &folder, Sides sides = Sides::Both)
{
    Run result;
    data::DataSet rows;
    fillRows(rows, pages);
    const long before = rssKb();

    Clock t;
    t.start();
    Report report;
    report.bindDataSet(QStringLiteral("db1"), &rows);
    if (!report.load(QStringLiteral(NORVANE_REPORT_SAMPLES "/600_e.fr3")) || !report.prepare()) {
        std::fprintf(stderr, "report failed: %s\n", qPrintable(report.errorString()));
        return result;
    }
    result.layoutMs = t.wallMs();
    result.layoutCpu = t.cpuSpent();
    if (sides != Sides::Bare)
        PdfOutput::write(report.prepared(), folder + QStringLiteral("/engine.pdf"));
    result.engineMs = t.wallMs();
    result.engineCpu = t.cpuSpent();
    result.drawMs = result.engineMs - result.layoutMs;
    result.engineKb = rssKb() - before;
    result.pages = report.prepared().pageCount();
    if (sides == Sides::Engine)
        return result;

    // The same texts, fonts and places, collected beforehand, drawn by a bare loop.
    struct Text {
        QFont font;
        QRectF rect;
        QString text;
        int align;
    };
    std::vector<std::vector<Text>> texts;
    for (int i = 0; i < report.prepared().pageCount(); ++i) {
        std::vector<Text> page;
        for (const DrawItem &d : report.prepared().page(i)->items) {
            if (d.type != DrawItem::Type::Text)
                continue;
            QFont f;
            f.setFamilies(d.families);
            f.setPointSizeF(d.fontSize);
            f.setBold(d.bold);
            f.setHintingPreference(QFont::PreferNoHinting);
            page.push_back({f, d.rect, d.text, int(d.align)});
        }
        texts.push_back(std::move(page));
    }
    t.start();
    QPdfWriter writer(folder + QStringLiteral("/bare.pdf"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    const double k = writer.resolution() / 96.0;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            writer.newPage();
        for (const Text &x : texts[i]) {
            painter.setFont(x.font);
            const QRectF r(x.rect.left() * k, x.rect.top() * k, x.rect.width() * k,
                           x.rect.height() * k);
            painter.drawText(r, x.align, x.text);
        }
    }
    painter.end();
    result.bareMs = t.wallMs();
    result.bareCpu = t.cpuSpent();
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    run(10, dir.path()); // loads fonts and warms caches for both sides
    if (argc > 1 && (qstrcmp(argv[1], "engine") == 0 || qstrcmp(argv[1], "bare") == 0)) {
        // One side alone, five times 100 pages (for a profiler).
        const Sides side = qstrcmp(argv[1], "engine") == 0 ? Sides::Engine : Sides::Bare;
        for (int i = 0; i < 5; ++i)
            run(100, dir.path(), side);
        return 0;
    }
    // 100 pages three times, each side's best.
    Run small = run(100, dir.path());
    for (int i = 0; i < 2; ++i) {
        const Run again = run(100, dir.path());
        if (again.engineMs < small.engineMs) {
            small.engineMs = again.engineMs;
            small.layoutMs = again.layoutMs;
            small.drawMs = again.drawMs;
        }
        small.bareMs = std::min(small.bareMs, again.bareMs);
        if (again.engineCpu < small.engineCpu) {
            small.engineCpu = again.engineCpu;
            small.layoutCpu = again.layoutCpu;
        }
        small.bareCpu = std::min(small.bareCpu, again.bareCpu);
    }
    const Run large = run(1000, dir.path());
    std::printf(
        "100 pages:   engine %.0f ms, bare QPdfWriter %.0f ms, ratio %.2f (target <= %.1f)\n",
        small.engineMs, small.bareMs, small.engineMs / small.bareMs, Target);
    std::printf("  where it goes: layout %.0f ms, drawing into the PDF %.0f ms; CPU time: engine "
                "%.0f ms (layout %.0f), bare %.0f ms, ratio %.2f\n",
                small.layoutMs, small.drawMs, small.engineCpu, small.layoutCpu, small.bareCpu,
                small.engineCpu / small.bareCpu);
    std::printf("1000 pages:  engine %.0f ms, bare QPdfWriter %.0f ms, ratio %.2f\n",
                large.engineMs, large.bareMs, large.engineMs / large.bareMs);
    std::printf("1000 / 100 pages: %.2f (target <= 11)\n", large.engineMs / small.engineMs);
    std::printf("engine memory beyond the rows: 100 pages %ld KB, 1000 pages %ld KB\n",
                small.engineKb, large.engineKb);
    return small.pages == 100 && large.pages == 1000 ? 0 : 1;
}
