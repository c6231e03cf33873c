/*
 * Builds the label options form and hands its work to the BarcodeOptionsModel it holds. Texts
 * travel from the line edits into the model's record before a button's operation, and back
 * afterwards, because the model may replace them from the template or the defaults. Handlers
 * finish through done(), which refreshes the boxes and reports a failure. The preview pane draws
 * the pages of the model's own report, so it is detached while the designer runs. The closing
 * functions open the form and register it with the client.
 */
#include "client/stock/labels/BarcodeOptions.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/ui/ScreenOpener.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/skins/SkinnedControls.h"
#include "platform/report/ui/PreviewWidget.h"
#include "platform/report/ui/ReportUi.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace norvane::stock::labels {

namespace {

const frames::card::CardLabels &optionLabels()
{
    return frames::card::CardLabels::of(BarcodeOptionsModel::ScreenKey);
}

// The key gives both the object name and the two captions: "Hz" makes the object "lbHz". "Width"
// and "Height" are captioned twice in the grid, so those two object names are not unique.
n47::Tk47Label *caption(QWidget *parent, const QString &key)
{
    auto *label = new n47::Tk47Label(parent);
    label->setObjectName(QStringLiteral("lb") + key);
    label->setCaptionA(optionLabels().arabic(key));
    label->setCaptionE(optionLabels().english(key));
    return label;
}

} // namespace

TBarcodeoptions::TBarcodeoptions(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Barcodeoptions"));
    // Closing schedules deletion of the form together with its model and report, so the next
    // opening starts from a new form and reads the settings again.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *band = new ts::TsGradientPanelMod(this);
    band->setObjectName(QStringLiteral("pnlCaption"));
    band->setCaptionA(optionLabels().arabic(QStringLiteral("title")));
    band->setCaptionE(optionLabels().english(QStringLiteral("title")));
    band->setMinimumHeight(32);
    layout->addWidget(band);

    // Boxes are added in labelFieldNames() order, so a position in this list is also the
    // labelField() index; takeBoxes() and showBoxes() rely on that.
    for (const QString &name : labelFieldNames()) {
        auto *box = new QLineEdit(this);
        box->setObjectName(name);
        box->setMaximumWidth(70);
        boxes << box;
    }
    auto *grid = new QGridLayout;
    const QStringList parts = {QStringLiteral("Hz"), QStringLiteral("Ver"),
                               QStringLiteral("Height"), QStringLiteral("Width")};
    for (int p = 0; p < parts.size(); ++p)
        grid->addWidget(caption(this, parts.at(p)), 0, p + 1);
    grid->addWidget(caption(this, QStringLiteral("mm")), 0, 5);
    // Each element takes one row and each part one column. Element 2 (Barcode), part 1 is box 2 +
    // 2 * 4 + 1 = 11, VerBarcode, placed in row 3, column 2.
    for (int e = 0; e < labelElements().size(); ++e) {
        grid->addWidget(caption(this, QLatin1String(labelElements().at(e).name)), e + 1, 0);
        for (int p = 0; p < 4; ++p)
            grid->addWidget(boxes.at(elementField(e, p)), e + 1, p + 1);
    }
    // The label size goes below the elements, in row 8 for seven of them; boxes 0 and 1 are its
    // width and height.
    const int sizeRow = int(labelElements().size()) + 1;
    grid->addWidget(caption(this, QStringLiteral("Label")), sizeRow, 0);
    grid->addWidget(caption(this, QStringLiteral("Width")), sizeRow, 1);
    grid->addWidget(boxes.at(0), sizeRow, 2);
    grid->addWidget(caption(this, QStringLiteral("Height")), sizeRow, 3);
    grid->addWidget(boxes.at(1), sizeRow, 4);
    // Column 6 holds nothing and takes the spare width, which keeps the boxes together.
    grid->setColumnStretch(6, 1);
    layout->addLayout(grid);

    auto *bar = new QHBoxLayout;
    // The name is also the key of the button's captions. An empty key sequence leaves the button
    // without a hot key, and having the form as context ends the connection when the form goes.
    auto button = [&](const char *name, const QKeySequence &key, std::function<void()> work) {
        const QString id = QString::fromLatin1(name);
        n47::Tk47SpeedButton *b = dialogs::DialogButton(this, name, optionLabels().arabic(id),
                                                        optionLabels().english(id));
        if (!key.isEmpty())
            b->setHotKey(key);
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this, work);
        return b;
    };
    btnOk = button("btnOk", Qt::Key_F12, [this] { ok(); });
    btnCancel = button("btnCancel", Qt::Key_Escape, [this] { close(); });
    btnDesign = button("btnDesign", {}, [this] { designLabel(); });
    btnPreview = button("btnPreview", {}, [this] { preview(); });
    btnDefault = button("btnDefault", {}, [this] { setDefaults(); });
    bar->addStretch();
    layout->addLayout(bar);

    Preview = new report::PreviewWidget(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setOutputButtonsVisible(false);
    Preview->setZoomMode(report::PreviewWidget::ZoomMode::WholePage);
    layout->addWidget(Preview, 1);

    setLayoutDirection(n47::IsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(n47::BiStr(optionLabels().arabic(QStringLiteral("title")),
                              optionLabels().english(QStringLiteral("title"))));
    resize(620, 560);
}

// The title follows the form's own direction, so it changes language when the direction is
// switched while the form is open.
void TBarcodeoptions::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange) {
        const bool arabic = layoutDirection() == Qt::RightToLeft;
        const QString key = QStringLiteral("title");
        setWindowTitle(arabic ? optionLabels().arabic(key) : optionLabels().english(key));
    }
    QWidget::changeEvent(event);
}

