#include "analysis/operand_forms.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>

#include "analysis/labeller.h"
#include "c64/basic_tokens.h"
#include "c64/machine_constants.h"
#include "machines/machine_names.h"
#include "cpu/opcode_info.h"
#include "cpu/operand_shapes.h"
#include "text/hex_text.h"

namespace korpel::analysis {

namespace {

struct Keyword {
    std::string_view word;
    FormKind kind;
};
constexpr Keyword kKeywords[] = {
    {"hex", FormKind::Hex},   {"decimal", FormKind::Decimal}, {"binary", FormKind::Binary},
    {"char", FormKind::Char}, {"screen", FormKind::Screen},
};


bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A number as the forms and constants write it: decimal, "$" hex or "%"
// binary, at most `most`.
std::optional<long> ParseNumber(std::string_view text, long most) {
    int base = 10;
    if (!text.empty() && text[0] == '$') base = 16;
    if (!text.empty() && text[0] == '%') base = 2;
    if (base != 10) text.remove_prefix(1);
    if (text.empty() || text.size() > 16) return std::nullopt;
    long value = 0;
    for (char c : text) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : std::isxdigit(static_cast<unsigned char>(c))
                              ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                              : 99;
        if (digit >= base) return std::nullopt;
        value = value * base + digit;
        if (value > most) return std::nullopt;
    }
    return value;
}

std::string HexOf(int value) { return text::Hex(static_cast<unsigned>(value), value < 0x100 ? 2 : 4); }

// What a form's name stands for.
struct NameValue {
    Reference::Kind kind = Reference::Kind::Number;  // Number: not found
    int value = 0;
    const c64::MachineSymbol* machineSymbol = nullptr;    // a C64 name not yet among the symbols
    const c64::MachineConstant* machineConstant = nullptr;  // a C64 constant not yet among the constants
};

// The program's names in lower case, found once for all the forms: each
// the first of a label, a symbol and a constant that has it.
class NameIndex {
public:
    explicit NameIndex(const AnalysedProgram& program) : program_(program) {
        for (const Label& label : program.labels) Add(label.name, Reference::Kind::Label, label.address);
        for (const Symbol& symbol : program.symbols) Add(symbol.name, Reference::Kind::Symbol, symbol.address);
        for (const Constant& constant : program.constants) Add(constant.name, Reference::Kind::Constant, constant.value);
    }

    void Add(std::string_view name, Reference::Kind kind, int value) { values_.emplace(Lower(name), NameValue{kind, value}); }

    // What `name` stands for: the program's own name, else the machine's
    // name or constant that a form would add.
    NameValue Find(std::string_view name) const {
        if (auto it = values_.find(Lower(name)); it != values_.end()) return it->second;
        if (const c64::MachineSymbol* s = machines::FindSymbolNamed(program_.machine.id, name))
            return {Reference::Kind::Symbol, s->address, s};
        // The colours and the VIC-II's bits are those of the machines that have it.
        const bool vicII = program_.machine.id == machines::MachineId::C64 || program_.machine.id == machines::MachineId::C128;
        if (const c64::MachineConstant* c = vicII ? c64::FindMachineConstant(name) : nullptr)
            return {Reference::Kind::Constant, c->value, nullptr, c};
        return {};
    }

private:
    static std::string Lower(std::string_view text) {
        std::string lower(text);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return lower;
    }

    const AnalysedProgram& program_;
    std::unordered_map<std::string, NameValue> values_;
};

// Where each name stands in its list, by its lower-case form.
template <typename List, typename NameOf>
std::unordered_map<std::string, std::size_t> PositionsOf(const List& list, NameOf nameOf) {
    std::unordered_map<std::string, std::size_t> positions;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string lower(nameOf(list[i]));
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        positions.emplace(std::move(lower), i);
    }
    return positions;
}

// The equate's text of a C64 constant: a colour in decimal, bits in binary.
std::string MachineConstantText(const c64::MachineConstant& constant) {
    if (constant.group == c64::ConstantGroup::Colour) return std::to_string(constant.value);
    std::string text = "%";
    for (int bit = 7; bit >= 0; --bit) text += (constant.value >> bit) & 1 ? '1' : '0';
    return text;
}

