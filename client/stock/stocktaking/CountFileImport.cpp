#include "client/stock/stocktaking/CountFileImport.h"

#include "client/foundation/access/Registries.h"
#include "client/foundation/access/ServerProxies.h"
#include "client/foundation/dataaccess/ClientSettings.h"
#include "client/foundation/dataaccess/DataAccess.h"
#include "client/foundation/dataaccess/DocumentTransaction.h"
#include "client/foundation/ui/RightRefusals.h"
#include "client/foundation/ui/ScreenTexts.h"
#include "client/frames/document/DocModel.h"
#include "client/stock/pickers/ItemPickers.h"
#include "client/stock/stocktaking/StockTakingRules.h"
#include "common/remote/StockRecords.h"
#include "common/shared/Barcode.h"
#include "common/shared/Criteria.h"
#include "common/shared/FieldNames.h"
#include "library/components/core/BiDi.h"
#include "library/components/core/Exceptions.h"
#include "library/components/core/ProgramPaths.h"
#include "library/components/core/Prompt.h"
#include "platform/core/CodePage.h"
#include "platform/ui/Prompt.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <functional>
#include <optional>
#include <vector>

namespace norvane::stock {

namespace {

const QString SheetRightsKey = QStringLiteral("Stock_Taking");
const QString ItemEditKey = QStringLiteral("Item_Edit");
const QString CountLinesProvider = QStringLiteral("Stock_Takingdb2db5");

// What the import needs of an item, read once: these cannot change while the file is read.
struct ItemFacts {
    bool exists = false;
    bool usesDate = false;
    qint32 unit = 0;
    Currency unitQty = Currency::fromUnits(1);
    bool rowsLoaded = false;
    std::vector<StockRow> rows;
};

// A line of the sheet as the import sees it: one already there (row set) or one the file adds;
// `counted` is what the file adds to its quantity.
struct SheetLine {
    data::Bookmark row = 0;
    QString item;
    qint32 unit = 0;
    Currency unitQty;
    qint32 batch = 0;
    qint32 expiry = 0;
    Currency counted;
    bool touched = false;
};

// Writes a line the file touched into the data set: the counted quantity added, the book
// quantity and the difference (book minus counted, main units); a new line takes its prices.
// The stock facts of the keys, asked in lists of the longest length a call takes; an answer
// that is no such list, or of another length, raises.
QList<remote::StocktakingItemData> itemsData(int store, int sheet,
                                             const QList<remote::StocktakingItemKey> &keys)
{
    QList<remote::StocktakingItemData> data;
    for (qsizetype from = 0; from < keys.size(); from += remote::MaxListRows) {
        const QList<remote::StocktakingItemKey> slice = keys.mid(from, remote::MaxListRows);
        try {
            const QList<remote::StocktakingItemData> answer =
                remote::ReadRecords<remote::StocktakingItemData>(
                    access::StockClient().GetItemsData(qint16(store), sheet,
                                                       remote::WriteRecords(slice)),
                    false);
            if (answer.size() != slice.size())
                throw rpc::Error(QString());
            data += answer;
        } catch (const rpc::RemoteError &) {
            throw;
        } catch (const rpc::ConnectionError &) {
            throw;
        } catch (const rpc::Error &) {
            n47::RaiseError(n47::BiStr(QStringLiteral("ردّ الخادم على بيانات الأصناف غير صحيح"),
                                       QStringLiteral("The server's answer on the items' data"
                                                      " is not valid")));
        }
    }
    return data;
}

void writeLine(data::DataSet &work, const SheetLine &line, const remote::StocktakingItemData &d,
               int store, int sheet)
{
    Currency qty = line.counted;
    Currency unitQty = line.unitQty;
    if (line.row != 0) {
        work.gotoBookmark(line.row);
        work.edit();
        qty += work.fieldByName(fld::Qty)->asCurrency();
        unitQty = work.fieldByName(fld::Unit_qty)->asCurrency();
    } else {
        work.append();
        work.fieldByName(fld::Trans_id)->setAsInteger(sheet);
        work.fieldByName(fld::Store_id)->setAsInteger(store);
        work.fieldByName(fld::Item_id)->setAsString(line.item);
        work.fieldByName(fld::Unit_id)->setAsInteger(line.unit);
        work.fieldByName(fld::Unit_qty)->setAsCurrency(unitQty);
        work.fieldByName(fld::Batch_id)->setAsInteger(line.batch);
        work.fieldByName(fld::Exp_date)->setAsInteger(line.expiry);
        work.fieldByName(fld::cost)->setAsCurrency(d.purchPrice);
        work.fieldByName(fld::Price)->setAsCurrency(d.salesPrice);
    }
    work.fieldByName(fld::Qty)->setAsCurrency(qty);
    work.fieldByName(fld::Qty_Stock)->setAsCurrency(d.qtyStock);
    work.fieldByName(fld::Difference)->setAsCurrency(d.qtyStock - qty * unitQty);
    work.post();
}

// A line that ends the import: the box shows the code, the rest of the line and the reason.
struct Stop {
    QString text;
};

// A sheet line's place: the item's code folded to upper case, its batch and its expiry.
struct SheetLineKey {
    QString item;
    qint32 batch = 0;
    qint32 expiry = 0;
    bool operator==(const SheetLineKey &) const = default;
};

size_t qHash(const SheetLineKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.item, k.batch, k.expiry);
}

// What a code of the file names, worked out once per code: the item (and its folded code) and
// the batch and expiry a structured barcode carries.
struct CodeTarget {
    QString item;
    QString key;
    qint32 batch = 0;
    qint32 expiry = 0;
};

CodeTarget targetOf(const QString &found)
{
    CodeTarget t;
    t.item = found;
    shared::TBarcodeTokens tokens;
    if (shared::ParseBarcode(found, tokens)) {
        t.item = tokens.Item_code;
        t.batch = tokens.Batch_ID;
        t.expiry = tokens.Expire_Date;
    }
    t.key = t.item.toUpper();
    return t;
}

// "(v1, v2, ...)" of texts, each quoted by the shared literal routine.
QString textList(const QStringList &values)
{
    QStringList quoted;
    for (const QString &v : values)
        quoted << clientui::ScreenTexts::sqlValue(v);
    return u'(' + quoted.join(QStringLiteral(", ")) + u')';
}

// Runs a query once per slice of the values ("@" stands for the slice's list) and hands every
// row to `row`. The import reads what it needs of a table in a few such queries instead of
// one call per item.
void readInSlices(const QString &provider, const QString &sql, const QStringList &values,
                  const std::function<void(const data::DataSet &)> &row)
{
    constexpr qsizetype Slice = 500;
    for (qsizetype from = 0; from < values.size(); from += Slice) {
        data::DataSet ds;
        QString error;
        const QString text = QString(sql).replace(u'@', textList(values.mid(from, Slice)));
        if (!dataaccess::OpenQueryGetError(ds, provider, text, error))
            throw n47::Exception(error);
        for (ds.first(); !ds.eof(); ds.next())
            row(ds);
    }
}

// The file's lines as views of its bytes, without their line ends; a last line end opens no
// new line.
std::vector<QByteArrayView> splitLines(const QByteArray &bytes)
{
    std::vector<QByteArrayView> lines;
    for (qsizetype from = 0; from < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line(bytes.constData() + from, end - from);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.push_back(line);
        from = end + 1;
    }
    return lines;
}

} // namespace

