/*
 * Builds the stocktaking window on the general document screen and turns its buttons into calls on
 * the sheet's rules. The constructor adds the toolbar buttons, the adjustment's number, the search
 * panel and the progress strip; after that the click handlers work through sheet(), which refers
 * to the rules inside the document the base class owns. Adapting, filling and reading a count file
 * share the one progress strip, and the last two also write their counts into its labels. When the
 * model emits headerShown, showSheetState decides again whether the line toolbar can be used.
 */
#include "client/stock/stocktaking/StockTaking.h"

#include "client/foundation/printing/PrintHooks.h"
#include "client/foundation/access/Registries.h"
#include "client/foundation/ui/FormRoutines.h"
#include "client/foundation/ui/ProgressBarTarget.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/stock/stocktaking/CountFileImport.h"
#include "common/shared/FieldNames.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "platform/ui/Prompt.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QGridLayout>
#include <QMenu>
#include <QProgressBar>

namespace norvane::stock {

using data::DataSetState;

// The document is made here, ahead of the base class, because the second constructor needs its
// address twice: for the base and for m_sheet.
TStockTaking::TStockTaking(int transId)
    : TStockTaking(new StockTakingDoc(StockTakingType(), transId))
{}

// The unique_ptr hands ownership of made to the base class. m_sheet is a reference into that same
// object, so it must not be used once the base has destroyed the model.
TStockTaking::TStockTaking(StockTakingDoc *made)
    : frames::document::DocScreen(std::unique_ptr<frames::document::DocModel>(made)),
      m_sheet(made->rules)
{
    frames::document::DocModel &doc = model();
    data::DataSource *ds1 = &doc.ds1;
    data::DataSource *ds2 = &doc.ds2;
    btnadapt =
        toolButton(Toolbar, "btnadapt", QStringLiteral("Adapt"), QStringLiteral("إعتماد"),
                   QKeySequence(Qt::ALT | Qt::Key_Z), ds1, n47::atUserOnClick, n47::txAllways);
    placeBeforeStretch(Toolbar, btnadapt);
    btnadapt->setToolTip(QStringLiteral("اعتماد الجرد"));
    btnadapt->SetOnClick([this] { adapt(); });
    btnFill =
        toolButton(Toolbar, "btnFill", QStringLiteral("Fill Grid"), QStringLiteral("تعبئة الجدول"),
                   QKeySequence(), ds1, n47::atUserOnClick, n47::txAllways);
    placeBeforeStretch(Toolbar, btnFill);
    btnFill->setToolTip(QStringLiteral("تعبئة جدول الجرد"));
    btnFill->SetOnClick([this] { fill(); });
    btnReadDataCollectorFile = toolButton(Toolbar, "btnReadDataCollectorFile",
                                          QStringLiteral("Read file"), QStringLiteral("قراءة ملف"),
                                          QKeySequence(), ds1, n47::atUserOnClick, n47::txAllways);
    placeBeforeStretch(Toolbar, btnReadDataCollectorFile);
    btnReadDataCollectorFile->setToolTip(QStringLiteral("ملئ الجدول من  مجمع الداتا "));
    // Both data sets go through checkBrowseMode first, header before lines. An exception from
    // either one skips readCountFile, so no file is asked for in that case.
    btnReadDataCollectorFile->SetOnClick([this] {
        n47::ShowingErrors([this] {
            model().db1.checkBrowseMode();
            model().db2.checkBrowseMode();
            readCountFile();
        });
    });
    btnExportToExcel = toolButton(Toolbar, "btnExportToExcel", QStringLiteral("Export to Excel"),
                                  QStringLiteral("تصدير لملف إكسيل"), QKeySequence(), ds1,
                                  n47::atUserOnClick, n47::txAllways);
    placeBeforeStretch(Toolbar, btnExportToExcel);
    btnExportToExcel->setToolTip(QStringLiteral("تصدير سند الجرد لملف إكسيل"));
    btnExportToExcel->SetOnClick([this] { exportToExcel(); });
    btnSort = toolButton(Toolbar2, "btnSort", QStringLiteral("Sort"), QStringLiteral("ترتيب"),
                         QKeySequence(), ds2, n47::atUserOnClick, n47::txAllways);
    placeBeforeStretch(Toolbar2, btnSort);
    btnSort->setToolTip(QStringLiteral("ترتيب"));
    // MenuItemSort is still null at this point; the handler reads the member when clicked, after
    // buildSearchPanel has made the menu. The point (0, height) is the button's lower left corner,
    // so the menu opens just under it.
    btnSort->SetOnClick(
        [this] { MenuItemSort->popup(btnSort->mapToGlobal(QPoint(0, btnSort->height()))); });
    btnDs2Goto =
        toolButton(Toolbar2, "btnDs2Goto", QStringLiteral("Go to"), QStringLiteral("الذهاب إلى"),
                   QKeySequence(), ds2, n47::atUserOnClick, n47::txAllways);
    placeBeforeStretch(Toolbar2, btnDs2Goto);
    btnDs2Goto->setToolTip(QStringLiteral("الذهاب إلى"));
    btnDs2Goto->SetOnClick(
        [this] { MenuItem->popup(btnDs2Goto->mapToGlobal(QPoint(0, btnDs2Goto->height()))); });
    // The printout follows the lines' filter and order.
    btnPrint->SetOnClick([this] {
        if (!model().hasHeader())
            return;
        printing::PrintStocktakingVoucher(
            model().db1.fieldByName(fld::Store_id)->asInteger(), model().currentTransId(),
            clientui::SqlFragment{sheet().SQLWhere}, clientui::SqlFragment{sheet().SQLOrder});
    });

    // The cast is unchecked, so PA must already carry a grid layout when this runs. The caption
    // and the number box take row 1, columns 4 and 5.
    auto *grid = static_cast<QGridLayout *>(PA->layout());
    auto *caption = new n47::Tk47Label(PA);
    caption->setCaptionE(QStringLiteral("Adjust. voucher "));
    caption->setCaptionA(QStringLiteral("سند التسوية "));
    xV_Serial_id = new n47::Tk47dbEdit(PA);
    xV_Serial_id->setObjectName(QStringLiteral("xV_Serial_id"));
    xV_Serial_id->SetDataSource(ds1);
    xV_Serial_id->SetDataField(QStringLiteral("V_Serial_id"));
    // The number is given by the adaptation and not typed by the user, so the box is read-only and
    // is also left out of the focus order.
    xV_Serial_id->setReadOnly(true);
    xV_Serial_id->setFocusPolicy(Qt::NoFocus);
    xV_Serial_id->setMaximumWidth(80);
    // Wide enough for the Arabic caption, whose font runs wider than the English one.
    caption->setMinimumWidth(caption->fontMetrics().horizontalAdvance(caption->captionA()) * 3 / 2
                             + 8);
    grid->addWidget(caption, 1, 4);
    grid->addWidget(xV_Serial_id, 1, 5);

    // The search panel's place above the lines.
    auto *column = static_cast<QBoxLayout *>(layout());
    xPanel1 = new n47::Tk47Panel(this);
    xPanel1->setObjectName(QStringLiteral("xPanel1"));
    xPanel1->setCaptionE(QString());
    xPanel1->setCaptionA(QString());
    // Hidden only until buildSearchPanel has put its boxes in, which shows the panel again.
    xPanel1->setVisible(false);
    // Inserting at the index of Toolbar2 pushes that toolbar down one place, so the panel ends up
    // directly above it.
    column->insertWidget(column->indexOf(Toolbar2), xPanel1);
    // Needs xPanel1 to exist, since it lays its boxes out inside it. It also makes the two menus
    // that the Sort and Go to buttons open.
    buildSearchPanel();
    // No deleted sheets: the strip that marks them never shows.
    Status->setVisible(false);

    PanelProgressBar = new n47::Tk47Panel(this);
    PanelProgressBar->setObjectName(QStringLiteral("PanelProgressBar"));
    PanelProgressBar->setCaptionE(QString());
    PanelProgressBar->setCaptionA(QString());
    auto *strip = new QHBoxLayout(PanelProgressBar);
    strip->setContentsMargins(4, 2, 4, 2);
    ProgressBar1 = new QProgressBar(PanelProgressBar);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    Label1 = new n47::Tk47Label(PanelProgressBar);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label3 = new n47::Tk47Label(PanelProgressBar);
    Label3->setObjectName(QStringLiteral("Label3"));
    strip->addWidget(ProgressBar1, 1);
    strip->addWidget(Label1);
    strip->addWidget(Label3);
    PanelProgressBar->setVisible(false);
    column->addWidget(PanelProgressBar);

    // The direct call after the connection sets the toolbar for the header that is current now,
    // without waiting for the next signal.
    connect(&doc, &frames::document::DocModel::headerShown, this, &TStockTaking::showSheetState);
    showSheetState();
}

TStockTaking *TStockTaking::CreateForm(int transId)
{
    return new TStockTaking(transId);
}

// The window goes by the adjustment's number: zero means not adapted, and without a header the
// toolbar stays enabled. hasHeader is tested first so that the field is not read when there is no
// row.
void TStockTaking::showSheetState()
{
    frames::document::DocModel &doc = model();
    // An adapted sheet keeps its lines as they are.
    const bool adapted =
        doc.hasHeader() && doc.db1.fieldByName(fld::V_Serial_id)->asInteger() != 0;
    Toolbar2->setEnabled(!adapted);
}

// Both captions are set each time, so the counts are right in whichever language the labels show.
void TStockTaking::showCounters(int done, int rejected)
{
    Label1->setCaptionE(QStringLiteral("Lines done: %1").arg(done));
    Label1->setCaptionA(QStringLiteral("أسطر تمت: %1").arg(done));
    Label3->setCaptionE(QStringLiteral("Rejected: %1").arg(rejected));
    Label3->setCaptionA(QStringLiteral("مرفوضة: %1").arg(rejected));
}

void TStockTaking::adapt()
{
    // The rules make the same test again; here it keeps the strip from appearing for a sheet that
    // has nothing to adapt.
    if (!model().hasHeader() || !model().hasLines())
        return;
    PanelProgressBar->setVisible(true);
    clientui::ProgressBarTarget bar(ProgressBar1);
    n47::ShowingErrors([&] {
        if (sheet().adapt(&bar) != 0)
            PanelProgressBar->setVisible(false);
    });
}

// Asks for a file and runs the import over it with the window locked. Without a header, or when
// the file dialog is cancelled, it returns before anything has been locked or changed.
void TStockTaking::readCountFile()
{
    if (!model().hasHeader())
        return;
    QString file;
    if (!clientui::SelectOpenFile(file, QStringLiteral("*.Tk47t"),
                                  QStringLiteral("TextFile|*.Tk47t|All Files|*.*")))
        return;
    // The sheet's buttons and search stay off while the file is read; the strip keeps the
    // final counts afterwards.
    const QList<QWidget *> locked = {btnReadDataCollectorFile, btnFill, Toolbar, Toolbar2,
                                     xPanel1};
    // The progress callback below lets pending events through, so clicks would reach these widgets
    // in the middle of the import if they stayed enabled.
    for (QWidget *w : locked)
        w->setEnabled(false);
    // Bare numbers read the same in both languages, so one text serves as both captions.
    const auto show = [](n47::Tk47Label *label, const QString &text) {
        label->setCaptionE(text);
        label->setCaptionA(text);
    };
    show(Label1, QStringLiteral("0"));
    show(Label3, QStringLiteral("0"));
    // Keeps the grid from repainting while the import changes the rows under it; painting comes
    // back after the run.
    G->setUpdatesEnabled(false);
    CountFileImport run(sheet());
    // The callbacks have to be set before run.run, which reports through them. The strip appears
    // only once the number of lines is known, so the bar starts with its full range.
    run.started = [this](int lines) {
        ProgressBar1->setRange(0, lines);
        ProgressBar1->setValue(0);
        PanelProgressBar->setVisible(true);
    };
    run.progress = [this, show](int position, int rejected) {
        ProgressBar1->setValue(position);
        show(Label1, u' ' + QString::number(position) + u' ');
        show(Label3, u' ' + QString::number(rejected) + QStringLiteral("  "));
        // The import runs on the window's own thread; without this call the bar and the counts
        // would not be redrawn until the end.
        QCoreApplication::processEvents();
    };
    run.run(file);
    for (QWidget *w : locked)
        w->setEnabled(true);
    G->setUpdatesEnabled(true);
    // Has to come after the loop that enables the widgets: that loop turns Toolbar2 on regardless,
    // and this call turns it off again for an adapted sheet.
    showSheetState();
}

// The checks on header, rights and posting, and the questions to the user, are left to
// fillFromStock. This method only looks after the strip and the grid's painting around it.
void TStockTaking::fill()
{
    clientui::ProgressBarTarget bar(ProgressBar1);
    G->setUpdatesEnabled(false);
    PanelProgressBar->setVisible(true);
    // Clears the counts an earlier fill or file import left in the strip.
    showCounters(0, 0);
    n47::ShowingErrors([&] {
        sheet().fillFromStock(&bar,
                              [this](int added, int refused) { showCounters(added, refused); });
    });
    PanelProgressBar->setVisible(false);
    G->setUpdatesEnabled(true);
}

// The command opens the window with sheet 0, a new one. The two names in the OpenScreen call are
// written out by hand and must stay equal to commandName and screenKey in StockTakingType, which
// the registrations use.
void registerStockTaking()
{
    const frames::document::DocType t = StockTakingType();
    access::RegisterProc(t.commandName, [] {
        clientui::OpenScreen(QStringLiteral("StockTaking"), QStringLiteral("Stock_Taking"),
                             clientui::OpenRight::None,
                             [] { return TStockTaking::CreateForm(0); });
    });
    access::RegisterScreen(t.screenKey, t.titleE, t.titleA);
}

} // namespace norvane::stock

#include "moc_StockTaking.cpp"
