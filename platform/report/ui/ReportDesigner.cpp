/*
 * Lets the user edit a report template in a dialog where a toolbar, a tree of names, the drawn
 * page and a property table share one DesignerModel. An edit goes from a control to the model, and
 * the model's signals refill the panels, so these show what the model holds. When the model
 * refuses an edit, complain shows its error text. build has to run before retranslate and the fill
 * methods, because they write into the widgets it makes. Closing goes through done, which settles
 * unsaved changes first.
 */
#include "platform/report/ui/ReportDesigner.h"

#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ui/DesignCanvas.h"
#include "platform/report/ui/ReportUi.h"
#include "platform/report/ui/UiText.h"
#include "platform/ui/Prompt.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace norvane::report {

namespace {

struct Caption {
    const char *key;
    const char *english;
    const char *arabic;
};

// The keys are the property names the model uses and are compared exactly, so they are not to be
// translated. A property without an entry here still appears in the table, under its raw name.
const Caption kProperties[] = {
    {"name", "Name", "الاسم"},
    {"left", "Left (mm)", "يسار (مم)"},
    {"top", "Top (mm)", "أعلى (مم)"},
    {"width", "Width (mm)", "العرض (مم)"},
    {"height", "Height (mm)", "الارتفاع (مم)"},
    {"text", "Text", "النص"},
    {"fontName", "Font", "الخط"},
    {"fontSize", "Font size", "حجم الخط"},
    {"bold", "Bold", "عريض"},
    {"italic", "Italic", "مائل"},
    {"hAlign", "Alignment", "المحاذاة"},
    {"rightToLeft", "Right to left", "من اليمين لليسار"},
    {"displayFormat", "Format", "التنسيق"},
    {"frame", "Frame", "إطار"},
    {"fill", "Fill", "التعبئة"},
    {"visible", "Visible", "الظهور"},
    {"dataField", "Data field", "حقل البيانات"},
    {"barcodeType", "Barcode type", "نوع الباركود"},
    {"margin", "QR margin", "هامش QR"},
    {"pixelSize", "QR pixel size", "حجم نقطة QR"},
    {"dataSet", "Data set", "مجموعة البيانات"},
    {"rowCount", "Row count", "عدد الصفوف"},
    {"condition", "Group condition", "شرط المجموعة"},
};

struct Kind {
    ObjectKind kind;
    const char *english;
    const char *arabic;
};

// The English name is also the object name of the toolbar action, and retranslate finds the action
// by it. Each one must therefore stay unique and differ from ids such as "save" or "page".
const Kind kObjects[] = {
    {ObjectKind::Text, "Text", "نص"},           {ObjectKind::Line, "Line", "خط"},
    {ObjectKind::Rect, "Rectangle", "مستطيل"},  {ObjectKind::Picture, "Picture", "صورة"},
    {ObjectKind::Barcode, "Barcode", "باركود"}, {ObjectKind::QRCode, "QR code", "QR code"},
};

// The order here is the order of the entries in the band menu.
const BandKind kBands[] = {
    BandKind::ReportTitle,   BandKind::PageHeader,  BandKind::Header,      BandKind::MasterData,
    BandKind::DetailData,    BandKind::GroupHeader, BandKind::GroupFooter, BandKind::Footer,
    BandKind::ReportSummary, BandKind::PageFooter,
};

// Flags are shown as check boxes and written back as bool. fillProperties and propertyEdited must
// both ask here: otherwise a tick would be read as the cell's text, which is empty. "visible" is
// not a flag here, so it is edited as text.
bool isFlag(const QString &p)
{
    return p == u"bold" || p == u"italic" || p == u"rightToLeft" || p == u"frame";
}

} // namespace

