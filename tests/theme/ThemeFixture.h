/*
 * Constructing SampleThemeForm builds a whole window in one go: an empty data set and its source,
 * then the controls through place and placeBi, and last the form object, whose Loaded() runs once
 * the controls exist. The struct's pointers let a test reach the controls directly, while the
 * window owns them as their Qt parent. writeSampleGlyphs is separate and only writes files; the
 * constructor does not call it, so a test that wants button pictures writes them under its home
 * itself. Both parts need a running GUI application, since they create widgets and draw text.
 */
#pragma once
// A sample form holding a control of every class the restyling knows, laid out by position as
// the designed forms are, and the glyph files of a program home.
#include "client/foundation/theme/TmsControls.h"
#include "common/settings/SetupRecord.h"
#include "common/settings/ThemeSettings.h"
#include "library/components/dataaware/DbButtons.h"
#include "library/components/dataaware/DbControls.h"
#include "library/components/widgets/Tk47Choices.h"
#include "library/components/widgets/Tk47Form.h"
#include "library/generations/controls/ui/N52Ctrls.h"
#include "library/generations/data/grid/N52Grids.h"
#include "library/generations/data/grid/SkinnedDbButtons.h"
#include "library/generations/data/skins/SkinnedControls.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "tests/ui/UiTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QPainter>
#include <QScrollArea>

namespace norvane::test {

// W needs a constructor that takes just the parent widget. The parent deletes the widget, so
// callers keep the returned pointer without owning it. Position and size are in the parent's
// coordinates, and a widget added to a parent that is already visible stays hidden until it is
// shown itself.
template <class W>
W *place(QWidget *parent, const QString &name, int x, int y, int w, int h)
{
    auto *widget = new W(parent);
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
}

// The same with its Arabic and English captions.
template <class W>
W *placeBi(QWidget *parent, const QString &name, const QRect &r, const QString &arabic,
           const QString &english)
{
    // The rectangle is handed on as four numbers: QRect(10, 40, 160, 40) gives a widget at x 10, y
    // 40, 160 wide and 40 high. W must also have setCaptionA and setCaptionE; plain Qt classes
    // such as QFrame have neither and go through place.
    auto *widget = place<W>(parent, name, r.x(), r.y(), r.width(), r.height());
    widget->setCaptionA(arabic);
    widget->setCaptionE(english);
    return widget;
}

// A glyph bitmap: a coloured sign on a magenta ground that the bottom-left pixel makes
// transparent.
inline void writeGlyph(const QString &file, const QColor &color, const QString &sign)
{
    // QImage::save does not create folders and would fail in an absent one.
    QDir().mkpath(QFileInfo(file).path());
    // The format has no alpha channel, so the ground colour alone can mark what is transparent.
    // The font of 15 pixels is centred in 18 by 18; a sign large enough to reach the corner pixel
    // (0, 17) would change the colour taken as transparent.
    QImage img(18, 18, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 255));
    QPainter p(&img);
    p.setPen(color);
    QFont f;
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, sign);
    // Painting ends before the save, so the file gets the finished sign and no painter is still
    // active on the image.
    p.end();
    // The format is named outright, so the letter case of the file's ending has no say in it.
    img.save(file, "BMP");
}

// The glyphs the sample form's buttons find, in the letter case the rules name them or not.
inline void writeSampleGlyphs(const QString &home)
{
    // The home is expected without a trailing slash, as TestHome::path() returns it: /tmp/h gives
    // /tmp/h/Graphics/Buttons/save.bmp.
    const QString dir = home + QStringLiteral("/Graphics/Buttons/");
    writeGlyph(dir + QStringLiteral("save.bmp"), QColor(0, 120, 0), QStringLiteral(u"\u2713"));
    writeGlyph(dir + QStringLiteral("SEARCH.BMP"), QColor(0, 0, 160), QStringLiteral("?"));
    writeGlyph(dir + QStringLiteral("Exit.bmp"), QColor(180, 0, 0), QStringLiteral("x"));
    writeGlyph(dir + QStringLiteral("Add.bmp"), QColor(0, 100, 160), QStringLiteral("+"));
}

