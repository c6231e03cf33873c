/*
 * Offers colours in a combo box that keeps each one as a blue-green-red integer in its item data,
 * and shows a look on sample controls that are created once and then restyled on request. The
 * preview's constructor gives its samples object names, and refresh writes style sheets that
 * select some of them by those names, so the two must change together. Colours go through css into
 * a sheet and through swatch into an icon. The preview stores no choice, so each call of refresh
 * needs a complete TThemeChoice.
 */
#include "GeneralOptionsPreview.h"

#include "client/foundation/theme/TmsControls.h"
#include "library/components/fontcolor/FontColor.h"
#include "library/components/widgets/Tk47Labels.h"
#include "platform/ui/Theme.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace norvane::management {

namespace {

// Style sheets want red first, so Maroon, stored as 0x000080, becomes "#800000". The mask drops
// whatever lies above the 24 colour bits.
QString css(int bgr)
{
    return n47::ToQColor(quint32(bgr) & 0xFFFFFFu).name();
}

QIcon swatch(int bgr)
{
    QPixmap pixmap(24, 14);
    pixmap.fill(n47::ToQColor(quint32(bgr) & 0xFFFFFFu));
    QPainter p(&pixmap);
    p.setPen(Qt::darkGray);
    // With a one-pixel pen drawRect covers one pixel more than the rectangle each way, so 24 by 14
    // is cut to 23 by 13. Uncut, the right and bottom edges would fall outside the pixmap.
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// The standard colours of the box, as blue-green-red values with their names.
const QList<std::pair<int, const char *>> &standardColors()
{
    static const QList<std::pair<int, const char *>> colors = {
        {0x000000, "Black"}, {0x000080, "Maroon"},      {0x008000, "Green"},
        {0x008080, "Olive"}, {0x800000, "Navy"},        {0x800080, "Purple"},
        {0x808000, "Teal"},  {0x808080, "Gray"},        {0xC0C0C0, "Silver"},
        {0x0000FF, "Red"},   {0x00FF00, "Lime"},        {0x00FFFF, "Yellow"},
        {0xFF0000, "Blue"},  {0xFF00FF, "Fuchsia"},     {0xFFFF00, "Aqua"},
        {0xFFFFFF, "White"}, {0xC0DCC0, "Money Green"}, {0xF0CAA6, "Sky Blue"},
        {0xF0FBFF, "Cream"}, {0xA4A0A0, "Medium Gray"},
    };
    return colors;
}

} // namespace

TColorBox::TColorBox(QWidget *parent) : QComboBox(parent)
{
    // The number goes in as item data, which color and setColor rely on; the name is only for
    // display.
    for (const auto &[bgr, name] : standardColors())
        addItem(swatch(bgr), QLatin1String(name), bgr);
    setIconSize(QSize(24, 14));
    // Qt emits activated when the user picks an entry, not on setCurrentIndex, so filling the box
    // through setColor raises no colorChosen.
    connect(this, &QComboBox::activated, this, [this] { emit colorChosen(color()); });
}

int TColorBox::color() const
{
    // Without a current item the data is invalid and toInt gives 0, the same value as Black.
    return currentData().toInt();
}

void TColorBox::setColor(int bgr)
{
    int index = findData(bgr);
    if (index < 0) {
        // A colour outside the list is captioned in hex padded to six digits, so 0x12AB reads
        // "$0012AB". The entry stays, and setting the same colour again finds it instead of adding
        // a second.
        addItem(swatch(bgr), QStringLiteral("$%1").arg(bgr, 6, 16, QLatin1Char('0')).toUpper(),
                bgr);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

TThemePreview::TThemePreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Preview"));
    sampleToolbar = new QToolBar(this);
    sampleToolbar->setObjectName(QStringLiteral("SampleToolbar"));
    sampleToolbar->addAction(QStringLiteral("A"));
    sampleToolbar->addAction(QStringLiteral("B"));

    auto *glow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        glowButtons[i] = new theme::TMyAdvGlassButton(this);
        glowButtons[i]->setObjectName(QStringLiteral("GlowButton%1").arg(i + 1));
        glowButtons[i]->setCaptionA(QStringLiteral("زر %1").arg(i + 1));
        glowButtons[i]->setCaptionE(QStringLiteral("Button %1").arg(i + 1));
        glow->addWidget(glowButtons[i]);
    }

    auto *panels = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        curvyPanels[i] = new theme::TMYCurvyPanelSmooth(this);
        // Refresh uses this name as the selector of the panel's sheet, so it must stay unique and
        // a valid identifier.
        curvyPanels[i]->setObjectName(QStringLiteral("CurvyPanel%1").arg(i + 1));
        curvyPanels[i]->setCaptionA(QStringLiteral("لوحة"));
        curvyPanels[i]->setCaptionE(QStringLiteral("Panel"));
        curvyPanels[i]->setMinimumSize(110, 48);
        panels->addWidget(curvyPanels[i]);
    }

