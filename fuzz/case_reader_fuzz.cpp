// The case reader on any file contents: it never crashes or reads without bound, and a case it
// accepts writes back to bytes that read again as the same case.
#include "FuzzSupport.h"
#include "cases/CaseFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const CaseRead read = ParseCase(bytes);
    FUZZ_CHECK(read.formCase.has_value() == read.error.isEmpty());
    if (!read.formCase)
        return 0;
    FUZZ_CHECK(read.formCase->vessel.chambers.size() <= kCaseMaxChambers);
    FUZZ_CHECK(read.formCase->pages.size() <= kCaseMaxPages);
    const QByteArray written = WriteCase(*read.formCase);
    const CaseRead again = ParseCase(written);
    FUZZ_CHECK(again.formCase.has_value());
    FUZZ_CHECK(WriteCase(*again.formCase) == written);
    return 0;
}
