/*
 * Builds the window of a money voucher over a MoneyVoucherModel: a toolbar, a strip for a deleted
 * voucher, and a grid of boxes chosen by the voucher's type and its rules. The boxes are bound to
 * the model's data source, while the buttons, the find menu and the special keys run the model's
 * steps through runCardStep. The model answers with signals, on which the view formats the dates,
 * refreshes what no field feeds, moves the focus or closes. Boxes are entered in m_boxes under
 * lower-case names as they are built, so the body has to exist before anything looks a box up.
 */
#include "client/frames/vouchers/MoneyVoucherScreen.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/dialogs/ListFillers.h"
#include "client/foundation/ui/ClientUtilities.h"
#include "client/foundation/ui/DateDisplay.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/frames/card/CardBoxes.h"
#include "client/frames/card/CardLabels.h"
#include "client/frames/card/CardToolbar.h"
#include "library/components/core/Exceptions.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/dates/IntDates.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "library/generations/data/msgholder/Tk52MsgHolder.h"
#include "library/generations/data/skins/SkinnedControls.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimeEdit>

namespace norvane::frames::vouchers {

using frames::card::Button;
using frames::card::runCardStep;

const frames::card::CardLabels &MoneyVoucherScreen::labels() const
{
    return frames::card::CardLabels::of(m_model->textsName());
}

// Carries both captions, so the label can show either language. The Maximum width policy keeps it
// from growing past its text, which leaves the spare width to the box columns.
QWidget *MoneyVoucherScreen::caption(QWidget *parent, const QString &key) const
{
    auto *label = new n47::Tk47Label(parent);
    label->setCaptionA(labels().arabic(key));
    label->setCaptionE(labels().english(key));
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

// The number asked for is only kept here; the voucher itself is read when the form's BeforeOpen
// runs load(), after the boxes are bound.
MoneyVoucherScreen::MoneyVoucherScreen(MoneyVoucherModel *model, int transId, QWidget *parent)
    : QWidget(parent), m_model(model), m_requested(transId)
{
    setObjectName(m_model->type().commandName);
    setAttribute(Qt::WA_DeleteOnClose);
    const auto &texts = clientui::ScreenTexts::of(m_model->textsName());

    auto *layout = new QVBoxLayout(this);
    auto *band = new ts::TsGradientPanelMod(this);
    band->setObjectName(QStringLiteral("pnlCaption"));
    band->setCaptionA(texts.captionA());
    band->setCaptionE(texts.captionE());
    band->setMinimumHeight(32);
    layout->addWidget(band);
    // Cancel answers Esc while a voucher is edited, Close while browsing. The single window
    // holds one voucher: nothing to move to, find, add or delete.
    const bool single = m_model->isSingle();
    QList<Button> buttons =
        single ? QList<Button>{Button::Close, Button::Cancel, Button::Save, Button::Print,
                               Button::Refresh}
               : QList<Button>{Button::Close, Button::Cancel, Button::Save, Button::First,
                               Button::Prior, Button::Next,   Button::Last, Button::Add,
                               Button::Del,   Button::Print,  Button::Goto, Button::Refresh};
    const bool designs = m_model->rules().designs();
    // Design goes right behind Print: in the single window's list Print is at index 3, so Design
    // lands at 4, before Refresh. Both lists hold Print; without it indexOf would give -1 and
    // Design would come first.
    if (designs)
        buttons.insert(buttons.indexOf(Button::Print) + 1, Button::Design);
    m_buttons = frames::card::buildCardToolbar(
        this, layout, buttons, frames::card::Esc::CancelsFirst, &m_model->source());
    if (designs)
        button(int(Button::Design))->SetOnClick([this] {
            runCardStep([this] { m_model->design(); });
        });
    // The single window's toolbar has no Del button to wire. The model's refusals end in a silent
    // abort, so the step goes through runCardStep and is not called bare from the click.
    if (!single)
        button(int(Button::Del))->SetOnClick([this] {
            runCardStep([this] { m_model->deleteCurrent(); });
        });
    button(int(Button::Refresh))->SetOnClick([this] {
        runCardStep([this] { m_model->refresh(); });
    });
    button(int(Button::Print))->SetOnClick([this] { runCardStep([this] { m_model->print(); }); });
    // The menu hangs on the Goto button, which the single window's toolbar lacks.
    if (!single)
        buildMenu();

    Status = new n47::Tk47Panel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setCaptionA(labels().arabic(QStringLiteral("status")));
    Status->setCaptionE(labels().english(QStringLiteral("status")));
    // Height 0 takes no room in the layout; showState opens the strip to 32 for a deleted voucher
    // and closes it again for others.
    Status->setFixedHeight(0);
    layout->addWidget(Status);
    layout->addWidget(buildBody());
    layout->addStretch();

    Fx = new n47::Tk47Form(this);
    Msg1 = new n52::Tk52MsgHolder(this);
    Msg1->setObjectName(QStringLiteral("Msg1"));
    texts.loadInto(*Fx, Msg1);
    Fx->SetOptions(n47::FoSavePosition);
    // load() returns false when the vouchers cannot be read, and the negation turns that into a
    // cancelled opening. A requested number of 0 asks for a new voucher.
    Fx->BeforeOpen = [this](QObject *, bool &cancel) { cancel = !m_model->load(m_requested); };
    // The signals are connected before Fx->Loaded(), so the view already listens if the vouchers
    // are read from there.
    connect(m_model.get(), &MoneyVoucherModel::opened, this,
            &MoneyVoucherScreen::showDatesAsDates);
    connect(m_model.get(), &MoneyVoucherModel::moved, this, &MoneyVoucherScreen::showState);
    // Queued, so the close waits until the model step that asked for it has returned to the event
    // loop: with WA_DeleteOnClose, closing also sends this window to its deletion.
    connect(m_model.get(), &MoneyVoucherModel::closeRequested, this, &QWidget::close,
            Qt::QueuedConnection);
    // The model names a field and the view finds its box: "Credits" becomes "xCredits". A field
    // without a box in this type's layout is passed over.
    connect(m_model.get(), &MoneyVoucherModel::focusRequested, this, [this](const QString &f) {
        if (QWidget *target = box(QStringLiteral("x") + f))
            target->setFocus();
    });
    // Looks the boxes up by name, so it has to follow buildBody().
    markReadOnly();
    Fx->Loaded();
    // The single window cannot be resized. It takes its size hint but is at least 480 wide: a hint
    // of 400 gives 480, a hint of 600 stays 600, and the height is the hint's own.
    if (single)
        setFixedSize(sizeHint().expandedTo(QSize(480, 0)));
    else
        resize(760, 460);
    // In the main window's MDI area the screen sits inside a sub-window, which must go with it on
    // close and not stay behind hidden. Without such an area the screen keeps the parent it was
    // given.
    if (QMdiArea *area = clientui::MainMdiArea()) {
        QMdiSubWindow *sub = area->addSubWindow(this);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
}

// Hidden while the model lives: the boxes read its data set as they hide.
MoneyVoucherScreen::~MoneyVoucherScreen()
{
    hide();
}

// Makes a bound edit and enters it in m_boxes. The name is "x" and the field unless the caller
// gives one, which it must when two boxes share a field: the card number is also on Check_id, and
// under the same name it would replace the cheque's box in the map. A maxLength of 0 sets no
// limit.
QLineEdit *MoneyVoucherScreen::addEdit(QWidget *parent, const QString &field, int maxLength,
                                       const QString &name)
{
    auto *edit = new n47::Tk47dbEdit(parent);
    edit->setObjectName(name.isEmpty() ? QStringLiteral("x") + field : name);
    edit->SetDataSource(&m_model->source());
    edit->SetDataField(field);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    m_boxes.insert(edit->objectName().toLower(), edit);
    return edit;
}

// Each pair takes two grid columns, the label in the given one and the control in the next.
// Callers therefore pass 0 or 2 to put two pairs on a row.
QWidget *MoneyVoucherScreen::labelled(QWidget *parent, QGridLayout *form, int row, int column,
                                      const QString &labelKey, QWidget *control)
{
    form->addWidget(caption(parent, labelKey), row, column);
    form->addWidget(control, row, column + 1);
    return control;
}

// A drop list of a lookup's names bound to the field.
QWidget *MoneyVoucherScreen::dropList(QWidget *parent, const QString &field,
                                      const QString &sqlName, const QString &key,
                                      const QString &nameA, const QString &nameE)
{
    // The entries are filled in before the field is bound, so the list already knows its names
    // when the record's value reaches it.
    auto *list = new n47::Tk47dbFixedDropList(parent);
    list->setObjectName(QStringLiteral("x") + field);
    dialogs::FillDbDropList(*list, m_model->sql(sqlName), key, nameA, nameE);
    list->Set_DataSource(&m_model->source());
    list->Set_DataField(field);
    m_boxes.insert(list->objectName().toLower(), list);
    return list;
}

// The control with a "..." button that runs the picker.
QWidget *MoneyVoucherScreen::withPicker(QWidget *control, const QString &name,
                                        const std::function<void()> &pick)
{
    // The cell takes the control's place under its old parent, so that parent has to be read
    // before the control is moved into the cell. The caller must put the returned cell in its
    // layout, not the control.
    auto *cell = new QWidget(control->parentWidget());
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    control->setParent(cell);
    line->addWidget(control);
    auto *button = new QPushButton(QStringLiteral("..."), cell);
    button->setObjectName(name);
    button->setFixedWidth(28);
    connect(button, &QPushButton::clicked, this, [pick] { runCardStep(pick); });
    line->addWidget(button);
    line->addStretch();
    // The button is registered under its own name, without the "x" that marks a field's box.
    m_boxes.insert(name.toLower(), button);
    return cell;
}

// Row 0 holds the number and the date for every type; the rest depends on the kind of party. No
// party gives an amount and perhaps the box's balance, a party of its own gives the extra boxes
// and then payment or debit and credit, and the remaining kind adds the invoice and perhaps a
// collector. Each branch returns its finished page.
QWidget *MoneyVoucherScreen::buildBody()
{
    const MoneyVoucherType &type = m_model->type();
    auto *page = new QWidget(this);
    auto *form = new QGridLayout(page);
    form->setContentsMargins(0, 0, 0, 0);

    const VoucherRules &rules = m_model->rules();
    const VoucherColumns &cols = rules.columns();
    QLineEdit *number = addEdit(page, cols.id);
    number->setReadOnly(true);
    labelled(page, form, 0, 0, QStringLiteral("label.") + cols.id, number);
    labelled(page, form, 0, 2, QStringLiteral("label.") + cols.date, dateCell(page, cols.date));
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    if (type.party == Party::None) {
        // A dated amount into or out of the type's box, beside what the box holds.
        QLineEdit *amount = addEdit(page, m_model->amountField(), 14);
        // For a whole-units amount eventFilter swallows the decimal point, which it can do only
        // for boxes that carry the filter.
        if (rules.wholeAmount())
            amount->installEventFilter(this);
        labelled(page, form, 1, 0, QStringLiteral("label.") + m_model->amountField(), amount);
        if (type.box && type.box->showsBalance()) {
            // Read-only, an edit of the amount's kind so that it sizes and aligns alike.
            auto *cash = new n47::Tk47Edit(page);
            cash->setObjectName(QStringLiteral("xCurCash"));
            cash->setReadOnly(true);
            // This box is bound to no field. showState finds it by this name and writes the
            // balance for each voucher shown.
            m_boxes.insert(QStringLiteral("xcurcash"), cash);
            labelled(page, form, 1, 2, QStringLiteral("label.CurCash"), cash);
        }
        // addExtraRows moves row past whatever it placed, so the remarks follow the last extra
        // box, or take row 2 when there is none.
        int row = 2;
        addExtraRows(page, form, row);
        addRemarks(page, form, row);
        return page;
    }

    // The party: its code (Space opens the picker), its name in the form's language, "...".
    const QStringList partyBoxes = partyFields();
    QLineEdit *party = addEdit(page, partyBoxes.value(0));
    // Read-only stops typing but not key presses, so the filter still sees Space and opens the
    // picker.
    party->setReadOnly(true);
    party->installEventFilter(this);
    auto *partyName = new n47::Tk47dbText(page);
    partyName->setObjectName(QStringLiteral("xPartyName"));
    // The three names are, in order, the code, the Arabic name and the English name. value() gives
    // an empty string where the list is shorter, where indexing would go out of range.
    partyName->SetDataSource(&m_model->source());
    partyName->Set_DataField_a(partyBoxes.value(1));
    partyName->Set_DataField_e(partyBoxes.value(2));
    partyName->setMinimumWidth(220);
    m_boxes.insert(QStringLiteral("xpartyname"), partyName);
    labelled(page, form, 1, 0, QStringLiteral("label.") + type.partyField,
             withPicker(party, QStringLiteral("btnParty"), [this] { m_model->pickParty(); }));
    form->addWidget(partyName, 1, 2, 1, 2);

    if (type.party == Party::Own) {
        // No invoice: the type's own boxes, then the pay mode, amount and panels, or an
        // adjustment's debit and credit.
        int row = 2;
        addExtraRows(page, form, row);
        // addPayRows places the remarks itself, so this branch must return before the adjustment's
        // boxes and a second remarks row are added.
        if (!type.payModes.isEmpty()) {
            addPayRows(page, form, row);
            return page;
        }
        labelled(page, form, row, 0, QStringLiteral("label.Debits"),
                 addEdit(page, QStringLiteral("Debits")));
        labelled(page, form, row, 2, QStringLiteral("label.Credits"),
                 addEdit(page, QStringLiteral("Credits")));
        addRemarks(page, form, row + 1);
        return page;
    }
    // The invoice: digits only, read as a whole number; Space opens the picker.
    QLineEdit *invoice = addEdit(page, QStringLiteral("Source_id"), 9);
    // The filter keeps out anything but digits, and nine of them always fit a 32-bit int:
    // 999999999 is below 2147483647, while a ten-digit number may not be.
    invoice->installEventFilter(this);
    labelled(
        page, form, 2, 0, QStringLiteral("label.Source_id"),
        withPicker(invoice, QStringLiteral("btnInvoice"), [this] { m_model->pickInvoice(); }));
    // The list holds the statement's name, the key column and the Arabic and English name columns.
    // With any other count of entries there is no collector box.
    if (type.collectorList.size() == 4)
        labelled(page, form, 2, 2, QStringLiteral("label.Collect_id"),
                 dropList(page, QStringLiteral("Collect_id"), type.collectorList[0],
                          type.collectorList[1], type.collectorList[2], type.collectorList[3]));

    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    if (type.payModes.isEmpty()) {
        // A debit or a credit to the party, and the reason for it.
        labelled(page, form, 3, 0, QStringLiteral("label.Debits"),
                 addEdit(page, QStringLiteral("Debits")));
        labelled(page, form, 3, 2, QStringLiteral("label.Credits"),
                 addEdit(page, QStringLiteral("Credits")));
        addRemarks(page, form, 4);
        return page;
    }
    int row = 3;
    addPayRows(page, form, row);
    return page;
}

// The rules' own party boxes win over the type's lookup fields. buildBody and eventFilter both ask
// here, so the box that opens the picker on Space is the one that was built.
QStringList MoneyVoucherScreen::partyFields() const
{
    const QStringList boxes = m_model->rules().partyBoxes();
    return boxes.isEmpty() ? m_model->type().partyLookupFields : boxes;
}

// The pay mode and the amount, the cheque and card panels, the remarks.
void MoneyVoucherScreen::addPayRows(QWidget *page, QGridLayout *form, int &row)
{
    const MoneyVoucherType &type = m_model->type();
    const VoucherRules &rules = m_model->rules();
    const QString &payField = rules.columns().payMode;
    QWidget *payMode = nullptr;
    if (rules.picksPayMode()) {
        // The pay mode's number, picked only, and its name beside it.
        QLineEdit *number = addEdit(page, payField);
        number->setReadOnly(true);
        payMode =
            withPicker(number, QStringLiteral("btnPayMode"), [this] { m_model->pickPayMode(); });
        auto *name = new n47::Tk47dbText(payMode);
        name->setObjectName(QStringLiteral("xPayName"));
        name->SetDataSource(&m_model->source());
        name->Set_DataField_a(QStringLiteral("PayNameA"));
        name->Set_DataField_e(QStringLiteral("PayNameE"));
        // The cell's layout holds the box at 0, the button at 1 and the trailing stretch at 2.
        // Inserting at 2 puts the name between button and stretch, and its factor 1 gives it the
        // spare width. The cast relies on withPicker building a QHBoxLayout.
        static_cast<QHBoxLayout *>(payMode->layout())->insertWidget(2, name, 1);
        m_boxes.insert(QStringLiteral("xpayname"), name);
    } else {
        payMode = dropList(page, payField, QStringLiteral("PayModes"));
    }
    labelled(page, form, row, 0, QStringLiteral("label.") + payField, payMode);
    QLineEdit *amount = addEdit(page, m_model->amountField());
    if (rules.wholeAmount())
        amount->installEventFilter(this);
    labelled(page, form, row, 2, QStringLiteral("label.") + m_model->amountField(), amount);
    // From here each part takes a row of its own. Starting at row 3 with a card panel, the cheque
    // panel is in 4, the card panel in 5 and the remarks in 6, and row ends at 7; without the card
    // panel the remarks are in 5.
    ++row;
    // The panels keep their heights and take the whole width.
    form->addWidget(buildChequePanel(), row++, 0, 1, 4);
    if (type.cardPanel)
        form->addWidget(buildCardPanel(), row++, 0, 1, 4);
    addRemarks(page, form, row++);
}

// The type's own boxes, two a row, and the voucher's time where the table keeps one.
void MoneyVoucherScreen::addExtraRows(QWidget *page, QGridLayout *form, int &row)
{
    const VoucherRules &rules = m_model->rules();
    const QStringList fields = rules.extraFields();
    const QStringList calculated = rules.calcFields();
    int column = 0;
    // Fills the row from left to right: the first pair goes to column 0, the second to column 2,
    // and at 4 the next row begins.
    const auto place = [&](const QString &labelKey, QWidget *control) {
        labelled(page, form, row, column, labelKey, control);
        column += 2;
        if (column == 4) {
            column = 0;
            ++row;
        }
    };
    for (const QString &field : fields) {
        const QString list = rules.extraList(field);
        if (!list.isEmpty()) {
            place(QStringLiteral("label.") + field, dropList(page, field, list));
            continue;
        }
        QLineEdit *edit = addEdit(page, field, 100);
        // Calculated fields are shown but not typed. The names are compared without regard to
        // case, so a rule may spell a column differently from the table.
        edit->setReadOnly(calculated.contains(field, Qt::CaseInsensitive));
        place(QStringLiteral("label.") + field, edit);
    }
    const QString &timeField = rules.columns().time;
    if (!timeField.isEmpty()) {
        // The time comes from the server; a type with timeTyped lets it be changed.
        auto *time = new QTimeEdit(page);
        time->setObjectName(QStringLiteral("x") + timeField);
        time->setEnabled(rules.timeTyped());
        time->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        if (rules.timeTyped())
            connect(time, &QTimeEdit::timeChanged, this, [this](QTime t) {
                // showState sets the time with m_showing on; without this test, merely showing a
                // voucher could write to it and put it in edit. Without a voucher there is no
                // record to write to.
                if (m_showing || !m_model->hasVoucher())
                    return;
                // The column keeps the time as hhmm, so 14:35 is 14 * 100 + 35 = 1435. Comparing
                // with the stored value first keeps an unchanged time from starting an edit.
                const int hhmm = t.hour() * 100 + t.minute();
                if (m_model->field(m_model->columns().time)->asInteger() != hhmm)
                    runCardStep([this, hhmm] { m_model->setTime(hhmm); });
            });
        m_boxes.insert(time->objectName().toLower(), time);
        place(QStringLiteral("label.") + timeField, time);
    }
    // A half-filled row counts as used. Three boxes from row 2 fill row 2 and half of row 3, so
    // the caller goes on at row 4; four boxes also end at 4, moved on by the wrap above.
    if (column != 0)
        ++row;
}

// A date box with its calendar button; with Hijri twins, the Gregorian and the Hijri box,
// read-only, each with its calendar button ("0|field" and "1|field").
QWidget *MoneyVoucherScreen::dateCell(QWidget *parent, const QString &field)
{
    if (!m_model->columns().hijriTwins) {
        // pickDate() takes no field name, so its button goes only beside the voucher's own date.
        // Another date, such as the cheque's, is a plain box to type in.
        if (field != m_model->columns().date)
            return addEdit(parent, field, 10);
        return withPicker(addEdit(parent, field, 10), QStringLiteral("btnPickDate"),
                          [this] { m_model->pickDate(); });
    }
    auto *cell = new QWidget(parent);
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    // For Voucher_date this makes the boxes xVoucher_date and xVoucher_dateH with the hints
    // "0|Voucher_date" and "1|Voucher_date". The hint keeps the name without the H in both cases:
    // the digit alone tells the calendar.
    for (const bool hijri : {false, true}) {
        const QString name = hijri ? field + u'H' : field;
        QLineEdit *box = addEdit(cell, name, 10);
        box->setReadOnly(true);
        const QString hint = (hijri ? QStringLiteral("1|") : QStringLiteral("0|")) + field;
        QWidget *picked = withPicker(box, QStringLiteral("btn") + name,
                                     [this, hint] { m_model->pickHintedDate(hint); });
        // withPicker has just moved the box into a cell of its own, so its parent now holds this
        // one button and not the twin's.
        if (auto *button = box->parentWidget()->findChild<QPushButton *>())
            button->setToolTip(hint);
        line->addWidget(picked);
    }
    return cell;
}

void MoneyVoucherScreen::addRemarks(QWidget *page, QGridLayout *form, int row)
{
    if (!m_model->rules().remarksBox())
        return;
    form->addWidget(caption(page, QStringLiteral("label.Remarks")), row, 0);
    auto *remarks = static_cast<n47::Tk47dbEdit *>(addEdit(page, QStringLiteral("Remarks"), 100));
    remarks->setFixedSizeStep(0);
    // The box spans columns 1 to 3, so label and remarks fill the four-column row.
    form->addWidget(remarks, row, 1, 1, 3);
}

// A framed panel under its title, two label and box pairs a row.
QGridLayout *MoneyVoucherScreen::payPanel(QWidget *&panel, const QString &name,
                                          const QString &titleKey)
{
    // The frame is handed back through panel because the callers parent their boxes to PCheque or
    // PCard straight afterwards; this call has to come first. The title takes row 0, so their
    // pairs start at row 1.
    auto *frame = new QFrame(this);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    panel = frame;
    auto *form = new QGridLayout(frame);
    form->addWidget(caption(frame, titleKey), 0, 0, 1, 4);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    return form;
}

QWidget *MoneyVoucherScreen::buildChequePanel()
{
    QGridLayout *form =
        payPanel(PCheque, QStringLiteral("PCheque"), QStringLiteral("panel.cheque"));
    labelled(PCheque, form, 1, 0, QStringLiteral("label.Check_id"),
             addEdit(PCheque, QStringLiteral("Check_id"), 20));
    // With a bank list the bank is chosen by its Bank_id in the rules' bank column, and the cheque
    // date gets its Hijri twin where the columns have them. Otherwise the panel shows the bank's
    // name from Check_bank and a single date box.
    if (m_model->rules().bankList()) {
        labelled(PCheque, form, 1, 2, QStringLiteral("label.Check_bank"),
                 dropList(PCheque, m_model->columns().bank, QStringLiteral("Banks"),
                          QStringLiteral("Bank_id"), QStringLiteral("Bank_name"),
                          QStringLiteral("Bank_nameE")));
        labelled(PCheque, form, 2, 0, QStringLiteral("label.Check_date"),
                 dateCell(PCheque, QStringLiteral("Check_date")));
        // Fixed only once all the boxes are in, since the size hint grows with them.
        PCheque->setFixedHeight(PCheque->sizeHint().height());
        return PCheque;
    }
    // The bank's name is written by the bank picker only.
    auto *bank =
        static_cast<n47::Tk47dbEdit *>(addEdit(PCheque, QStringLiteral("Check_bank"), 50));
    bank->setReadOnly(true);
    bank->setFixedSizeStep(0);
    bank->setMinimumWidth(200);
    labelled(PCheque, form, 1, 2, QStringLiteral("label.Check_bank"),
             withPicker(bank, QStringLiteral("btnBank"), [this] { m_model->pickBank(); }));
    labelled(PCheque, form, 2, 0, QStringLiteral("label.Check_date"),
             addEdit(PCheque, QStringLiteral("Check_date"), 10));
    PCheque->setFixedHeight(PCheque->sizeHint().height());
    return PCheque;
}

QWidget *MoneyVoucherScreen::buildCardPanel()
{
    QGridLayout *form = payPanel(PCard, QStringLiteral("PCard"), QStringLiteral("panel.card"));
    labelled(PCard, form, 1, 0, QStringLiteral("label.Card_type"),
             dropList(PCard, QStringLiteral("Card_type"), QStringLiteral("CardTypes")));
    // The card number shares the cheque number's column.
    labelled(PCard, form, 1, 2, QStringLiteral("label.Card_no"),
             addEdit(PCard, QStringLiteral("Check_id"), 20, QStringLiteral("xCard_no")));
    PCard->setFixedHeight(PCard->sizeHint().height());
    return PCard;
}

void MoneyVoucherScreen::buildMenu()
{
    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    mID = Menu->addAction(labels().text(QStringLiteral("mID")));
    mVID = Menu->addAction(labels().text(QStringLiteral("mVID")));
    mVName = Menu->addAction(labels().text(QStringLiteral("mVName")));
    mDate = Menu->addAction(labels().text(QStringLiteral("mDate")));
    // Without a party there is no party to find by.
    mVID->setVisible(m_model->type().party != Party::None);
    mVName->setVisible(m_model->type().party != Party::None);
    // One handler serves the whole menu; ask() tells the entries apart by their action pointers.
    connect(Menu, &QMenu::triggered, this, [this](QAction *a) { runCardStep([&] { ask(a); }); });
    button(int(Button::Goto))->setPopupMenu(Menu);
}

void MoneyVoucherScreen::ask(QAction *action)
{
    const QString title = m_model->msg(MoneyVoucherMsg::GoTo);
    if (action == mID) {
        // The variable goes in as the shown voucher's number and comes back as the answer; the
        // range ends at the largest 32-bit int. A cancelled dialog, here and in the other
        // branches, leaves the shown voucher alone.
        int id = m_model->currentId();
        if (dialogs::AskForInteger(title, m_model->msg(MoneyVoucherMsg::FindId), id, 1,
                                   2147483647))
            m_model->findById(id);
    } else if (action == mVID || action == mVName) {
        QString typed;
        const bool byCode = action == mVID;
        if (!dialogs::AskForText(title,
                                 m_model->msg(byCode ? MoneyVoucherMsg::FindPartyCode
                                                     : MoneyVoucherMsg::FindPartyName),
                                 typed, false))
            return;
        if (byCode)
            m_model->findByPartyCode(typed);
        else
            m_model->findByPartyName(typed);
    } else if (action == mDate) {
        const data::Field *day = m_model->field(m_model->columns().date);
        // The dialog starts from the shown voucher's date, or from 0 when the table has no such
        // field.
        int date = day ? day->asInteger() : 0;
        if (dialogs::AskForListedDate(title, m_model->msg(MoneyVoucherMsg::FindDate),
                                      m_model->db(), m_model->columns().date, date))
            m_model->findByDate(date);
    }
}

// Takes effect only where the rules name their own party boxes; a code box taken from the type's
// lookup fields stays read-only, as markReadOnly does not touch it.
void MoneyVoucherScreen::setPartyTypeable(bool typeable)
{
    m_partyTypeable = typeable;
    markReadOnly();
}

void MoneyVoucherScreen::setDatesTypeable(bool typeable)
{
    m_datesTypeable = typeable;
    markReadOnly();
}

void MoneyVoucherScreen::setTitleTexts(const QString &arabic, const QString &english)
{
    Fx->SetCapA(arabic);
    Fx->SetCapE(english);
}

// The boxes that only pickers and calendars fill stay read-only whatever their fields allow.
void MoneyVoucherScreen::markReadOnly()
{
    const VoucherColumns &cols = m_model->columns();
    const QStringList partyBoxes = m_model->rules().partyBoxes();
    // A name without a bound edit is skipped, so the dates below can be marked even for a type
    // that has no cheque panel.
    const auto mark = [this](const QString &name, bool readOnly) {
        if (auto *edit = qobject_cast<n47::Tk47dbEdit *>(box(QStringLiteral("x") + name)))
            edit->SetReadonly(readOnly);
    };
    mark(cols.id, true);
    if (!partyBoxes.isEmpty())
        mark(partyBoxes.value(0), !m_partyTypeable);
    if (cols.hijriTwins) {
        for (const QString &date : {cols.date, QStringLiteral("Check_date")}) {
            // Typing can be allowed for the voucher's own date and its Hijri twin only; the
            // cheque's dates stay with their calendars.
            const bool fixed = !(m_datesTypeable && date == cols.date);
            mark(date, fixed);
            mark(date + u'H', fixed);
        }
    }
}

// Runs on every opened signal, as the display format belongs to the field objects and these are
// new after each reading.
void MoneyVoucherScreen::showDatesAsDates()
{
    const VoucherColumns &cols = m_model->columns();
    for (const QString &date : {cols.date, QStringLiteral("Check_date")}) {
        clientui::ShowAsDate(m_model->field(date));
        // The Hijri twins hold the same yyyymmdd form.
        if (cols.hijriTwins)
            clientui::ShowAsDate(m_model->field(date + u'H'));
    }
    // The boxes read the record while the vouchers opened: they show it again as dates.
    emit m_model->source().recordChanged(nullptr);
}

// Brings up to date what the bound boxes cannot show by themselves: the deleted strip, the cash
// balance, the print button, the pay panels and the time. It runs on each moved signal, a change
// of pay mode included.
void MoneyVoucherScreen::showState()
{
    Status->setFixedHeight(m_model->isDeleted() ? 32 : 0);
    // The box is read for the voucher shown; the print reads this station's vouchers only.
    if (auto *cash = qobject_cast<QLineEdit *>(box(QStringLiteral("xCurCash"))))
        cash->setText(m_model->boxBalance().toString());
    button(int(Button::Print))->setEnabled(m_model->isOwnVoucher());
    const PayMode mode = m_model->payMode();
    // At most one panel shows: a cheque hides the card panel, a card the cheque panel, and any
    // other mode hides both. Layouts without pay rows have neither panel, hence the null tests.
    if (PCheque) {
        PCheque->setVisible(mode == PayMode::Cheque);
        PCheque->setEnabled(mode == PayMode::Cheque);
    }
    if (PCard) {
        PCard->setVisible(mode == PayMode::Card);
        PCard->setEnabled(mode == PayMode::Card);
    }
    const QString &timeField = m_model->columns().time;
    // Without a time column the name is a bare "x", under which no time edit is registered, so the
    // step is skipped.
    if (auto *time = qobject_cast<QTimeEdit *>(box(QStringLiteral("x") + timeField))) {
        const int hhmm = m_model->hasVoucher() ? m_model->field(timeField)->asInteger() : 0;
        m_showing = true;
        // Splits hhmm again: 1435 gives 14 and 35. The remainders keep the parts in a clock's
        // range, so a stored 2460 shows as 00:00 and not as an invalid time.
        time->setTime(QTime(hhmm / 100 % 24, hhmm % 100 % 60));
        m_showing = false;
    }
}

// Returning true swallows the key before the box sees it; other events go on as usual. The boxes
// are matched by lookup on each key press, and a box the layout lacks gives no match.
bool MoneyVoucherScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Shift with Space does not count as a call for the picker.
    const bool plainSpace = key->key() == Qt::Key_Space && !(key->modifiers() & Qt::ShiftModifier);
    if (m_model->type().party != Party::None
        && watched == box(QStringLiteral("x") + partyFields().value(0)) && plainSpace) {
        runCardStep([this] { m_model->pickParty(); });
        return true;
    }
    // A whole-units amount: the decimal point is not typed.
    if (m_model->rules().wholeAmount()
        && watched == box(QStringLiteral("x") + m_model->amountField()) && key->text() == u".")
        return true;
    if (watched == box(QStringLiteral("xSource_id"))) {
        if (plainSpace) {
            runCardStep([this] { m_model->pickInvoice(); });
            return true;
        }
        // Digits only: the invoice number is read as a whole number.
        const QString text = key->text();
        // Swallows a single printable character that is not a digit: "a" is stopped and "7"
        // passes. Keys with no text, such as the arrows, and control characters, such as
        // Backspace, pass too, so the box can still be edited.
        return text.size() == 1 && text[0].isPrint() && !text[0].isDigit();
    }
    return QWidget::eventFilter(watched, event);
}

// Only a voucher being browsed is read again; one in edit or insert keeps what was typed. The
// event still goes on to QWidget.
bool MoneyVoucherScreen::event(QEvent *event)
{
    // Coming back to the window shows what other screens changed meanwhile.
    if (event->type() == QEvent::WindowActivate && m_model->hasVoucher()
        && m_model->db().state() == data::DataSetState::Browse)
        runCardStep([this] { m_model->refresh(); });
    return QWidget::event(event);
}

// Arabic runs from right to left and English from left to right, so a change of layout direction
// is taken as the language switch.
void MoneyVoucherScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A language switch: what the voucher computes is shown in the new language.
    if (event->type() == QEvent::LayoutDirectionChange)
        runCardStep([this] { m_model->languageChanged(); });
}

void registerMoneyVoucherScreen(const MoneyVoucherType &type,
                                const std::function<QWidget *()> &create)
{
    // Copied because the registered procedure is kept and run later, when the type passed by
    // reference may be gone.
    const QString command = type.commandName;
    const QString screenKey = type.screenKey;
    access::RegisterProc(command, [command, screenKey, create] {
        try {
            // Only the silent abort of a refusal is caught here; other exceptions go on to the
            // caller.
            clientui::OpenScreen(command, screenKey, clientui::OpenRight::Refusal, create);
        } catch (const n47::EAbort &) {
            // Refused: the box was shown.
        }
    });
    const auto &labels = frames::card::CardLabels::of(screenKey);
    // The English title comes before the Arabic one here, the reverse of setTitleTexts.
    access::RegisterScreen(screenKey, labels.english(QStringLiteral("title")),
                           labels.arabic(QStringLiteral("title")));
}

} // namespace norvane::frames::vouchers

#include "moc_MoneyVoucherScreen.cpp"
