/*
 * Keeps an INI text as a list of lines, each with its own line end, and classifies the lines
 * afresh on each lookup, so there is no index that could drift from the text. Reads go through
 * findKey and value. The write methods go through apply, which changes the lines in memory, and a
 * successful write is also recorded in edits_. The disk changes only in save, which takes the
 * lock, reads the file again, replays edits_ in order on that copy and writes it out. The object
 * then adopts the copy's lines and starts with an empty edit list.
 */
#include "core/settings/IniFile.h"

#include "core/util/AtomicFile.h"

#include <string>

namespace tilvaro {

namespace {

// Taken off before the text is split into lines; otherwise a first line such as [FORM] would begin
// with these bytes and not be recognised as a section.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

enum class LineKind { Other, Section, Key };

// The views point into the line given to classify, so a result is usable only while that string
// lives unchanged.
struct Parsed {
    LineKind kind = LineKind::Other;
    std::string_view name;  // section or key name, trimmed
    std::string_view value; // key value, trimmed
    size_t valueStart = 0;  // offset in the line where the value's text begins
};

// Decides what a line is without changing it. Blank lines, comments, a "[" without a closing "]"
// and lines without a key name before "=" all come back as Other, which lookups skip and writes
// leave alone.
Parsed classify(std::string_view line)
{
    Parsed p;
    const std::string_view t = trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '#')
        return p;
    if (t.front() == '[') {
        const size_t close = t.find(']');
        if (close != std::string_view::npos) {
            p.kind = LineKind::Section;
            // The name ends at the first "]" and whatever follows is ignored: "[ A ] x" gives "A".
            p.name = trim(t.substr(1, close - 1));
        }
        return p;
    }
    // Searches the untrimmed line, because valueStart must be an offset into the whole line. Only
    // the first "=" separates, so "a=b=c" has the value "b=c".
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return p;
    const std::string_view key = trim(line.substr(0, eq));
    if (key.empty())
        return p;
    p.kind = LineKind::Key;
    p.name = key;
    // For "a = 5" the "=" is at 2 and start moves from 3 to 4, so a later write keeps "a = " and
    // replaces only the rest.
    size_t start = eq + 1;
    while (start < line.size() && isBlank(line[start]))
        ++start;
    p.valueStart = start;
    p.value = trim(line.substr(start));
    return p;
}

bool hasAny(std::string_view s, std::string_view chars)
{
    return s.find_first_of(chars) != std::string_view::npos;
}

bool validSection(std::string_view s)
{
    using namespace std::string_view_literals;
    // A "]" would end the name early when the line is read back. The sv suffix keeps the NUL in
    // the set; as a plain C string the set would stop before it.
    return !s.empty() && trim(s).size() == s.size() && !hasAny(s, "\r\n]\0"sv);
}

bool validKey(std::string_view k)
{
    using namespace std::string_view_literals;
    // These rules mirror classify: a name that passes is read back from its line as the same key.
    // Its first character may not turn the line into a section or a comment.
    return !k.empty() && trim(k).size() == k.size() && !hasAny(k, "\r\n=\0"sv) && k.front() != '[' &&
           k.front() != ';' && k.front() != '#';
}

bool validValue(std::string_view v)
{
    using namespace std::string_view_literals;
    return !hasAny(v, "\r\n\0"sv);
}

} // namespace

std::optional<int32_t> ParseIniInteger(std::string_view text)
{
    // Blanks are trimmed only around the whole text, so "- 5" fails at the blank after the sign.
    std::string_view s = trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return std::nullopt;
    if (s.front() == '$' || (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))) {
        s.remove_prefix(s.front() == '$' ? 1 : 2);
        // Eight digits fill 32 bits exactly, so the shift below never pushes a digit out. A bare
        // "$" or "0x" is refused as well.
        if (s.empty() || s.size() > 8)
            return std::nullopt;
        uint32_t v = 0;
        for (char c : s) {
            const int d = hexDigit(c);
            if (d < 0)
                return std::nullopt;
            v = (v << 4) | static_cast<uint32_t>(d);
        }
        // Negation is done unsigned, where wrapping is defined: "-$1" becomes 0xFFFFFFFF and so
        // -1.
        if (negative)
            v = 0u - v;
        return static_cast<int32_t>(v);
    }
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
        // Stops long digit strings before v can overflow 64 bits. The limit is 2147483648, one
        // above INT32_MAX, so that "-2147483648" still gets through; the same digits without a
        // minus fail at the range check after the loop.
        if (v > int64_t{1} << 31)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX || v < INT32_MIN)
        return std::nullopt;
    return static_cast<int32_t>(v);
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