    auto *glass = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        glassButtons[i] = new QPushButton(QStringLiteral("%1").arg(i + 1), this);
        glassButtons[i]->setObjectName(QStringLiteral("GlassButton%1").arg(i + 1));
        glassButtons[i]->setMinimumHeight(36);
        glass->addWidget(glassButtons[i]);
    }

    P0 = new n47::Tk47Panel(this);
    P0->setObjectName(QStringLiteral("P0"));
    P0->setGradFill(true);
    P0->setShowCaption(false);
    P0->setMinimumHeight(60);
    colorButtonSample = new QPushButton(P0);
    colorButtonSample->setObjectName(QStringLiteral("ColorButtonSample"));
    colorButtonSample->setText(QStringLiteral("Aa"));
    menuSample = new QFrame(P0);
    menuSample->setObjectName(QStringLiteral("MenuSample"));
    menuSample->setMinimumSize(60, 40);
    sampleMenuButton = new QToolButton(menuSample);
    sampleMenuButton->setObjectName(QStringLiteral("SampleMenuButton"));
    sampleMenuButton->setText(QStringLiteral("Menu"));
    sampleMenuButton->setCheckable(false);
    auto *menuLayout = new QHBoxLayout(menuSample);
    menuLayout->addWidget(sampleMenuButton);
    auto *p0Layout = new QHBoxLayout(P0);
    p0Layout->addWidget(colorButtonSample);
    p0Layout->addWidget(menuSample);

    menuBackgroundBox = new QFrame(this);
    menuBackgroundBox->setObjectName(QStringLiteral("MenuBackgroundBox"));
    menuBackgroundBox->setMinimumHeight(20);
    menuBackgroundBox->setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sampleToolbar);
    layout->addLayout(glow);
    layout->addLayout(panels);
    layout->addLayout(glass);
    layout->addWidget(P0);
    layout->addWidget(menuBackgroundBox);
    layout->addStretch();
}

void TThemePreview::refresh(const TThemeChoice &c)
{
    // One try spans all the samples: after an exception those already handled have the new look,
    // and the rest keep the old one.
    try {
        // The toolbar's look is found by name while the choice holds a style value, hence this
        // reverse search. The name stays empty if no entry matches.
        QString styleName;
        for (const auto &[name, value] : theme::TMSStyleList()) {
            if (value == c.style)
                styleName = name;
        }
        sampleToolbar->setAutoFillBackground(true);
        sampleToolbar->setPalette(ui::lookPalette(ui::lookForName(styleName)));
        for (theme::TMyAdvGlassButton *b : glowButtons)
            b->SetComponentStyle(c.style);
        for (theme::TMYCurvyPanelSmooth *p : curvyPanels)
            p->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid gray;"
                                            " border-radius: %3px; }")
                                 .arg(p->objectName(), css(c.mainColor))
                                 .arg(c.rounding));
        for (int i = 0; i < 3; ++i) {
            // Back colour inside a rim of the main colour (outer) and the To colour (inner);
            // the first two take the corner radius.
            const int radius = i < 2 ? c.cornerRadius : 0;
            // The cap of 18 is half the 36-pixel minimum height set in the constructor. A corner
            // radius of 25 gives 18 on the first two buttons and 0 on the third. The gradient
            // reaches the button colour at 12 percent of the height and holds it from there.
            glassButtons[i]->setStyleSheet(
                QStringLiteral("QPushButton { border: 2px solid %1; border-radius: %2px;"
                               " background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                               " stop:0 %3, stop:0.12 %4, stop:1 %4); }")
                    .arg(css(c.mainColor))
                    .arg(qMin(radius, 18))
                    .arg(css(c.toColor), css(c.buttonColor)));
        }
        P0->setColorFrom(quint32(c.toColor));
        P0->setColorTo(quint32(c.fromColor));
        // A sheet also applies to child widgets; the #P0 selector keeps this background off the
        // button and the frame inside the panel.
        P0->setStyleSheet(QStringLiteral("#P0 { background: %1; }").arg(css(c.mainColor)));
        colorButtonSample->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; } QPushButton:hover { background: %2; }")
                .arg(css(c.buttonColor), css(c.hoverColor)));
        menuSample->setStyleSheet(
            QStringLiteral("QFrame#MenuSample { background: %1; }").arg(css(c.buttonColor)));
        ui::setBackground(menuBackgroundBox, n47::ToQColor(quint32(c.menuBackground)));
        sampleMenuButton->setAutoRaise(c.flat);
        sampleMenuButton->setStyleSheet(
            c.transparent
                ? QStringLiteral("QToolButton { background: transparent; }")
                : QStringLiteral("QToolButton { background: %1; }").arg(css(c.buttonColor)));
        // The sheets above set no font, so setFont decides the lettering of both samples.
        const QFont font = n47::ToQFont(c.buttonFont);
        sampleMenuButton->setFont(font);
        colorButtonSample->setFont(font);
    } catch (const std::exception &) {
        // A sample that cannot take the look keeps its last one.
    }
}

} // namespace norvane::management

#include "moc_GeneralOptionsPreview.cpp"
