/*
 * Four loaders share one path: candidates lists the file names to try, loadTemplate loads the
 * first one found in the Reports folder, and setVariables writes a table of names and values into
 * the report. When the template did not load, a loader returns false before setting any variable
 * and leaves an empty report. The loaders differ in the English file names they try, in where the
 * firm's data comes from and in which variables they set. Where a caller can pass extras, these
 * come last in the table, after the firm's values.
 */
#include "client/foundation/printing/ReportLoad.h"

#include "common/shared/DateFormats.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Prompt.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/dates/IntDates.h"
#include "platform/core/Clock.h"
#include "platform/report/ReportFiles.h"
#include "platform/report/Template.h"

#include <array>

namespace norvane::printing {

namespace {

using shared::TAppSetupDataRec;

// The folder is appended without a separator, so ProgPath has to end with one.
QString reportsFolder()
{
    return n47::ProgPath() + QStringLiteral("Reports/");
}

bool english()
{
    return !n47::IsRightToLeft();
}

// The template files to try in order for a mode; the last one is the plain file.
QStringList candidates(const QString &name, int mode, const QString &englishSuffix,
                       bool secondChoice)
{
    const QString plain = name + QStringLiteral(".fr3");
    const QString eng = name + englishSuffix + QStringLiteral(".fr3");
    if (mode == 1)
        return {plain};
    // Modes 1 and 2 ignore the interface language; only the other modes ask for it below.
    if (mode == 2)
        return {eng, plain};
    if (!english())
        return {plain};
    // For name 422 with suffix _e this gives 422_e.fr3, 422e.fr3, 422.fr3. With suffix e the
    // second choice would name the same file twice, so it is left out.
    if (secondChoice && englishSuffix != u"e")
        return {eng, name + QStringLiteral("e.fr3"), plain};
    return {eng, plain};
}

// Loads the first candidate that exists; false (after the message) when none could be loaded.
// plainUsed tells whether the plain file stood in for a missing language file.
bool loadTemplate(report::Report &report, const QString &name, const QStringList &files,
                  bool *plainUsed)
{
    const QString folder = reportsFolder();
    // A failed load leaves an empty report that belongs to the first file tried, so an output
    // that goes on regardless shows nothing of an earlier layout and the designer creates
    // that file.
    report.clear();
    report.setFileName(folder + files.value(0));
    QString file;
    int chosen = -1;
    // The search stops at the first file found; a later candidate is not tried even if this one
    // then fails to load.
    for (int i = 0; i < files.size(); ++i) {
        file = report::ReportFiles::resolve(folder, files.at(i));
        if (!file.isEmpty()) {
            chosen = i;
            break;
        }
    }
    if (plainUsed && files.size() > 1 && chosen == files.size() - 1)
        *plainUsed = true;
    if (file.isEmpty() || !report.load(file)) {
        report.clear();
        report.setFileName(folder + files.value(0));
        n47::PromptError(n47::BiStr(QStringLiteral("لم يمكن تحميل ملف التقرير."),
                                    QStringLiteral("Can't load report file."))
                         + u'\n' + folder + name);
        return false;
    }
    return true;
}

// One value of a template and every name a template may use for it.
struct Variable {
    QStringList names;
    QString value;
};
using Variables = QList<Variable>;

// Sets the variables in the table's order.
void setVariables(report::Report &report, const Variables &table)
{
    for (const Variable &v : table)
        for (const QString &name : v.names)
            report.setVariableText(name, v.value);
}

// "<prefix>1" .. "<prefix>5" with the five values.
Variables numbered(const QString &prefix, const std::array<QString, 5> &values)
{
    Variables out;
    for (int i = 0; i < 5; ++i)
        out.append({{prefix + QString::number(i + 1)}, values[size_t(i)]});
    return out;
}

Variables footers(const shared::TFirmInfo &firm)
{
    return numbered(QStringLiteral("CRFooter"),
                    {firm.CRFooter.Footer1, firm.CRFooter.Footer2, firm.CRFooter.Footer3,
                     firm.CRFooter.Footer4, firm.CRFooter.Footer5})
           + numbered(QStringLiteral("DebFooter"),
                      {firm.DebFoorer.Footer1, firm.DebFoorer.Footer2, firm.DebFoorer.Footer3,
                       firm.DebFoorer.Footer4, firm.DebFoorer.Footer5});
}

// The caller's extra names and values, paired in order.
Variables extras(const shared::TVarRec &vars)
{
    Variables out;
    // The shorter list sets the count: three names with two values give two variables, and the
    // third name is dropped.
    const int n = int(qMin(vars.NameLisT.size(), vars.VarLisT.size()));
    for (int i = 0; i < n; ++i)
        out.append({{vars.NameLisT.at(i)}, vars.VarLisT.at(i)});
    return out;
}

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QLatin1String(n);
    return out;
}

QString localPhoneText(const shared::TFirmInfo &firm)
{
    return PhoneText(firm.Phone, firm.Fax,
                     n47::BiStr(QStringLiteral("هاتف:"), QStringLiteral("Phone:")),
                     n47::BiStr(QStringLiteral("فاكس:"), QStringLiteral("Fax:")));
}

QString printDate()
{
    // The clock is read once so that date and time belong to the same moment. The time is passed
    // as hour times 100 plus minutes: 14:05 gives 1405.
    const QDateTime now = clock::now();
    return shared::DateIntToText(n47::DateToInt(now.date())) + u' '
           + shared::TimeIntToStr(now.time().hour() * 100 + now.time().minute());
}

} // namespace

