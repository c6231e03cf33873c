#pragma once
// One-dimensional symbols encoded here: Code 128 (code set B, or C for even runs of digits) and
// EAN-13. A symbol is a row of modules, quiet zones included, dark ones true.
#include <QString>
#include <QVector>

namespace norvane::report {

struct BarSymbol {
    QVector<bool> modules;
    QString humanText; // the text printed under the bars
    bool isValid() const { return !modules.isEmpty(); }
};

// Code 128: an all-digit text of even length uses code set C, others code set B (printable
// ASCII only). Invalid text gives an empty symbol. checkValue receives the symbol check.
BarSymbol encodeCode128(const QString &text, int *checkValue = nullptr);
// EAN-13 of 12 digits (the check digit is added) or 13 digits (the 13th is recomputed).
BarSymbol encodeEan13(const QString &text);
int ean13CheckDigit(const QString &twelveDigits);

} // namespace norvane::report
