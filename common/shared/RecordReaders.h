#pragma once
// Readers that fill a record from the current record of a data set (current values, never old
// ones): numbers with FieldAsInt, money with FieldAsCurr, flags with FieldAsBool, texts with
// FieldText, so a NULL gives 0, false or the empty text.
#include "common/shared/DocumentRecords.h"

#include <variant>

namespace norvane::data {
class DataSet;
}

namespace norvane::shared {

// How a reader takes a field's column.
enum class FieldRead {
    Must, // a missing column throws data::DataError
    Opt,  // read when the column is present, else the field keeps its value
    Kept, // never read: the field keeps its value
};

// One field of a record: its column, the member that holds it, and how the reader takes it.
template <class R>
struct RecordField {
    const char *column;
    std::variant<qint32 R::*, Currency R::*, bool R::*, QString R::*> member;
    FieldRead read;
};

// The table a record is a row of, and the record's fields that columns hold, in the table's
// order: both from Tables.def, for TTrans_a, TTrans_b, TCustody_Trans_a, TCustody_Trans_b and
// TCLVouchers.
template <class R>
const char *recordTable();
template <class R>
const QList<RecordField<R>> &recordFields();

#define NV_TABLE(Table, PrimaryKeyName, Key, Record)                                              \
    template <>                                                                                   \
    const char *recordTable<Record>();                                                            \
    template <>                                                                                   \
    const QList<RecordField<Record>> &recordFields<Record>();
#include "common/schema/Tables.def"

// True when the data set has a field of that name (compared without regard to case).
bool DataSetHasField(const data::DataSet &dataSet, const QString &name);

// Fills 60 fields; TStore_id keeps its value. The e-invoice, tax, delivery, time, series and
// web-site columns are optional, each on its own; a missing other column throws
// data::DataError (the record is then partly filled).
void ReadTransA(const data::DataSet &dataSet, TTrans_a &rec);
// The same for a header of another shape (a point-of-sale ticket): each field whose column is
// present; the others keep their values.
void ReadTransAPresent(const data::DataSet &dataSet, TTrans_a &rec);
// Fills each of 32 fields whose column is present; the others, ItemName and ItemNamee keep
// their values.
void ReadTransB(const data::DataSet &dataSet, TTrans_b &rec);
// Fill every field; a missing column throws data::DataError.
void ReadCustodyTransA(const data::DataSet &dataSet, TCustody_Trans_a &rec);
void ReadCustodyTransB(const data::DataSet &dataSet, TCustody_Trans_b &rec);
// Fills each field whose column is present.
void ReadCLVoucher(const data::DataSet &dataSet, TCLVouchers &rec);
// Every field 0, false or empty.
void ClearCLVoucher(TCLVouchers &rec);

} // namespace norvane::shared