QString PhoneText(const QString &phone, const QString &fax, const QString &phoneLabel,
                  const QString &faxLabel)
{
    QString text;
    if (!phone.isEmpty())
        text = phoneLabel + u' ' + phone;
    if (!fax.isEmpty()) {
        // The two blanks only separate: telephone 123 and fax 456 give "Phone: 123  Fax: 456",
        // while a fax alone gives "Fax: 456".
        if (!text.isEmpty())
            text += QStringLiteral("  ");
        text += faxLabel + u' ' + fax;
    }
    return text;
}

// The only loader here that sets the VAT number, the separate address parts, the print date and
// the currency names. It takes no extras and, by passing nullptr, does not learn whether the plain
// file stood in.
bool LoadReport(report::Report &report, const QString &name, int mode)
{
    if (!loadTemplate(report, name, candidates(name, mode, QStringLiteral("_e"), true), nullptr))
        return false;
    const TAppSetupDataRec &s = shared::SetupData();
    const shared::TFirmInfo &firm = s.FirmInfo;
    setVariables(report,
                 Variables{{names({"FirmName", "FirmName_", "_FirmName"}), firm.firmName},
                           {names({"Address", "_Address"}), firm.Address},
                           {names({"Phone", "_Phone", "Phone_"}), localPhoneText(firm)},
                           {names({"AppName", "_AppName", "AppName_"}), n47::AppName()}}
                     + footers(firm)
                     + Variables{{names({"VatNo"}), s.VatNumber},
                                 {names({"Build_No"}), s.Build_No},
                                 {names({"street_Name"}), s.street_Name},
                                 {names({"District"}), s.District},
                                 {names({"City"}), s.City},
                                 {names({"Country"}), s.Country},
                                 {names({"Postal_code"}), s.Postal_code},
                                 {names({"Aditional_No"}), s.Aditional_No},
                                 {names({"PrintDate"}), printDate()}}
                     + numbered(QStringLiteral("CurrNames"), shared::CurrencyNamesA().names)
                     + numbered(QStringLiteral("CurrNamesE"), shared::CurrencyNamesE().names));
    return true;
}

