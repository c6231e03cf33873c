// Every shipped template, Arabic and English, prepared on sample rows: no label or heading
// prints cut, every text without a field or variable in it fits its box in its own font: whole
// on one line where it does not wrap, no word broken and no line lost where it does, with a
// twentieth to spare. Columns that show a code list's names hold each of them. A label planted
// too narrow is caught.
#include "client/reports/templates/TemplateInstall.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/data/DataSet.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"
#include "platform/report/Units.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestMain.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

#include <map>
#include <memory>

namespace templatefit_test {

using namespace norvane;

namespace {

// Between a text's frame and its lines, as the report engine lays them.
constexpr double kPadding = 2;

// The engine measures on a device of 96 dots per inch, the report's own unit.
const QImage &measureDevice()
{
    static const QImage device = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(report::kUnitsPerInch / 0.0254));
        i.setDotsPerMeterY(qRound(report::kUnitsPerInch / 0.0254));
        return i;
    }();
    return device;
}

QFontMetricsF metricsOf(const report::DrawItem &d)
{
    QFont f;
    f.setFamilies(d.families);
    f.setPointSizeF(d.fontSize);
    f.setBold(d.bold);
    f.setItalic(d.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return QFontMetricsF(f, &measureDevice());
}

// Why a printed text does not fit its box; empty when it does.
QString cutOf(const report::DrawItem &d, const report::ReportObject &o)
{
    const QFontMetricsF m = metricsOf(d);
    // A twentieth of the text spare: printers and PDF viewers measure a little wider.
    const double area = qMax(1.0, d.rect.width() - 2 * kPadding) / 1.05 + 0.01;
    QString shown;
    for (const report::TextLine &l : d.lines)
        shown += l.text;
    QString whole = d.text;
    whole.remove(u'\n');
    if (shown != whole)
        return QStringLiteral("lines lost below the box");
    for (const QString &para : d.text.split(u'\n')) {
        const QStringList pieces =
            o.wordWrap ? para.split(u' ', Qt::SkipEmptyParts) : QStringList{para};
        for (const QString &piece : pieces)
            if (m.horizontalAdvance(piece) > area)
                return QStringLiteral("\"%1\" %2 wide in %3")
                    .arg(piece)
                    .arg(m.horizontalAdvance(piece), 0, 'f', 1)
                    .arg(area, 0, 'f', 1);
    }
    return QString();
}

// "ds.Field" and "ds."Field"" references of the template's expressions, by data set.
std::map<QString, QStringList> fieldsByDataSet(const report::Template &t)
{
    std::map<QString, QStringList> fields;
    for (const report::Band *b : t.allBands())
        if (!b->dataSet.isEmpty())
            fields[b->dataSet.toLower()];
    QStringList texts;
    for (const report::Band *b : t.allBands()) {
        texts << b->condition << b->rowCount;
        for (const auto &o : b->objects)
            texts << o->text << o->visible << o->dataField;
    }
    for (const report::TemplateVariable &v : t.variables)
        texts << v.expression;
    static const QRegularExpression ref(
        QStringLiteral(R"re(\b([A-Za-z_]\w*)\s*\.\s*"?([A-Za-z_]\w*)"?)re"));
    for (const QString &text : texts)
        for (auto it = ref.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            auto found = fields.find(match.captured(1).toLower());
            const QString field = match.captured(2);
            if (found != fields.end() && !found->second.contains(field, Qt::CaseInsensitive))
                found->second << field;
        }
    return fields;
}

// The names of the code lists some columns show ("template/field"), each printed on a row of
// its own: the voucher types of LVType and the stock transaction types of LTType the report
// lists.
const QMap<QString, QStringList> &codeListNames()
{
    static const QMap<QString, QStringList> names = [] {
        const QList<std::pair<QString, QString>> voucherTypes{
            {QStringLiteral("سند قبض لعميل"), QStringLiteral("Customer Collecting slip")},
            {QStringLiteral("سند صرف لعميل"), QStringLiteral("Customer Outlay slip")},
            {QStringLiteral("تسوية لعميل"), QStringLiteral("Customer Leveling")},
            {QStringLiteral("إيداع"), QStringLiteral("Deposit")},
            {QStringLiteral("سحب"), QStringLiteral("Draw")},
            {QStringLiteral("سند قبض لمورد"), QStringLiteral("Vendor Collecting slip")},
            {QStringLiteral("سند صرف لمورد"), QStringLiteral("Vendor Outlay slip")},
            {QStringLiteral("تسوية لمورد"), QStringLiteral("Vendor leveling")},
            {QStringLiteral("سند مصروفات فاتورة بيع"),
             QStringLiteral("Sales Invoice outlay slip")}};
        const QList<std::pair<QString, QString>> stockTypes{
            {QStringLiteral("إضافة"), QStringLiteral("Addition")},
            {QStringLiteral("صرف"), QStringLiteral("Outlay")},
            {QStringLiteral("تسوية"), QStringLiteral("Adjustment")},
            {QStringLiteral("تحويل"), QStringLiteral("Transfer")},
            {QStringLiteral("شراء"), QStringLiteral("Purchase")},
            {QStringLiteral("مرتجع شراء"), QStringLiteral("Rejected")},
            {QStringLiteral("بيع"), QStringLiteral("Sales")},
            {QStringLiteral("مرتجع بيع"), QStringLiteral("Return")},
            {QStringLiteral("حجز"), QStringLiteral("Booking")},
            {QStringLiteral("مشتريات لا تؤثر فى المخزن"),
             QStringLiteral("Purchase Not Affect Stock")},
            {QStringLiteral("مبيعات لا تؤثر فى المخزن"), QStringLiteral("Sales Not Affect Stock")},
            {QStringLiteral("تحويلات معلقة"), QStringLiteral("Posponded Transformation")}};
        QMap<QString, QStringList> m;
        // The report's types (item ids) of a list under its two name fields.
        const auto add = [&m](const char *id, const char *fieldA, const char *fieldE,
                              const QList<std::pair<QString, QString>> &list,
                              std::initializer_list<int> types) {
            QStringList a, e;
            for (int t : types) {
                a << list.at(t).first;
                e << list.at(t).second;
            }
            m.insert(QString::fromLatin1(id) + u'/' + QString::fromLatin1(fieldA), a);
            m.insert(QString::fromLatin1(id) + u'/' + QString::fromLatin1(fieldE), e);
        };
        const auto allVouchers = {0, 1, 2, 3, 4, 5, 6, 7, 8};
        add("454", "Name_a", "Name_e", voucherTypes, allVouchers);
        add("436", "TypeNameA", "TypeNameE", voucherTypes, allVouchers);
        add("435", "TypeNameA", "TypeNameE", voucherTypes, {0, 1, 3, 4, 5, 6});
        add("434", "VTypeA", "VTypeE", voucherTypes, {0, 1, 2, 8});
        add("426", "VTypeA", "VTypeE", voucherTypes, {5, 6, 7});
        add("446", "VTypeA", "VTypeE", voucherTypes, {0});
        // Types 1 to 4 (additions, outlays, adjustments, transfers) are the stock list's first.
        for (const char *id : {"404", "411"})
            add(id, "TransTypeA", "TransTypeE", stockTypes, {0, 1, 2, 3});
        add("408", "TypeNameA", "TypeNameE", stockTypes, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
        return m;
    }();
    return names;
}

// Rows of every data set the template reads: a number in every field, and in the fields of a
// code list's names each name of the list on a row of its own (two rows at least).
struct SampleData {
    std::vector<std::unique_ptr<data::DataSet>> sets;

    void bindTo(report::Report &rep, const QString &id)
    {
        for (const auto &[name, fields] : fieldsByDataSet(rep.layout())) {
            data::DataPacket packet;
            qsizetype rows = 2;
            for (const QString &f : fields) {
                const QStringList names = codeListNames().value(id + u'/' + f);
                rows = qMax(rows, names.size());
                packet.fields.append(
                    {f, names.isEmpty() ? data::FieldType::Currency : data::FieldType::String,
                     100});
            }
            for (qsizetype r = 0; r < rows; ++r) {
                data::Row row;
                for (const QString &f : fields) {
                    const QStringList names = codeListNames().value(id + u'/' + f);
                    row.append(names.isEmpty() ? QVariant::fromValue(Currency::fromUnits(1))
                                               : QVariant(names.at(r % names.size())));
                }
                packet.rows.append(row);
            }
            auto ds = std::make_unique<data::DataSet>();
            ds->loadPacket(packet);
            rep.bindDataSet(name, ds.get());
            sets.push_back(std::move(ds));
        }
    }
};

// The template's id: its file name without the language mark ("435_e", "eUserLog") and
// extension.
QString idOf(const QString &file)
{
    QString id = file.section(u'.', 0, 0);
    if (id.endsWith(QLatin1String("_e")))
        id.chop(2);
    else if (id.startsWith(u'e') && !id.startsWith(QLatin1String("e-")))
        id.remove(0, 1);
    return id;
}

// The texts of a prepared report that a label or heading prints cut ("name: why"), each once.
QStringList cutTexts(const report::Report &rep, const QString &id)
{
    QStringList cut;
    const report::PreparedReport &prepared = rep.prepared();
    for (int i = 0; i < prepared.pageCount(); ++i)
        for (const report::DrawItem &d : prepared.page(i)->items) {
            if (d.type != report::DrawItem::Type::Text || d.text.isEmpty())
                continue;
            const report::ReportObject *o = rep.findObject(d.name);
            if (!o)
                continue;
            // A label or heading: no field or variable in it; or a code list's name.
            bool listed = false;
            for (auto it = codeListNames().cbegin(); it != codeListNames().cend(); ++it)
                listed = listed
                         || (it.key().section(u'/', 0, 0) == id
                             && o->text.contains(u'.' + it.key().section(u'/', 1)));
            if (o->text.contains(u'[') && !listed)
                continue;
            const QString why = cutOf(d, *o);
            const QString entry = d.name + QStringLiteral(": ") + why;
            if (!why.isEmpty() && !cut.contains(entry))
                cut << entry;
        }
    return cut;
}

// Prepares the template's XML on sample rows; the reason when it does not prepare.
QString prepare(report::Report &rep, SampleData &data, const QByteArray &xml, const QString &id)
{
    if (!rep.loadFromData(xml))
        return QStringLiteral("not loaded: ") + rep.errorString();
    data.bindTo(rep, id);
    // Names the template does not define print as a short number.
    rep.onGetValue = [](const QString &) { return QVariant(1); };
    if (!rep.prepare())
        return rep.errorString();
    return QString();
}

} // namespace

class tst_templatefit : public QObject
{
    Q_OBJECT

private slots:
    // Files a template names (a logo) are looked for in a fresh home of the test's.
    void initTestCase() { n47::SetProgramHome(m_home.path()); }
    void cleanupTestCase() { n47::SetProgramHome(QString()); }

    void everyLabelFits_data()
    {
        QTest::addColumn<QString>("file");
        for (const QString &f : reports::shippedTemplates())
            if (f.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive))
                QTest::newRow(qPrintable(f)) << f;
    }
    void everyLabelFits()
    {
        QFETCH(QString, file);
        report::Report rep;
        SampleData data;
        const QString id = idOf(file);
        QCOMPARE(prepare(rep, data, reports::shippedTemplate(file), id), QString());
        QVERIFY(rep.prepared().pageCount() > 0);
        const QStringList cut = cutTexts(rep, id);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; ")));
    }

    // A static label of a shipped template made too narrow for its text is caught; given room
    // it is not.
    void plantedNarrowLabelIsCaught_data()
    {
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("one line") << false;
        QTest::newRow("wrapped") << true;
    }
    void plantedNarrowLabelIsCaught()
    {
        QFETCH(bool, wrapped);
        report::Report shipped;
        QVERIFY(shipped.loadFromData(reports::shippedTemplate(QStringLiteral("445_e.fr3"))));
        report::ReportObject *label = shipped.findObject(QStringLiteral("TotalLabel"));
        QVERIFY(label);
        QCOMPARE(label->text, QStringLiteral("Grand total"));
        label->wordWrap = wrapped;
        label->bounds.setWidth(300);
        const QByteArray fitting = shipped.layout().write();
        label->bounds.setWidth(wrapped ? 30 : 50);
        const QByteArray planted = shipped.layout().write();

        report::Report rep;
        SampleData data;
        QCOMPARE(prepare(rep, data, fitting, QStringLiteral("445")), QString());
        QCOMPARE(cutTexts(rep, QStringLiteral("445")), QStringList());
        SampleData again;
        QCOMPARE(prepare(rep, again, planted, QStringLiteral("445")), QString());
        const QStringList cut = cutTexts(rep, QStringLiteral("445"));
        QCOMPARE(cut.size(), 1);
        QVERIFY2(cut.first().startsWith(QStringLiteral("TotalLabel: ")), qPrintable(cut.first()));
    }

private:
    test::TestHome m_home;
};

} // namespace templatefit_test

NV_TEST_MAIN(templatefit_test::tst_templatefit)
#include "tst_templatefit.moc"
