// The data-file container and what the program reads out of the database it
// holds. The first byte picks the input's kind:
//  - even: the rest is a database image, sealed here under a fixed key, so
//    that mutated SQLite images get past the authentication and reach the
//    engine and the program's readers;
//  - odd: the rest is the file itself, for the header checks a file must
//    pass before any key is derived.
#include "FuzzSupport.h"
#include "core/store/DataFile.h"

using namespace tilvaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string path = fuzz::ScratchFolder() + "fuzz.qvdat";
    if (data[0] % 2 == 0) {
        const db::Bytes file = fuzz::SealImage(data + 1, size - 1);
        fuzz::WriteFile(path, file.data(), file.size());
    } else {
        fuzz::WriteFile(path, data + 1, size - 1);
    }
    try {
        CheckDataFileContainer(path);
    } catch (const DataFileError&) {
    }
    try {
        auto f = DataFile::open(path, fuzz::kPassphrase);
        fuzz::ReadEverything(f->database(), DateTime::fromDate(Date{2027, 1, 15}, 9, 30, 0));
    } catch (const DataFileError&) {
    }
    return 0;
}
