/*
 * Builds a complete two-language form in one constructor, with fixed sample values, so that a test
 * can create it and act on it at once. The widgets come first, each with an object name and, for
 * the most part, an English and an Arabic caption. The popup menu follows, and the form component
 * is created last, when the menu whose items it lists is already filled. The public pointers give
 * tests direct access to the main controls, and the object names serve for the rest. No signals
 * are connected here, so the form shows state but carries out no saving, closing or printing
 * itself.
 */
#pragma once
// A customer card built from the kit, laid out by coordinates as the screens are: the form the
// language, position and screenshot tests work on.
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/components/widgets/Tk47Pages.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

// There is no Q_OBJECT, so the meta-object reports this class as a plain QWidget and the object
// name is what identifies it at run time.
class SampleForm : public QWidget
{
public:
    // The options go unchanged to the form component at the end, so a test can choose other form
    // behaviour without another class.
    explicit SampleForm(int options = n47::FoAutoCenter)
    {
        using namespace n47;
        setObjectName(QStringLiteral("SampleForm"));
        setWindowTitle(QStringLiteral("Customer card"));
        // There is no layout: positions below are worked out for this 540 by 400 size, and a new
        // widget needs coordinates of its own. The tab control and the Close button both end at x
        // 528 (12 + 516 and 432 + 96), which leaves a margin of 12.
        resize(540, 400);
        setMinimumSize(300, 200);
        setAutoFillBackground(true);

        header = new Tk47Panel(this);
        header->setObjectName(QStringLiteral("PHeader"));
        header->setGeometry(0, 0, 540, 40);
        header->setGradFill(true);
        header->setColorFrom(0xF7E7D0);
        header->setColorTo(0xB07A3C);
        header->setDirection(TxLeftToRight);
        header->setCaptionE(QStringLiteral("Customer card"));
        header->setCaptionA(QStringLiteral("بطاقة عميل"));
        header->setFontE(VclFont(QStringLiteral("Tahoma"), 12, false, true));
        header->setFontA(VclFont(QStringLiteral("Tahoma"), 13, true, true));
        header->setTextStyle(TxShadow);
        header->label()->setTextShade(0xFFFFFF);

        // Makes one label of the left column. Pass the same y as the control beside it: rows are
        // 28 apart, and a label ends at x 108, 6 before the controls at 114. The name goes through
        // QLatin1String, so keep it to plain ASCII.
        auto addLabel = [this](const char *name, int y, const QString &en, const QString &ar) {
            auto *l = new Tk47Label(this);
            l->setObjectName(QLatin1String(name));
            l->setGeometry(12, y, 96, 21);
            l->setCaptionE(en);
            l->setCaptionA(ar);
            l->setFontA(VclFont(QStringLiteral("Tahoma"), 9, true));
            return l;
        };
        lCode = addLabel("LCode", 56, QStringLiteral("Code"), QStringLiteral("الرمز"));
        code = new Tk47Edit(this);
        code->setObjectName(QStringLiteral("ECode"));
        code->move(114, 56);
        code->setDataEntry(DeInteger);
        code->setText(QStringLiteral("1024"));

        lName = addLabel("LName", 84, QStringLiteral("Name"), QStringLiteral("الاسم"));
        name = new Tk47Edit(this);
        name->setObjectName(QStringLiteral("EName"));
        name->move(114, 84);
        name->setFixedSizeStep(2);

        lDate = addLabel("LDate", 112, QStringLiteral("Date"), QStringLiteral("التاريخ"));
        date = new Tk47EditButton(this);
        date->setObjectName(QStringLiteral("EDate"));
        date->move(114, 112);
        date->setText(QStringLiteral("11-03-2024"));

        lTime = addLabel("LTime", 140, QStringLiteral("Time"), QStringLiteral("الوقت"));
        time = new Tk47TimeEdit(this);
        time->setObjectName(QStringLiteral("ETime"));
        time->move(114, 140);
        time->setText(QStringLiteral("07:30"));

        lType = addLabel("LType", 168, QStringLiteral("Type"), QStringLiteral("النوع"));
        type = new Tk47FixedDropList(this);
        type->setObjectName(QStringLiteral("CType"));
        type->move(114, 168);
        // The three lists run in parallel, so an entry added to one needs its partner at the same
        // place in the others. The data "2" set below is the second value, which pairs with
        // Wholesale.
        type->setValues({QStringLiteral("1"), QStringLiteral("2")});
        type->setItemsE({QStringLiteral("Retail"), QStringLiteral("Wholesale")});
        type->setItemsA({QStringLiteral("تجزئة"), QStringLiteral("جملة")});
        type->SetData(QStringLiteral("2"));

        active = new Tk47CheckBox(this);
        active->setObjectName(QStringLiteral("CBActive"));
        active->setGeometry(330, 56, 190, 18);
        active->setCaptionE(QStringLiteral("Active customer"));
        active->setCaptionA(QStringLiteral("عميل نشط"));
        active->setFontA(VclFont(QStringLiteral("Tahoma"), 9, true));
        active->setStyleInt(cbsStyle_2);
        active->SetChecked(true);

        pay = new Tk47RadioGroup(this);
        pay->setObjectName(QStringLiteral("RGPay"));
        pay->setGeometry(330, 84, 190, 66);
        pay->setColumns(2);
        pay->setCaptionE(QStringLiteral("Payment"));
        pay->setCaptionA(QStringLiteral("طريقة الدفع"));
        pay->setItemsE({QStringLiteral("Cash"), QStringLiteral("Credit")});
        pay->setItemsA({QStringLiteral("نقدي"), QStringLiteral("آجل")});
        // The index counts from zero and is the same in both languages, so 0 is Cash in either
        // item list.
        pay->SetItemIndex(0);

        pages = new Tk47PageControl(this);
        pages->setObjectName(QStringLiteral("PC"));
        pages->setGeometry(12, 204, 516, 136);
        general = new Tk47TabSheet(pages);
        general->setObjectName(QStringLiteral("TSGeneral"));
        general->setCaptionE(QStringLiteral("General"));
        general->setCaptionA(QStringLiteral("عام"));
        notes = new Tk47TabSheet(pages);
        notes->setObjectName(QStringLiteral("TSNotes"));
        notes->setCaptionE(QStringLiteral("Notes"));
        notes->setCaptionA(QStringLiteral("ملاحظات"));
        // The only sheet given an English caption and no Arabic one.
        other = new Tk47TabSheet(pages);
        other->setObjectName(QStringLiteral("TSOther"));
        other->setCaptionE(QStringLiteral("Other"));
        // The phone and note widgets are children of the General sheet, so their coordinates count
        // from its corner, not the form's. They have no member pointers; reach them by object
        // name, for example with findChild.
        auto *phone = new Tk47Label(general);
        phone->setObjectName(QStringLiteral("LPhone"));
        phone->setGeometry(8, 10, 120, 21);
        phone->setCaptionE(QStringLiteral("Phone"));
        phone->setCaptionA(QStringLiteral("الهاتف"));
        auto *phoneEdit = new Tk47Edit(general);
        phoneEdit->setObjectName(QStringLiteral("EPhone"));
        phoneEdit->move(134, 10);
        phoneEdit->setFixedSizeStep(2);
        phoneEdit->setText(QStringLiteral("0501234567"));
        auto *note = new Tk47Label(general);
        note->setObjectName(QStringLiteral("LNote"));
        note->setGeometry(8, 44, 492, 40);
        note->setWordWrap(true);
        note->setColor(0xE6F7FF);
        note->setRectangle(true);
        note->setCaptionE(
            QStringLiteral("Credit customers settle their invoices within thirty days."));
        note->setCaptionA(QStringLiteral("يسدد عملاء الآجل فواتيرهم خلال ثلاثين يوماً."));
        note->setFontA(VclFont(QStringLiteral("Tahoma"), 9, true));

        save = new Tk47BitBtn(this);
        save->setObjectName(QStringLiteral("BSave"));
        save->setGeometry(330, 352, 96, 30);
        save->setCaptionE(QStringLiteral("Save"));
        save->setCaptionA(QStringLiteral("حفظ"));
        save->setHintE(QStringLiteral("Save the card"));
        save->setHintA(QStringLiteral("حفظ البطاقة"));
        save->setHotKey(QKeySequence(Qt::Key_F2));
        closeBtn = new Tk47SpeedButton(this);
        closeBtn->setObjectName(QStringLiteral("BClose"));
        closeBtn->setGeometry(432, 352, 96, 30);
        closeBtn->setCaptionE(QStringLiteral("Close"));
        closeBtn->setCaptionA(QStringLiteral("إغلاق"));
        closeBtn->setHintE(QStringLiteral("Close the card"));
        closeBtn->setHintA(QStringLiteral("إغلاق البطاقة"));

        menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("PopupMenu"));
        // The order of these two actions matters: the Arabic captions are assigned further down by
        // position, 0 for Save and 1 for Print.
        mSave = menu->addAction(QStringLiteral("Save"));
        mSave->setObjectName(QStringLiteral("mSave"));
        mPrint = menu->addAction(QStringLiteral("Print"));
        mPrint->setObjectName(QStringLiteral("mPrint"));