bool LoadReportEx(report::Report &report, const QString &name, const shared::TVarRec &vars,
                  int mode, bool &languageFileFound)
{
    bool plainUsed = false;
    if (!loadTemplate(report, name, candidates(name, mode, QStringLiteral("_e"), true),
                      &plainUsed))
        return false;
    // The flag is only ever lowered, so the caller has to set it to true beforehand. A failed load
    // has already returned and leaves it alone.
    if (plainUsed)
        languageFileFound = false;
    const shared::TFirmInfo &firm = shared::SetupData().FirmInfo;
    // Snapchat, Instagram and WhatsApp are set to empty text first; the extras follow, so a caller
    // can still give them a value under the same names.
    setVariables(
        report,
        Variables{{names({"FirmName", "FirmName_", "_FirmName", "_FirmNameE"}), firm.firmName},
                  {names({"Address", "_Address", "Address_", "_AddressE"}), firm.Address},
                  {names({"Phone", "_Phone", "Phone_", "_PhoneE"}), localPhoneText(firm)},
                  {names({"AppName", "_AppName", "AppName_"}), n47::AppName()}}
            + footers(firm) + Variables{{names({"Snapchat", "Instagram", "WhatsApp"}), QString()}}
            + extras(vars));
    return true;
}

// Takes the firm from the settings passed in, not from SetupData(), and in English tries only the
// _e file before the plain one.
bool LoadReportWithSetup(const TAppSetupDataRec &settings, report::Report &report,
                         const QString &name, int mode, bool &languageFileFound,
                         const shared::TVarRec &vars)
{
    bool plainUsed = false;
    if (!loadTemplate(report, name, candidates(name, mode, QStringLiteral("_e"), false),
                      &plainUsed))
        return false;
    if (plainUsed)
        languageFileFound = false;
    const shared::TFirmInfo &firm = settings.FirmInfo;
    // Phone carries the Arabic labels and Phonee the English ones whatever the interface language,
    // so one template can show both. The firm's name and address have a single value under all
    // their names.
    setVariables(
        report,
        Variables{
            {names(
                 {"FirmName", "FirmName_", "_FirmName", "FirmNamee", "FirmNamee_", "_FirmNamee"}),
             firm.firmName},
            {names({"Address", "_Address", "Address_", "Addresse", "_Addresse", "Addresse_"}),
             firm.Address},
            {names({"Phone", "_Phone", "Phone_"}),
             PhoneText(firm.Phone, firm.Fax, QStringLiteral("هاتف:"), QStringLiteral("فاكس:"))},
            {names({"Phonee", "_Phonee", "Phonee_"}),
             PhoneText(firm.Phone, firm.Fax, QStringLiteral("Phone:"), QStringLiteral("Fax:"))},
            {names({"AppName", "_AppName", "AppName_"}), n47::AppName()}}
            + footers(firm) + Variables{{names({"Snapchat", "Instagram", "WhatsApp"}), QString()}}
            + extras(vars));
    return true;
}

// The English suffix is e here, not _e: name 422 gives 422e.fr3, then 422.fr3.
bool LoadReportPage(report::Report &report, const QString &name, bool landscape, int width,
                    int height, int mode)
{
    if (!loadTemplate(report, name, candidates(name, mode, QStringLiteral("e"), false), nullptr))
        return false;
    // Without a first page there is no paper to set, but the variables below are still written.
    if (report::Page *page = report.page(0)) {
        page->landscape = landscape;
        // 10 x width tenths of a millimetre: width millimetres.
        page->paperWidth = width;
        page->paperHeight = height;
    }
    const shared::TFirmInfo &firm = shared::SetupData().FirmInfo;
    // Unlike in the other loaders, _Phone and _Fax get the bare numbers; only Phone gets the
    // labelled text. When that text is empty its list of names is empty too, and setVariables
    // passes over the entry.
    const QString phone = localPhoneText(firm);
    // A template's own Phone stays when the firm has neither telephone nor fax.
    setVariables(report, Variables{{names({"_FirmName"}), firm.firmName},
                                   {names({"_Address"}), firm.Address},
                                   {names({"_Phone"}), firm.Phone},
                                   {names({"_Fax"}), firm.Fax},
                                   {phone.isEmpty() ? QStringList() : names({"Phone"}), phone},
                                   {names({"AppName", "_AppName"}),
                                    n47::BiStr(QStringLiteral("نظام ادارة المستودعات"),
                                               QStringLiteral("Norvane  System"))}});
    return true;
}

} // namespace norvane::printing