IniFile::IniFile(std::string path) : path_(std::move(path))
{
    // A missing file leaves readFailed_ false, so a first save can create it. Any other failure
    // sets the flag, which blocks save for the life of this object.
    FileContent content = ReadOrdinaryFile(path_, kMaxSize);
    if (content.status == FileContent::Status::Ok)
        parse(content.bytes);
    else if (content.status != FileContent::Status::Missing) {
        readFailed_ = true;
        problem_ = content.problem;
    }
}

IniFile IniFile::FromText(std::string_view text)
{
    IniFile f;
    f.parse(text);
    return f;
}

// Splits so that joining content and eol again gives the same bytes. "a=1\r\nb=2" becomes "a=1"
// with "\r\n" and "b=2" with an empty end; a text that ends in a line break gets no extra empty
// line.
void IniFile::parse(std::string_view text)
{
    lines_.clear();
    bom_.clear();
    if (text.substr(0, kBom.size()) == kBom) {
        bom_ = std::string(kBom);
        text.remove_prefix(kBom.size());
    }
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        Line line;
        if (nl == std::string_view::npos) {
            line.content = std::string(text);
            text = {};
        } else {
            line.content = std::string(text.substr(0, nl));
            line.eol = "\n";
            text.remove_prefix(nl + 1);
            if (!line.content.empty() && line.content.back() == '\r') {
                line.content.pop_back();
                line.eol = "\r\n";
            }
        }
        lines_.push_back(std::move(line));
    }
}

// New lines follow the first line end found, so a file with "\r\n" ends gets more of the same. An
// empty file gets "\n".
std::string IniFile::defaultEol() const
{
    for (const Line& l : lines_)
        if (!l.eol.empty())
            return l.eol;
    return "\n";
}

// Each section header sets inSection anew, so the search also covers later sections with the same
// name. Keys above the first header are never found.
long IniFile::findKey(std::string_view section, std::string_view key) const
{
    bool inSection = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Parsed p = classify(lines_[i].content);
        if (p.kind == LineKind::Section)
            inSection = SameName(p.name, section);
        else if (inSection && p.kind == LineKind::Key && SameName(p.name, key))
            return static_cast<long>(i);
    }
    return -1;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const
{
    const long i = findKey(section, key);
    if (i < 0)
        return std::nullopt;
    // Copies the text, since the view points into a line that the next write may replace.
    return std::string(classify(lines_[static_cast<size_t>(i)].content).value);
}

std::string IniFile::readString(std::string_view section, std::string_view key, const std::string& def) const
{
    auto v = value(section, key);
    return v ? *v : def;
}

int IniFile::readInteger(std::string_view section, std::string_view key, int def) const
{
    const auto v = value(section, key);
    if (!v)
        return def;
    const auto n = ParseIniInteger(*v);
    return n ? *n : def;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool def) const
{
    const auto v = value(section, key);
    if (!v)
        return def;
    const auto n = ParseIniInteger(*v);
    return n ? *n != 0 : def;
}

bool IniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    // Only a write that apply accepted is recorded, which is why save can replay the edits without
    // checking their results.
    if (!apply(section, key, value, false))
        return false;
    edits_.push_back({std::string(section), std::string(key), std::string(value), false});
    return true;
}

bool IniFile::writeDefault(std::string_view section, std::string_view key, std::string_view value)
{
    // The edit is recorded even when the key already exists here, because the file may have lost
    // it by the time save reads it again.
    if (!apply(section, key, value, true))
        return false;
    edits_.push_back({std::string(section), std::string(key), std::string(value), true});
    return true;
}