// Copies the texts as typed; conversion and its errors come later, in applyLabelLayout().
void TBarcodeoptions::takeBoxes()
{
    for (int i = 0; i < boxes.size(); ++i)
        labelField(m_model.boxes, i) = boxes.at(i)->text();
}

void TBarcodeoptions::showBoxes()
{
    for (int i = 0; i < boxes.size(); ++i)
        boxes.at(i)->setText(labelField(m_model.boxes, i));
}

// The pane receives a pointer to pages inside the model's report, so that report must outlive its
// use there.
void TBarcodeoptions::showPreview()
{
    Preview->setReport(&m_model.report().prepared(), QStringLiteral("460"));
}

// Boxes are refreshed on failure too, since the model may have changed them before failing, as
// setDefaults() does. The result passes through so that callers can return or test it.
bool TBarcodeoptions::done(bool succeeded)
{
    showBoxes();
    if (!succeeded)
        n47::ShowError(m_model.error());
    return succeeded;
}

void TBarcodeoptions::open()
{
    if (done(m_model.open()))
        showPreview();
}

// Closes only after a successful apply; otherwise the form stays open with the typed texts for
// correction.
bool TBarcodeoptions::ok()
{
    takeBoxes();
    if (!done(m_model.apply()))
        return false;
    close();
    return true;
}

// Previewing also saves: the model applies the boxes to the template file and the settings before
// preparing the sample.
bool TBarcodeoptions::preview()
{
    takeBoxes();
    const bool shown = done(m_model.preview(true));
    if (shown)
        showPreview();
    return shown;
}

bool TBarcodeoptions::designLabel()
{
    takeBoxes();
    // The pane must not draw pages the designer's runs replace.
    Preview->setReport(nullptr);
    const bool designed =
        done(m_model.designLabel([this](report::Report &r) { report::design(r, this); }));
    // Runs whatever the outcome, because the pane was emptied above.
    showPreview();
    return designed;
}

// The typed texts are not taken first, as the defaults replace them all; done() then shows the new
// values.
bool TBarcodeoptions::setDefaults()
{
    return done(m_model.setDefaults());
}

TBarcodeoptions *openBarcodeOptions()
{
    // Must be asked before OpenScreen, after which a new form and an existing one look alike. Only
    // a new form is loaded, so typing not yet applied in an open one is kept.
    const bool wasOpen = clientui::FindOpenForm(QStringLiteral("Barcodeoptions")) != nullptr;
    auto *screen = qobject_cast<TBarcodeoptions *>(
        clientui::OpenScreen(QStringLiteral("Barcodeoptions"), BarcodeOptionsModel::ScreenKey,
                             clientui::OpenRight::Silent, [] { return new TBarcodeoptions; }));
    if (screen && !wasOpen)
        screen->open();
    return screen;
}

void registerBarcodeOptions()
{
    access::RegisterProc(QStringLiteral("BarcodeSetupOptions"), [] { openBarcodeOptions(); });
    access::RegisterScreen(BarcodeOptionsModel::ScreenKey,
                           optionLabels().english(QStringLiteral("title")),
                           optionLabels().arabic(QStringLiteral("title")));
}

} // namespace norvane::stock::labels

#include "moc_BarcodeOptions.cpp"
