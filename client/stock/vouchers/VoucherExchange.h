#pragma once
// The voucher package buttons of the stock vouchers: Import and Change ID on the receiving
// voucher, Export on the issue voucher. Each asks what it needs (file, number), does the work
// through the client's package routines or the document numbers, and reports in a box.
#include <QString>

namespace norvane::frames::document {
class DocModel;
} // namespace norvane::frames::document

namespace norvane::stock {

// Asks for a package file ("Compressed Files|*.Zip") and imports its vouchers as new vouchers
// of the document's type with their stock; on success the data are reopened and "Process done"
// is shown, on failure the reason. Answers whether vouchers were imported.
bool ImportVoucherPackage(frames::document::DocModel &doc);

// Renumbers the current document through ChangeTransId; when it was renumbered the data are
// reopened on the new number. Answers whether the number changed.
bool ChangeVoucherId(frames::document::DocModel &doc);

// Writes the current document (when it is not posted) as a package file chosen by the user and
// shows "Process done"; a posted document gives "No voucher to export." and no file. Answers
// whether a file was written.
bool ExportVoucherPackage(frames::document::DocModel &doc);

} // namespace norvane::stock
