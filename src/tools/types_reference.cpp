#include "tools/types_reference.h"

#include "platform/engine/component.h"
#include "platform/engine/registry.h"
#include "platform/engine/tour_commands.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vestige::tools {
namespace {

using engine::Parameter;
using engine::TypeInfo;

struct FieldRow {
    std::string name;
    std::string type;
    std::optional<std::string> value;  // nothing where it cannot be read back
};

struct OperationRow {
    std::string name;
    std::string argument;  // empty: none
};

// What a type has from one of its bases, by name.
struct Inherited {
    std::string from;
    std::vector<std::string> fields;
    std::vector<std::string> operations;
};

struct TypeBlock {
    std::string name;
    std::string base;
    bool abstract = false;
    std::vector<FieldRow> fields;
    std::vector<OperationRow> operations;
    std::vector<Inherited> inherited;  // nearest base first
};

std::string argumentKind(Parameter p) {
    switch (p) {
        case Parameter::None:
            return "";
        case Parameter::Bool:
            return "bool";
        case Parameter::Int:
            return "int";
        case Parameter::Float:
            return "float";
        case Parameter::Text:
            return "text";
    }
    return "";
}

std::vector<OperationRow> operationRows(const TypeInfo& t) {
    std::vector<OperationRow> out;
    for (const engine::OperationInfo& o : t.operations) out.push_back({o.name, argumentKind(o.parameter)});
    return out;
}

// The type's own fields (those of its bases are in their blocks), with the
// values of a component made fresh, and the fields of its records below them.
TypeBlock blockOf(const TypeInfo& t) {
    TypeBlock b;
    b.name = t.name;
    b.base = t.base ? t.base->name : "";
    b.abstract = !t.create;
    const std::unique_ptr<engine::Component> fresh = t.create ? t.create() : nullptr;
    for (const engine::FieldInfo& f : t.fields) {
        FieldRow row{f.name, f.type ? f.type() : "", std::nullopt};
        if (fresh && f.show) row.value = f.show(*fresh);
        b.fields.push_back(std::move(row));
        if (f.parts)
            for (engine::FieldPart& p : f.parts())
                b.fields.push_back({f.name + "/" + p.name, std::move(p.type), std::move(p.value)});
    }
    b.operations = operationRows(t);
    for (const TypeInfo* base = t.base; base; base = base->base) {
        Inherited from{base->name, {}, {}};
        for (const engine::FieldInfo& f : base->fields) from.fields.push_back(f.name);
        for (const engine::OperationInfo& o : base->operations) from.operations.push_back(o.name);
        if (!from.fields.empty() || !from.operations.empty()) b.inherited.push_back(std::move(from));
    }
    return b;
}

std::vector<TypeBlock> allBlocks() {
    std::vector<TypeBlock> out;
    for (const TypeInfo* t : engine::Registry::all()) out.push_back(blockOf(*t));
    std::sort(out.begin(), out.end(), [](const TypeBlock& a, const TypeBlock& b) { return a.name < b.name; });
    // The object's own operations, which calls name as "SceneObject.SetActive".
    TypeBlock object;
    object.name = engine::Registry::sceneObjectType()->name;
    object.abstract = true;
    object.operations = operationRows(*engine::Registry::sceneObjectType());
    out.insert(out.begin(), std::move(object));
    return out;
}

std::string padded(std::string s, std::size_t width) {
    if (s.size() < width) s.resize(width, ' ');
    return s;
}

// ------------------------------------------------------------------ text

void writeText(std::ostream& out, const TypeBlock& b) {
    out << b.name;
    if (!b.base.empty()) out << " : " << b.base;
    if (b.abstract && b.name != "SceneObject") out << "  (abstract)";
    out << "\n";
    std::size_t width = 0;
    for (const FieldRow& f : b.fields) width = std::max(width, f.name.size());
    if (!b.fields.empty()) out << "  fields\n";
    for (const FieldRow& f : b.fields) {
        out << "    " << padded(f.name, width) << "  " << f.type;
        if (f.value) out << " = " << (f.value->empty() ? "\"\"" : *f.value);
        out << "\n";
    }
    if (!b.operations.empty()) out << "  operations\n";
    for (const OperationRow& o : b.operations) out << "    " << o.name << "(" << o.argument << ")\n";
    for (const Inherited& from : b.inherited) {
        out << "  from " << from.from << ":";
        for (const std::string& f : from.fields) out << " " << f;
        for (const std::string& o : from.operations) out << " " << o << "()";
        out << "\n";
    }
    out << "\n";
}

// ------------------------------------------------------------------ Markdown

// A cell of a table: '|' would end it, a line break the row.
std::string cell(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '|')
            out += "\\|";
        else if (c == '\n')
            out += ' ';
        else
            out += c;
    }
    return out;
}

