/*
 * Builds the program's main window and turns clicks in its menu panels into actions. The
 * constructor fixes the language, builds the widgets, fills the menus and starts a timer. A group
 * button fills the item panel, an item button marks itself as current, closes that panel and runs
 * its action by button name, and the search box fills the same panel from all groups. The menu
 * items and the current group and item buttons live in the theme's form data, which may be absent,
 * so the handlers check for it. Item buttons are deleted and made anew on each fill, so the
 * current item pointer has to be dropped first.
 */
#include "client/foundation/mainwindow/ClientMainForm.h"

#include "client/foundation/mainwindow/MenuButton.h"
#include "client/foundation/startup/ClientVersion.h"
#include "client/foundation/startup/TDM.h"
#include "client/foundation/theme/FormRestyle.h"
#include "client/foundation/ui/ClientUtilities.h"
#include "client/foundation/ui/ProgramIcon.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/IniFile.h"
#include "library/components/widgets/BiLang.h"
#include "library/components/widgets/Tk47Buttons.h"
#include "library/components/widgets/Tk47Edits.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/components/widgets/N47Boxes.h"
#include "platform/ui/Theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace norvane::mainwindow {

namespace {

// Set by the constructor and cleared by the destructor; ClientMainForm() answers null outside that
// time.
TClientMainForm *g_mainForm = nullptr;

// A look's name as the skin selector shows it.
QString LookCaption(const QString &look)
{
    static const QHash<QString, QString> arabic = {
        {QStringLiteral("Default"), QStringLiteral("الافتراضي")},
        {QStringLiteral("Light"), QStringLiteral("فاتح")},
        {QStringLiteral("Blue"), QStringLiteral("أزرق")},
        {QStringLiteral("Silver"), QStringLiteral("فضي")},
        {QStringLiteral("Olive"), QStringLiteral("زيتوني")},
        {QStringLiteral("Dark"), QStringLiteral("داكن")},
        {QStringLiteral("Terminal"), QStringLiteral("طرفية")},
    };
    // A look without an entry is shown under its own name in Arabic too.
    return n47::BiStr(arabic.value(look, look), look);
}

const QString TitleA = QStringLiteral("نظام ادارة المستودعات");
const QString TitleE = QStringLiteral("Norvane  System");

// A button caption as plain text: "&" marks go, "&&" becomes one ampersand.
QString PlainCaption(QString caption)
{
    // Doubled marks are parked as \x01 first, because removing single marks would otherwise delete
    // both halves. "Save && Print &All" becomes "Save & Print All".
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(u'&');
    caption.replace(u'\x01', u'&');
    return caption;
}

QString SystemTitle()
{
    // The language is chosen at each call, so a call made before the constructor sets the
    // direction would not follow the setting.
    return n47::BiStr(TitleA, TitleE);
}

// The child-window area: paints the background picture over its viewport, scaled to cover it
// with its aspect kept, while a skin is active.
class BackgroundMdiArea : public QMdiArea
{
public:
    // The area reads the form's BGBmp at each paint and does not own the form.
    explicit BackgroundMdiArea(TClientMainForm *form) : QMdiArea(form), m_form(form) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The normal background is painted first, so every early return below still leaves a
        // complete area.
        QMdiArea::paintEvent(event);
        const theme::TFormData *formData = theme::FormData();
        // The check for an empty picture also protects the divisions by its width and height
        // below.
        if (!formData || !formData->SkinActive() || m_form->BGBmp.isNull())
            return;
        try {
            QPainter p(viewport());
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            const QImage &bmp = m_form->BGBmp;
            const QRect client = viewport()->rect();
            // The larger ratio makes the picture cover both directions. A 1600 x 1000 picture in a
            // 1200 x 900 viewport gives max(0.75, 0.9) = 0.9, so it is drawn at 1440 x 900 from
            // the top left and 240 pixels are cut off at the right.
            const qreal scale = std::max(qreal(client.width()) / bmp.width(),
                                         qreal(client.height()) / bmp.height());
            const QSizeF size(bmp.width() * scale, bmp.height() * scale);
            p.setClipRect(client);
            p.drawImage(QRectF(QPointF(0, 0), size), bmp);
        } catch (...) {
            // A picture that cannot be painted leaves the plain background.
        }
    }

    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages of a screen that has pages, whose own keys
    // then see them; elsewhere they go through the area's windows.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Press and release are treated alike, so the area does not handle one half of a key
        // stroke that it let the screen have. Shift+Tab arrives as Key_Backtab, hence the two
        // keys.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const QMdiSubWindow *active = activeSubWindow();
            // The search for a tab widget covers the screen's whole tree of children, so pages
            // nested inside other panels count as well. Returning false lets the event go on to
            // the widget it was meant for.
            if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                && (key->modifiers() & Qt::ControlModifier) && active && active->widget()
                && active->widget()->findChild<QTabWidget *>())
                return false;
        }
        return QMdiArea::eventFilter(object, event);
    }

