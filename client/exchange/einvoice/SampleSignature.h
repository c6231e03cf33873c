#pragma once
// The fixed sample values the signature extension block carries in debug mode: the Base64 text of
// an ECDSA signature (72 bytes) over an unrelated text and of a self-signed certificate (DER),
// both made with a throw-away key. They sign nothing and belong to no firm.
#include <QString>

namespace norvane::einvoice {

inline QString SampleSignatureValue()
{
    return QStringLiteral(
        "MEYCIQDX3dhI3E1HqasVWTP2r1oTCTbdlCKduvFA/bLYEWePpQIhAJf949zCTJ4lrd1672Tk6RK"
        "HU6afhZpwwpEIHb10EX/4");
}

inline QString SampleCertificate()
{
    return QStringLiteral(
        "MIIBnTCCAUOgAwIBAgIUbmUPkPn07cmU9NGJXQr8twoccUkwCgYIKoZIzj0EAwIwJDEiMCAGA1UEAwwZTm9ydmFu"
        "ZSBzYW1wbGUgeHh4eHh4eHh4eDAeFw0yNjEyMTUwMzUzMDJaFw0zNjEyMTIwMzUzMDJaMCQxIjAgBgNVBAMMGU5v"
        "cnZhbmUgc2FtcGxlIHh4eHh4eHh4eHgwWTATBgcqhkjOPQIBBggqhkjOPQMBBwNCAAQp8GtbXX1NFTjnAoWnGDII"
        "YoKj6YdVbLk1tGTGJYU9JFyzgqY/T525rKxO7MiJ+ZLKDPUXrAM4fz2nMJqxg0U9o1MwUTAdBgNVHQ4EFgQUptvI"
        "JOneSHqj3FvhLkMOPFBbcB4wHwYDVR0jBBgwFoAUptvIJOneSHqj3FvhLkMOPFBbcB4wDwYDVR0TAQH/BAUwAwEB"
        "/zAKBggqhkjOPQQDAgNIADBFAiBHH+20E1jLash68ax5LYqPpAzNbJ5UFPHYysYuExN+bQIhAIJ+GW3ltVhpIdz5"
        "nkWDaRGKfLjPIvAS9VZ2i4sMBAZu");
}

} // namespace norvane::einvoice