// Holds the window by value and raw pointers to what lives in it. Destroying the struct destroys
// the window and with it the child controls, so the pointers need no delete and must not be used
// afterwards. QWidget cannot be copied, so neither can the struct, which keeps the this pointer
// captured by the click handler valid.
struct SampleThemeForm {
    QWidget form;
    n47::Tk47Form *fx = nullptr;
    norvane::data::DataSet *data = nullptr;
    norvane::data::DataSource *source = nullptr;
    ts::TsGradientPanelMod *capBar = nullptr;
    ts::TsPanelMod *cap40 = nullptr;
    ts::TsPanelMod *plain25 = nullptr;
    ts::TsGradientPanelMod *gradWhite = nullptr;
    ts::TsGradientPanelMod *gradOther = nullptr;
    ts::TsPanelMod *placeholder = nullptr;
    ts::TsPanelMod *captionNow = nullptr;
    n47::Tk52DBGrid *n52Grid = nullptr;
    n47::TsDBGridMod *skinGrid = nullptr;
    n47::TsDBSpeedButtonMod *btnClose = nullptr;
    n47::Tk47dbSpeedButton *btnSave = nullptr;
    n47::Tk47dbSpeedButton *btnEdit = nullptr;
    n47::Tk47SpeedButton *btnFind = nullptr;
    n52::Tk52ColorButton *btnColour = nullptr;
    n47::Tk47Panel *panel = nullptr;
    n47::Tk47Label *label = nullptr;
    n47::Tk47dbText *dbText = nullptr;
    n47::Tk47dbEdit *dbEdit = nullptr;
    n52::Tk52CheckBox *check = nullptr;
    n47::Tk47GroupBox *group = nullptr;
    QScrollArea *scroll = nullptr;
    QFrame *frame = nullptr;
    n47::Tk47dbFixedDropList *dropList = nullptr;
    n52::Tk52LookupCombo *lookup = nullptr;
    n47::TsDBButtonMod *dbButton = nullptr;
    ts::TsButtonMod *skinButton = nullptr;
    theme::TMyAdvGlassButton *glass = nullptr;
    theme::TMyAdvSmoothLabel *smooth = nullptr;
    theme::TMYCurvyPanelSmooth *curvy = nullptr;
    // Counts the clicked signals of btnSave, so a test can tell that a handler connected before
    // the restyling still runs after it.
    int saveClicks = 0;