private:
    TClientMainForm *m_form;
};

// Sets both captions but no visible text of its own. Without a focus policy, a click on such a
// button leaves the keyboard focus where it was.
n47::Tk47SpeedButton *panelButton(QWidget *parent, const QString &name, const QString &captionA,
                                  const QString &captionE)
{
    auto *b = new n47::Tk47SpeedButton(parent);
    b->setObjectName(name);
    b->setCaptionA(captionA);
    b->setCaptionE(captionE);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TClientMainForm *ClientMainForm()
{
    return g_mainForm;
}

TClientMainForm::TClientMainForm(QWidget *parent) : QMainWindow(parent)
{
    // Registered first, so code that runs during the rest of the construction can already reach
    // the window through ClientMainForm().
    g_mainForm = this;
    setObjectName(QStringLiteral("ClientMainForm"));
    Fx = new n47::Tk47Form(this);
    Fx->SetOptions(0);
    Fx->SetCapA(TitleA);
    Fx->SetCapE(TitleE);
    // Messages are fetched later by their MainMsg number through GetBiMsg, in the language then
    // set; each number needs both texts here.
    n47::TxBiStrings &msg = Fx->BiStrings();
    msg.Add(MainMsg::EndProgram, QStringLiteral("سيتم إنهاء العمل بالبرنامج."),
            QStringLiteral("Attempt to end the program."));
    msg.Add(MainMsg::ConnectingToHost, QStringLiteral("الإتصال بالمضيف..."),
            QStringLiteral("Connecting to host..."));
    msg.Add(MainMsg::LogIn, QStringLiteral("تسجيل الدخول إلى الأرشيف..."),
            QStringLiteral("Log into archiving..."));
    msg.Add(MainMsg::Interface, QStringLiteral("الواجهه إنجليزى English Interface"),
            QStringLiteral("الواجهه عربى Arabic interface"));
    msg.Add(MainMsg::ClosedToTakeEffect,
            QStringLiteral("سيتم إغلاق البرنامج لعمل التغيير فى اللغة"),
            QStringLiteral("The program wil be closed to take effect."));
    msg.Add(MainMsg::VersionMismatch, QStringLiteral("اصدار  الخادم ليس هو اصدار البرنامج  "),
            QStringLiteral("The Server version and client version are not the same."));
    msg.Add(MainMsg::ServerConnected, QStringLiteral("تم التوصيل بالخادم"),
            QStringLiteral("Server connected"));
    msg.Add(MainMsg::RecalcAllCustomers, QStringLiteral("اعادة حساب كل العملاء"),
            QStringLiteral("Recalculate all Customers"));
    msg.Add(MainMsg::CustomerCode, QStringLiteral("كود العميل "), QStringLiteral("Customer code"));
    msg.Add(MainMsg::CustomersRecalculated, QStringLiteral("سيتم اعاده حساب رصيد عميل (عملاء)."),
            QStringLiteral("Customer(s) ledger will be recalculated."));
    msg.Add(MainMsg::ItemsRecalculated, QStringLiteral("سيتم اعادة حساب ارصدة الاصناف."),
            QStringLiteral("Items stock will be recalculated."));
    msg.Add(MainMsg::RecalcAllItems, QStringLiteral("اعادة حساب كل الاصناف."),
            QStringLiteral("Recalculate stock of all items."));

    // The interface's language: [Global] GUI 1 is Arabic (right to left), any other value
    // English.
    const bool rtl =
        n47::ReadSetting(QStringLiteral("Global"), QStringLiteral("GUI"), 0).toInt() == 1;
    // This must come before BuildWindow: several labels, tooltips and the placeholder there are
    // chosen once through BiStr and are not set again by a later change of language.
    n47::SetRightToLeft(rtl);
    QGuiApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // The window system puts the program's name after every window's title: in its language.
    QGuiApplication::setApplicationDisplayName(SystemTitle());

    // The order matters. BuildWindow creates the widgets, SetLang gives the form its language,
    // BuildMainMenus writes into the labels and panels, and ApplyLayoutDirection needs the central
    // widget and both panels.
    BuildWindow();
    Fx->SetLang(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    BuildMainMenus();
    ApplyLayoutDirection();
    Fx->BeforeOpen = [this](QObject *, bool &) { FormBeforeOpen(); };
    // Closing asks first (message 1), unless the program is already ending by the user's
    // choice (Exit, Quit, the language switch): the application's quit closes this window
    // too, and the question must not come twice. Then the connection closes, errors ignored.
    Fx->OnCloseQuery = [this](bool &canClose) {
        // m_ending is tested first, so the question is not shown at all when the ending was
        // already chosen.
        canClose = m_ending || n47::Sure(Fx->GetBiMsg(MainMsg::EndProgram));
    };
    // Each risky step has its own try block, so a failed restyle cannot keep the connection from
    // being closed. The timer stops before the connection goes, so no further tick runs against a
    // closed one.
    Fx->OnClose = [this] {
        try {
            theme::RestyleForm(this, false);
        } catch (...) {
        }
        Timer.stop();
        try {
            startup::DM().CloseConnection();
        } catch (...) {
        }
    };
    // Called after the handlers are in place, so they are known to the form from here on.
    Fx->Loaded();

    // Makes the child-window area known to the rest of the client; the destructor takes it back.
    clientui::SetMainMdiArea(MdiArea);
    setWindowIcon(clientui::ProgramIcon());
    QApplication::setWindowIcon(clientui::ProgramIcon());
    // The timer repeats each second until it is stopped. Its first tick needs the event loop, so
    // StartupTick does not run before the constructor has returned.
    Timer.setInterval(1000);
    connect(&Timer, &QTimer::timeout, this, &TClientMainForm::StartupTick);
    Timer.start();
}

TClientMainForm::~TClientMainForm()
{
    // Both registrations are cleared only when they still point to this window, so the end of an
    // old window does not wipe out those of a newer one.
    if (clientui::MainMdiArea() == MdiArea)
        clientui::SetMainMdiArea(nullptr);
    if (g_mainForm == this)
        g_mainForm = nullptr;
}

// Creates the widgets and their layouts once, from the top bar down to the status bar. The group
// buttons and the item buttons are not made here; their places are prepared, and
// CreateGroupButtons and AddMenuItemButton rely on the order of the layout entries.
void TClientMainForm::BuildWindow()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Top bar: title of the item last run, the version, the skin selector, the scale, the
    // language button and Exit.
    sDragBar1 = new QFrame(central);
    sDragBar1->setObjectName(QStringLiteral("sDragBar1"));
    sDragBar1->setFrameShape(QFrame::StyledPanel);
    auto *top = new QHBoxLayout(sDragBar1);
    top->setContentsMargins(6, 2, 6, 2);
    sImgLabel1 = new QLabel(sDragBar1);
    sImgLabel1->setObjectName(QStringLiteral("sImgLabel1"));
    QFont titleFont = sImgLabel1->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    sImgLabel1->setFont(titleFont);
    top->addWidget(sImgLabel1);
    top->addStretch(1);
    tbItemVersion = new QLabel(sDragBar1);
    tbItemVersion->setObjectName(QStringLiteral("tbItemVersion"));
    top->addWidget(tbItemVersion);
    // The item's caption holds both languages ("About" and "معلومات البرنامج"): each interface
    // shows its own half.
    auto *aboutItem = new QLabel(
        n47::BiStr(QStringLiteral("معلومات البرنامج"), QStringLiteral("About")), sDragBar1);
    aboutItem->setObjectName(QStringLiteral("tbItemAbout"));
    top->addWidget(aboutItem);
    top->addStretch(1);
    auto *skinLabel = new QLabel(
        n47::BiStr(QStringLiteral("الشكل الحالي:"), QStringLiteral("Current skin:")), sDragBar1);
    top->addWidget(skinLabel);
    sSkinSelector1 = new QComboBox(sDragBar1);
    sSkinSelector1->setObjectName(QStringLiteral("sSkinSelector1"));
    // The looks by their names in the interface's language; the item keeps the look's name.
    for (const QString &look : ui::lookNames())
        sSkinSelector1->addItem(LookCaption(look), look);
    // findData answers -1 for a look that is not listed, and the first entry is then selected.
    sSkinSelector1->setCurrentIndex(std::max(0, sSkinSelector1->findData(ui::currentLook())));
    // activated comes only from a choice by the user, so setting the current index from code does
    // not apply a look.
    connect(sSkinSelector1, &QComboBox::activated, this, [this](int index) {
        if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
            ui::applyLook(*app, sSkinSelector1->itemData(index).toString());
    });
    top->addWidget(sSkinSelector1);
    // The Arabic caption names the unit in Arabic: no Latin letters on an Arabic screen.
    chkCustomDpi = new QCheckBox(
        n47::BiStr(QStringLiteral("دقة مخصصة (نقطة/بوصة):"), QStringLiteral("Custom DPI:")),
        sDragBar1);
    chkCustomDpi->setObjectName(QStringLiteral("chkCustomDpi"));
    top->addWidget(chkCustomDpi);
    sTrackEdit1 = new QSpinBox(sDragBar1);
    sTrackEdit1->setObjectName(QStringLiteral("sTrackEdit1"));
    // The same limits are used in BuildMainMenus when the screen's value is put in; change both
    // together.
    sTrackEdit1->setRange(48, 300);
    sTrackEdit1->setSingleStep(1);
    // toggled is sent only on a change, so the box needs its disabled state set here to match the
    // unticked check box.
    sTrackEdit1->setEnabled(false);
    connect(chkCustomDpi, &QCheckBox::toggled, sTrackEdit1, &QWidget::setEnabled);
    top->addWidget(sTrackEdit1);
    GUI = new n47::Tk47BitBtn(sDragBar1);
    GUI->setObjectName(QStringLiteral("GUI"));
    // Each caption names the language the button leads to, not the one in use: the Arabic
    // interface reads "English".
    GUI->setCaptionA(QStringLiteral("English"));
    GUI->setCaptionE(QStringLiteral("عربي"));
    connect(GUI, &QAbstractButton::clicked, this, [this] { LanguageAction(false); });
    top->addWidget(GUI);
    btnExit = new n47::Tk47BitBtn(sDragBar1);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setCaptionA(QStringLiteral("خروج"));
    btnExit->setCaptionE(QStringLiteral("Exit "));
    connect(btnExit, &QAbstractButton::clicked, this, &TClientMainForm::ExitAction);
    top->addWidget(btnExit);
    outer->addWidget(sDragBar1);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    // Group panel: toggle at the top, the nine groups, "Quit" at the bottom.
    sSplitView1 = new QFrame(central);
    sSplitView1->setObjectName(QStringLiteral("sSplitView1"));
    sSplitView1->setFrameShape(QFrame::StyledPanel);
    sSplitView1->setFixedWidth(GroupPanelWidth);
    auto *groups = new QVBoxLayout(sSplitView1);
    groups->setContentsMargins(2, 2, 2, 2);
    groups->setSpacing(2);
    sSpeedButton2_ = panelButton(sSplitView1, QStringLiteral("sSpeedButton2_"), TitleA, TitleE);
    // Without the theme's form data there is no picture list, and the button stays without an
    // icon.
    sSpeedButton2_->setIcon(theme::FormData() ? theme::FormData()->sCharImageList1.Icon(4)
                                              : QIcon());
    sSpeedButton2_->setMinimumHeight(40);
    connect(sSpeedButton2_, &QAbstractButton::clicked, this,
            [this] { SetGroupPanelOpen(!m_groupPanelOpen); });
    groups->addWidget(sSpeedButton2_);
    // The stretch pushes Quit to the bottom. The group buttons are later inserted between the
    // toggle at position 0 and this stretch.
    groups->addStretch(1);
    btnQuit = panelButton(sSplitView1, QStringLiteral("btnQuit"), QStringLiteral("خروج"),
                          QStringLiteral("Quit"));
    btnQuit->setIcon(theme::FormData() ? theme::FormData()->sCharImageList1.Icon(6) : QIcon());
    btnQuit->setMinimumHeight(50);
    connect(btnQuit, &QAbstractButton::clicked, this, &TClientMainForm::QuitAction);
    groups->addWidget(btnQuit);
    body->addWidget(sSplitView1);

    // Item panel: the search box over the scrollable list of the group's items.
    sSplitView2 = new QFrame(central);
    sSplitView2->setObjectName(QStringLiteral("sSplitView2"));
    sSplitView2->setFrameShape(QFrame::StyledPanel);
    sSplitView2->setFixedWidth(ItemPanelWidth);
    auto *itemsColumn = new QVBoxLayout(sSplitView2);
    itemsColumn->setContentsMargins(2, 2, 2, 2);
    sEdit1 = new n47::Tk47Edit(sSplitView2);
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    sEdit1->setPlaceholderText(
        n47::BiStr(QStringLiteral("البحث في القائمة"), QStringLiteral("Search component")));
    sEdit1->setClearButtonEnabled(true);
    sEdit1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Free of the edit's fixed widths: the box fills the panel in either direction.
    sEdit1->setFixedSizeStep(0);
    connect(sEdit1, &QLineEdit::textChanged, this, &TClientMainForm::SearchMenu);
    itemsColumn->addWidget(sEdit1);
    PanelMenu = new QScrollArea(sSplitView2);
    PanelMenu->setObjectName(QStringLiteral("PanelMenu"));
    PanelMenu->setWidgetResizable(true);
    PanelMenu->setFrameShape(QFrame::NoFrame);
    // One wheel or arrow step moves the list by 120 pixels, a little over three item buttons of 36
    // pixels each.
    PanelMenu->verticalScrollBar()->setSingleStep(360 / 3);
    auto *list = new QWidget(PanelMenu);
    list->setObjectName(QStringLiteral("PanelMenuList"));
    m_itemList = new QVBoxLayout(list);
    m_itemList->setContentsMargins(0, 0, 0, 0);
    m_itemList->setSpacing(1);
    // The list always starts with this thin disabled button and ends with the stretch; items go
    // between them. ItemButtons leaves it out, so it survives when the list is cleared.
    FakeBtn = panelButton(list, QStringLiteral("FakeBtn"), QString(), QString());
    FakeBtn->setEnabled(false);
    FakeBtn->setFixedHeight(2);
    m_itemList->addWidget(FakeBtn);
    m_itemList->addStretch(1);
    PanelMenu->setWidget(list);
    itemsColumn->addWidget(PanelMenu, 1);
    body->addWidget(sSplitView2);

    MdiArea = new BackgroundMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    // Opening, closing or switching a child window sends this signal, which keeps the title in the
    // top bar up to date.
    connect(MdiArea, &QMdiArea::subWindowActivated, this, &TClientMainForm::ShowActiveScreenTitle);
    body->addWidget(MdiArea, 1);
    outer->addLayout(body, 1);

    Bar = new QProgressBar(central);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setFixedHeight(7);
    Bar->setTextVisible(false);
    // A range of 0 to 1 at value 0 shows an empty bar; a range of 0 to 0 would make Qt show a busy
    // one.
    Bar->setRange(0, 1);
    Bar->setValue(0);
    outer->addWidget(Bar);
    setCentralWidget(central);

    // Status bar: three panels of 296, 200 and 440 pixels.
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("stat1"));
    const int widths[3] = {296, 200, 440};
    for (int i = 0; i < 3; ++i) {
        // The position in stat1 is the panel number that SetStatusText and StatusText take.
        stat1[i] = new QLabel(status);
        stat1[i]->setObjectName(QStringLiteral("stat1_%1").arg(i));
        stat1[i]->setFixedWidth(widths[i]);
        status->addWidget(stat1[i]);
    }
    setStatusBar(status);
    // BGBmp has to exist before the child-window area can paint a background; until then its paint
    // handler stops at the empty picture.
    LoadBackground();
}