// Why `form`, whose name stands for `name`, cannot give the operand
// `value` of an instruction in `mode`; empty when it can.
std::string NameRefusal(const OperandForm& form, const NameValue& name, cpu::AddressingMode mode, int value) {
    const std::string written = OperandFormText(form);
    if (name.kind == Reference::Kind::Number) return "no label, C64 name or constant is called " + form.name;
    const long sum = static_cast<long>(name.value) + form.plus;
    if (sum < 0 || sum > 0xFFFF) return written + " lies outside $0000-$FFFF";
    if (form.half != 0 && mode != cpu::Immediate) return written + " is a byte: it stands only for an immediate";
    const long stands = form.half == '<' ? (sum & 0xFF) : form.half == '>' ? (sum >> 8) : sum;
    const std::string operand = mode == cpu::Immediate ? "the operand's " + HexOf(value) : "the operand's address " + HexOf(value);
    if (stands != value) return written + " is " + HexOf(static_cast<int>(stands)) + ", not " + operand;
    // Zero page and above it take different widths: a sum across the two
    // would be read in the other width by some assembler.
    if (mode != cpu::Immediate && form.plus != 0 && (name.value < 0x100) != (sum < 0x100))
        return written + " crosses the edge of zero page, which some assemblers read otherwise";
    return {};
}

}  // namespace

std::optional<OperandForm> ParseOperandForm(std::string_view text, std::string& why) {
    OperandForm form;
    for (const Keyword& k : kKeywords)
        if (text == k.word) {
            form.kind = k.kind;
            return form;
        }
    std::string_view rest = text;
    if (!rest.empty() && (rest[0] == '<' || rest[0] == '>')) {
        form.half = rest[0];
        rest.remove_prefix(1);
    }
    std::size_t end = 0;
    while (end < rest.size() && IsNameChar(rest[end])) ++end;
    if (end == 0 || !IsNameStart(rest[0])) {
        why = "\"" + std::string(text) +
              "\" is no operand form: hex, decimal, binary, char, screen, or a name with an optional offset";
        return std::nullopt;
    }
    form.kind = FormKind::Name;
    form.name = std::string(rest.substr(0, end));
    rest.remove_prefix(end);
    if (!rest.empty()) {
        const char sign = rest[0];
        const std::optional<long> offset = sign == '+' || sign == '-' ? ParseNumber(rest.substr(1), 0xFFFF) : std::nullopt;
        if (!offset || form.half != 0) {
            why = form.half != 0 ? "\"" + std::string(text) + "\": a byte of a name (<NAME, >NAME) takes no offset"
                                 : "\"" + std::string(text) + "\": the name's offset must be + or - a number";
            return std::nullopt;
        }
        form.plus = static_cast<int>(sign == '-' ? -*offset : *offset);
    }
    return form;
}

std::string OperandFormText(const OperandForm& form) {
    for (const Keyword& k : kKeywords)
        if (form.kind == k.kind && form.kind != FormKind::Name) return std::string(k.word);
    std::string text;
    if (form.half != 0) text += form.half;
    text += form.name;
    if (form.plus > 0) text += "+" + std::to_string(form.plus);
    if (form.plus < 0) text += "-" + std::to_string(-form.plus);
    return text;
}

