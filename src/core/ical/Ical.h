#pragma once
// Small owning wrappers over libical's C API: every object libical hands out
// for the caller to free is held by one of these, so an exception on the way
// (a refused file, a failing insert) never leaks a component tree.
#include <libical/ical.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tilvaro::ical {

/// A file that cannot be read as iCalendar; the text says why, for the user.
class IcalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
struct PropertyFree {
    void operator()(icalproperty* p) const { icalproperty_free(p); }
};

/// A component tree that nobody else owns (not added to a parent).
using Component = std::unique_ptr<icalcomponent, ComponentFree>;
using Property = std::unique_ptr<icalproperty, PropertyFree>;

/// libical's errors as return values: the library's default would abort the
/// process on some of them when it was built that way.
void PrepareLibrary();

/// The component tree of an iCalendar text. Throws IcalError when libical
/// finds no component in it.
Component Parse(std::string_view text);

/// The text of a component as libical writes it (CR LF line ends, folded).
std::string Text(const icalcomponent* c);

/// A property made from one content line ("RRULE:FREQ=DAILY"); throws
/// IcalError when libical refuses it.
Property PropertyFromLine(const std::string& line);

/// Adds the property to the component, which owns it from then on.
void Add(icalcomponent* parent, Property p);
/// Adds the child component, which the parent owns from then on.
void Add(icalcomponent* parent, Component child);

/// A property's text value as UTF-8; empty when the property is missing.
std::string TextOf(icalcomponent* c, icalproperty_kind kind);

/// The value of the first X- property of that name; nothing when missing.
std::optional<std::string> XValue(icalcomponent* c, std::string_view name);

/// Adds an X- property with a text value.
void AddX(icalcomponent* c, const std::string& name, const std::string& value);

} // namespace tilvaro::ical
