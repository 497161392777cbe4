// The reader of the user's own media file on any bytes: it takes a file whole or refuses it with
// a reason, and whatever it takes is written back and read again unchanged.
#include "FuzzSupport.h"
#include "media/OwnMediaFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const OwnMediaRead read = ReadOwnMedia(bytes);
    FUZZ_CHECK(read.ok == read.fault.empty());
    if (!read.ok) {
        FUZZ_CHECK(read.media.empty());
        return 0;
    }
    FUZZ_CHECK(OwnMediaFault(read.media).empty());
    const OwnMediaRead again = ReadOwnMedia(WriteOwnMedia(read.media));
    FUZZ_CHECK(again.ok);
    FUZZ_CHECK(again.media == read.media);
    return 0;
}
