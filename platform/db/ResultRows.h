/*
 * Passes the cells a driver reads on to a Result: each add call goes to the column at index i, and
 * endRow() has the result finish the row. The result is held by reference and must outlive this
 * object.
 */
#pragma once
// Rows into a result's column store as a driver reads them (readSqliteRows, readPgRows).
#include "CellColumn.h"
#include "Connection.h"

#include <vector>

namespace norvane::db {

struct ResultRows {
    Result &result;
    std::vector<CellColumn *> cells;

    explicit ResultRows(Result &r) : result(r)
    {
        // The pointers are taken once, so the result's columns must be set before this runs.
        for (int i = 0; i < r.columnCount(); ++i)
            cells.push_back(&r.cells(i));
    }
    void beginRow() {}
    void endRow() { result.finishRow(); }
    void addNull(int i) { cells[size_t(i)]->addNull(); }
    void addInteger(int i, qint64 v) { cells[size_t(i)]->addInteger(v); }
    void addMoney(int i, Currency v) { cells[size_t(i)]->addMoney(v); }
    void addReal(int i, double v) { cells[size_t(i)]->addReal(v); }
    void addText(int i, QByteArrayView utf8) { cells[size_t(i)]->addText(utf8); }
    void addBlob(int i, QByteArrayView v) { cells[size_t(i)]->addBlob(v.toByteArray()); }
};

} // namespace norvane::db
