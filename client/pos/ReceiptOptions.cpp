/*
 * Runs the modal window in which the receipt's width, its three header and three footer lines and
 * its design are set, for either of two layouts. The layout given to the constructor picks the
 * model's kind, and the model holds the values and does the work behind the buttons. Values go
 * from the model to the edits once, at construction, and come back through readEdits() before a
 * save, design or preview. Registration at the end ties each layout's command and screen key to a
 * function that checks the Open right and shows the window.
 */
#include "client/pos/ReceiptOptions.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/dialogs/AskFor.h"
#include "client/foundation/theme/FormRestyle.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/card/CardLabels.h"
#include "library/components/core/BiDi.h"
#include "library/components/widgets/N47Boxes.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Labels.h"
#include "library/generations/data/skins/SkinnedControls.h"
#include "platform/report/ui/PreviewWidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace norvane::pos {

namespace {

// The window's captions are the receipt screen's for both twins.
const frames::card::CardLabels &labels()
{
    return frames::card::CardLabels::of(ReceiptLayoutKind::of(ReceiptLayout::Receipt).screenKey);
}

// The order is the order of m_model.lines: index 0 is txtHeader1 and index 5 is txtFooter3. Each
// name is both the edit's object name and its caption key.
const char *const EditNames[] = {"txtHeader1", "txtHeader2", "txtHeader3",
                                 "txtFooter1", "txtFooter2", "txtFooter3"};

} // namespace

n47::Tk47SpeedButton *TRecieptOptions::button(const char *name)
{
    const QString key = QLatin1String(name);
    return dialogs::DialogButton(this, name, labels().arabic(key), labels().english(key));
}