        fx = new Tk47Form(this);
        fx->SetOptions(options);
        fx->SetCapA(QStringLiteral("بطاقة عميل"));
        // Must come after the actions are added, since the records edited next are taken from this
        // list.
        fx->BiMenuItems().GetAllMenuItems();
        n47::TxMenuItemRec rec;
        // Each record is read, given its Arabic caption and written back, so the item's other
        // fields return as they were read. The second read refills the same variable before it is
        // used for Print.
        fx->BiMenuItems().GetMenuItemRec(0, rec);
        rec.CapA = QStringLiteral("حفظ");
        fx->BiMenuItems().SetMenuItemRec(0, rec);
        fx->BiMenuItems().GetMenuItemRec(1, rec);
        rec.CapA = QStringLiteral("طباعة");
        fx->BiMenuItems().SetMenuItemRec(1, rec);
        // The Arabic text comes before the English here, the reverse of the caption calls above.
        fx->BiStrings().Add(1, QStringLiteral("تم الحفظ"), QStringLiteral("Saved"));
    }

    // The pointers are set only in the constructor. The objects belong to their Qt parents and go
    // with the form, so a test must not keep a pointer beyond the form's life.
    n47::Tk47Form *fx;
    n47::Tk47Panel *header;
    n47::Tk47Label *lCode, *lName, *lDate, *lTime, *lType;
    n47::Tk47Edit *code, *name;
    n47::Tk47EditButton *date;
    n47::Tk47TimeEdit *time;
    n47::Tk47FixedDropList *type;
    n47::Tk47CheckBox *active;
    n47::Tk47RadioGroup *pay;
    n47::Tk47PageControl *pages;
    n47::Tk47TabSheet *general, *notes, *other;
    n47::Tk47BitBtn *save;
    n47::Tk47SpeedButton *closeBtn;
    QMenu *menu;
    QAction *mSave, *mPrint;
};
