// The note text codec: any stored value, and the round trip of any text.
#include "FuzzSupport.h"
#include "core/store/NoteCodec.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace tilvaro;
using tilvaro::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const db::Bytes value(data, data + size);
    try {
        const std::string bytes = DecompressNoteText(value);
        check(bytes.size() <= static_cast<size_t>(kMaxNoteTextLength),
              "a stored text stays within its limit");
        // What was read is stored and read again unchanged.
        const std::string text = NoteTextOfValue(value);
        check(NoteTextOfValue(CompressNoteText(NoteLineForm(text))) == text, "a read note survives a store");
    } catch (const NoteCodecError&) {
    }

    // The input as a text the user typed: stored and read, it comes back with
    // its line breaks as LF.
    std::string typed(reinterpret_cast<const char*>(data), size);
    std::string expected;
    for (size_t i = 0; i < typed.size(); ++i) {
        if (typed[i] == '\r') {
            expected += '\n';
            if (i + 1 < typed.size() && typed[i + 1] == '\n')
                ++i;
        } else {
            expected += typed[i];
        }
    }
    check(NoteTextOfValue(CompressNoteText(NoteLineForm(typed))) == expected,
          "a typed note survives a store");
    return 0;
}
