/*
 * Builds the check-out window in code and ties its controls to the PosBoxCheckOutModel it owns.
 * The constructor lays out the dates, the two lists and the draw area, connects totalsChanged and
 * only then opens the model, because the handler of that signal writes to those controls. The
 * buttons that read, draw, check out or print first copy the typed dates into the model and then
 * call it. Results come back through the model's data sets, which the grids show directly, and
 * through the signal. An event filter adds the Space key, the check on typed amounts and the
 * widening of columns.
 */
#include "client/pos/PosBoxCheckOut.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/stations/POSStation.h"
#include "client/foundation/ui/ClientUtilities.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "common/shared/DateFormats.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/grid/GridColumns.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/skins/SkinnedControls.h"
#include "platform/data/DataSource.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace norvane::pos {

namespace {

// Gives the window's captions in both languages; the texts of buttons, columns and fields come
// from checkOutLabels() under the same screen key.
const clientui::ScreenTexts &checkOutTexts()
{
    return clientui::ScreenTexts::of(PosBoxCheckOutModel::ScreenKey);
}

const frames::card::CardLabels &checkOutLabels()
{
    return frames::card::CardLabels::of(PosBoxCheckOutModel::ScreenKey);
}

// One row of the column tables in buildList(). Two different field names make a column that
// follows the interface's language; equal names make an ordinary one.
struct CheckOutColumn {
    const char *field;  // the English field, or the only one
    const char *fieldA; // the Arabic field of a name column, else the same
    const char *title;  // the labels' key
    int width;
};

} // namespace

// The name serves twice: it is handed to DialogButton and it is the key of both captions, so
// renaming a button here also needs its entry in the labels.
n47::Tk47SpeedButton *TPOSBOXCheckOUT::button(const char *name)
{
    const QString key = QLatin1String(name);
    auto *b = dialogs::DialogButton(this, name, checkOutLabels().arabic(key),
                                    checkOutLabels().english(key));
    return b;
}

TPOSBOXCheckOUT::TPOSBOXCheckOUT(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("POSBOXCheckOUT"));
    setAttribute(Qt::WA_DeleteOnClose);
    shared::InitFormatSettings();
    auto *layout = new QVBoxLayout(this);
    auto *band = new ts::TsGradientPanelMod(this);
    band->setObjectName(QStringLiteral("pnlCaption"));
    band->setCaptionA(checkOutTexts().captionA());
    band->setCaptionE(checkOutTexts().captionE());
    band->setMinimumHeight(32);
    layout->addWidget(band);
    layout->addWidget(buildDates());
    // One list above the other: beside each other they cut their last columns at 1366 px.
    auto *lists = new QVBoxLayout;
    // buildList() sets G1 and G2 through a reference, so both members are null until these calls;
    // the steps below that use the grids have to stay after them.
    lists->addWidget(buildList(G1, "G1", QStringLiteral("box.cash"), m_model.cashList(), true));
    lists->addWidget(
        buildList(G2, "G2", QStringLiteral("box.credit"), m_model.creditList(), false));
    layout->addLayout(lists, 1);
    layout->addWidget(buildDraw());

    // Connected before open(), which emits the signal once, so that the first totals reach the
    // panels. The handler uses the grids and both panels without a null check, so they must all
    // exist by then.
    connect(&m_model, &PosBoxCheckOutModel::totalsChanged, this, &TPOSBOXCheckOUT::showTotals);
    const bool rtl = n47::IsRightToLeft();
    setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(rtl ? checkOutTexts().captionA() : checkOutTexts().captionE());
    // The grids take the language after their columns have been added, since the Arabic and
    // English titles and field names are held by the columns.
    G1->ApplyLanguage();
    G2->ApplyLanguage();
    resize(1000, 560);
    m_model.open();
    // The area wraps this widget in a sub-window of its own, which needs its own delete-on-close
    // flag; the one set above covers just the widget inside. Without a main area the widget is
    // left as a plain window for the caller to show.
    if (QMdiArea *area = clientui::MainMdiArea()) {
        QMdiSubWindow *sub = area->addSubWindow(this);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
}

TPOSBOXCheckOUT::~TPOSBOXCheckOUT()
{
    // The model is a member and is destroyed before the base class deletes the child widgets, so
    // the grids outlive the data sets they show. Detaching them first keeps them from reaching a
    // list that is gone.
    G1->SetDataSource(nullptr);
    G2->SetDataSource(nullptr);
}

