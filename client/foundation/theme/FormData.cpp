#include "FormData.h"

#include "common/settings/SettingsStorage.h"
#include "common/settings/ThemeSettings.h"
#include "common/theme/ButtonGlyphs.h"
#include "library/components/core/ProgramPaths.h"
#include "platform/ui/Theme.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPalette>

namespace norvane::theme {

namespace {

TFormData *g_formData = nullptr;

// The symbols of the character lists: tools, folder, pen, search, menu, home, quit, report.
const QString kMenuSymbols = QStringLiteral(u"\u2699\u25A6\u270E\u2315\u2630\u2302\u2715\u25A4");

// The style sheet of a skin file, read only from the skin folder.
QString skinSheet(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
        return QString();
    QFile file(ExistingFileNoCase(folder + name + QStringLiteral(".qss")));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

const std::array<TGroupData, 9> &MenuGroups()
{
    static const std::array<TGroupData, 9> groups = {{
        {QStringLiteral(u"الأدوات"), QStringLiteral("Tools"), 0},
        {QStringLiteral(u"التقارير"), QStringLiteral("Reports"), 7},
        {QStringLiteral(u"الماليات"), QStringLiteral("Accounting"), 1},
        {QStringLiteral(u"نقاط البيع"), QStringLiteral("P.O.S"), 1},
        {QStringLiteral(u"المبيعات"), QStringLiteral("Sales"), 1},
        {QStringLiteral(u"المشتريات"), QStringLiteral("Purchases"), 1},
        {QStringLiteral(u"الأصناف"), QStringLiteral("Items"), 1},
        {QStringLiteral(u"العهدة"), QStringLiteral("Custody"), 1},
        {QStringLiteral(u"الاعدادات"), QStringLiteral("Setup Data"), 0},
    }};
    return groups;
}

TCharImageList::TCharImageList(int size, const QString &characters) : m_size(size)
{
    for (const char32_t c : characters.toUcs4())
        m_characters.append(c);
}

QIcon TCharImageList::Icon(int index) const
{
    if (index < 0 || index >= m_characters.size())
        return QIcon();
    QImage image(m_size, m_size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Symbols 2"),
                      QStringLiteral("Noto Sans Symbols"), QStringLiteral("Noto Sans")});
    font.setPixelSize(m_size * 3 / 4);
    p.setFont(font);
    p.setPen(QApplication::palette().color(QPalette::WindowText));
    p.drawText(image.rect(), Qt::AlignCenter, QString::fromUcs4(&m_characters[index], 1));
    p.end();
    return QIcon(QPixmap::fromImage(image));
}

int TPictureImageList::Add(const QImage &picture)
{
    m_icons.append(QIcon(QPixmap::fromImage(
        picture.scaled(m_size, m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
    return int(m_icons.size()) - 1;
}

TFormData::TFormData(QObject *parent)
    : QObject(parent), sCharImageList1(32, kMenuSymbols), CharList16(16, kMenuSymbols),
      Char24x24(24, kMenuSymbols), ImgListPalette(24), Img24x52(24), Img24x80(24), Img24x136(24),
      Img24x164(24)
{
    g_formData = this;
    shared::SetSettingsAppliedHook(
        [this](const shared::TAppSetupDataRec &) { UpdateSkinFolder(); });
}

TFormData::~TFormData()
{
    if (g_formData == this) {
        g_formData = nullptr;
        shared::SetSettingsAppliedHook(nullptr);
    }
}

void TFormData::UpdateSkinFolder()
{
    try {
        shared::LoadThemeSettings();
        if (!m_active)
            m_skinDirectory = n47::ProgPath() + QStringLiteral("Skins/");
        m_skinName = shared::SetupData().BorderSkinName;
        if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
            ui::applyLook(*app, ui::lookForName(m_skinName),
                          skinSheet(m_skinDirectory, m_skinName));
        }
        m_active = true;
    } catch (...) {
        // The program goes on in the look it has.
    }
}

void TFormData::PaintSelRect(QImage &bmp) const
{
    QPainter p(&bmp);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(0, 0, qMin(SelRectWidth, bmp.width()), bmp.height(),
               ui::lookPalette(ui::currentLook()).color(QPalette::Highlight));
}

TFormData *FormData()
{
    return g_formData;
}

} // namespace norvane::theme

#include "moc_FormData.cpp"
