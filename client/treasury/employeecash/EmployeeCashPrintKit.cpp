/*
 * Gathers what the custody prints have in common, from the SQL text to the output of a template. A
 * print adds its calculated columns with AddVoucherTextFields, opens the rows with a statement
 * built here, then hands its print procedure to PrintRows, whose callback fills the report
 * variables. The columns come before the opening because the handler works on each row as it is
 * read. This code keeps no state of its own: interface language and setup are asked for at each
 * call.
 */
#include "client/treasury/employeecash/EmployeeCashPrintKit.h"

#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "common/settings/SetupRecord.h"
#include "common/shared/DateFormats.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Convert.h"
#include "library/components/dates/IntDates.h"
#include "platform/core/Clock.h"
#include "platform/data/Field.h"

#include <QScopeGuard>

namespace norvane::treasury {

namespace {

const clientui::ScreenTexts &texts()
{
    return clientui::ScreenTexts::of(QStringLiteral("CustodyPrints"));
}

// A column the statement does not select reads as 0, just like a null one, so one calculation
// handler can serve statements with different columns.
int integer(data::DataSet &rows, const char *name)
{
    const data::Field *f = rows.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asInteger() : 0;
}

QString text(data::DataSet &rows, const char *name)
{
    const data::Field *f = rows.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString() : QString();
}

// The Calculated kind marks a column that the onCalcFields handler fills, not the query.
void addText(data::DataSet &rows, const char *name, int size)
{
    rows.addField(data::FieldType::String, QLatin1String(name), size, data::FieldKind::Calculated);
}

} // namespace

QString VoucherDateText(int date)
{
    return shared::DateIntToText(date);
}

// The two options decide both which columns are added and which ones the handler sets. Keep the
// two halves in step: the handler fetches its targets with fieldByName and uses the result without
// a null test.
void AddVoucherTextFields(data::DataSet &rows, ExpenseNames expenses, bool paymentMethodName)
{
    // These names differ from the integer source columns only by the underscore: Voucherdate is
    // the text of Voucher_date.
    for (const char *name : {"Voucherdate", "VoucherdateH", "Checkdate", "CheckdateH"})
        addText(rows, name, 10);
    addText(rows, "Vouchertime", 10);
    if (expenses != ExpenseNames::None) {
        addText(rows, "ExpenceTypeNameA", 30);
        addText(rows, "ExpenceTypeNameE", 30);
    }
    if (paymentMethodName)
        addText(rows, "PaymentMethodName", 20);
    // The handler runs after this function has returned, so it holds the options by value.
    rows.onCalcFields = [expenses, paymentMethodName](data::DataSet &r) {
        const auto set = [&r](const char *name, const QString &value) {
            r.fieldByName(QString::fromLatin1(name))->setValue(value);
        };
        set("Voucherdate", VoucherDateText(integer(r, "Voucher_date")));
        set("VoucherdateH", VoucherDateText(integer(r, "Voucher_dateH")));
        set("Checkdate", VoucherDateText(integer(r, "Check_date")));
        set("CheckdateH", VoucherDateText(integer(r, "Check_dateH")));
        set("Vouchertime", shared::TimeIntToStr(integer(r, "Voucher_time")));
        if (expenses != ExpenseNames::None) {
            QString ar = text(r, "ExpenseNameA");
            QString en = text(r, "ExpenseNameE");
            // The caption goes only before a name there is.
            if (expenses == ExpenseNames::Captioned) {
                if (!ar.isEmpty())
                    ar = QStringLiteral(" نوع المصروفات/ ") + ar;
                // The cut to 30 characters below counts the caption too: the English caption takes
                // 14 and leaves 16 for the name, the Arabic one takes 16 and leaves 14.
                if (!en.isEmpty())
                    en = QStringLiteral(":Expence Type ") + en;
            }
            set("ExpenceTypeNameA", ar.left(30));
            set("ExpenceTypeNameE", en.left(30));
        }
        if (paymentMethodName) {
            const data::Field *method = r.findField(fld::Pay_method);
            QString name;
            // A null, absent or unlisted method (say 5) leaves the name empty, and the empty text
            // is still written to the row.
            if (method && !method->isNull()) {
                switch (method->asInteger()) {
                case 0:
                    name = n47::BiStr(QStringLiteral("نقدى"), QStringLiteral("Cash"));
                    break;
                case 1:
                    name = n47::BiStr(QStringLiteral("شيك"), QStringLiteral("Check"));
                    break;
                case 2:
                    name =
                        n47::BiStr(QStringLiteral("كارت إئتمان"), QStringLiteral("Credit card"));
                    break;
                }
            }
            set("PaymentMethodName", name);
        }
    };
}

// The condition is wrapped as a SqlFragment because it is a piece of SQL, not a value to compare
// with.
QString VoucherStatement(const QString &where)
{
    return texts().sql(
        QStringLiteral("Voucher"),
        {{QStringLiteral("where"), QVariant::fromValue(clientui::SqlFragment{where})}});
}

QString VouchersStatement(const QString &where, const QString &order)
{
    return texts().sql(
        QStringLiteral("Vouchers"),
        {{QStringLiteral("where"), QVariant::fromValue(clientui::SqlFragment{where})},
         {QStringLiteral("order"), QVariant::fromValue(clientui::SqlFragment{order})}});
}

int TemplateMode()
{
    return n47::IsRightToLeft() ? 1 : 2;
}

bool PrintRows(printing::PrintProcedure &p, const QString &templateId,
               const std::function<void(report::Report &)> &variables, bool design)
{
    const QString name = QStringLiteral("db");
    p.rep.bindDataSet(name, &p.db1);
    // The guard unbinds on each way out, an exception included, so the report does not keep a
    // pointer to the rows. It refers to name, which must therefore be declared before it.
    const auto unbind = qScopeGuard([&p, &name] { p.rep.unbind(name); });
    // The printed variables are left empty; the loader clears the flip flag when it had to
    // use the Arabic file for the English interface.
    const shared::TVarRec vars;
    bool allowFlip = true;
    return p.printWithSetup(templateId, TemplateMode(), vars, allowFlip, variables, design);
}

QString UserNameText(qint32 userId)
{
    if (userId == 0)
        return n47::BiStr(QStringLiteral("جميع المستخدمين"), QStringLiteral("All users"));
    const QString name =
        dataaccess::RemoteDLookup(QStringLiteral("secUsers"), QStringLiteral("User_name"),
                                  QStringLiteral(" User_id=") + QString::number(userId));
    // An answer of "0" from the lookup counts as no name, so the print shows a blank instead of a
    // zero.
    return name == u"0" ? QString() : name;
}

void SetCommonVariables(report::Report &rep)
{
    const shared::TAppSetupDataRec &s = shared::SetupData();
    rep.setVariableText(QStringLiteral("ShowHijriInReport"),
                        s.ShowHijriInReport ? QStringLiteral("1") : QStringLiteral("0"));
    const QDateTime now = clock::now();
    // The time is packed as hour * 100 + minute for TimeIntToStr: 14:05 becomes 1405.
    rep.setVariableText(QStringLiteral("PrintDate"),
                        shared::DateIntToText(shared::TodayInt()) + u' '
                            + shared::TimeIntToStr(now.time().hour() * 100 + now.time().minute()));
    rep.setVariableText(QStringLiteral("VatNo"), s.VatNumber);
}

} // namespace norvane::treasury
