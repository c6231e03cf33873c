/*
 * Picks the bitmap for a button and hands back its path, never the picture itself.
 * BuildButtonImageRules fills a caller-owned table through AddButtonImageRule, and FindButtonGlyph
 * later walks that table in order, so it must be filled first for names to count. Data buttons try
 * ActionGlyphFile before the table; plain buttons go straight to the name rules.
 * ExistingFileNoCase then maps the spelling used here to the one on disk.
 */
#include "ButtonGlyphs.h"

#include "library/components/core/BiDi.h"
#include "library/components/core/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>

namespace norvane::theme {

namespace {

QString glyph(const char *file)
{
    return ButtonGlyphFolder() + QLatin1String(file);
}

bool isExcluded(const QString &name)
{
    // Whole names, compared without case, that the word rules would otherwise catch:
    // "btnDelivery_Receipt" contains "btnDel" and would get Delete2.bmp,
    // "btnc_ProgrammingAcroprint" contains "Print" and would get Print.bmp.
    static const char *const names[] = {"btnc_ProgrammingAcroprint", "btnDelivery_Receipt",
                                        "btnc_Deleteemployeesphotos"};
    for (const char *excluded : names) {
        if (name.compare(QLatin1String(excluded), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QString ExistingFileNoCase(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    // An exact hit returns the path unchanged and spares the folder listing.
    if (info.isFile())
        return path;
    const QDir folder = info.dir();
    // Only the last part of the path is matched loosely; the folder itself must be spelled as on
    // disk, or the listing is empty and the result too.
    for (const QString &entry : folder.entryList(QDir::Files)) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    }
    return QString();
}

QString ButtonGlyphFolder()
{
    // Plain concatenation, so ProgPath() has to end with a separator.
    return n47::ProgPath() + QStringLiteral("Graphics/Buttons/");
}

void AddButtonImageRule(TarrButtonImgs &rules, const QString &fileName, const QString &btnName,
                        const QString &btnFunction, TxActionType actionType, bool isQuelta11,
                        bool isTMSType)
{
    TbuttonImagesRec rule;
    rule.filename = n47::ProgPath() + fileName;
    rule.btnName = btnName;
    rule.btnFunction = btnFunction;
    rule.ActionType = actionType;
    rule.ButtonType_Alpha =
        actionType == atEdit || actionType == atApplyUpdates ? atUserOnClick : actionType;
    rule.IsQuelta11 = isQuelta11;
    rule.IsTMSType = isTMSType;
    rules.bimgs.append(rule);
}

void BuildButtonImageRules(TarrButtonImgs &rules)
{
    // Order matters, because the first word contained in a button's name wins. "btnDeletaAllItems"
    // must stay above "btnDel", which it also contains; below it, that button would get
    // Delete2.bmp instead of deleteAll.bmp.
    static const struct {
        const char *name;
        const char *file;
        TxActionType action;
    } table[] = {
        {"btnpay", "payment.bmp", atUserOnClick},
        {"btnGoto", "Goto.bmp", atUserOnClick},
        {"btndown", "Downn.bmp", atUserOnClick},
        {"btnUp", "Up.bmp", atUserOnClick},
        {"btnFind", "Search.bmp", atUserOnClick},
        {"btnDate", "Cal.bmp", atUserOnClick},
        {"btnadd", "Add.bmp", atAdd},
        {"btndelete", "delete.bmp", atDelete},
        {"btn_del", "delete.bmp", atDelete},
        {"btncancel", "cancel2.bmp", atCancel},
        {"btn_cancel", "cancel2.bmp", atCancel},
        {"btnsave", "save.bmp", atSave},
        {"btnRefresh", "Refresh2.bmp", atRefresh},
        {"Exit", "Exit.bmp", atSave},
        {"Close", "Exit.bmp", atSave},
        {"Print", "Print.bmp", atSave},
        {"btnOK", "Ok2.bmp", atSave},
        {"btn_OK", "Ok2.bmp", atSave},
        {"btn_Cancel", "cancel.bmp", atSave},
        {"Add", "Add.bmp", atSave},
        {"btnAdd", "Add.bmp", atSave},
        {"Delete", "Delete2.bmp", atSave},
        {"btnDeletaAllItems", "deleteAll.bmp", atUserOnClick},
        {"btnDel", "Delete2.bmp", atSave},
        {"btnClearAll", "Clear.bmp", atSave},
        {"btnClear", "Clear.bmp", atSave},
        {"find", "Search.bmp", atSave},
        {"Search", "Search.bmp", atSave},
        {"btn_Prev", "Up.bmp", atPrior},
        {"btn_Next", "Down.bmp", atPrior},
        {"btn_Jump", "Pick.bmp", atPrior},
        {"btn_Print", "Print.bmp", atPrior},
        {"btnEdit", "Edit.bmp", atPrior},
        {"btn_Edit", "Edit.bmp", atPrior},
        {"btn_Goto", "Edit.bmp", atPrior},
        {"btn_Month", "Month.bmp", atPrior},
        {"btnSMSEmail", "SMS.bmp", atPrior},
        {"btnFixAllNameAndCard", "OK4.bmp", atPrior},
        {"btnEnableAllEmp", "OK4.bmp", atPrior},
        {"btnDisableAll", "cancel2.bmp", atPrior},
        {"btnClearAllEmpCards", "cancel2.bmp", atPrior},
        {"btn_Details", "DocList.bmp", atPrior},
        {"btnEmplyeeList", "DocList.bmp", atPrior},
        {"btnChangeAll", "DocList.bmp", atPrior},
    };
    rules.bimgs.clear();
    for (const auto &rule : table) {
        // The folder is given relative here because AddButtonImageRule puts ProgPath() in front;
        // passing ButtonGlyphFolder() would double the root.
        AddButtonImageRule(rules, QStringLiteral("Graphics/Buttons/") + QLatin1String(rule.file),
                           QLatin1String(rule.name), QString(), rule.action, true, true);
    }
}

QString ActionGlyphFile(TxActionType action)
{
    const bool rtl = n47::IsRightToLeft();
    QString file;
    switch (action) {
    case atSave:
        file = glyph("save.bmp");
        break;
    case atCancel:
        file = glyph("cancel2.bmp");
        break;
    case atAdd:
        file = glyph("Add.bmp");
        break;
    case atDelete:
        file = glyph("delete.bmp");
        break;
    case atRefresh:
        file = glyph("Refresh2.bmp");
        break;
    case atFirst:
        // Right to left, the arrows swap within their pairs: atFirst takes Last.bmp and atPrior
        // takes Next.bmp, so they point the way the text runs.
        file = glyph(rtl ? "Last.bmp" : "First.bmp");
        break;
    case atPrior:
        file = glyph(rtl ? "Next.bmp" : "left.bmp");
        break;
    case atNext:
        file = glyph(rtl ? "left.bmp" : "Next.bmp");
        break;
    case atLast:
        file = glyph(rtl ? "First.bmp" : "Last.bmp");
        break;
    // These actions have no glyph; the empty result is what sends FindButtonGlyph on to the name
    // rules.
    case atUserOnClick:
    case atEdit:
    case atCloseForm:
    case atApplyUpdates:
        return QString();
    }
    // The file as it is spelled on disk, when it is there.
    const QString found = ExistingFileNoCase(file);
    // A missing file still yields its path, so the result is empty only for actions without a
    // glyph.
    return found.isEmpty() ? file : found;
}

QString FindButtonGlyph(const TarrButtonImgs &rules, const QString &name, TxActionType action,
                        bool actionFirst)
{
    if (actionFirst) {
        const QString file = ActionGlyphFile(action);
        // Ends the search even if the file is missing or the name is excluded; the table is then
        // not consulted.
        if (!file.isEmpty())
            return file;
    }
    if (isExcluded(name))
        return QString();
    for (const TbuttonImagesRec &rule : rules.bimgs) {
        const bool byName = name.contains(rule.btnName, Qt::CaseInsensitive);
        // With actionFirst, only actions without a glyph of their own get this far, so this can
        // match only rules added for atEdit, atCloseForm or atApplyUpdates.
        const bool byAction = actionFirst && action != atUserOnClick && rule.ActionType == action;
        if (byName || byAction)
            return ExistingFileNoCase(rule.filename);
    }
    // No rule matched. A plain button passing atUserOnClick ends up empty here; one passing atSave
    // would get save.bmp if it exists.
    return ExistingFileNoCase(ActionGlyphFile(action));
}

} // namespace norvane::theme