std::string code(const std::string& s) { return s.empty() ? "" : "`" + cell(s) + "`"; }

// GitHub's heading anchors: lower case, '_' kept, other punctuation dropped.
std::string anchor(const std::string& name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string link(const std::string& name) { return "[" + name + "](#" + anchor(name) + ")"; }

constexpr const char* kMarkdownHeader = R"(# Components

Generated by `vestige types --markdown` from the registry; do not edit by hand.
When a type, field, operation or tour command changes, regenerate it with
`scripts/components-doc` (the `components_doc` ctest fails while it is stale).

Every component type a scene file or template may name, with its base type,
its own fields (a type also has the fields and operations of its bases), the
value a freshly made component has, and the operations an event may call, with
the argument kind `arg` must fit. Values are written as scene files write them:
numbers with a `.` decimal point, `true`/`false`, vectors as numbers separated
by spaces (`x y`, `x y z`), a colour as `r g b [a]` in 0..1 or `#RRGGBB[AA]`, a
rotation as Euler degrees `x y z`, a rect as `x y width height`, a list as
`<item>` elements (a list of text also as `a;b;c`), an object as `#id`, a
component as `#id` or `#id/Type`, an asset as `content:path`, `res:path` or
`archive:ARCHIVE/ASSET`, a record as a child element whose attributes are its
fields. An event is a child element holding calls:
`<onClick><call target="#id" method="Type.operation" arg="…"/></onClick>`.
docs/content-scenes.md tells the whole format.

)";

void writeMarkdown(std::ostream& out, const TypeBlock& b) {
    out << "## " << b.name << "\n\n";
    if (!b.base.empty()) out << "Base: " << link(b.base) << ".";
    if (b.abstract && b.name != "SceneObject")
        out << (b.base.empty() ? "" : " ") << "Abstract: only its derived types are made.";
    if (b.name == "SceneObject")
        out << "The operations of the object itself (`method=\"SceneObject.SetActive\"`).";
    if (!b.base.empty() || b.abstract) out << "\n\n";
    if (!b.fields.empty()) {
        out << "| field | type | default |\n|---|---|---|\n";
        for (const FieldRow& f : b.fields)
            out << "| " << code(f.name) << " | " << cell(f.type) << " | "
                << (f.value ? code(*f.value) : std::string("—")) << " |\n";
        out << "\n";
    }
    if (!b.operations.empty()) {
        out << "| operation | argument |\n|---|---|\n";
        for (const OperationRow& o : b.operations)
            out << "| " << code(o.name) << " | " << (o.argument.empty() ? "—" : o.argument) << " |\n";
        out << "\n";
    }
    if (b.fields.empty() && b.operations.empty()) out << "No fields or operations of its own.\n\n";
    if (!b.inherited.empty()) {
        out << "Inherited:";
        const char* separator = " ";
        for (const Inherited& from : b.inherited) {
            out << separator << "from " << link(from.from);
            std::string names;
            for (const std::string& f : from.fields) names += (names.empty() ? "" : ", ") + code(f);
            for (const std::string& o : from.operations)
                names += (names.empty() ? "" : ", ") + code(o + "()");
            out << " " << names;
            separator = "; ";
        }
        out << ".\n\n";
    }
}

}  // namespace

void writeTourCommands(std::ostream& out, Format format) {
    if (format == Format::Markdown) out << "| command | help |\n|---|---|\n";
    for (const auto& [name, command] : engine::TourCommands::all()) {
        std::string usage;
        const char* separator = format == Format::Markdown ? "<br>" : "  /  ";
        for (const std::string& u : command.usages())
            usage += (usage.empty() ? "" : separator) + (format == Format::Markdown ? code(u) : u);
        if (format == Format::Markdown)
            out << "| " << usage << " | " << cell(command.help) << " |\n";
        else
            out << usage << "\n    " << command.help << "\n";
    }
}

void writeTypes(std::ostream& out, Format format) {
    const std::vector<TypeBlock> blocks = allBlocks();
    if (format == Format::Markdown) {
        out << kMarkdownHeader << "Types: ";
        for (std::size_t i = 0; i < blocks.size(); ++i) out << (i ? ", " : "") << link(blocks[i].name);
        out << ", and the " << link("Tour commands") << ".\n\n";
        for (const TypeBlock& b : blocks) writeMarkdown(out, b);
        out << "## Tour commands\n\nThe lines a tour script may hold (docs/tours.md tells more).\n\n";
    } else {
        for (const TypeBlock& b : blocks) writeText(out, b);
        out << "Tour commands\n";
    }
    writeTourCommands(out, format);
}

}  // namespace vestige::tools