QWidget *TPOSBOXCheckOUT::buildDates()
{
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *caption = new n47::Tk47Label(row);
    caption->setCaptionA(checkOutLabels().arabic(QStringLiteral("label.dates")));
    caption->setCaptionE(checkOutLabels().english(QStringLiteral("label.dates")));
    line->addWidget(caption);
    // Adds an edit and its "..." button to the row and stores the edit in the member passed by
    // reference. The click handler keeps its own copy of the pointer, because it runs long after
    // this lambda's parameters have ended.
    const auto dateEdit = [&](QLineEdit *&edit, const char *name, const char *buttonName,
                              const QString &text) {
        edit = new QLineEdit(text, row);
        edit->setObjectName(QLatin1String(name));
        edit->setInputMask(shared::QtDateEditMask());
        // Set again after the mask, so that the date is laid out in the mask's positions.
        edit->setText(text);
        line->addWidget(edit);
        auto *pick = new QPushButton(QStringLiteral("..."), row);
        pick->setObjectName(QLatin1String(buttonName));
        pick->setFixedWidth(28);
        QLineEdit *target = edit;
        connect(pick, &QPushButton::clicked, this, [this, target] { pickDate(target); });
        line->addWidget(pick);
    };
    dateEdit(DateRange_a, "DateRange_a", "btnPickDate_a", m_model.dateFrom);
    dateEdit(DateRange_b, "DateRange_b", "btnPickDate_b", m_model.dateTo);
    btnGetdata = button("btnGetdata");
    btnGetdata->setShortcut(QKeySequence(Qt::Key_F7));
    // The widening is repeated here because prepare() emits totalsChanged before it reads the
    // lists; the one done in showTotals() still saw the former rows.
    connect(btnGetdata, &QAbstractButton::clicked, this, [this] {
        readDates();
        n47::ShowingErrors([this] { m_model.prepare(); });
        // The lists were read again.
        G1->WidenColumnsToContent();
        G2->WidenColumnsToContent();
    });
    line->addWidget(btnGetdata);
    line->addStretch();
    return row;
}

