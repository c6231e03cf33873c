/*
 * Runs a modal dialog in which one grouped voucher is typed, and hands its number back to the
 * caller. NewGroupedCollection checks the right and the arguments, builds the dialog, opens the
 * voucher and only then shows it. The controls are bound to the model's data source and entered in
 * one hash under their lower-case names, through which the buttons, the event filter and showState
 * find them. The model's changed signal leads to showState, which fills the unbound boxes and
 * enables those the pay method needs. The result stays -1 until a save has posted the record.
 */
#include "client/treasury/GrVoucherCollect.h"

#include "client/foundation/dialogs/ListFillers.h"
#include "client/foundation/dialogs/Pickers.h"
#include "client/foundation/ui/ClientUtilities.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardToolbar.h"
#include "client/frames/document/DocScreen.h"
#include "common/shared/DateFormats.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "library/generations/data/skins/SkinnedControls.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

namespace norvane::treasury {

using frames::card::runCardStep;

namespace {

const frames::card::CardLabels &collectLabels()
{
    return frames::card::CardLabels::of(GrVoucherCollectModel::ScreenKey);
}

} // namespace

// The model is made before the body runs, because the button row and the bound boxes take its data
// source as they are built.
TGrVoucherCollect::TGrVoucherCollect(const QString &criteria, Currency custId, QWidget *parent)
    : QDialog(parent), m_model(std::make_unique<GrVoucherCollectModel>(criteria, custId))
{
    setObjectName(QStringLiteral("GrVoucherCollect"));
    const auto &texts = GrVoucherCollectModel::texts();
    setWindowTitle(n47::BiStr(texts.captionA(), texts.captionE()));

    auto *layout = new QVBoxLayout(this);
    auto *band = new ts::TsGradientPanelMod(this);
    band->setObjectName(QStringLiteral("pnlCaption"));
    band->setCaptionA(texts.captionA());
    band->setCaptionE(texts.captionE());
    band->setMinimumHeight(32);
    layout->addWidget(band);
    // Cancel answers Esc while the voucher is typed, Close once it is stored.
    const QList<frames::card::ToolButtonDef> tools = {
        {"btnClose", n47::atUserOnClick, n47::txBrowsing, Qt::Key_Escape, u"إغلاق", u"Close"},
        {"btnCancel", n47::atUserOnClick, n47::txEditing, Qt::Key_Escape, u"تراجع", u"Cancel"},
        {"btnSave", n47::atUserOnClick, n47::txEditing, Qt::Key_F2, u"حفظ", u"Save"},
        {"btnPrint", n47::atUserOnClick, n47::txBrowsing, Qt::Key_F10, u"طباعة", u"Print"}};
    // The buttons have to be in the hash before the handlers below are set, since button() looks
    // them up there: "btnSave" is kept as "btnsave".
    for (n47::TsDBSpeedButtonMod *b :
         frames::card::buildButtonRow(this, layout, tools, &m_model->source()))
        m_boxes.insert(b->objectName().toLower(), b);
    button(QStringLiteral("btnSave"))->SetOnClick([this] { save(); });
    button(QStringLiteral("btnCancel"))->SetOnClick([this] { cancelVoucher(); });
    // Close leaves m_result as the last save set it, so a stored voucher's number still reaches
    // the caller.
    button(QStringLiteral("btnClose"))->SetOnClick([this] { accept(); });
    button(QStringLiteral("btnPrint"))->SetOnClick([this] {
        runCardStep([this] { m_model->print(); });
    });
    // The body comes before the first showState, which uses the pay method's boxes without
    // checking that they exist.
    layout->addWidget(buildBody());
    layout->addStretch();

    Fx = new n47::Tk47Form(this);
    texts.loadInto(*Fx);
    connect(m_model.get(), &GrVoucherCollectModel::changed, this, &TGrVoucherCollect::showState);
    Fx->Loaded();
    // This first fill happens before openVoucher, which is why showState tests that the data set
    // is active before it reads the time.
    showState();
    // The designed size, fixed.
    setFixedSize(sizeHint().expandedTo(QSize(620, 0)));
}

TGrVoucherCollect::~TGrVoucherCollect()
{
    // Hiding here lets the window's last events arrive while m_model still exists: the members are
    // destroyed right after this body, the child widgets only later by the base class.
    hide();
}

bool TGrVoucherCollect::openVoucher()
{
    // The date fields are set up only after a successful open. The state is shown on both
    // outcomes, and the caller decides from the result whether to run the dialog.
    m_opened = m_model->open();
    if (m_opened) {
        for (const char16_t *date :
             {u"Voucher_date", u"Voucher_dateH", u"Check_date", u"Check_dateH"})
            frames::document::showAsDate(m_model->db().fieldByName(QStringView(date)));
        // The boxes read the record as it opened: they show it again as dates.
        emit m_model->source().recordChanged(nullptr);
    }
    showState();
    return m_opened;
}

n47::TsDBSpeedButtonMod *TGrVoucherCollect::button(const QString &name) const
{
    // Gives null for a name that is not in the hash or belongs to another kind of control. The
    // constructor uses the answer unchecked, so its names must match the tools list.
    return qobject_cast<n47::TsDBSpeedButtonMod *>(box(name));
}

QWidget *TGrVoucherCollect::caption(const QString &key)
{
    auto *label = new n47::Tk47Label(this);
    label->setCaptionA(collectLabels().arabic(key));
    label->setCaptionE(collectLabels().english(key));
    return label;
}

QWidget *TGrVoucherCollect::edit(const QString &field, int maxLength)
{
    auto *e = new n47::Tk47dbEdit(this);
    // The name is "x" and the field, so Credits becomes "xCredits" and is found as "xcredits". A
    // second control on the same field takes over that hash entry.
    e->setObjectName(QStringLiteral("x") + field);
    e->SetDataSource(&m_model->source());
    e->SetDataField(field);
    // Zero, the default, leaves the control's own length limit in place.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    m_boxes.insert(e->objectName().toLower(), e);
    return e;
}

QWidget *TGrVoucherCollect::dropList(const QString &field, const QString &sqlName,
                                     const QString &key, const QString &nameA,
                                     const QString &nameE)
{
    auto *list = new n47::Tk47dbFixedDropList(this);
    list->setObjectName(QStringLiteral("x") + field);
    dialogs::FillDbDropList(*list, GrVoucherCollectModel::texts().sql(sqlName), key, nameA, nameE);
    list->Set_DataSource(&m_model->source());
    list->Set_DataField(field);
    m_boxes.insert(list->objectName().toLower(), list);
    return list;
}

// A calendar button; its hint names the calendar and the field ("1|Voucher_date").
QWidget *TGrVoucherCollect::dateButton(const QString &hint)
{
    auto *b = new QPushButton(QStringLiteral("..."), this);
    // The hint is also the hash key, by which showState finds "0|Check_date" and "1|Check_date" to
    // enable them.
    b->setObjectName(hint);
    b->setToolTip(hint);
    b->setFixedWidth(28);
    connect(b, &QPushButton::clicked, this, [this, hint] { runCardStep([&] { pickDay(hint); }); });
    m_boxes.insert(hint.toLower(), b);
    return b;
}

QWidget *TGrVoucherCollect::buildBody()
{
    auto *page = new QWidget(this);
    auto *form = new QGridLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    // The caption goes in the given column and the controls share one cell in the next, so columns
    // 0 and 2 begin the two halves of the form: row(4, 2, ...) fills columns 2 and 3 of row 4.
    const auto row = [&](int r, int column, const QString &key, QList<QWidget *> controls) {
        form->addWidget(caption(QStringLiteral("label.") + key), r, column);
        auto *cell = new QHBoxLayout;
        for (QWidget *c : controls)
            cell->addWidget(c);
        cell->addStretch();
        form->addLayout(cell, r, column + 1);
    };
    // These boxes have no data field; their text is set by showState under the same names.
    const auto readOnly = [this](const QString &name) {
        auto *e = new n47::Tk47Edit(this);
        e->setObjectName(name);
        e->setReadOnly(true);
        m_boxes.insert(name.toLower(), e);
        return e;
    };

    QWidget *number = edit(QStringLiteral("GrVoucher_id"));
    static_cast<QLineEdit *>(number)->setReadOnly(true);
    row(0, 0, QStringLiteral("GrVoucher_id"), {number});
    // The time box is not bound to the record either, and showState sets it. It is entered in the
    // hash by hand, so the key must be written in lower case, as box() lowers the name it looks
    // for.
    m_time = new QTimeEdit(this);
    m_time->setObjectName(QStringLiteral("xVoucher_time"));
    m_time->setReadOnly(true);
    m_time->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_boxes.insert(QStringLiteral("xvoucher_time"), m_time);
    row(0, 2, QStringLiteral("Voucher_time"), {m_time});
    row(1, 0, QStringLiteral("Voucher_date"),
        {edit(QStringLiteral("Voucher_date"), 10), dateButton(QStringLiteral("0|Voucher_date"))});
    // Both buttons name Voucher_date; the part before the bar, 0 or 1, picks the calendar.
    row(1, 2, QStringLiteral("Voucher_dateH"),
        {edit(QStringLiteral("Voucher_dateH"), 10), dateButton(QStringLiteral("1|Voucher_date"))});
    // The customer's name spans the three columns after its caption, which row() cannot do, so it
    // is placed directly. The remarks below are placed the same way.
    auto *name = readOnly(QStringLiteral("xCustName"));
    name->setFixedSizeStep(0);
    form->addWidget(caption(QStringLiteral("label.CustName")), 2, 0);
    form->addWidget(name, 2, 1, 1, 3);
    row(3, 0, QStringLiteral("CustBalance"), {readOnly(QStringLiteral("xCustBalance"))});
    row(3, 2, QStringLiteral("totalDues"), {readOnly(QStringLiteral("xtotalDues"))});
    QWidget *amount = edit(QStringLiteral("Credits"), 14);
    // The filter is what stops a decimal point from being typed in the amount.
    amount->installEventFilter(this);
    row(4, 0, QStringLiteral("Credits"), {amount});
    QWidget *method =
        dropList(QStringLiteral("Pay_method"), QStringLiteral("PayMethods"),
                 QStringLiteral("Item_id"), QStringLiteral("Name_a"), QStringLiteral("Name_e"));
    // A click on the list shows its state at once, as a change of the field does.
    method->installEventFilter(this);
    row(4, 2, QStringLiteral("Pay_method"), {method});
    row(5, 0, QStringLiteral("Check_id"), {edit(QStringLiteral("Check_id"), 20)});
    row(5, 2, QStringLiteral("Check_date"),
        {edit(QStringLiteral("Check_date"), 10), dateButton(QStringLiteral("0|Check_date")),
         edit(QStringLiteral("Check_dateH"), 10), dateButton(QStringLiteral("1|Check_date"))});
    row(6, 0, QStringLiteral("Bank_id"),
        {dropList(QStringLiteral("Bank_id"), QStringLiteral("Banks"), QStringLiteral("Bank_id"),
                  QStringLiteral("Bank_name"), QStringLiteral("Bank_nameE"))});
    row(6, 2, QStringLiteral("Card_type"),
        {dropList(QStringLiteral("Card_type"), QStringLiteral("CardTypes"),
                  QStringLiteral("Item_id"), QStringLiteral("Name_a"), QStringLiteral("Name_e"))});
    // Two controls edit the same field here. The typed box is first entered as "xsource_store_id",
    // then renamed and entered again as "xstoreno"; the list made next replaces the first entry.
    // So box("xSource_Store_id") answers the list and box("xStoreNo") the typed number.
    QWidget *store = edit(QStringLiteral("Source_Store_id"), 4);
    store->setObjectName(QStringLiteral("xStoreNo"));
    m_boxes.insert(QStringLiteral("xstoreno"), store);
    row(7, 0, QStringLiteral("Source_Store_id"),
        {store,
         dropList(QStringLiteral("Source_Store_id"), QStringLiteral("Stores"),
                  QStringLiteral("Store_id"), QStringLiteral("NameA"), QStringLiteral("NameE"))});
    row(7, 2, QStringLiteral("Collect_id"),
        {dropList(QStringLiteral("Collect_id"), QStringLiteral("Collectors"),
                  QStringLiteral("Comm_id"), QStringLiteral("NameA"), QStringLiteral("NameE"))});
    form->addWidget(caption(QStringLiteral("label.Remarks")), 8, 0);
    auto *remarks = static_cast<n47::Tk47dbEdit *>(edit(QStringLiteral("Remarks"), 100));
    remarks->setFixedSizeStep(0);
    form->addWidget(remarks, 8, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    return page;
}

void TGrVoucherCollect::showState()
{
    GrVoucherCollectModel &m = *m_model;
    // A name that is not found, or is not a line edit, is passed over.
    const auto text = [this](const char *name, const QString &value) {
        if (auto *e = qobject_cast<QLineEdit *>(box(QLatin1String(name))))
            e->setText(value);
    };
    text("xCustName", m.custName());
    text("xCustBalance", m.custBalance());
    text("xtotalDues", m.totalDues().toString());
    if (m.db().isActive() && !m.db().isEmpty()) {
        // The time is kept as hours times 100 plus minutes: 1435 gives hour 14 and minute 35, and
        // 2400 wraps to hour 0.
        const int time = m.db().fieldByName(fld::Voucher_time)->asInteger();
        m_time->setTime(QTime(time / 100 % 24, time % 100));
    }
    // The pay method's boxes: a cheque's number, dates and bank; a card's number and type.
    const int method = m.payMethod();
    const bool cheque = method == 1;
    const bool card = method == 2;
    // The number box serves both methods, so it is editable for 1 and 2. With method 1 the dates,
    // their buttons and the bank open and the card type closes; with 2 only the number and the
    // card type are open; with another method all of them are closed.
    clientui::SetControlsEditable({box(QStringLiteral("xCheck_id"))}, cheque || card);
    clientui::SetControlsEditable(
        {box(QStringLiteral("xCheck_date")), box(QStringLiteral("xCheck_dateH"))}, cheque);
    for (const char *name : {"0|Check_date", "1|Check_date", "xBank_id"})
        box(QLatin1String(name))->setEnabled(cheque);
    box(QStringLiteral("xCard_type"))->setEnabled(card);
}

void TGrVoucherCollect::save()
{
    try {
        // The number is taken only after the post succeeds. An exception skips that line, so
        // m_result keeps its earlier value, and the dialog stays open either way.
        m_model->db().post();
        m_result = m_model->grVoucherId();
    } catch (const std::exception &) {
        // Refused or failed: the box was shown and the voucher is still being typed.
    }
}

void TGrVoucherCollect::cancelVoucher()
{
    // The result is reset and the typed record dropped before the dialog closes, so the caller
    // gets -1.
    m_result = -1;
    m_model->db().cancel();
    reject();
}

void TGrVoucherCollect::pickDay(const QString &hint)
{
    // From "1|Check_date" the part before the bar gives the Hijri calendar. The whole hint goes to
    // the model twice, for the day the picker starts on and for the field the picked day is
    // written to.
    const bool hijri = hint.section(u'|', 0, 0) == QLatin1String("1");
    const int day = dialogs::PickDate(hijri, GrVoucherCollectModel::hintStartDay(hint));
    m_model->setHintedDay(hint, day);
}

bool TGrVoucherCollect::eventFilter(QObject *watched, QEvent *event)
{
    // The typed text is compared and not the key code, so a point from the number pad is caught
    // too. Returning true keeps the key press from reaching the box.
    if (event->type() == QEvent::KeyPress && watched == box(QStringLiteral("xCredits"))) {
        // Whole amounts only: the decimal point is swallowed.
        if (static_cast<QKeyEvent *>(event)->text() == QLatin1String("."))
            return true;
    }
    // The release is only observed: after showState it goes on to the list as usual.
    if (event->type() == QEvent::MouseButtonRelease
        && watched == box(QStringLiteral("xPay_method")))
        showState();
    return QDialog::eventFilter(watched, event);
}

bool TGrVoucherCollect::event(QEvent *event)
{
    // The time format is set on activation only once the record is open. No event is consumed
    // here; each goes on to QDialog.
    if (event->type() == QEvent::WindowActivate && m_model->db().isActive())
        clientui::SetTimePickerFormat(this);
    // The customer's name and balance are shown in the interface's language.
    if (event->type() == QEvent::LayoutDirectionChange)
        showState();
    return QDialog::event(event);
}

int NewGroupedCollection(const QString &Criteria, Currency Cust_id)
{
    try {
        // A missing right arrives as EAbort and becomes 0. Other exceptions are not caught here
        // and pass to the caller.
        clientui::RequireOpenRight(GrVoucherCollectModel::ScreenKey);
    } catch (const n47::EAbort &) {
        return 0;
    }
    // Either argument is enough: customer 0 with criteria goes on, and so does a customer with
    // empty criteria. Only when both are missing is the error raised, before a dialog is built.
    if (Cust_id <= Currency() && Criteria.isEmpty())
        n47::RaiseError(GrVoucherCollectModel::label(QStringLiteral("noCustomer")));
    TGrVoucherCollect dialog(Criteria, Cust_id);
    // Nothing due: message 8 and no dialog.
    if (!dialog.openVoucher())
        return -1;
    // The code exec returns is not used, because Close and Cancel both end the dialog and only
    // m_result tells whether a voucher was stored. It is read while the dialog still exists.
    dialog.exec();
    return dialog.pGrVoucher_id();
}

} // namespace norvane::treasury

#include "moc_GrVoucherCollect.cpp"