TRecieptOptions::TRecieptOptions(ReceiptLayout layout, QWidget *parent)
    : QDialog(parent), m_model(layout)
{
    // The band and the window title follow the layout's own screen key, unlike the edit and button
    // captions.
    const clientui::ScreenTexts &texts = clientui::ScreenTexts::of(m_model.kind().screenKey);
    setObjectName(layout == ReceiptLayout::Receipt ? QStringLiteral("RecieptOptions")
                                                   : QStringLiteral("RecieptOrderOptions"));
    setModal(true);
    auto *layoutBox = new QVBoxLayout(this);
    auto *band = new ts::TsGradientPanelMod(this);
    band->setObjectName(QStringLiteral("pnlCaption"));
    band->setCaptionA(texts.captionA());
    band->setCaptionE(texts.captionE());
    band->setMinimumHeight(32);
    layoutBox->addWidget(band);

    auto *edits = new QGridLayout;
    // A maxLength of 0 sets no limit and leaves Qt's default in force.
    const auto addEdit = [&](int row, const char *name, int maxLength) {
        auto *caption = new n47::Tk47Label(this);
        caption->setCaptionA(labels().arabic(QLatin1String(name)));
        caption->setCaptionE(labels().english(QLatin1String(name)));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        if (maxLength > 0)
            edit->setMaxLength(maxLength);
        edits->addWidget(caption, row, 0);
        edits->addWidget(edit, row, 1);
        return edit;
    };
    txtRecieptWidth = addEdit(0, "txtRecieptWidth", 4);
    txtRecieptWidth->setMaximumWidth(80);
    // Row 0 holds the width, so line i sits in row i + 1: txtFooter1, index 3, lands in row 4.
    for (int i = 0; i < 6; ++i)
        txtLines[size_t(i)] = addEdit(i + 1, EditNames[i], 0);
    edits->setColumnStretch(1, 1);
    layoutBox->addLayout(edits);

    auto *buttons = new QHBoxLayout;
    btnSaveOnly = button("btnSaveOnly");
    btnSaveOnly->setHotKey(QKeySequence(Qt::Key_F12));
    btnCancel = button("btnCancel");
    btnCancel->setHotKey(QKeySequence(Qt::Key_Escape));
    btnDefault = button("btnDefault");
    btnDesign = button("btnDesign");
    btnPreview = button("btnPreview");
    BtnOk = button("BtnOk");
    // Both buttons stay connected though hidden, and a hidden widget takes no room in the row.
    btnPreview->hide();
    BtnOk->hide();
    for (auto *b : {btnSaveOnly, btnCancel, btnDefault, btnDesign, btnPreview, BtnOk})
        buttons->addWidget(b);
    buttons->addStretch();
    layoutBox->addLayout(buttons);

    frPreview1 = new report::PreviewWidget(this);
    frPreview1->setObjectName(QStringLiteral("frPreview1"));
    layoutBox->addWidget(frPreview1, 1);

    connect(btnSaveOnly, &QAbstractButton::clicked, this, &TRecieptOptions::SaveVarsClick);
    connect(btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(btnDefault, &QAbstractButton::clicked, this, &TRecieptOptions::DefaultClick);
    connect(btnDesign, &QAbstractButton::clicked, this, &TRecieptOptions::DesignClick);
    connect(btnPreview, &QAbstractButton::clicked, this, &TRecieptOptions::PreviewClick);
    connect(BtnOk, &QAbstractButton::clicked, this, &TRecieptOptions::SaveClick);

    const bool rtl = n47::IsRightToLeft();
    setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(rtl ? texts.captionA() : texts.captionE());
    resize(640, 560);
    theme::RestyleForm(this, false);

    // The model must be opened before the edits are filled from it; if open() throws, they stay
    // empty.
    n47::ShowingErrors([this] {
        m_model.open();
        txtRecieptWidth->setText(m_model.width);
        for (size_t i = 0; i < txtLines.size(); ++i)
            txtLines[i]->setText(m_model.lines[i]);
    });
}

void TRecieptOptions::readEdits()
{
    m_model.width = txtRecieptWidth->text();
    for (size_t i = 0; i < txtLines.size(); ++i)
        m_model.lines[i] = txtLines[i]->text();
}

void TRecieptOptions::SaveVarsClick()
{
    readEdits();
    n47::ShowingErrors([this] {
        m_model.saveVars();
        // Reached only when saveVars() did not throw, so a failed save leaves the window open with
        // the typed text.
        accept();
    });
}

void TRecieptOptions::DefaultClick()
{
    // The edits are neither read before this nor filled again after it.
    n47::ShowingErrors([this] { m_model.restoreDefault(); });
}

void TRecieptOptions::DesignClick()
{
    readEdits();
    n47::ShowingErrors([this] { m_model.design(); });
}

void TRecieptOptions::PreviewClick()
{
    readEdits();
    n47::ShowingErrors([this] {
        // The pane lets go of the prepared report before preview() makes it anew; if that throws,
        // the pane is left without a report.
        frPreview1->setReport(nullptr);
        m_model.preview();
        frPreview1->setReport(&m_model.report().prepared(), m_model.kind().templateName);
    });
}

// Takes the same steps as PreviewClick and then closes the window as accepted; it does not call
// saveVars() itself.
void TRecieptOptions::SaveClick()
{
    readEdits();
    n47::ShowingErrors([this] {
        frPreview1->setReport(nullptr);
        m_model.preview();
        frPreview1->setReport(&m_model.report().prepared(), m_model.kind().templateName);
        accept();
    });
}

// openModal builds its form without arguments, so the second layout needs a type of its own that
// fixes it.
TRecieptOrderOptions::TRecieptOrderOptions(QWidget *parent)
    : TRecieptOptions(ReceiptLayout::OrderTicket, parent)
{}

namespace {

template <class Form>
void openModal(const QString &screenKey)
{
    // Checked before the form exists, because its constructor already opens the model. Without the
    // right nothing is shown.
    if (!access::HasRight(screenKey, QStringLiteral("Open")))
        return;
    Form form;
    form.exec();
}

// The opener is a plain function pointer, so the lambdas passed in cannot capture and look up
// their screen key themselves.
void registerOne(ReceiptLayout layout, void (*open)())
{
    const ReceiptLayoutKind &kind = ReceiptLayoutKind::of(layout);
    const auto &titles = frames::card::CardLabels::of(kind.screenKey);
    access::RegisterProc(kind.command, open);
    access::RegisterScreen(kind.screenKey, titles.english(QStringLiteral("title")),
                           titles.arabic(QStringLiteral("title")));
}

} // namespace

void registerReceiptOptions()
{
    registerOne(ReceiptLayout::Receipt, [] {
        openModal<TRecieptOptions>(ReceiptLayoutKind::of(ReceiptLayout::Receipt).screenKey);
    });
    registerOne(ReceiptLayout::OrderTicket, [] {
        openModal<TRecieptOrderOptions>(
            ReceiptLayoutKind::of(ReceiptLayout::OrderTicket).screenKey);
    });
}

} // namespace norvane::pos

#include "moc_ReceiptOptions.cpp"
