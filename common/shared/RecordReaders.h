#pragma once
// Readers that fill a record from the current record of a data set (current values, never old
// ones): numbers with FieldAsInt, money with FieldAsCurr, flags with FieldAsBool, texts with
// FieldText, so a NULL gives 0, false or the empty text.
#include "common/shared/DocumentRecords.h"

namespace norvane::data {
class DataSet;
}

namespace norvane::shared {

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
