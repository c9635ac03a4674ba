/*
 * Turns the option texts and bit patterns of a loaded description into typed records, then tests
 * them by asking the fuse list itself what it shows and what a click does. Checking runs in stages
 * over one shared option list and one problem list: parse, compare bit masks, try every field
 * value, try a click on every option. A stage runs only while no problem is recorded, because
 * later stages index by byte and mask and trust what earlier ones established. Small helpers
 * supply factory bytes, directory listings and file contents.
 */
#include "descriptionchecks.h"

#include "micro/fuselist.h"

#include <QDir>
#include <QFile>

#include <map>
#include <set>

using kestrane::FuseBytes;
using kestrane::TFuseRecord;

namespace atdftest {

namespace {

// On and Off belong to one-bit fields, Current and Other to enumerated ones; checkFields rejects a
// field that mixes the two styles.
enum class Kind { Header, On, Off, Current, Other };

// One parsed line of the description. A header keeps byte -1 and mask 0, so code that indexes by
// byte must skip headers first.
struct Option {
    // Index into d_.options, used to get back to the raw record.
    int number = 0;
    Kind kind = Kind::Header;
    std::string field; // the name before the colon
    std::string body;  // the text after the marker and before a warning, blanks squeezed
    int byte = -1;     // 0 high, 1 low, 2 lock, 3 extended
    unsigned mask = 0;
};

// Drops leading and trailing blanks and reduces each inner run to one, so texts padded for the
// list's line width compare equal: "A:   x " gives "A: x".
std::string squeezed(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' || (!out.empty() && out.back() != ' '))
            out += c;
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// A byte counts as addressed if the record tests it or its click alters it. ClickKeep is the
// inverted case: 0xFF keeps all bits, so any other value means the click clears something.
bool addresses(const TFuseRecord& r, int j)
{
    return (r.MatchCare[0][j] & 0xFF) || (r.ExclCare[j] & 0xFF) || (r.ClickSet[j] & 0xFF)
           || (r.ClickKeep[j] & 0xFF) != 0xFF;
}

class Checker {
public:
    Checker(const kestrane::ProcessorDescription& d, const FuseBytes& factory)
        : d_(d)
        , factory_(factory)
    {
    }

    std::vector<std::string> run()
    {
        // An option that cannot be parsed is left out of options_, so going on would report false
        // gaps in its field.
        classify();
        if (problems_.empty())
            checkFields();
        if (problems_.empty())
            checkValues();
        if (problems_.empty())
            checkClicks();
        return problems_;
    }

private:
    void problem(const Option& o, const std::string& what)
    {
        problems_.push_back("Fuse " + std::to_string(o.number) + " \"" + squeezed(d_.options[o.number].Description)
                            + "\": " + what);
    }

    void classify()
    {
        static const std::pair<const char*, Kind> markers[] = {{"--- ", Kind::Header},
                                                               {"[on]  ", Kind::On},
                                                               {"[off] ", Kind::Off},
                                                               {"(*) ", Kind::Current},
                                                               {"( ) ", Kind::Other}};
        for (std::size_t n = 0; n < d_.options.size(); ++n) {
            const TFuseRecord& r = d_.options[n];
            Option o;
            o.number = static_cast<int>(n);
            bool known = false;
            for (const auto& [marker, kind] : markers)
                if (r.Description.starts_with(marker)) {
                    o.kind = kind;
                    o.body = squeezed(r.Description.substr(std::string(marker).size()));
                    // The squeezed body has exactly one blank before "(!)", so this search finds
                    // it even when the warning was padded onto its own row. Without a warning,
                    // find gives npos and the whole body stays.
                    o.body = o.body.substr(0, o.body.find(" (!) ")); // without its warning
                    known = true;
                }
            if (!known) {
                problem(o, "has no known marker");
                continue;
            }
            // A body without a colon becomes its own field name.
            o.field = o.body.substr(0, o.body.find(':'));
            std::vector<int> bytes;
            for (int j = 0; j < 4; ++j)
                if (addresses(r, j))
                    bytes.push_back(j);
            if (o.kind == Kind::Header) {
                if (!bytes.empty())
                    problem(o, "a header that addresses a fuse byte");
            } else if (bytes.size() != 1) {
                problem(o, "addresses " + std::to_string(bytes.size()) + " fuse bytes, not one");
                continue;
            } else {
                o.byte = bytes[0];
                // A "( )" line appears when the field does not hold its value, so its bits are in
                // the exclusion pattern; the other kinds carry theirs in the first match pattern.
                o.mask =
                    static_cast<unsigned>(o.kind == Kind::Other ? r.ExclCare[o.byte] : r.MatchCare[0][o.byte]) & 0xFF;
            }
            options_.push_back(o);
        }
    }

    // The result points into options_, which must not grow while it is in use; classify has
    // finished filling it by then. Equal names in different bytes stay separate fields.
    std::map<std::pair<int, std::string>, std::vector<const Option*>> fields() const
    {
        std::map<std::pair<int, std::string>, std::vector<const Option*>> byField;
        for (const Option& o : options_)
            if (o.kind != Kind::Header)
                byField[{o.byte, o.field}].push_back(&o);
        return byField;
    }

    void checkFields()
    {
        // Bits already claimed in each byte. Masks 0x0E and 0x08 in one byte share 0x08, so the
        // second field is reported.
        unsigned used[4] = {};
        for (const auto& [key, members] : fields()) {
            // The first member sets the reference for mask and style; the rest are compared with
            // it.
            const unsigned mask = members.front()->mask;
            for (const Option* o : members)
                if (o->mask != mask || mask == 0)
                    problem(*o, "does not share the bits of its field " + key.second);
            const bool bits = members.front()->kind == Kind::On || members.front()->kind == Kind::Off;
            for (const Option* o : members)
                if (bits != (o->kind == Kind::On || o->kind == Kind::Off))
                    problem(*o, "mixes one-bit and enumerated lines in field " + key.second);
            if (used[key.first] & mask)
                problem(*members.front(), "field " + key.second + " overlaps another field");
            used[key.first] |= mask;
        }
    }

    // Keeps the members that the fuse list itself would display for these bytes, in description
    // order.
    std::vector<const Option*> shown(const std::vector<const Option*>& members, const FuseBytes& bytes) const
    {
        std::vector<const Option*> result;
        for (const Option* o : members)
            if (kestrane::isOptionShown(d_.options[o->number], bytes))
                result.push_back(o);
        return result;
    }

    void checkValues()
    {
        for (const auto& [key, members] : fields()) {
            const auto [byte, name] = key;
            const unsigned mask = members.front()->mask;
            const bool bits = members.front()->kind == Kind::On || members.front()->kind == Kind::Off;
            for (unsigned value = 0; value < 256; ++value) {
                // Skips numbers with bits outside the field: mask 0x06 leaves 0, 2, 4 and 6.
                if (value & ~mask)
                    continue;
                FuseBytes bytes = factory_;
                // Only the field's bits are replaced. With factory byte 0xFF, mask 0x06 and value
                // 2 this gives 0xF9 | 2 = 0xFB.
                bytes[byte] = static_cast<std::uint8_t>((bytes[byte] & ~mask) | value);
                const auto on = shown(members, bytes);
                const std::string at = " at bits " + std::to_string(value) + " of field " + name;
                if (bits) {
                    if (on.size() != 1)
                        problem(*members.front(), std::to_string(on.size()) + " lines shown" + at);
                    continue;
                }
                std::vector<const Option*> current;
                std::set<std::string> others;
                for (const Option* o : on)
                    if (o->kind == Kind::Current)
                        current.push_back(o);
                    else
                        others.insert(o->body);
                if (current.size() != 1) {
                    problem(*members.front(), std::to_string(current.size()) + " \"(*)\" lines shown" + at);
                    continue;
                }
                // The two conditions must differ: a "( )" line is shown exactly when its body is
                // not the current one. Equal results mean it is either missing or repeats the
                // current value.
                for (const Option* o : members)
                    if (o->kind == Kind::Other && (others.count(o->body) != 0) == (o->body == current[0]->body))
                        problem(*o, "shown wrongly beside \"(*) " + current[0]->body + "\"" + at);
            }
        }
    }

    void checkClicks()
    {
        const auto byField = fields();
        for (const Option& o : options_) {
            // Each click starts from fresh factory bytes, so no click builds on another.
            FuseBytes bytes = factory_;
            kestrane::applyClick(d_.options[o.number], bytes);
            if (bytes[kestrane::FuseSpare] != 0)
                problem(o, "a click leaves the spare byte alone");
            for (int j = 0; j < 4; ++j) {
                // Headers and "(*)" lines own no bits, so their click must leave all four bytes as
                // they were.
                const unsigned own = j == o.byte && (o.kind != Kind::Current) ? o.mask : 0;
                if ((bytes[j] ^ factory_[j]) & ~own)
                    problem(o, "a click changes bits outside its field in byte " + std::to_string(j));
            }
            if (o.kind == Kind::Header || o.kind == Kind::Current)
                continue;
            const auto& members = byField.at({o.byte, o.field});
            if (kestrane::isOptionShown(d_.options[o.number], bytes))
                problem(o, "still shown after its click");
            // The counterpart carries the same body under the opposite marker: clicking "( ) F: a"
            // must bring up "(*) F: a", and clicking "[on]  F: a" must bring up "[off] F: a".
            const Kind partner = o.kind == Kind::Other ? Kind::Current : o.kind == Kind::On ? Kind::Off : Kind::On;
            bool found = false;
            for (const Option* m : shown(members, bytes))
                found = found || (m->kind == partner && m->body == o.body);
            if (!found)
                problem(o, "its click does not show its counterpart line");
        }
    }

    // Held by reference, so the description must outlive the checker; checkDescription uses a
    // temporary that ends with the call.
    const kestrane::ProcessorDescription& d_;
    FuseBytes factory_;
    std::vector<Option> options_;
    std::vector<std::string> problems_;
};

} // namespace

FuseBytes factoryBytes(const std::string& descriptionPath)
{
    return kestrane::loadDescriptionFile(descriptionPath).factory.value_or(FuseBytes{255, 255, 255, 255, 255});
}

std::vector<std::string> checkDescription(const kestrane::ProcessorDescription& description, const FuseBytes& factory)
{
    return Checker(description, factory).run();
}

std::vector<std::string> descriptionFiles(const std::string& dir)
{
    std::vector<std::string> files;
    const QDir directory(QString::fromStdString(dir));
    // QDir matches name filters without regard to case by default, and a missing directory gives
    // an empty list.
    for (const QString& name : directory.entryList({"*.Dat"}, QDir::Files, QDir::Name))
        files.push_back(directory.filePath(name).toStdString());
    return files;
}

std::string readWholeFile(const std::string& path)
{
    // Opened without text mode, so line endings and zero bytes arrive unchanged. A failed open
    // returns a message with the path instead of throwing.
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot read " + path + ">";
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace atdftest
