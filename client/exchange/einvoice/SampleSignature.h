#pragma once
// The fixed sample value the signature extension block carries in debug mode: the Base64 text of
// an ECDSA signature (72 bytes) over an unrelated text, made with a throw-away key. It signs
// nothing and belongs to no firm.
#include <QString>

namespace norvane::einvoice {

inline QString SampleSignatureValue()
{
    return QStringLiteral(
        "MEYCIQDX3dhI3E1HqasVWTP2r1oTCTbdlCKduvFA/bLYEWePpQIhAJf949zCTJ4lrd1672Tk6RK"
        "HU6afhZpwwpEIHb10EX/4");
}

} // namespace norvane::einvoice
