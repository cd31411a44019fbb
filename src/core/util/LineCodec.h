#pragma once
// The single-line uuencode and xxencode codecs that the account check values
// and the remembered login digest are made with.
#include <optional>
#include <string>

namespace tilvaro {

enum class LineTable { UU, XX };

/// One line (no line break) of at most 63 input bytes: the table character of
/// the count, then a group of four characters per three bytes. Longer input is
/// cut to 63 bytes, as one line can say no more.
std::string EncodeLine(const std::string& bytes, LineTable table);
/// Any number of bytes as consecutive lines of at most 63 bytes each (the
/// last one shorter), joined without a break. Up to 63 bytes this is
/// EncodeLine; beyond, no byte is lost, as the check values must depend on
/// every byte of what they check.
std::string EncodeLines(const std::string& bytes, LineTable table);
/// Reads the count from the first character (a blank counts as the table's
/// first character) and keeps that many decoded bytes. Nothing when the text
/// holds a character outside the table or too few groups.
std::optional<std::string> DecodeLine(const std::string& line, LineTable table);

/// 32 upper-case hexadecimal digits of the MD5 digest of the bytes.
std::string Md5Hex(const std::string& bytes);

/// ASCII a-z to A-Z; every other byte unchanged.
std::string AsciiUpper(std::string s);

/// MD5 of the xxencode lines of the upper-case name.
std::string NameCheckValue(const std::string& name);
/// MD5 of the uuencode lines of the xxencode lines of the password. For a
/// password of up to 45 bytes both are single lines.
std::string PasswordDigest(const std::string& password);

} // namespace tilvaro
