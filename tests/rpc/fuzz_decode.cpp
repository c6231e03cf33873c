// libFuzzer entry: every input through the server's decoders of requests.
#include "tests/rpc/DecodeFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    norvane::test::decodeOneInput(data, size);
    return 0;
}