int CountFileCodePage()
{
    dataaccess::TClientSettingsStore store;
    if (!store.Open())
        return 1256;
    const QString name = QStringLiteral("CountFileCodePage");
    std::optional<QString> value = store.Locate(access::CurrentUser().User_ID, name);
    if (!value)
        value = store.Locate(-1, name);
    const int codePage = value ? value->trimmed().right(4).toInt() : 0;
    return codepage::IsSupported(codePage) ? codePage : 1256;
}

QString CountRejectFile(int store, int sheet)
{
    return n47::ProgPath() + QString::number(store) + u'_' + QString::number(sheet)
           + QStringLiteral(".Tk47t");
}

CountFileImport::CountFileImport(StockTakingRules &sheet) : m_sheet(sheet), m_doc(sheet.doc())
{}

bool CountFileImport::run(const QString &fileName)
{
    frames::document::DocModel &doc = m_doc;
    lines = position = rejected = 0;
    try {
        doc.db1.checkBrowseMode();
        doc.db2.checkBrowseMode();
        if (!doc.hasHeader() || doc.currentTransId() == 0)
            return false;
        clientui::RequireAddRight(SheetRightsKey);
        clientui::RequireEditRight(SheetRightsKey);
        if (m_sheet.isPosted())
            n47::RaiseError(doc.msg(TakingMsg::Adapted_Locked));

        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            n47::RaiseError(file.errorString());
        const QByteArray content = file.readAll();
        file.close();
        const std::vector<QByteArrayView> raw = splitLines(content);
        lines = int(raw.size());
        if (started)
            started(lines);

        const int codePage = CountFileCodePage();
        const int store = doc.db1.fieldByName(fld::Store_id)->asInteger();
        const int sheet = doc.currentTransId();
        data::DataSet work;
        const QString sql =
            QStringLiteral("Select Stock_b.* From Stock_b   Where     "
                           "(Stock_b.Trans_id = %1) and    (Stock_b.Store_id = %2)")
                .arg(sheet)
                .arg(store);
        if (!dataaccess::OpenQuery(work, CountLinesProvider, sql))
            return false;
        // The sheet's lines by item, batch and expiry; the file's counts are added up here and
        // written to the data set once per line at the end.
        std::vector<SheetLine> sheetLines;
        QHash<SheetLineKey, size_t> index;
        for (work.first(); !work.eof(); work.next()) {
            SheetLine line;
            line.row = work.bookmark();
            line.item = work.fieldByName(fld::Item_id)->asString();
            line.unit = work.fieldByName(fld::Unit_id)->asInteger();
            line.batch = work.fieldByName(fld::Batch_id)->asInteger();
            line.expiry = work.fieldByName(fld::Exp_date)->asInteger();
            index.insert({line.item.toUpper(), line.batch, line.expiry}, sheetLines.size());
            sheetLines.push_back(std::move(line));
        }

        // The file decoded and split once; the codes it names resolved with one query per
        // table (barcodes, items, units) instead of several calls per item.
        // Each line keeps the place of its code among the file's distinct codes, not the code:
        // the lines are decoded and parsed into one text and one CountLine, whose storage
        // serves every line.
        struct FileLine {
            bool decoded = false;
            CountLine fields; // without its code
            qsizetype code = -1;
        };
        std::vector<FileLine> parsed(raw.size());
        QHash<QString, qsizetype> codeIndex;
        QStringList codes;
        QString text;
        CountLine line;
        for (size_t n = 0; n < raw.size(); ++n) {
            FileLine &f = parsed[n];
            codepage::Decode(raw[n], codePage, text, &f.decoded);
            ParseCountLine(text, line);
            if (line.outcome != CountLine::Skip) {
                const auto known = codeIndex.constFind(line.code);
                if (known != codeIndex.cend()) {
                    f.code = *known;
                } else {
                    f.code = codes.size();
                    codeIndex.insert(line.code, f.code);
                    codes << line.code;
                }
            }
            // The line's fields move over (moves of texts swap them); its code goes back.
            f.fields = std::move(line);
            line.code.swap(f.fields.code);
        }
        QHash<QString, QStringList> barcodeItems;
        readInSlices(
            QStringLiteral("Stock_Takingdb2db6"),
            QStringLiteral("Select BarCode, Item_id From Items_Barcode Where BarCode in @"), codes,
            [&](const data::DataSet &ds) {
                barcodeItems[ds.field(0)->asString().toUpper()] << ds.field(1)->asString();
            });
        // A barcode of one item gives that item; one shared by several asks the item picker
        // when its line comes; any other code is taken as an item number.
        std::vector<std::optional<CodeTarget>> itemOfCode(size_t(codes.size()));
        QSet<QString> itemSet;
        for (qsizetype c = 0; c < codes.size(); ++c) {
            const QString &code = codes.at(c);
            const QStringList items = barcodeItems.value(code.toUpper());
            const CodeTarget target = targetOf(items.size() == 1 ? items.first() : code);
            if (items.size() <= 1)
                itemOfCode[size_t(c)] = target;
            itemSet.insert(target.item);
        }
        QHash<QString, ItemFacts> facts;
        const QStringList items(itemSet.begin(), itemSet.end());
        // The store's stock rows of items counted by expiry, in batch and expiry order (rows
        // never moved and rows in deficit left out); their prices are not needed here.
        auto readRows = [&](const QStringList &names) {
            for (const QString &name : names) {
                ItemFacts &f = facts[name.toUpper()];
                f.rowsLoaded = true;
                f.rows.clear();
            }
            readInSlices(QStringLiteral("Stock_Takingdb2db9"),
                         QStringLiteral("Select Item_id, Batch_id, Exp_date, (Qty_in - Qty_out)"
                                        " As Stock From Items_stock Where (Store_id = %1) And"
                                        " (Item_id in @) And (Qty_in >= Qty_out) And ((Qty_in > 0)"
                                        " Or (Qty_out > 0)) Order By Item_id, Batch_id, Exp_date")
                             .arg(store),
                         names, [&](const data::DataSet &ds) {
                             StockRow r;
                             r.batchId = ds.field(1)->asInteger();
                             r.expDate = ds.field(2)->asInteger();
                             r.stock = ds.field(3)->asCurrency();
                             // Never inserts: the caller may hold a fact of the item.
                             auto it = facts.find(ds.field(0)->asString().toUpper());
                             if (it != facts.end())
                                 it->rows.push_back(r);
                         });
        };
        auto readFacts = [&](const QStringList &names) {
            for (const QString &name : names)
                facts.insert(name.toUpper(), ItemFacts{});
            readInSlices(QStringLiteral("Stock_Takingdb2db7"),
                         QStringLiteral("Select Item_id, Use_Date, Stocktaking_Unit,"
                                        " Default_Unit_id, Unit_id From Items Where Item_id in @"),
                         names, [&](const data::DataSet &ds) {
                             ItemFacts &f = facts[ds.field(0)->asString().toUpper()];
                             f.exists = true;
                             f.usesDate = ds.field(1)->asInteger() != 0;
                             // The counting unit: the stocktaking unit, else the default one.
                             f.unit = ds.field(2)->asInteger();
                             if (f.unit == 0)
                                 f.unit = ds.field(3)->asInteger();
                             if (f.unit == 0)
                                 f.unit = ds.field(4)->asInteger();
                         });
            readInSlices(QStringLiteral("Stock_Takingdb2db8"),
                         QStringLiteral("Select Item_id, Unit_id, Qty From Items_units"
                                        " Where Item_id in @"),
                         names, [&](const data::DataSet &ds) {
                             ItemFacts &f = facts[ds.field(0)->asString().toUpper()];
                             const Currency size = ds.field(2)->asCurrency();
                             if (ds.field(1)->asInteger() == f.unit && size > Currency())
                                 f.unitQty = size;
                         });
            QStringList dated;
            for (const QString &name : names) {
                if (facts.value(name.toUpper()).usesDate)
                    dated << name;
            }
            if (!dated.isEmpty())
                readRows(dated);
        };
        readFacts(items);
        QStringList switched;
        bool mayEditItems = false;
        QFile rejects(CountRejectFile(store, sheet));

        auto factsOf = [&](const QString &item, const QString &key) -> ItemFacts & {
            // An item that only a shared barcode's picker named is read on its own.
            auto it = facts.find(key);
            if (it == facts.end()) {
                readFacts({item});
                it = facts.find(key);
            }
            return *it;
        };
        auto reject = [&](const QString &code, QByteArrayView line) {
            if (!rejects.isOpen() && !rejects.open(QIODevice::WriteOnly | QIODevice::Append))
                throw Stop{code + QStringLiteral(": ") + rejects.errorString()};
            QByteArray out = codepage::Encode(QStringLiteral("Barcode:") + code, codePage);
            out += codepage::Encode(QStringLiteral(",StrLine:"), codePage);
            out += line;
            out += "\r\n";
            if (rejects.write(out) != out.size())
                throw Stop{code + QStringLiteral(": ") + rejects.errorString()};
        };
        auto advance = [&] {
            ++position;
            if (progress)
                progress(position, rejected);
        };

        for (qsizetype n = 0; n < qsizetype(parsed.size()); ++n) {
            const QByteArrayView bytes = raw[size_t(n)];
            CountLine &l = parsed[size_t(n)].fields;
            if (l.outcome == CountLine::Skip)
                continue;
            const QString &code = codes.at(parsed[size_t(n)].code);
            if (!parsed[size_t(n)].decoded)
                throw Stop{code + QStringLiteral(": ") + codepage::Decode(bytes, codePage)
                           + QStringLiteral(" The line holds a character of no code page.")};
            // A barcode gives its item; a structured one its batch and expiry as well.
            std::optional<CodeTarget> &known = itemOfCode[size_t(parsed[size_t(n)].code)];
            if (!known) {
                QString found = ItemFromBarcode(code, true);
                known = targetOf(found.isEmpty() ? code : found);
            }
            const QString item = known->item;
            const QString key = known->key;
            qint32 batch = known->batch, expiry = known->expiry;
            if (l.outcome == CountLine::NoQuantity) {
                ++rejected;
                advance();
                continue;
            }
            if (l.outcome == CountLine::Stop || !ApplyCountDates(l, batch, expiry))
                throw Stop{item + u':' + l.rest + u' ' + l.error};
            ItemFacts &f = factsOf(item, key);
            if (!f.exists) {
                ++rejected;
                reject(item, bytes);
                advance();
                continue;
            }
            if (!f.usesDate && (batch > 0 || expiry > 0)) {
                // A batch or expiry in the file switches the item to dates, at the end.
                if (!mayEditItems)
                    mayEditItems = clientui::RequireEditRight(ItemEditKey);
                switched << item;
                f.usesDate = true;
            }
            Currency stock;
            if (f.usesDate) {
                if (!f.rowsLoaded)
                    readRows({item}); // switched to dates by this file
                Currency price;
                int b = batch, e = expiry;
                stock = WalkExpiryMonth(f.rows, b, e, price);
                batch = b;
                expiry = e;
            } else {
                batch = expiry = 0;
            }

            auto found = index.find({key, batch, expiry});
            qint32 lineBatch = batch, lineExpiry = expiry;
            if (found == index.end()) {
                if (f.usesDate && stock <= Currency()) {
                    lineExpiry = expiry > 10000000 ? expiry : 0;
                    lineBatch = batch > 0 ? batch : 0;
                } else if (!f.usesDate) {
                    lineBatch = lineExpiry = 0;
                }
                found = index.find({key, lineBatch, lineExpiry});
            }
            if (found == index.end()) {
                SheetLine line;
                line.item = item;
                line.unit = f.unit;
                line.unitQty = f.unitQty;
                line.batch = lineBatch;
                line.expiry = lineExpiry;
                found = index.insert({key, lineBatch, lineExpiry}, sheetLines.size());
                sheetLines.push_back(std::move(line));
            }
            SheetLine &line = sheetLines[*found];
            line.counted += l.qty;
            line.touched = true;
            advance();
        }
        rejects.close();

        // Book quantities and prices cannot change while the file is read: one call answers
        // them for every line the file touched.
        QList<remote::StocktakingItemKey> keys;
        std::vector<SheetLine *> asked;
        for (SheetLine &line : sheetLines) {
            if (line.touched) {
                keys.append({line.item, qint16(line.unit), line.batch, line.expiry});
                asked.push_back(&line);
            }
        }
        if (!keys.isEmpty()) {
            const QList<remote::StocktakingItemData> data = itemsData(store, sheet, keys);
            for (size_t i = 0; i < asked.size(); ++i)
                writeLine(work, *asked[i], data.at(qsizetype(i)), store, sheet);
        }

        // Everything of the file in one transaction: the items' dates and the sheet's lines.
        const QString failure = dataaccess::inTransaction([&] {
            switched.removeDuplicates();
            for (const QString &item : switched) {
                QString error;
                if (!dataaccess::RemoteExecGetError(
                        QStringLiteral("Update Items set Use_date=1 where ")
                            + shared::ItemCriteria(item),
                        error))
                    throw n47::Exception(error);
            }
            if (work.changeCount() > 0 && work.applyUpdates(0) != 0)
                throw n47::Exception(work.lastApplyErrors().value(0).message);
        });
        if (!failure.isEmpty())
            throw n47::Exception(failure);
        return true;
    } catch (const Stop &s) {
        n47::PromptError(s.text);
    } catch (const std::exception &e) {
        if (!ui::isSilentAbort(e))
            n47::PromptError(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace norvane::stock