ReportDesigner::ReportDesigner(Report &report, QWidget *parent) : QDialog(parent), m_model(report)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    m_model.setArabic(isRightToLeft());
    build();
    retranslate();
    resize(1100, 760);
    // Connected after build, since the slots write into the tree, the table and the page list. A
    // new selection refills the table alone; a change can also bring in new names, so it refills
    // the tree too.
    connect(&m_model, &DesignerModel::selectionChanged, this, &ReportDesigner::fillProperties);
    connect(&m_model, &DesignerModel::changed, this, [this] {
        fillProperties();
        fillNames();
    });
    connect(&m_model, &DesignerModel::pageShown, this, &ReportDesigner::fillPages);
    fillNames();
    fillProperties();
    fillPages();
}

void ReportDesigner::build()
{
    m_tools = new QToolBar(this);
    m_tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The action starts without a text. Its id becomes the object name, by which retranslate later
    // finds it and sets the caption, so an id missing from the lists there would leave a blank
    // button.
    auto add = [this](const char *id, auto fn) {
        QAction *a = m_tools->addAction(QString());
        a->setObjectName(QString::fromLatin1(id));
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    add("save", [this] { saveTemplate(); })->setShortcut(QKeySequence::Save);
    add("undo", [this] { m_model.undo(); })->setShortcut(QKeySequence::Undo);
    add("redo", [this] { m_model.redo(); })->setShortcut(QKeySequence::Redo);
    add("delete", [this] {
        if (!m_model.deleteSelected())
            complain(m_model.errorString());
    });
    m_tools->addSeparator();
    for (const Kind &k : kObjects) {
        const ObjectKind kind = k.kind;
        add(k.english, [this, kind] {
            if (!m_model.addObject(kind, nullptr))
                complain(m_model.errorString());
        });
    }
    auto *bandButton = new QToolButton(this);
    bandButton->setObjectName(QStringLiteral("bands"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto *bandMenu = new QMenu(bandButton);
    for (BandKind kind : kBands) {
        bandMenu->addAction(bandKindName(kind), this, [this, kind] {
            if (!m_model.addBand(kind))
                complain(m_model.errorString());
        });
    }
    bandButton->setMenu(bandMenu);
    m_tools->addWidget(bandButton);
    m_tools->addSeparator();
    add("page", [this] { pageSetup(); });
    add("preview", [this] { preview(); });
    m_zoom = new QComboBox(this);
    // The percentage travels as item data, so the shown text is never parsed: 150 becomes a zoom
    // of 1.5.
    for (int p : {50, 75, 100, 150, 200})
        m_zoom->addItem(QStringLiteral("%1 %").arg(p), p);
    // Index 2 is 100 %. The canvas does not exist yet at this point; that is fine because
    // activated is emitted for the user's choice and not for setCurrentIndex.
    m_zoom->setCurrentIndex(2);
    connect(m_zoom, &QComboBox::activated, this,
            [this](int i) { m_canvas->setZoom(m_zoom->itemData(i).toInt() / 100.0); });
    m_tools->addWidget(m_zoom);
    m_pages = new QComboBox(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    // Again activated, so that fillPages can select the current page without sending it back to
    // the model.
    connect(m_pages, &QComboBox::activated, this, [this](int i) { m_model.setPageIndex(i); });
    m_tools->addWidget(m_pages);

    m_names = new QTreeWidget(this);
    m_names->setHeaderHidden(true);
    connect(m_names, &QTreeWidget::itemDoubleClicked, this, &ReportDesigner::nameActivated);

    m_canvas = new DesignCanvas(m_model);
    // The page is never mirrored, whatever the language.
    m_canvas->setLayoutDirection(Qt::LeftToRight);
    auto *scroll = new QScrollArea(this);
    // The canvas was made without a parent; the scroll area takes ownership of it here.
    scroll->setWidget(m_canvas);
    scroll->setBackgroundRole(QPalette::Dark);
    // A scroll area leaves the size of its widget alone unless told otherwise, so the canvas is
    // given its full size here and the area scrolls over it.
    m_canvas->resize(m_canvas->sizeHint());

    auto *side = new QWidget(this);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    m_text = new QLineEdit(side);
    m_text->setObjectName(QStringLiteral("text"));
    // textEdited is emitted for typing but not for setText, so fillProperties can load another
    // object's text without starting a check.
    connect(m_text, &QLineEdit::textEdited, this, &ReportDesigner::textTyped);
    connect(m_text, &QLineEdit::returnPressed, this, &ReportDesigner::textCommitted);
    m_check = new QLabel(side);
    m_check->setWordWrap(true);
    m_properties = new QTableWidget(0, 2, side);
    m_properties->verticalHeader()->hide();
    m_properties->horizontalHeader()->setStretchLastSection(true);
    connect(m_properties, &QTableWidget::cellChanged, this, &ReportDesigner::propertyEdited);
    sideLayout->addWidget(m_text);
    sideLayout->addWidget(m_check);
    sideLayout->addWidget(m_properties, 1);

    auto *split = new QSplitter(this);
    split->addWidget(m_names);
    split->addWidget(scroll);
    split->addWidget(side);
    // Only the middle pane, the canvas, has a stretch factor, so it takes the extra width when the
    // window grows.
    split->setStretchFactor(1, 1);
    split->setSizes({200, 600, 300});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_tools);
    layout->addWidget(split, 1);
}

// Runs once after build and again at each change of layout direction. It sets the captions that
// stay in place, then refills the three lists, whose entries hold translated text of their own.
void ReportDesigner::retranslate()
{
    m_model.setArabic(isRightToLeft());
    setWindowTitle(uiText(this, "مصمم التقارير", "Report designer") + QStringLiteral(" - ")
                   + templateId(m_model.report()));
    const struct {
        const char *id;
        const char *english;
        const char *arabic;
    } actions[] = {
        {"save", "Save", "حفظ"},
        {"undo", "Undo", "تراجع"},
        {"redo", "Redo", "إعادة"},
        {"delete", "Delete", "حذف"},
        {"page", "Page setup", "إعداد الصفحة"},
        {"preview", "Preview", "معاينة"},
    };
    // Actions are matched by object name, because their texts change with the language. Separators
    // and embedded widgets are in this list too, but match no id and are passed over.
    for (QAction *a : m_tools->actions()) {
        for (const auto &c : actions) {
            if (a->objectName() == QLatin1String(c.id))
                a->setText(uiText(this, c.arabic, c.english));
        }
        for (const Kind &k : kObjects) {
            if (a->objectName() == QLatin1String(k.english))
                a->setText(uiText(this, k.arabic, k.english));
        }
    }
    // The band button is a widget inside the toolbar and has no member of its own, so it is looked
    // up by name.
    if (auto *b = findChild<QToolButton *>(QStringLiteral("bands")))
        b->setText(uiText(this, "إضافة شريط", "Add band"));
    m_properties->setHorizontalHeaderLabels(
        {uiText(this, "الخاصية", "Property"), uiText(this, "القيمة", "Value")});
    m_text->setPlaceholderText(uiText(this, "نص مع [تعبيرات]", "Text with [expressions]"));
    m_pages->setToolTip(uiText(this, "الصفحة المعروضة", "The page shown"));
    fillNames();
    fillProperties();
    fillPages();
}

void ReportDesigner::fillPages()
{
    const QSignalBlocker block(m_pages);
    m_pages->clear();
    const auto &pages = m_model.layout().pages;
    for (size_t i = 0; i < pages.size(); ++i) {
        // Pages count from 0 in the model and from 1 on screen: index 1 with the name "Terms"
        // reads "Page 2: Terms".
        QString caption = uiText(this, "الصفحة %1", "Page %1").arg(i + 1);
        if (!pages[i]->name.isEmpty())
            caption += QStringLiteral(": ") + pages[i]->name;
        m_pages->addItem(caption);
    }
    // Clearing the list lost the selection, so it is taken from the model again. With a single
    // page there is nothing to choose and the box is disabled.
    m_pages->setCurrentIndex(m_model.pageIndex());
    m_pages->setEnabled(pages.size() > 1);
}

void ReportDesigner::changeEvent(QEvent *event)
{
    // A direction change can arrive before build has run; without the toolbar there is nothing to
    // translate yet.
    if (event->type() == QEvent::LayoutDirectionChange && m_tools)
        retranslate();
    QDialog::changeEvent(event);
}

QString ReportDesigner::propertyCaption(const QString &name) const
{
    for (const Caption &c : kProperties) {
        if (name == QLatin1String(c.key))
            return uiText(this, c.arabic, c.english);
    }
    return name;
}

// Builds the tree from scratch and marks its leaves for nameActivated: a field carries its data
// set's name in UserRole, a variable carries true in UserRole + 1. Headings and data sets carry
// neither, so a double click on them inserts nothing.
void ReportDesigner::fillNames()
{
    m_names->clear();
    // With bound data the first heading speaks of data sets; without it the fields can only be
    // names in use, and the heading says so.
    const bool bound = !m_model.report().boundNames().isEmpty();
    auto *fields = new QTreeWidgetItem(m_names);
    fields->setText(0, bound ? uiText(this, "مجموعات البيانات", "Data sets")
                             : uiText(this, "الأسماء المستخدمة", "Names in use"));
    for (const auto &d : m_model.dataFields()) {
        auto *set = new QTreeWidgetItem(fields, {d.dataSet});
        for (const QString &f : d.fields) {
            auto *item = new QTreeWidgetItem(set, {f});
            item->setData(0, Qt::UserRole, d.dataSet);
        }
    }
    auto *variables = new QTreeWidgetItem(m_names);
    variables->setText(0, uiText(this, "المتغيرات", "Variables"));
    QStringList names = m_model.variables();
    if (!bound) {
        // Without data: also the other names the template prints.
        for (const QString &n : m_model.usedNames()) {
            // A name with a dot, such as "Orders.Total", is left out of the variables. Case is
            // ignored in the comparison, so "TOTAL" is not added when "Total" is already listed.
            if (!n.contains(u'.') && !names.contains(n, Qt::CaseInsensitive))
                names << n;
        }
    }
    for (const QString &v : names) {
        auto *item = new QTreeWidgetItem(variables, {v});
        item->setData(0, Qt::UserRole + 1, true);
    }
    m_names->expandAll();
}

// Inserts the double-clicked variable or field. Entries with children are headings or data sets;
// one that happens to be empty passes the first test but has no mark, and ends in the last branch.
// The item must not be used after an insert, because a changed signal refills the tree and deletes
// it.
void ReportDesigner::nameActivated(QTreeWidgetItem *item)
{
    if (!item || item->childCount())
        return;
    ReportObject *added = nullptr;
    if (item->data(0, Qt::UserRole + 1).toBool())
        added = m_model.insertVariable(item->text(0), nullptr);
    else if (!item->data(0, Qt::UserRole).toString().isEmpty())
        added =
            m_model.insertField(item->data(0, Qt::UserRole).toString(), item->text(0), nullptr);
    else
        return;
    if (!added)
        complain(m_model.errorString());
}

void ReportDesigner::fillProperties()
{
    // Filling the cells emits cellChanged just as typing does. While this is set, propertyEdited
    // ignores the signal; otherwise each refill would write the shown values back, and a width of
    // 12.34 would become the 12.3 on screen.
    m_filling = true;
    QStringList props;
    // An object takes precedence over a band. With neither selected the list stays empty and so
    // does the table.
    if (ReportObject *o = m_model.selectedObject())
        props = DesignerModel::objectProperties(o->kind);
    else if (Band *b = m_model.selectedBand())
        props = DesignerModel::bandProperties(b->kind);
    m_properties->setRowCount(0); // drops the pickers of the last selection too
    m_properties->setRowCount(int(props.size()));
    for (int i = 0; i < props.size(); ++i) {
        auto *key = new QTableWidgetItem(propertyCaption(props[i]));
        key->setFlags(Qt::ItemIsEnabled);
        // The caption depends on the language, so the real property name is kept beside it for
        // propertyEdited to read.
        key->setData(Qt::UserRole, props[i]);
        m_properties->setItem(i, 0, key);
        const QVariant v = m_model.property(props[i]);
        auto *value = new QTableWidgetItem;
        if (isFlag(props[i])) {
            value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            value->setCheckState(v.toBool() ? Qt::Checked : Qt::Unchecked);
        } else if (v.typeId() == QMetaType::Double) {
            // Lengths and sizes show one decimal; the model keeps its full value until the cell is
            // edited.
            value->setText(QString::number(v.toDouble(), 'f', 1));
        } else {
            value->setText(v.toString());
        }
        m_properties->setItem(i, 1, value);
        if (props[i] == u"fill" || props[i] == u"fontName") {
            // Chosen from a picker, not typed; the picker's cell shows the value.
            value->setFlags(Qt::ItemIsEnabled);
            value->setText(QString());
            m_properties->setCellWidget(i, 1, pickerCell(props[i], v.toString()));
        }
    }
    // Only some kinds of object have a text. For the others, and for bands, the line above the
    // table is emptied and disabled.
    const bool hasText =
        m_model.selectedObject()
        && DesignerModel::objectProperties(m_model.selectedObject()->kind).contains("text");
    m_text->setEnabled(hasText);
    m_text->setText(hasText ? m_model.property(QStringLiteral("text")).toString() : QString());
    m_check->clear();
    m_filling = false;
}

// The value with a button that opens its picker; a fill also has one that removes it.
QWidget *ReportDesigner::pickerCell(const QString &property, const QString &value)
{
    // Made without a parent, because setCellWidget hands it to the table, which disposes of it
    // when the row is removed.
    auto *cell = new QWidget;
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    auto *shown = new QLabel(value, cell);
    row->addWidget(shown, 1);
    const bool fill = property == u"fill";
    if (fill && !value.isEmpty()) {
        // A label does not paint its own background by default, so the chosen colour would not be
        // seen without this.
        shown->setAutoFillBackground(true);
        QPalette p = shown->palette();
        p.setColor(QPalette::Window, QColor(value));
        // Keeps the colour name readable on its own colour: dark blue #000080 has a grey value of
        // 20 and gets white letters, yellow #ffff00 has 215 and gets black ones.
        p.setColor(QPalette::WindowText, qGray(QColor(value).rgb()) < 128 ? Qt::white : Qt::black);
        shown->setPalette(p);
    }
    auto *pick = new QToolButton(cell);
    pick->setObjectName(fill ? QStringLiteral("pickFill") : QStringLiteral("pickFont"));
    pick->setText(QStringLiteral("…"));
    pick->setToolTip(fill ? uiText(this, "اختر لون التعبئة", "Choose the fill colour")
                          : uiText(this, "اختر الخط", "Choose the font"));
    connect(pick, &QToolButton::clicked, this, [this, fill] { fill ? pickFill() : pickFont(); });
    row->addWidget(pick);
    if (fill) {
        auto *none = new QToolButton(cell);
        none->setObjectName(QStringLiteral("noFill"));
        none->setText(QStringLiteral("×"));
        none->setToolTip(uiText(this, "بدون تعبئة", "No fill"));
        // An empty value already means no fill, so there is nothing to remove.
        none->setEnabled(!value.isEmpty());
        connect(none, &QToolButton::clicked, this, [this] {
            if (!m_model.setProperty(QStringLiteral("fill"), QString()))
                complain(m_model.errorString());
        });
        row->addWidget(none);
    }
    return cell;
}

bool ReportDesigner::pickFill()
{
    const QString current = m_model.property(QStringLiteral("fill")).toString();
    // No fill is stored as an empty string, which is no colour to start from, so the dialog opens
    // on white.
    QColorDialog box(current.isEmpty() ? QColor(Qt::white) : QColor(current), this);
    box.setOption(QColorDialog::DontUseNativeDialog);
    box.setObjectName(QStringLiteral("fillPicker"));
    box.setWindowTitle(uiText(this, "لون التعبئة", "Fill colour"));
    box.setLayoutDirection(layoutDirection());
    if (box.exec() != QDialog::Accepted || !box.selectedColor().isValid())
        return false;
    // name() gives the colour as "#rrggbb", so pure red is stored as "#ff0000" and transparency is
    // not kept.
    if (!m_model.setProperty(QStringLiteral("fill"), box.selectedColor().name())) {
        complain(m_model.errorString());
        return false;
    }
    return true;
}

bool ReportDesigner::pickFont()
{
    // The font belongs to objects; with a band or nothing selected there is none to change. The
    // dialog opens with the object's present font, so pressing OK at once keeps the family and
    // style.
    const ReportObject *o = m_model.selectedObject();
    if (!o)
        return false;
    QFont current(o->fontName);
    current.setPointSizeF(o->fontSize);
    current.setBold(o->bold);
    current.setItalic(o->italic);
    QFontDialog box(current, this);
    box.setOption(QFontDialog::DontUseNativeDialog);
    box.setObjectName(QStringLiteral("fontPicker"));
    box.setWindowTitle(uiText(this, "الخط", "Font"));
    box.setLayoutDirection(layoutDirection());
    if (box.exec() != QDialog::Accepted)
        return false;
    const QFont chosen = box.selectedFont();
    // Family, size, bold and italic go to the model in one call, so a refusal leaves no font set
    // in part by this method.
    if (!m_model.setFont(chosen.family(), chosen.pointSizeF(), chosen.bold(), chosen.italic())) {
        complain(m_model.errorString());
        return false;
    }
    return true;
}

void ReportDesigner::propertyEdited(int row, int column)
{
    // Column 0 holds the captions, and changes made during a refill are not edits.
    if (m_filling || column != 1)
        return;
    const QString name = m_properties->item(row, 0)->data(Qt::UserRole).toString();
    QTableWidgetItem *cell = m_properties->item(row, 1);
    // Copied out of the cell before the model is called: a changed signal refills the table, which
    // deletes the item behind cell.
    const QVariant value =
        isFlag(name) ? QVariant(cell->checkState() == Qt::Checked) : QVariant(cell->text());
    if (!m_model.setProperty(name, value)) {
        complain(m_model.errorString());
        // Puts the model's value back in place of the refused one, so the table does not go on
        // showing something that was not stored.
        fillProperties();
    }
}

void ReportDesigner::textTyped(const QString &text)
{
    // Checked as it is typed; kept only when it parses.
    const QString why = DesignerModel::checkText(text, isRightToLeft());
    m_check->setText(why);
    QPalette p = m_text->palette();
    p.setColor(QPalette::Text, why.isEmpty() ? palette().color(QPalette::Text) : Qt::red);
    m_text->setPalette(p);
}

// Return is what stores the text. Until then it exists only in the line, and a refill of the panel
// replaces it with the model's text.
void ReportDesigner::textCommitted()
{
    if (!m_model.selectedObject())
        return;
    if (!m_model.setProperty(QStringLiteral("text"), m_text->text()))
        complain(m_model.errorString());
}

void ReportDesigner::complain(const QString &message)
{
    // An action that failed without a reason to give opens no box.
    if (message.isEmpty())
        return;
    ui::PromptRequest r;
    r.kind = ui::PromptKind::Error;
    r.caption = windowTitle();
    r.text = message;
    r.rightToLeft = isRightToLeft();
    r.origin = QStringLiteral("ReportDesigner");
    r.parent = this;
    ui::ask(r);
}

// The result matters to done, which keeps the dialog open when the template could not be saved.
bool ReportDesigner::saveTemplate()
{
    if (!m_model.save()) {
        complain(m_model.errorString());
        return false;
    }
    return true;
}

void ReportDesigner::preview()
{
    Report &report = m_model.report();
    // The report must be prepared before the backend can show it. It is the one the model hands
    // out, so no save is needed first, and the error here comes from the report and not from the
    // model.
    if (!prepareReport(report, this)) {
        complain(report.errorString());
        return;
    }
    outputBackend().preview(report, this);
}

// Edits copies of the page's values in a form and hands them to the model together, once OK is
// pressed; Cancel leaves the page as it was. Returns true only when the model took them.
bool ReportDesigner::pageSetup()
{
    Page *page = m_model.page();
    if (!page)
        return false;
    QDialog box(this);
    box.setWindowTitle(uiText(this, "إعداد الصفحة", "Page setup"));
    auto *form = new QFormLayout(&box);
    auto spin = [&](double value, double min) {
        auto *s = new QDoubleSpinBox(&box);
        // The range has to come before the value: a new QDoubleSpinBox stops at 99.99, so a paper
        // width of 210 would be cut to that.
        s->setRange(min, 2000);
        s->setDecimals(1);
        s->setSuffix(QStringLiteral(" mm"));
        s->setValue(value);
        return s;
    };
    // Paper must measure at least 10 mm each way, while margins may be 0.
    auto *width = spin(page->paperWidth, 10);
    auto *height = spin(page->paperHeight, 10);
    auto *landscape = new QCheckBox(&box);
    landscape->setChecked(page->landscape);
    auto *left = spin(page->marginLeft, 0);
    auto *top = spin(page->marginTop, 0);
    auto *right = spin(page->marginRight, 0);
    auto *bottom = spin(page->marginBottom, 0);
    form->addRow(uiText(this, "عرض الورق", "Paper width"), width);
    form->addRow(uiText(this, "ارتفاع الورق", "Paper height"), height);
    form->addRow(uiText(this, "أفقي", "Landscape"), landscape);
    form->addRow(uiText(this, "الهامش الأيسر", "Left margin"), left);
    form->addRow(uiText(this, "الهامش العلوي", "Top margin"), top);
    form->addRow(uiText(this, "الهامش الأيمن", "Right margin"), right);
    form->addRow(uiText(this, "الهامش السفلي", "Bottom margin"), bottom);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    form->addRow(buttons);
    if (box.exec() != QDialog::Accepted)
        return false;
    // QMarginsF takes left, top, right, bottom, in that order; a swap would compile without a
    // word.
    if (!m_model.setPage(
            width->value(), height->value(), landscape->isChecked(),
            QMarginsF(left->value(), top->value(), right->value(), bottom->value()))) {
        complain(m_model.errorString());
        return false;
    }
    return true;
}

// Accept, reject, Escape and the window's close button all end here, so this one place can hold
// the dialog open. Returning without QDialog::done does just that. An unmodified template closes
// without a question.
void ReportDesigner::done(int result)
{
    if (m_model.isModified()) {
        ui::PromptRequest r;
        r.kind = ui::PromptKind::Question;
        r.caption = windowTitle();
        r.text = uiText(this, "حفظ التغييرات على التصميم؟", "Save the changes to the template?");
        r.buttons = ui::PromptButton::Yes | ui::PromptButton::No | ui::PromptButton::Cancel;
        r.defaultAnswer = ui::PromptAnswer::No;
        r.rightToLeft = isRightToLeft();
        r.origin = QStringLiteral("ReportDesigner.Close");
        r.parent = this;
        const ui::PromptAnswer answer = ui::ask(r);
        if (answer == ui::PromptAnswer::Cancel)
            return;
        // After a failed save, whose error saveTemplate has already shown, the dialog stays open
        // and the edits are kept. No goes straight on to the revert.
        if (answer == ui::PromptAnswer::Yes && !saveTemplate())
            return;
        // Changes count only when saved: the report keeps the saved template.
        m_model.revert();
    }
    QDialog::done(result);
}

} // namespace norvane::report

#include "moc_ReportDesigner.cpp"