void TClientMainForm::LoadBackground()
{
    // The background picture: a soft diagonal wash of the palette's colours.
    ImageBG = QImage(1600, 1000, QImage::Format_RGB32);
    QPainter p(&ImageBG);
    QLinearGradient wash(0, 0, ImageBG.width(), ImageBG.height());
    const QPalette pal = QApplication::palette();
    wash.setColorAt(0, pal.color(QPalette::Base));
    wash.setColorAt(0.6, pal.color(QPalette::Window));
    wash.setColorAt(1, pal.color(QPalette::Highlight).lighter(170));
    p.fillRect(ImageBG.rect(), wash);
    // The painter is ended before the picture is converted, so the drawing is complete and the
    // image is no longer in use.
    p.end();
    BGBmp = ImageBG.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Fills in the widgets that BuildWindow left blank and loads the menu data. It adds group buttons
// without removing earlier ones, so it is meant to run once for each window.
void TClientMainForm::BuildMainMenus()
{
    const QString title = SystemTitle();
    tbItemVersion->setText(title + u' ' + startup::ClientVersion);
    // The tooltip gives the title in both languages, whichever one the label shows.
    tbItemVersion->setToolTip(TitleE + u' ' + TitleA + u' ' + startup::ClientVersion);
    sImgLabel1->setText(title);
    setWindowTitle(title);
    // The screen's own resolution is the starting value, held within the box's range: 96 stays 96,
    // while 384 becomes 300.
    sTrackEdit1->setValue(std::clamp(int(logicalDpiX()), 48, 300));
    SetItemPanelOpen(false);
    theme::TFormData *formData = theme::FormData();
    if (formData) {
        formData->MenuItems = CollectAllMenuItems();
        // The sorted order refers to positions in MenuItems, so the two must be renewed together.
        formData->OrderedIndexes = SortMenuItems(formData->MenuItems);
        // Form data can outlive a window, so pointers to buttons of an earlier one are dropped
        // before new buttons are made.
        formData->CurrentMenuBtn = nullptr;
        formData->CurrentWorkBtn = nullptr;
    }
    CreateGroupButtons();
}

void TClientMainForm::CreateGroupButtons()
{
    const bool rtl = n47::IsRightToLeft();
    // The cast relies on BuildWindow having given the panel a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(sSplitView1->layout());
    // Counting up keeps the groups in their order: group 0 goes to position 1, group 1 to position
    // 2, and the stretch and Quit move down each time.
    int at = 1; // below the toggle button
    for (int g = 0; g < int(theme::MenuGroups().size()); ++g) {
        const theme::TGroupData &group = theme::MenuGroups()[g];
        auto *b = new MenuButton(this, sSplitView1);
        b->setObjectName(QStringLiteral("GroupBtn%1").arg(g));
        b->setCaptionA(group.Caption_a);
        b->setCaptionE(group.Caption_e);
        b->setText(rtl ? group.Caption_a : group.Caption_e);
        if (theme::FormData())
            b->setIcon(theme::FormData()->sCharImageList1.Icon(group.ImgIndex));
        b->setIconSize(QSize(24, 24));
        // GroupButtonClick reads this number back to know which group to show.
        b->setProperty("Tag", g);
        b->setMargin(6);
        b->setSpacing(6);
        b->setFixedHeight(50);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        b->setFontA(f);
        b->setFontE(f);
        connect(b, &QAbstractButton::clicked, this, [this, b] { GroupButtonClick(b); });
        layout->insertWidget(at++, b);
        m_groupButtons.append(b);
        FirstBtn = b;
    }
}

void TClientMainForm::ShowActiveScreenTitle(QMdiSubWindow *active)
{
    // The title follows the screen in front; with none left open it is the system's again.
    if (active) {
        // The title is taken from the screen inside the child window when there is one, else from
        // the child window itself.
        const QWidget *screen = active->widget() ? active->widget() : active;
        const QString title = screen->windowTitle().trimmed();
        // A screen without a title leaves the text that RunMenuItem set from the menu item. A real
        // title also removes the item's hint, which would no longer belong to the text.
        if (!title.isEmpty()) {
            sImgLabel1->setText(title);
            sImgLabel1->setToolTip(QString());
        }
        return;
    }
    // The signal also brings null when no child window is active although some are still open; the
    // title is then kept.
    if (!MdiArea->subWindowList().isEmpty())
        return;
    sImgLabel1->setText(SystemTitle());
    sImgLabel1->setToolTip(QString());
    setWindowTitle(SystemTitle());
}

// Runs through the form's BeforeOpen hook. Opening the group panel comes last, as it writes the
// panel's width and all its texts.
void TClientMainForm::FormBeforeOpen()
{
    setWindowTitle(SystemTitle());
    // Files left in the Temp folder by an earlier run do not survive the opening of this window,
    // so nothing lasting may be kept there.
    clientui::ClearTempFolder();
    const Qt::LayoutDirection dir = QGuiApplication::layoutDirection();
    sSplitView1->setLayoutDirection(dir);
    sSplitView2->setLayoutDirection(dir);
    try {
        theme::RestyleForm(this, false);
    } catch (...) {
        // Theme settings that cannot be read leave the window in the look it has.
    }
    SetGroupPanelOpen(true);
}

// Forces the maximised state to be applied even when Qt believes it is already set. A window that
// is still hidden skips the reset, since it has nothing to undo.
void TClientMainForm::ShowMaximizedWindow()
{
    // A shown window that counts itself maximised may have been placed since: the state is
    // dropped first so that setting it reaches the window system again.
    if (isVisible())
        setWindowState(windowState() & ~Qt::WindowMaximized);
    showMaximized();
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Panels are numbered 0 to 2; a text for any other number is dropped silently.
void TClientMainForm::SetStatusText(const QString &value, int index)
{
    if (index >= 0 && index < int(stat1.size()))
        stat1[index]->setText(value);
}

QString TClientMainForm::StatusText(int index) const
{
    // A wrong number gives an empty text, the same answer as an empty panel.
    if (index >= 0 && index < int(stat1.size()))
        return stat1[index]->text();
    return QString();
}

// Changes the width and the texts together. The buttons keep their captions in both languages
// while closed, so opening can restore the texts from them.
void TClientMainForm::SetGroupPanelOpen(bool open)
{
    m_groupPanelOpen = open;
    sSplitView1->setFixedWidth(open ? GroupPanelWidth : GroupPanelCompactWidth);
    // Closed, the panel shows the pictures only.
    const bool rtl = n47::IsRightToLeft();
    for (n47::Tk47SpeedButton *b : m_groupButtons)
        b->setText(open ? (rtl ? b->captionA() : b->captionE()) : QString());
    // The toggle button doubles as the panel's heading and loses its text too, or it would not fit
    // the narrow width.
    sSpeedButton2_->setText(open ? SystemTitle() : QString());
    btnQuit->setText(open ? n47::BiStr(QStringLiteral("خروج"), QStringLiteral("Quit"))
                          : QString());
}

// Hiding the panel gives its width to the child-window area beside it; the item buttons stay in
// the list.
void TClientMainForm::SetItemPanelOpen(bool open)
{
    m_itemPanelOpen = open;
    sSplitView2->setVisible(open);
}

// Reads the buttons from the layout instead of a separate list, so there is nothing to keep in
// step. The stretch has no widget, which makes the cast give null and skips it.
QList<QAbstractButton *> TClientMainForm::ItemButtons() const
{
    QList<QAbstractButton *> buttons;
    for (int i = 0; i < m_itemList->count(); ++i) {
        auto *b = qobject_cast<QAbstractButton *>(m_itemList->itemAt(i)->widget());
        if (b && b != FakeBtn)
            buttons.append(b);
    }
    return buttons;
}

void TClientMainForm::ClearItemButtons()
{
    // ItemButtons answers a list of its own, so taking entries out of the layout does not disturb
    // the loop.
    for (QAbstractButton *b : ItemButtons()) {
        m_itemList->removeWidget(b);
        // A button taken out of the layout would stay visible at its old place until it is
        // deleted. Deletion waits for the event loop, so a button whose click is still being
        // handled is not destroyed under it.
        b->hide();
        b->deleteLater();
    }
}

// Three cases are possible. With the panel closed, any group is filled and shown; with it open,
// another group replaces the items and the same group closes the panel. After an item has run, the
// panel is closed while its group is still current, so a click on that group opens it again
// instead of folding it.
void TClientMainForm::GroupButtonClick(QAbstractButton *button)
{
    theme::TFormData *formData = theme::FormData();
    if (!formData || !button)
        return;
    // Must happen before the list is filled: the refill deletes the button this may point to, and
    // RunMenuItem would later write to it.
    formData->CurrentWorkBtn = nullptr;
    QWidget *previous = formData->CurrentMenuBtn;
    formData->CurrentMenuBtn = button;
    if (previous)
        previous->setProperty("SkinSection", QString());
    const int group = button->property("Tag").toInt();
    if (m_itemPanelOpen) {
        if (previous == button) {
            // A second click folds the group away.
            formData->CurrentMenuBtn = nullptr;
            SetItemPanelOpen(false);
        } else {
            button->setProperty("SkinSection", QString());
            button->update();
            // Lets the clicked button be drawn before the list is built anew, so the click shows
            // at once.
            QCoreApplication::processEvents();
            FillGroupMenu(group);
        }
    } else {
        button->setProperty("SkinSection", QString());
        button->update();
        // The list is filled while the panel is still hidden, so it appears complete.
        FillGroupMenu(group);
        SetItemPanelOpen(true);
    }
    ApplyLayoutDirection();
}

// Replaces the item list by the entries of one group. The indexes point into the whole MenuItems
// list, not into the group, and each button keeps its index.
void TClientMainForm::FillGroupMenu(int group)
{
    theme::TFormData *formData = theme::FormData();
    if (!formData)
        return;
    // Painting is held back while buttons go and come, which avoids flicker; it must be switched
    // on again at the end or the list stays frozen.
    PanelMenu->widget()->setUpdatesEnabled(false);
    ClearItemButtons();
    for (int i : GroupMenuIndexes(formData->MenuItems, group))
        AddMenuItemButton(i);
    PanelMenu->widget()->setUpdatesEnabled(true);
}

// Adds one button at the end of the list, before the stretch: with the filler, two items and the
// stretch there are four entries, and the new one goes to position 3. The callers have already
// checked the form data, which is used here without a test, and the index must be valid in
// MenuItems.
void TClientMainForm::AddMenuItemButton(int index)
{
    theme::TFormData *formData = theme::FormData();
    const theme::TCmpData &item = formData->MenuItems.at(index);
    const bool rtl = n47::IsRightToLeft();
    auto *b = new MenuButton(this, PanelMenu->widget());
    b->setObjectName(QStringLiteral("MenuItem%1").arg(index));
    b->setCaptionA(item.Caption_a);
    b->setCaptionE(item.Caption_e);
    b->setHintA(item.Hint_a);
    b->setHintE(item.Hint_e);
    b->setText(rtl ? item.Caption_a : item.Caption_e);
    b->setToolTip(rtl ? item.Hint_a : item.Hint_e);
    // The button carries only the position, so MenuItems must not be reordered while item buttons
    // exist.
    b->setProperty("Tag", index);
    const theme::TPictureImageList *pictures = nullptr;
    // Values 1 to 4 choose a list of their own and -1 leaves the pointer null, which means the
    // Char24x24 symbols below. Any other value, 0 included, uses ImgListPalette.
    switch (item.ImgListIndex) {
    case 1:
        pictures = &formData->Img24x52;
        break;
    case 2:
        pictures = &formData->Img24x80;
        break;
    case 3:
        pictures = &formData->Img24x136;
        break;
    case 4:
        pictures = &formData->Img24x164;
        break;
    case -1:
        break;
    default:
        pictures = &formData->ImgListPalette;
        break;
    }
    b->setIcon(pictures ? pictures->Icon(item.ImgIndex) : formData->Char24x24.Icon(item.ImgIndex));
    b->setIconSize(QSize(24, 24));
    b->setFixedHeight(36);
    b->setMargin(4);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    b->setFontA(f);
    b->setFontE(f);
    connect(b, &QAbstractButton::clicked, this, [this, b] { RunMenuItem(b); });
    // The list keeps its filler button and the stretch below the items.
    m_itemList->insertWidget(m_itemList->count() - 1, b);
}

// Marks the item as current, shows its caption in the top bar, closes the panel and then runs the
// action.
void TClientMainForm::RunMenuItem(QAbstractButton *button)
{
    theme::TFormData *formData = theme::FormData();
    if (!formData || !button)
        return;
    // Without a number in the property toInt answers 0, which is a valid index; ok keeps such a
    // button from running the first item.
    bool ok = false;
    const int index = button->property("Tag").toInt(&ok);
    // A second click on the current item does nothing, so a double click does not run its action
    // twice. A new fill by group or search clears the current item, and the entry can then be run
    // again.
    if (!ok || index < 0 || index >= formData->MenuItems.size()
        || button == formData->CurrentWorkBtn)
        return;
    // The earlier button still exists here, because the methods that rebuild the list clear this
    // pointer first.
    if (QWidget *previous = formData->CurrentWorkBtn) {
        previous->setProperty("SkinSection", QStringLiteral("LBTN"));
        previous->update();
    }
    button->setProperty("SkinSection", QStringLiteral("SELBTN"));
    button->update();
    // Set before the action starts, so it stays set even when the action ends with an exception.
    formData->CurrentWorkBtn = button;
    // The label would show the "&" marks of a button caption, so they are taken out. A screen that
    // opens with a title of its own replaces this text through ShowActiveScreenTitle.
    sImgLabel1->setText(PlainCaption(button->text()));
    sImgLabel1->setToolTip(button->toolTip());
    // The panel closes before the action runs, so a new screen finds the full width of the
    // child-window area.
    SetItemPanelOpen(false);
    try {
        ClickMenuButton(formData->MenuItems.at(index).ButtonName);
    } catch (...) {
        // The silent abort of the handlers and the errors of the opened screen, whose own boxes
        // have been shown, end here.
    }
}

void TClientMainForm::ClickMenuButton(const QString &buttonName)
{
    // The menu data names its button by text; a name that is not found ends quietly without an
    // action.
    if (const MainMenuButton *button = FindMainMenuButton(buttonName))
        RunAction(*button);
}

// Runs at each change of the search text and rebuilds the list from the items of every group,
// whichever group is current. OrderedIndexes gives the sorted order, and the interface language is
// passed on to the search.
void TClientMainForm::SearchMenu()
{
    theme::TFormData *formData = theme::FormData();
    if (!formData)
        return;
    // Dropped before the buttons are deleted, for the same reason as in GroupButtonClick.
    formData->CurrentWorkBtn = nullptr;
    PanelMenu->widget()->setUpdatesEnabled(false);
    ClearItemButtons();
    for (int i : SearchMenuIndexes(formData->MenuItems, formData->OrderedIndexes, sEdit1->text(),
                                   n47::IsRightToLeft()))
        AddMenuItemButton(i);
    PanelMenu->widget()->setUpdatesEnabled(true);
}

// Reads the saved setting again instead of the direction in memory; a missing setting gives 0 and
// so left to right. GroupButtonClick calls this at the end of each click, so the panels follow the
// ini value from then on.
void TClientMainForm::ApplyLayoutDirection()
{
    const bool rtl =
        n47::ReadSetting(QStringLiteral("Global"), QStringLiteral("GUI"), 0).toInt() == 1;
    const Qt::LayoutDirection dir = rtl ? Qt::RightToLeft : Qt::LeftToRight;
    QGuiApplication::setLayoutDirection(dir);
    // The body mirrors with the direction: both panels sit on the right in Arabic, on the left
    // in English.
    centralWidget()->setLayoutDirection(dir);
    sSplitView1->setLayoutDirection(dir);
    sSplitView2->setLayoutDirection(dir);
}

// Changes the caller's picture in place; without form data it is left as it came.
void TClientMainForm::PaintMenuButton(QImage &bmp) const
{
    if (const theme::TFormData *formData = theme::FormData())
        formData->PaintSelRect(bmp);
}

} // namespace norvane::mainwindow

#include "moc_ClientMainForm.cpp"