bool IniFile::apply(std::string_view section, std::string_view key, std::string_view value,
                    bool onlyIfMissing)
{
    if (!validSection(section) || !validKey(key) || !validValue(value))
        return false;
    const long found = findKey(section, key);
    if (found >= 0 && onlyIfMissing)
        return true;
    if (found >= 0) {
        Line& line = lines_[static_cast<size_t>(found)];
        const Parsed p = classify(line.content);
        // Everything after valueStart goes, including trailing blanks and any text that looks like
        // a comment behind the old value.
        line.content = line.content.substr(0, p.valueStart) + std::string(value);
        return true;
    }
    const std::string eol = defaultEol();
    const std::string newLine = std::string(key) + "=" + std::string(value);
    // The first section of that name takes the key, after its last non-blank
    // line, so a blank line that separates it from the next section stays.
    long header = -1;
    size_t end = lines_.size();
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Parsed p = classify(lines_[i].content);
        if (p.kind != LineKind::Section)
            continue;
        if (header >= 0) {
            end = i;
            break;
        }
        if (SameName(p.name, section))
            header = static_cast<long>(i);
    }
    // With the lines "[A]", "x=1", "", "[B]" and section A, header is 0, end is 3 and last becomes
    // 1, so the key goes in at index 2, above the blank line.
    if (header >= 0) {
        size_t last = static_cast<size_t>(header);
        for (size_t i = last + 1; i < end; ++i)
            if (!trim(lines_[i].content).empty())
                last = i;
        // A last line without a line end must get one first, or the new key would run on in the
        // same line.
        if (lines_[last].eol.empty())
            lines_[last].eol = eol;
        lines_.insert(lines_.begin() + static_cast<long>(last) + 1, Line{newLine, eol});
        return true;
    }
    if (!lines_.empty() && lines_.back().eol.empty())
        lines_.back().eol = eol;
    lines_.push_back(Line{"[" + std::string(section) + "]", eol});
    lines_.push_back(Line{newLine, eol});
    return true;
}

bool IniFile::writeInteger(std::string_view section, std::string_view key, int value)
{
    return writeString(section, key, std::to_string(value));
}

bool IniFile::writeBool(std::string_view section, std::string_view key, bool value)
{
    return writeString(section, key, value ? "1" : "0");
}

// Quadratic in the number of sections, which the size limit on files keeps tolerable.
std::vector<std::string> IniFile::sections() const
{
    std::vector<std::string> out;
    for (const Line& l : lines_) {
        const Parsed p = classify(l.content);
        if (p.kind != LineKind::Section)
            continue;
        bool seen = false;
        for (const std::string& s : out)
            seen = seen || SameName(s, p.name);
        if (!seen)
            out.emplace_back(p.name);
    }
    return out;
}

// Collects from all sections with this name and, unlike sections(), keeps repeated names.
std::vector<std::string> IniFile::keys(std::string_view section) const
{
    std::vector<std::string> out;
    bool inSection = false;
    for (const Line& l : lines_) {
        const Parsed p = classify(l.content);
        if (p.kind == LineKind::Section)
            inSection = SameName(p.name, section);
        else if (inSection && p.kind == LineKind::Key)
            out.emplace_back(p.name);
    }
    return out;
}

std::string IniFile::text() const
{
    std::string out = bom_;
    for (const Line& l : lines_) {
        out += l.content;
        out += l.eol;
    }
    return out;
}

bool IniFile::save()
{
    if (path_.empty() || readFailed_)
        return false;
    try {
        const FileLock lock(IniLockPath(path_), 10000);
        if (!lock.held()) {
            problem_ = "Another program holds " + path_ + " for longer than ten seconds";
            return false;
        }
        // What other writers stored since this object read the file stays;
        // this object's own writes go on top of it.
        IniFile fresh(path_);
        // The file may have become unreadable since the first read; replaying onto an empty object
        // would then discard its contents.
        if (fresh.readFailed_) {
            problem_ = fresh.problem_;
            return false;
        }
        // Order matters: when one key was written twice, the later value must win here as it did
        // in memory.
        for (const Edit& e : edits_)
            fresh.apply(e.section, e.key, e.value, e.onlyIfMissing);
        RemoveStaleTemporaries(path_);
        WriteFileAtomically(path_, fresh.text());
        // Reached only once the write has returned without throwing. After a failure lines_ and
        // edits_ are as before, so save can be called again.
        bom_ = std::move(fresh.bom_);
        lines_ = std::move(fresh.lines_);
        edits_.clear();
        problem_.clear();
        return true;
    } catch (const FileWriteError& e) {
        problem_ = e.what();
        return false;
    }
}

// "/a/config.ini" gives "/a/.config.ini.lock"; a path without a slash gives a name relative to the
// current folder.
std::string IniLockPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".lock";
}

} // namespace tilvaro
