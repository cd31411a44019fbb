/*
 * Turns iCalendar text into libical component trees and back, and reads or adds single properties
 * on them. Parse and PropertyFromLine return owning pointers and throw IcalError on refusal; Add
 * passes that ownership on to a parent. TextOf, XValue and AddX work on a component they merely
 * borrow.
 */
#include "core/ical/Ical.h"

#include <cstdlib>
#include <mutex>

namespace tilvaro::ical {

void PrepareLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { icalerror_set_errors_are_fatal(0); });
}

Component Parse(std::string_view text)
{
    PrepareLibrary();
    // libical reads a NUL-terminated string; a NUL inside the text would cut
    // it silently, so it is refused instead.
    if (text.find('\0') != std::string_view::npos)
        throw IcalError("the file holds a NUL byte, which no iCalendar text has");
    // A string_view need not end in NUL, so the copy supplies the terminator.
    const std::string copy(text);
    icalcomponent* c = icalparser_parse_string(copy.c_str());
    // libical's error number outlives the call; clearing it keeps this parse's errors from showing
    // up after a later one.
    icalerror_clear_errno();
    if (!c)
        throw IcalError("libical found no calendar in the file");
    return Component(c);
}

std::string Text(const icalcomponent* c)
{
    // The _r form hands the caller a buffer of its own to free; the plain
    // form keeps it in a ring that later calls overwrite.
    char* s = icalcomponent_as_ical_string_r(const_cast<icalcomponent*>(c));
    if (!s)
        return {};
    std::string out(s);
    std::free(s);
    return out;
}

Property PropertyFromLine(const std::string& line)
{
    PrepareLibrary();
    icalproperty* p = icalproperty_new_from_string(line.c_str());
    icalerror_clear_errno();
    if (!p)
        throw IcalError("libical refuses the line " + line);
    return Property(p);
}

void Add(icalcomponent* parent, Property p)
{
    // With get() instead of release(), p would free the property while the parent still points to
    // it.
    icalcomponent_add_property(parent, p.release());
}

void Add(icalcomponent* parent, Component child)
{
    icalcomponent_add_component(parent, child.release());
}

std::string TextOf(icalcomponent* c, icalproperty_kind kind)
{
    icalproperty* p = icalcomponent_get_first_property(c, kind);
    if (!p)
        return {};
    const icalvalue* v = icalproperty_get_value(p);
    if (!v)
        return {};
    // Text values come back unescaped here; the serialised form below would keep a comma as "\,".
    if (icalvalue_isa(v) == ICAL_TEXT_VALUE) {
        const char* s = icalvalue_get_text(v);
        return s ? s : "";
    }
    char* s = icalvalue_as_ical_string_r(v);
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

std::optional<std::string> XValue(icalcomponent* c, std::string_view name)
{
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY)) {
        const char* n = icalproperty_get_x_name(p);
        // The match is case-sensitive: "x-wr-calname" does not answer to "X-WR-CALNAME".
        if (n && name == n) {
            // A property present without a value gives "", distinct from the nullopt of a missing
            // one.
            const char* v = icalproperty_get_x(p);
            return std::string(v ? v : "");
        }
    }
    return std::nullopt;
}

void AddX(icalcomponent* c, const std::string& name, const std::string& value)
{
    icalproperty* p = icalproperty_new_x(value.c_str());
    icalproperty_set_x_name(p, name.c_str());
    icalcomponent_add_property(c, p);
}

} // namespace tilvaro::ical
