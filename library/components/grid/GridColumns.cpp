/*
 * Keeps each grid column's shown field name, font, alignment and title in step with an Arabic and
 * an English set of values. A setter for one language stores its value and passes it on only while
 * the grid runs in that language's direction; SetBiDiField and SetBiDiCaption pick the side again
 * from the stored sets. Changes to a column end in changed(), which resets the grid's model, while
 * the auto-size settings ask the grid to lay out its widths instead. The collection owns the
 * columns, and a column finds its grid and its index through it.
 */
#include "library/components/grid/GridColumns.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/Prompt.h"
#include "library/components/grid/DbGrid.h"
#include "library/components/grid/GridFooter.h"
#include "platform/data/DataSet.h"

#include <algorithm>

namespace n47 {

using norvane::data::FieldType;

bool IsTotalFieldType(const norvane::data::Field *field)
{
    // A null field counts as not summable, so the result of a failed lookup can be passed straight
    // in.
    if (!field)
        return false;
    switch (field->dataType()) {
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Float:
    case FieldType::Currency:
        return true;
    default:
        return false;
    }
}

// ---- binding

Tk47ColumnField::Tk47ColumnField(Tk47Column *column) : m_column(column)
{
    // Reads the column's font while the column is still being constructed. This works because
    // Tk47Column declares m_font before m_biDiField; swapping those members would copy a font that
    // does not exist yet.
    m_fontA = m_fontE = column->m_font;
}

bool Tk47ColumnField::gridRtl() const
{
    const Tk47CustomDBGrid *g = m_column->Grid();
    return g ? g->RightToLeft() : IsRightToLeft();
}

void Tk47ColumnField::SetFieldName_a(const QString &name)
{
    m_fieldNameA = name;
    if (gridRtl())
        m_column->SetFieldName(name);
    // Only an empty caption takes the field name, so a second call with another name leaves the
    // first caption in place. The caption is stored without being shown; SetBiDiCaption brings it
    // up.
    if (m_column->m_title.Caption_a().isEmpty())
        m_column->m_title.StoreCaption_a(name);
}

void Tk47ColumnField::SetFieldName_e(const QString &name)
{
    m_fieldNameE = name;
    if (!gridRtl())
        m_column->SetFieldName(name);
    if (m_column->m_title.Caption_e().isEmpty())
        m_column->m_title.StoreCaption_e(name);
}

void Tk47ColumnField::SetAlign_a(Qt::Alignment a)
{
    m_alignA = a;
    if (gridRtl())
        m_column->SetAlignment(a);
}

void Tk47ColumnField::SetAlign_e(Qt::Alignment a)
{
    m_alignE = a;
    if (!gridRtl())
        m_column->SetAlignment(a);
}

void Tk47ColumnField::SetFont_a(const QFont &f)
{
    m_fontA = f;
    if (gridRtl())
        m_column->SetFont(f);
}

void Tk47ColumnField::SetFont_e(const QFont &f)
{
    m_fontE = f;
    if (!gridRtl())
        m_column->SetFont(f);
}

// Writes the column's members directly rather than through its setters, so the model is reset once
// and not three times. An empty name keeps the field now shown, yet font and alignment still
// switch.
void Tk47ColumnField::SetBiDiField()
{
    const bool rtl = gridRtl();
    const QString &name = rtl ? m_fieldNameA : m_fieldNameE;
    if (!name.isEmpty())
        m_column->m_fieldName = name;
    m_column->m_font = rtl ? m_fontA : m_fontE;
    m_column->m_alignment = rtl ? m_alignA : m_alignE;
    m_column->changed();
}

// ---- title

Tk47ColumnTitle::Tk47ColumnTitle(Tk47Column *column) : m_column(column)
{
    m_font = QFont(QStringLiteral("Microsoft Sans Serif"), 8);
    m_fontA = m_font;
    m_fontE = m_font;
    m_fontE.setBold(true);
}

TColor Tk47ColumnTitle::Color() const
{
    if (m_colorAssigned)
        return m_color;
    if (!m_column->Grid())
        return 0xFF00000F; // button face
    // The index is looked up on each call, so a column without its own colour changes shade when
    // Move takes it from an even to an odd place.
    return m_column->Index() % 2 == 0 ? 13168890 : 11853030;
}

void Tk47ColumnTitle::SetCaption_a(const QString &text)
{
    m_captionA = text;
    const Tk47CustomDBGrid *g = m_column->Grid();
    if (g ? g->RightToLeft() : IsRightToLeft()) {
        m_caption = text;
        m_column->changed();
    }
}

void Tk47ColumnTitle::SetCaption_e(const QString &text)
{
    m_captionE = text;
    const Tk47CustomDBGrid *g = m_column->Grid();
    if (!(g ? g->RightToLeft() : IsRightToLeft())) {
        m_caption = text;
        m_column->changed();
    }
}

void Tk47ColumnTitle::SetFont_a(const QFont &f)
{
    m_fontA = f;
    const Tk47CustomDBGrid *g = m_column->Grid();
    if (g ? g->RightToLeft() : IsRightToLeft()) {
        m_font = f;
        m_column->changed();
    }
}

void Tk47ColumnTitle::SetFont_e(const QFont &f)
{
    m_fontE = f;
    const Tk47CustomDBGrid *g = m_column->Grid();
    if (!(g ? g->RightToLeft() : IsRightToLeft())) {
        m_font = f;
        m_column->changed();
    }
}

// Caption and font switch together or not at all: a caption that is empty or only blanks leaves
// both as they were. The model is not reset here, unlike in SetCaption_a and SetCaption_e.
void Tk47ColumnTitle::SetBiDiCaption()
{
    const Tk47CustomDBGrid *g = m_column->Grid();
    const bool rtl = g ? g->RightToLeft() : IsRightToLeft();
    if (rtl && !m_captionA.trimmed().isEmpty()) {
        m_caption = m_captionA;
        m_font = m_fontA;
    } else if (!rtl && !m_captionE.trimmed().isEmpty()) {
        m_caption = m_captionE;
        m_font = m_fontE;
    }
}

// ---- column

Tk47Column::Tk47Column(Tk47DBGridColumns *collection)
    : m_collection(collection),
      m_font(collection && collection->Grid() ? collection->Grid()->font() : QFont()),
      m_title(this), m_biDiField(this)
{}

Tk47Column::~Tk47Column() = default;

Tk47CustomDBGrid *Tk47Column::Grid() const
{
    return m_collection ? m_collection->Grid() : nullptr;
}

int Tk47Column::Index() const
{
    return m_collection ? m_collection->IndexOf(this) : -1;
}

void Tk47Column::SetFieldName(const QString &name)
{
    m_fieldName = name;
    changed();
}

// Looks the field up anew on each call instead of keeping a pointer, so a changed name or data set
// takes effect at once. Null without a grid, a data set or a name, so callers must check.
norvane::data::Field *Tk47Column::Field() const
{
    const Tk47CustomDBGrid *g = Grid();
    const norvane::data::DataSet *ds = g ? g->DataSet() : nullptr;
    if (!ds || m_fieldName.isEmpty())
        return nullptr;
    return ds->findField(m_fieldName);
}

void Tk47Column::SetWidth(int w)
{
    if (w < 0)
        return; // -1 marks a column that was not showing
    m_width = w;
    changed();
}

void Tk47Column::SetVisible(bool v)
{
    m_visible = v;
    changed();
}

TColor Tk47Column::Color() const
{
    if (m_colorAssigned)
        return m_color;
    if (!Grid())
        return 0xFF000005; // window
    return Index() % 2 == 0 ? 16777215 : 14739692;
}

void Tk47Column::Set_AutoSize(bool on)
{
    m_autoSize = on;
    if (Tk47CustomDBGrid *g = Grid())
        g->SetupColumnsWidths();
}

void Tk47Column::Set_LeastWidth(int w)
{
    // A negative width is stored as 0, which selects the automatic least width.
    m_leastWidth = std::max(0, w);
    if (Tk47CustomDBGrid *g = Grid())
        g->SetupColumnsWidths();
}

// Switching off needs no checks. Switching on needs the field to be found and a footer on the
// grid, so name the field and attach the footer first; otherwise the flag keeps its value.
void Tk47Column::Set_TotalValue(bool on)
{
    if (!on) {
        m_totalValue = false;
        return;
    }
    const norvane::data::Field *f = Field();
    if (!f)
        return;
    if (!IsTotalFieldType(f)) {
        PromptErrorAndAbort(BiStr(
            QStringLiteral("يمكن جمع الحقول من الأنواع التالية فقط: Smallint, Integer, Word, "
                           "Float, Currency, BCD, AutoInc و LargeInt."),
            QStringLiteral("Only the following field types can have total: Smallint, Integer, "
                           "Word, Float, Currency, BCD, AutoInc and LargeInt.")));
    }
    if (Grid() && Grid()->_Footer())
        m_totalValue = true;
}

// Copies the shown caption and title font, not the Arabic and English ones, so a later
// SetBiDiCaption can replace them with this column's own. The members are set directly to end in a
// single reset.
void Tk47Column::Assign(const Tk47Column &o)
{
    m_fieldName = o.m_fieldName;
    m_colorAssigned = o.m_colorAssigned;
    m_color = o.m_color;
    m_width = o.m_width;
    m_font = o.m_font;
    m_alignment = o.m_alignment;
    m_readOnly = o.m_readOnly;
    m_visible = o.m_visible;
    m_title.SetCaption(o.m_title.Caption());
    m_title.SetFont(o.m_title.Font());
    m_title.SetAlignment(o.m_title.Alignment());
    changed();
}

void Tk47Column::changed()
{
    if (Tk47CustomDBGrid *g = Grid())
        g->GridModel()->reset();
}

// ---- collection

Tk47Column *Tk47DBGridColumns::Add()
{
    // The vector holds pointers, so the column returned keeps its address when the vector grows or
    // Move reorders it. It belongs to the collection and dies with Clear.
    m_items.push_back(std::make_unique<Tk47Column>(this));
    Tk47Column *c = m_items.back().get();
    if (m_grid)
        m_grid->GridModel()->reset();
    return c;
}

int Tk47DBGridColumns::IndexOf(const Tk47Column *c) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == c)
            return int(i);
    }
    return -1;
}

void Tk47DBGridColumns::Move(int from, int to)
{
    // Both indexes are checked before the erase, because the item is out of the vector between the
    // erase and the insert.
    if (from == to || from < 0 || to < 0 || from >= Count() || to >= Count())
        return;
    auto item = std::move(m_items[size_t(from)]);
    m_items.erase(m_items.begin() + from);
    // The target is the final index, counted after the removal: moving 0 to 2 in A B C D leaves B
    // C D, then gives B C A D. Moving to the last place inserts at the end, which is valid.
    m_items.insert(m_items.begin() + to, std::move(item));
    if (m_grid)
        m_grid->GridModel()->reset();
}

void Tk47DBGridColumns::Clear()
{
    // Destroys the columns, so pointers from Add or Items must not be used afterwards. The model
    // is reset after that, when the count is already 0.
    m_items.clear();
    if (m_grid)
        m_grid->GridModel()->reset();
}

} // namespace n47