std::optional<std::uint16_t> ParseConstantValue(std::string_view text, std::string& why) {
    const std::optional<long> value = ParseNumber(text, 0xFFFF);
    if (!value) {
        why = "\"" + std::string(text) + "\" is no number from 0 to 65535 (decimal, $hex or %binary)";
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(*value);
}

char PetsciiCharacter(std::uint8_t code) {
    // Where PETSCII and ASCII agree (the readable text's own rule); quotes
    // would need escapes in some assemblers.
    const std::string readable = c64::ReadablePetscii(code);
    if (readable.size() != 1 || readable[0] == '\'' || readable[0] == '"') return 0;
    return readable[0];
}

char ScreenCodeCharacter(std::uint8_t code) {
    // Screen codes $00-$1F show what PETSCII $40-$5F shows, $20-$3F what
    // PETSCII $20-$3F shows (Commodore 64 Programmer's Reference Guide,
    // Appendix B, "Screen display codes").
    if (code < 0x20) return PetsciiCharacter(static_cast<std::uint8_t>(code + 0x40));
    if (code < 0x40) return PetsciiCharacter(code);
    return 0;
}

bool NamesSomething(const AnalysedProgram& program, std::string_view name) {
    return NameIndex(program).Find(name).kind != Reference::Kind::Number;
}

void ApplyOperandForms(AnalysedProgram& program, const CodeMap& map, std::span<const std::uint8_t> body,
                       const AnalysisOptions& options) {
    program.constants = options.constants;
    if (options.operandForms.empty()) return;
    NameIndex names(program);
    struct Accepted {
        std::size_t item;
        OperandForm form;
        Reference::Kind kind;
    };
    std::vector<Accepted> accepted;
    for (const UserText& given : options.operandForms) {
        auto refuse = [&](const std::string& reason) { program.refusedForms.push_back({given.address, given.text, reason}); };
        std::string why;
        const std::optional<OperandForm> form = ParseOperandForm(given.text, why);
        if (!form) {
            refuse(why);
            continue;
        }
        const std::int64_t o = map.OffsetOf(given.address);
        auto item = std::lower_bound(program.items.begin(), program.items.end(), o,
                                     [](const Item& i, std::int64_t offset) { return i.offset < offset; });
        if (o < 0 || item == program.items.end() || item->offset != o || item->kind != ItemKind::Instruction) {
            refuse(HexOf(given.address) + " is not where an instruction starts in the listing");
            continue;
        }
        const std::uint8_t* bytes = body.data() + o;
        const cpu::OpcodeInfo& info = cpu::DecodeOpcode(bytes[0], program.undocumented);
        if (cpu::ShapeOf(info.mode).value == cpu::OperandValue::None || static_cast<int>(item->length) < info.length) {
            refuse(std::string(info.mnemonic) + " at " + HexOf(given.address) + " has no operand");
            continue;
        }
        const int value = cpu::OperandValueOf(info.mode, bytes + 1, program.AddressAt(o));
        NameValue name;
        switch (form->kind) {
            case FormKind::Hex:
            case FormKind::Decimal:
            case FormKind::Binary: break;
            case FormKind::Char:
            case FormKind::Screen: {
                const bool screen = form->kind == FormKind::Screen;
                if (info.mode != cpu::Immediate) why = "a character stands only for an immediate byte";
                else if ((screen ? ScreenCodeCharacter(bytes[1]) : PetsciiCharacter(bytes[1])) == 0)
                    why = HexOf(bytes[1]) + (screen ? " is no screen code of a character" : " is no PETSCII character") +
                          " that assemblers write as one";
                break;
            }
            case FormKind::Name: {
                name = names.Find(form->name);
                why = NameRefusal(*form, name, info.mode, value);
                if (!why.empty() || !name.machineSymbol) break;
                if (map.OffsetOf(name.machineSymbol->address) >= 0)
                    why = form->name + " lies inside the program: give its address a label";
                auto there = std::lower_bound(program.symbols.begin(), program.symbols.end(), name.machineSymbol->address,
                                              [](const Symbol& s, int a) { return s.address < a; });
                if (there != program.symbols.end() && there->address == name.machineSymbol->address)
                    why = HexOf(there->address) + " is called " + there->name + " here";
                break;
            }
        }
        if (!why.empty()) {
            refuse(why);
            continue;
        }
        // The C64's names and constants a form uses become equates.
        if (name.machineSymbol) {
            auto place = std::lower_bound(program.symbols.begin(), program.symbols.end(), name.machineSymbol->address,
                                          [](const Symbol& s, int a) { return s.address < a; });
            program.symbols.insert(place, Symbol{name.machineSymbol->name, name.machineSymbol->address,
                                                 name.machineSymbol->size, false});
            names.Add(name.machineSymbol->name, Reference::Kind::Symbol, name.machineSymbol->address);
        }
        if (name.machineConstant) {
            program.constants.push_back({std::string(name.machineConstant->name), name.machineConstant->value,
                                         MachineConstantText(*name.machineConstant)});
            names.Add(name.machineConstant->name, Reference::Kind::Constant, name.machineConstant->value);
        }
        accepted.push_back({static_cast<std::size_t>(item - program.items.begin()), *form, name.kind});
    }
    // Indices once every equate is in place: a name added above moves the
    // symbols after it.
    const auto labels = PositionsOf(program.labels, [](const Label& l) -> const std::string& { return l.name; });
    const auto symbols = PositionsOf(program.symbols, [](const Symbol& s) -> const std::string& { return s.name; });
    const auto constants = PositionsOf(program.constants, [](const Constant& c) -> const std::string& { return c.name; });
    for (const Accepted& a : accepted) {
        OperandFormOf resolved;
        resolved.kind = a.form.kind;
        if (a.form.kind == FormKind::Name) {
            resolved.name.kind = a.kind;
            resolved.name.plus = a.form.plus;
            resolved.half = a.form.half;
            std::string lower = a.form.name;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const auto& positions = a.kind == Reference::Kind::Label    ? labels
                                    : a.kind == Reference::Kind::Symbol ? symbols
                                                                        : constants;
            const auto at = positions.find(lower);
            if (at == positions.end()) continue;  // cannot be: each name accepted is in its list
            resolved.name.index = at->second;
        }
        program.items[a.item].form = static_cast<std::int32_t>(program.forms.size());
        program.forms.push_back(resolved);
    }
}

}  // namespace korpel::analysis