    SampleThemeForm()
    {
        form.setObjectName(QStringLiteral("ThemeSample"));
        form.resize(720, 520);
        form.setWindowTitle(QStringLiteral("Sample"));
        // The fields are declared before createDataSet() builds the set from them. No record is
        // added, so the controls bound to it start on an empty data set.
        data = new norvane::data::DataSet(&form);
        data->setObjectName(QStringLiteral("dsItems"));
        data->addField(norvane::data::FieldType::Int32, QStringLiteral("Item_id"));
        data->addField(norvane::data::FieldType::String, QStringLiteral("Name_a"), 40);
        data->addField(norvane::data::FieldType::String, QStringLiteral("Name_e"), 40);
        data->createDataSet();
        source = new norvane::data::DataSource(data, &form);
        source->setObjectName(QStringLiteral("srcItems"));

        capBar = placeBi<ts::TsGradientPanelMod>(
            &form, QStringLiteral("FormCapTitle"), QRect(0, 0, 720, 25),
            QStringLiteral(u"شاشة العينة"), QStringLiteral("Sample screen"));
        // This panel and the next share a class but differ in object name and in height, 40
        // against 25, so a rule that depends on either has a case on both sides.
        cap40 =
            placeBi<ts::TsPanelMod>(&form, QStringLiteral("PFPanelTall"), QRect(10, 40, 160, 40),
                                    QStringLiteral(u"لوحة"), QStringLiteral("Panel 40"));
        plain25 =
            placeBi<ts::TsPanelMod>(&form, QStringLiteral("pnlPlain"), QRect(180, 40, 160, 25),
                                    QStringLiteral(u"عادية"), QStringLiteral("Plain 25"));
        gradWhite =
            place<ts::TsGradientPanelMod>(&form, QStringLiteral("gpWhite"), 350, 40, 170, 25);
        // The two gradient panels have the same class and height and differ in their colours: this
        // one runs from white to the button face colour, the next between two other values. A rule
        // that looks at the colours can be checked against both.
        gradWhite->setColorFrom(0xFFFFFF);
        gradWhite->setColorTo(n47::clBtnFace);
        gradOther =
            place<ts::TsGradientPanelMod>(&form, QStringLiteral("gpOther"), 530, 40, 180, 25);
        gradOther->setColorFrom(0x00FFFF);
        gradOther->setColorTo(0x0080FF);
        placeholder = place<ts::TsPanelMod>(&form, QStringLiteral("pnlHint"), 350, 70, 170, 25);
        // The spaces around the caption matter. Trimmed, it reads "Type the caption", which is
        // also how the longer caption of captionNow begins: comparing the whole trimmed text
        // separates the two panels, while testing only the beginning would take both.
        placeholder->setCaptionE(QStringLiteral("  Type the caption  "));
        placeholder->setCaptionA(QStringLiteral(u" أكتب العنوان "));
        captionNow = place<ts::TsPanelMod>(&form, QStringLiteral("pnlNow"), 530, 70, 180, 25);
        captionNow->setCaptionE(QStringLiteral("Type the caption now"));
        captionNow->setCaptionA(QStringLiteral(u"أكتب العنوان الآن"));

        n52Grid = place<n47::Tk52DBGrid>(&form, QStringLiteral("gridN52"), 10, 100, 340, 110);
        // Five columns of 60 fill 300 of the grid's 340 pixels, titled C0 to C4. This grid gets
        // neither field names nor a data source.
        for (int i = 0; i < 5; ++i) {
            n47::Tk47Column *c = n52Grid->Columns().Add();
            c->SetWidth(60);
            c->Title()->SetCaption(QStringLiteral("C%1").arg(i));
        }
        skinGrid = place<n47::TsDBGridMod>(&form, QStringLiteral("gridSkin"), 360, 100, 350, 110);
        const QStringList fields = {QStringLiteral("Item_id"), QStringLiteral("Name_e")};
        const QStringList titlesA = {QStringLiteral(u"الرقم"), QStringLiteral(u"الاسم")};
        const QStringList titlesE = {QStringLiteral("Number"), QStringLiteral("Name")};
        // The three lists run in parallel and must each hold as many entries as the loop counts.
        // Column 0 is Item_id under "Number", column 1 is Name_e under "Name"; both field names
        // must match fields added to the data set above.
        for (int i = 0; i < 2; ++i) {
            n47::Tk47Column *c = skinGrid->Columns().Add();
            c->SetFieldName(fields[i]);
            c->SetWidth(140);
            c->Title()->SetCaption_e(titlesE[i]);
            c->Title()->StoreCaption_a(titlesA[i]);
        }
        // Attached last, so the grid meets the source with its columns and field names already
        // defined.
        skinGrid->SetDataSource(source);

        btnClose = place<n47::TsDBSpeedButtonMod>(&form, QStringLiteral("btnCloseForm"), 10, 220,
                                                  100, 30);
        btnClose->setCaptionA(QStringLiteral(u"إغلاق"));
        btnClose->setCaptionE(QStringLiteral("Close"));
        btnSave = placeBi<n47::Tk47dbSpeedButton>(&form, QStringLiteral("btnSave"),
                                                  QRect(120, 220, 100, 30), QStringLiteral(u"حفظ"),
                                                  QStringLiteral("Save"));
        btnSave->setHintA(QStringLiteral(u"حفظ السجل"));
        btnSave->setHintE(QStringLiteral("Save the record"));
        // Save and Edit share this source and differ in their action; btnClose, of another data
        // button class, gets neither a source nor an action here.
        btnSave->Set_DataSource(source);
        btnSave->Set_DataAction(n47::atSave);
        // This handler is separate from the button's data action. The form is the context object,
        // so the connection ends with the window.
        QObject::connect(btnSave, &QAbstractButton::clicked, &form, [this] { ++saveClicks; });
        btnEdit = place<n47::Tk47dbSpeedButton>(&form, QStringLiteral("btnEditRecord"), 230, 220,
                                                100, 30);
        btnEdit->setCaptionA(QStringLiteral(u"تعديل"));
        btnEdit->setCaptionE(QStringLiteral("Edit"));
        btnEdit->Set_DataSource(source);
        btnEdit->Set_DataAction(n47::atEdit);
        btnFind = placeBi<n47::Tk47SpeedButton>(&form, QStringLiteral("btnFindItem"),
                                                QRect(340, 220, 100, 30), QStringLiteral(u"بحث"),
                                                QStringLiteral("Find"));
        btnColour = placeBi<n52::Tk52ColorButton>(&form, QStringLiteral("btnColour"),
                                                  QRect(450, 220, 100, 30), QStringLiteral(u"لون"),
                                                  QStringLiteral("Colour"));

        panel = placeBi<n47::Tk47Panel>(&form, QStringLiteral("pnlGradient"),
                                        QRect(10, 260, 200, 40), QStringLiteral(u"لوحة متدرجة"),
                                        QStringLiteral("Gradient panel"));
        label = placeBi<n47::Tk47Label>(&form, QStringLiteral("lblName"), QRect(220, 260, 120, 22),
                                        QStringLiteral(u"الاسم:"), QStringLiteral("Name:"));
        // This text, the edit beside it, the drop list and the lookup below are given no data
        // source or field, only a name and a place.
        dbText = place<n47::Tk47dbText>(&form, QStringLiteral("txtName"), 350, 260, 120, 22);
        dbEdit = place<n47::Tk47dbEdit>(&form, QStringLiteral("edtName"), 480, 260, 120, 22);
        check = placeBi<n52::Tk52CheckBox>(&form, QStringLiteral("chkActive"),
                                           QRect(220, 285, 120, 22), QStringLiteral(u"فعال"),
                                           QStringLiteral("Active"));
        group = placeBi<n47::Tk47GroupBox>(&form, QStringLiteral("grpOptions"),
                                           QRect(10, 310, 200, 80), QStringLiteral(u"خيارات"),
                                           QStringLiteral("Options"));
        // The next two are plain Qt classes among the kit's controls. The frame's object name
        // begins with pnl like those of several panels, so only its class tells it apart from
        // them.
        scroll = place<QScrollArea>(&form, QStringLiteral("sbItems"), 220, 315, 120, 75);
        frame = place<QFrame>(&form, QStringLiteral("pnlPlainFrame"), 350, 315, 120, 75);
        // A new QFrame has no frame shape and would draw no border without this.
        frame->setFrameShape(QFrame::Box);
        dropList =
            place<n47::Tk47dbFixedDropList>(&form, QStringLiteral("dlKind"), 480, 290, 120, 24);
        lookup = place<n52::Tk52LookupCombo>(&form, QStringLiteral("lcStore"), 480, 320, 120, 24);
        dbButton = placeBi<n47::TsDBButtonMod>(&form, QStringLiteral("sbtnPost"),
                                               QRect(610, 260, 100, 30), QStringLiteral(u"ترحيل"),
                                               QStringLiteral("Post"));
        skinButton =
            placeBi<ts::TsButtonMod>(&form, QStringLiteral("sbtnHelp"), QRect(610, 300, 100, 30),
                                     QStringLiteral(u"مساعدة"), QStringLiteral("Help"));

        glass = placeBi<theme::TMyAdvGlassButton>(&form, QStringLiteral("gbOk"),
                                                  QRect(10, 400, 120, 32),
                                                  QStringLiteral(u"موافق"), QStringLiteral("OK"));
        smooth = placeBi<theme::TMyAdvSmoothLabel>(
            &form, QStringLiteral("slTitle"), QRect(140, 405, 180, 24),
            QStringLiteral(u"عنوان ناعم"), QStringLiteral("Smooth title"));
        curvy = placeBi<theme::TMYCurvyPanelSmooth>(
            &form, QStringLiteral("cpInfo"), QRect(330, 400, 300, 50),
            QStringLiteral(u"لوحة منحنية"), QStringLiteral("Curvy panel"));

        // Created after the controls, with both captions set before Loaded(). A control placed
        // below this point would not exist yet when Loaded() runs.
        fx = new n47::Tk47Form(&form);
        fx->SetCapA(QStringLiteral(u"نموذج العينة"));
        fx->SetCapE(QStringLiteral("Sample form"));
        fx->Loaded();
    }
};

} // namespace norvane::test
