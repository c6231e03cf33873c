#pragma once
// One input through every decoder of requests the server runs on what a client sends: the first
// byte chooses a TCP frame (its payload read as the server reads calls and stream chunks) or an
// HTTP request (its head weighed as the gate does, its body read as call parameters of every
// kind). Shared by the bounded test and the libFuzzer target.
#include <cstddef>
#include <cstdint>

namespace norvane::test {

// Decodes the input; a refusal is an Error caught here, anything else escapes or crashes.
void decodeOneInput(const std::uint8_t *data, std::size_t size);

} // namespace norvane::test
