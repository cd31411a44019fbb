#pragma once
// How a note's text is kept in notes.note.
//
// The text is first put into line form (every line followed by CR LF), then
// stored as the length L of those bytes (signed 32-bit little-endian) followed
// by one zlib stream (RFC 1950) of them at zlib's default level.
//
// A stored value comes from a file that may be damaged, so reading it never
// trusts L further than the checks below: L must lie in 0..kMaxNoteTextLength,
// the stream is inflated in steps into a buffer that grows with the output and
// is never allowed past L bytes, and the stream must end (Adler-32 checked by
// zlib) after exactly L bytes. Anything else throws NoteCodecError; the reader
// reports it ("Decompresses note failed." where the program has a text for it).
#include "core/store/Database.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tilvaro {

class NoteCodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The longest line form a note may have: 64 MiB. Longer texts are refused
/// when written, longer stored lengths when read.
inline constexpr int64_t kMaxNoteTextLength = int64_t{64} * 1024 * 1024;

/// Lines of a text split at CR LF, CR or LF. A final line break ends the last
/// line rather than starting an empty one, so "a\r\n" is one line and "" none.
std::vector<std::string> SplitNoteLines(std::string_view text);

/// Every line of the text followed by CR LF, where a final line break starts
/// one more, empty line: "a\nb" becomes "a\r\nb\r\n", "a\n" becomes
/// "a\r\n\r\n", "" stays "". It is the inverse of NoteTextOfValue, so a text
/// (with its breaks as LF) survives any number of stores and reads unchanged.
std::string NoteLineForm(std::string_view text);

/// The stored value of the bytes (normally a line form). Throws
/// NoteCodecError for more than kMaxNoteTextLength bytes, which could not be
/// read back.
db::Bytes CompressNoteText(std::string_view bytes);

/// The exact bytes a stored value holds. Throws NoteCodecError for a value
/// shorter than 4 bytes, a stored length below 0 or above
/// kMaxNoteTextLength, a damaged stream, or a stream that inflates to more or
/// fewer than the stored length. Bytes after the end of a complete stream are
/// ignored: the length and the stream's checksum already prove the text whole.
std::string DecompressNoteText(const db::Bytes& value);

/// The note's text as the program shows and edits it: the stored lines joined
/// by LF, without a final line break ("a\r\nb\r\n" gives "a\nb"). Its line
/// form is again the stored one, so reading and writing back changes nothing.
/// Throws NoteCodecError as DecompressNoteText.
std::string NoteTextOfValue(const db::Bytes& value);

} // namespace tilvaro