// Builds one of the two lists and leaves its grid in the member passed as grid. The cash flag
// picks the column table and decides whether the Space key is watched; the list itself has to be
// the matching one of the model.
QWidget *TPOSBOXCheckOUT::buildList(n47::TsDBGridMod *&grid, const char *name,
                                    const QString &boxKey, data::DataSet &list, bool cash)
{
    auto *box = new QGroupBox(this);
    box->setObjectName(QLatin1String(name) + QStringLiteral("Box"));
    box->setTitle(n47::IsRightToLeft() ? checkOutLabels().arabic(boxKey)
                                       : checkOutLabels().english(boxKey));
    auto *inner = new QVBoxLayout(box);
    grid = new n47::TsDBGridMod(box);
    grid->setObjectName(QLatin1String(name));
    grid->SetReadonly(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The source is a child of the window and points at a data set of the model, so the grid
    // follows each reopening of that list without being told.
    grid->SetDataSource(new data::DataSource(&list, this));
    static const CheckOutColumn cashColumns[] = {
        {"Trans_id", "Trans_id", "col.Trans_id", 60},
        {"Trans_date", "Trans_date", "col.Trans_date", 80},
        {"TypeNameE", "TypeNameA", "col.Type", 110},
        {"Source_id", "Source_id", "col.Source_id", 80},
        {"Credits", "Credits", "col.Credits", 80},
        {"Debits", "Debits", "col.Debits", 80},
        {"User_name", "User_name", "col.User", 90}};
    // Beside the Out_Of_Box mark, this table differs from the cash one in its order and in the
    // heading of Source_id, which is shown as an invoice number.
    static const CheckOutColumn creditColumns[] = {
        {"Trans_date", "Trans_date", "col.Trans_date", 80},
        {"TypeNameE", "TypeNameA", "col.Type", 110},
        {"Trans_id", "Trans_id", "col.Trans_id", 60},
        {"Source_id", "Source_id", "col.Invoice_id", 70},
        {"Credits", "Credits", "col.Credits", 80},
        {"Debits", "Debits", "col.Debits", 80},
        {"Out_Of_Box", "Out_Of_Box", "col.Out_Of_Box", 70},
        {"User_name", "User_name", "col.User", 90}};
    // Generic because the two tables have seven and eight rows and are therefore different array
    // types; a plain pointer would lose the length that the loop needs.
    const auto add = [&](const auto &columns) {
        for (const CheckOutColumn &c : columns) {
            n47::Tk47Column *column = grid->Columns().Add();
            column->SetFieldName(QLatin1String(c.field));
            column->Title()->SetCaption_a(checkOutLabels().arabic(QLatin1String(c.title)));
            column->Title()->SetCaption_e(checkOutLabels().english(QLatin1String(c.title)));
            column->SetWidth(c.width);
            // Compares the texts, not the pointers. Trans_id equals Trans_id and the column is
            // finished; TypeNameE differs from TypeNameA, so that column also gets its pair of
            // fields, and SetBiDiField() comes after both names are in.
            if (qstrcmp(c.field, c.fieldA) == 0)
                continue;
            column->_BiDiField()->SetFieldName_a(QLatin1String(c.fieldA));
            column->_BiDiField()->SetFieldName_e(QLatin1String(c.field));
            column->_BiDiField()->SetBiDiField();
        }
    };
    if (cash)
        add(cashColumns);
    else
        add(creditColumns);
    // Key presses are watched on the grid itself, resizes on its viewport; eventFilter() tells the
    // two apart by the watched object. Only the card list has a mark to turn over.
    if (!cash)
        grid->installEventFilter(this);
    // Its columns take the width their records need while the list has room (widened again
    // as the list's width changes).
    grid->viewport()->installEventFilter(this);
    inner->addWidget(grid);
    return box;
}

// Lays out three rows: the two amounts, the draw with its remarks, and the buttons. The remarks
// span columns 3 to 5 and the buttons all six, while column 3 takes the spare width.
QWidget *TPOSBOXCheckOUT::buildDraw()
{
    auto *row = new QWidget(this);
    auto *form = new QGridLayout(row);
    form->setContentsMargins(0, 0, 0, 0);
    const auto caption = [&](const QString &key, int r, int c) {
        auto *l = new n47::Tk47Label(row);
        l->setCaptionA(checkOutLabels().arabic(key));
        l->setCaptionE(checkOutLabels().english(key));
        form->addWidget(l, r, c);
    };
    // Stores the new panel in the member and also returns it, so that it can be placed in the
    // layout in the same statement.
    const auto amountPanel = [&](n47::Tk47Panel *&panel, const char *name) {
        panel = new n47::Tk47Panel(row);
        panel->setObjectName(QLatin1String(name));
        panel->setMinimumWidth(140);
        return panel;
    };
    caption(QStringLiteral("label.pCash"), 0, 0);
    form->addWidget(amountPanel(pCash, "pCash"), 0, 1);
    caption(QStringLiteral("label.TotalAMOUNT"), 0, 2);
    form->addWidget(amountPanel(TotalAMOUNT, "TotalAMOUNT"), 0, 3);
    caption(QStringLiteral("label.txtDebits"), 1, 0);
    txtDebits = new QLineEdit(row);
    txtDebits->setObjectName(QStringLiteral("txtDebits"));
    // The filter turns away printable characters that are not digits before the edit sees them.
    txtDebits->installEventFilter(this);
    form->addWidget(txtDebits, 1, 1);
    caption(QStringLiteral("label.txtMemo"), 1, 2);
    txtMemo = new QLineEdit(row);
    txtMemo->setObjectName(QStringLiteral("txtMemo"));
    txtMemo->setMaxLength(100);
    form->addWidget(txtMemo, 1, 3, 1, 3);

    btnCashDraw = button("btnCashDraw");
    btnCashDraw->setShortcut(QKeySequence(Qt::Key_F9));
    connect(btnCashDraw, &QAbstractButton::clicked, this, [this] { cashDraw(); });
    btncheckall = button("btncheckall");
    btncheckall->setShortcut(QKeySequence(Qt::Key_F11));
    // Draws the amount the model last worked out for the box; what stands in txtDebits and txtMemo
    // plays no part.
    connect(btncheckall, &QAbstractButton::clicked, this, [this] {
        readDates();
        n47::ShowingErrors([this] { m_model.fullCheckOut(); });
    });
    btncheckallcredits = button("btncheckallcredits");
    btncheckallcredits->setShortcut(QKeySequence(Qt::Key_F12));
    connect(btncheckallcredits, &QAbstractButton::clicked, this, [this] {
        readDates();
        n47::ShowingErrors([this] { m_model.checkOutAll(); });
    });
    btnPrint = button("btnPrint");
    btnPrint->setShortcut(QKeySequence(Qt::Key_F10));
    connect(btnPrint, &QAbstractButton::clicked, this, [this] {
        readDates();
        n47::ShowingErrors([this] { m_model.print(); });
    });
    btnClose = button("btnClose");
    btnClose->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(btnClose, &QAbstractButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    for (QWidget *b :
         {static_cast<QWidget *>(btnCashDraw), static_cast<QWidget *>(btncheckall),
          static_cast<QWidget *>(btncheckallcredits), static_cast<QWidget *>(btnPrint)})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    form->addLayout(buttons, 2, 0, 1, 6);
    form->setColumnStretch(3, 1);
    return row;
}

// The model keeps the dates as text and is not told of typing, so an action that depends on the
// range calls this first. The text is not checked here; a date that cannot be read shows up when
// the model builds its criteria.
void TPOSBOXCheckOUT::readDates()
{
    m_model.dateFrom = DateRange_a->text();
    m_model.dateTo = DateRange_b->text();
}

void TPOSBOXCheckOUT::pickDate(QLineEdit *edit)
{
    n47::ShowingErrors([&] {
        const int date = dialogs::PickDate(false, shared::ParseDateText(edit->text()));
        // A result of zero or less is no date, and the edit keeps its text.
        if (date <= 0)
            return;
        // Written in the same form as the model's starting dates, which is also the form
        // ParseDateText() gets to read at the next pick. The lists stay as they are until the next
        // action reads them.
        edit->setText(PosBoxCheckOutModel::dateText(date));
        edit->setFocus();
    });
}

void TPOSBOXCheckOUT::showTotals()
{
    // The lists may have been read again.
    G1->WidenColumnsToContent();
    G2->WidenColumnsToContent();
    const QString cash = m_model.cashInBox().toString();
    const QString total = m_model.totalAmount().toString();
    // An amount reads the same in both languages, so both captions get the same text and the panel
    // is right whichever it shows.
    pCash->setCaptionA(cash);
    pCash->setCaptionE(cash);
    TotalAMOUNT->setCaptionA(total);
    TotalAMOUNT->setCaptionE(total);
}

void TPOSBOXCheckOUT::cashDraw()
{
    const QString typed = txtDebits->text().trimmed();
    // An empty amount, or one of spaces only, ends here without a message and without a call to
    // the server.
    if (typed.isEmpty())
        return;
    // The model reads the cash list again after a draw, so it needs the dates as they stand now.
    readDates();
    n47::ShowingErrors([&] { m_model.cashDraw(Currency::fromString(typed), txtMemo->text()); });
}

bool TPOSBOXCheckOUT::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        // G1 is already watched while G2 is still being built, so either pointer can be null here.
        // The event itself is passed on, for the viewport still has to handle it.
        for (n47::TsDBGridMod *list : {G1, G2})
            if (list && watched == list->viewport())
                list->WidenColumnsToContent();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == G2 && key->key() == Qt::Key_Space) {
        n47::ShowingErrors([this] { m_model.toggleOutOfBox(); });
        // The key is used up, so the grid does not also act on Space.
        return true;
    }
    if (watched == txtDebits) {
        // Digits and Backspace only: draws are whole amounts.
        const QString text = key->text();
        // True swallows the key. "5" passes as a digit, "." and "-" are printable and are dropped,
        // Backspace gives a character that is not printable and passes, and arrow keys give no
        // text and pass too.
        return text.size() == 1 && text[0].isPrint() && !text[0].isDigit();
    }
    return QWidget::eventFilter(watched, event);
}

void registerPosBoxCheckOut()
{
    // The handler below runs long after this function has returned, so it holds its own copy of
    // the key.
    const QString key = PosBoxCheckOutModel::ScreenKey;
    access::RegisterProc(QStringLiteral("POS_BoxCheckOut"), [key] {
        n47::ShowingErrors([&] {
            // The right is asked for first; when it is refused, the station is not looked at.
            if (!clientui::RequireOpenRight(key) || !access::EnsurePOSStation())
                return;
            // Passed as None since the right has already been checked above.
            clientui::OpenScreen(QStringLiteral("POSBOXCheckOUT"), key, clientui::OpenRight::None,
                                 [] { return new TPOSBOXCheckOUT(); });
        });
    });
    access::RegisterScreen(key, checkOutLabels().english(QStringLiteral("title")),
                           checkOutLabels().arabic(QStringLiteral("title")));
}

} // namespace norvane::pos

#include "moc_PosBoxCheckOut.cpp"
