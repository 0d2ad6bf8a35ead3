#include "debugging/machine_views.h"

#include <cctype>

#include "text/address_text.h"

namespace korpel::debugging {

std::string BankingText(const emulation::C64Machine& machine) {
    if (machine.MemoryImage()) return "RAM everywhere (a memory image)";
    const char* basic = machine.RomVisible(0xA000) ? "BASIC" : "RAM";
    const char* io = machine.IoVisible() ? "I/O" : machine.RomVisible(0xD000) ? "CHARACTERS" : "RAM";
    const char* kernal = machine.RomVisible(0xE000) ? "KERNAL" : "RAM";
    return std::string("$A000 ") + basic + ", $D000 " + io + ", $E000 " + kernal;
}

std::vector<StackEntry> ReadStack(const emulation::C64Machine& machine) {
    std::vector<StackEntry> entries;
    const auto at = [&](unsigned a) { return machine.Look(static_cast<std::uint16_t>(a)); };
    for (unsigned s = machine.Cpu().regs.s + 1u; s < 0x100; ++s) {
        StackEntry entry;
        entry.address = static_cast<std::uint16_t>(0x100 + s);
        entry.value = at(entry.address);
        if (s < 0xFF) {
            const auto pushed = static_cast<std::uint16_t>(entry.value | at(0x100 + s + 1) << 8);
            const auto call = static_cast<std::uint16_t>(pushed - 2);
            if (at(call) == 0x20) {  // JSR
                entry.returnTo = static_cast<std::uint16_t>(pushed + 1);
                entry.call = call;
                entries.push_back(entry);
                entries.push_back(StackEntry{static_cast<std::uint16_t>(entry.address + 1), at(0x100 + s + 1), {}, 0});
                ++s;
                continue;
            }
        }
        entries.push_back(entry);
    }
    return entries;
}

namespace {

// "'text' " and the rest: a message about a piece of the text.
std::string About(std::string_view piece, std::string_view rest) {
    std::string message;
    message.reserve(piece.size() + rest.size() + 3);
    message += '\'';
    message.append(piece);
    message += "' ";
    message.append(rest);
    return message;
}

// A recursive-descent reader of the Memory panel's expressions.
class Reader {
public:
    Reader(std::string_view text, const emulation::C64Machine& machine, const NameLookup& names)
        : text_(text), machine_(machine), names_(names) {}

    std::optional<unsigned> Whole(std::string& error) {
        std::optional<unsigned> value = Sum();
        Blanks();
        if (value && at_ < text_.size()) Fail(About(text_.substr(at_), "is not understood"));
        if (!error_.empty()) {
            error = error_;
            return std::nullopt;
        }
        return value;
    }

private:
    void Blanks() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }
    bool Take(char c) {
        Blanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    std::nullopt_t Fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return std::nullopt;
    }
    std::uint16_t Word(unsigned address) const {
        return static_cast<std::uint16_t>(machine_.Look(static_cast<std::uint16_t>(address)) |
                                          machine_.Look(static_cast<std::uint16_t>(address + 1)) << 8);
    }

    std::optional<unsigned> Sum() {
        std::optional<unsigned> value = Term();
        while (value) {
            if (Take('+')) {
                const std::optional<unsigned> right = Term();
                if (!right) return std::nullopt;
                value = *value + *right;
            } else if (Take('-')) {
                const std::optional<unsigned> right = Term();
                if (!right) return std::nullopt;
                value = *value - *right;
            } else {
                break;
            }
        }
        return value;
    }

    std::optional<unsigned> Term() {
        Blanks();
        if (at_ >= text_.size()) return Fail("an address, a name or a register is missing");
        const emulation::CpuRegisters& r = machine_.Cpu().regs;
        if (Take('(')) {
            const std::optional<unsigned> inner = Sum();
            if (!inner) return std::nullopt;
            if (Take(',')) {  // (E,X): the pointer in the zero page at E + X
                if (!TakeRegister("X")) return Fail("',X)' expected");
                if (!Take(')')) return Fail("')' expected");
                return Word((*inner + r.x) & 0xFF);
            }
            if (!Take(')')) return Fail("')' expected");
            const unsigned word = Word(*inner & 0xFFFF);
            if (Take(',')) {  // (E),Y
                if (!TakeRegister("Y")) return Fail("'),Y' expected");
                return word + r.y;
            }
            return word;
        }
        const std::size_t start = at_;
        if (text_[at_] == '$' || text_[at_] == '%') ++at_;
        while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_')) ++at_;
        const std::string_view word = text_.substr(start, at_ - start);
        if (word.empty()) return Fail(About(text_.substr(start), "is not understood"));
        std::string upper;
        for (const char c : word) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == "A") return r.a;
        if (upper == "X") return r.x;
        if (upper == "Y") return r.y;
        if (upper == "SP" || upper == "S") return 0x100u + r.s;
        if (upper == "PC") return r.pc;
        if (word[0] == '%') {
            unsigned value = 0;
            if (word.size() == 1 || word.size() > 17) return Fail(About(word, "is no binary number"));
            for (const char c : word.substr(1)) {
                if (c != '0' && c != '1') return Fail(About(word, "is no binary number"));
                value = value * 2 + static_cast<unsigned>(c - '0');
            }
            return value;
        }
        if (word[0] != '$' && names_)
            if (const std::optional<std::uint16_t> named = names_(word)) return *named;
        std::string why;
        if (const std::optional<std::uint16_t> address = text::ParseAddress(word, why)) return *address;
        return Fail(word[0] == '$' ? why : About(word, "is no name, register or address"));
    }
    bool TakeRegister(const char* name) {
        Blanks();
        if (at_ < text_.size() && std::toupper(static_cast<unsigned char>(text_[at_])) == name[0]) {
            ++at_;
            return true;
        }
        return false;
    }

    std::string_view text_;
    const emulation::C64Machine& machine_;
    const NameLookup& names_;
    std::size_t at_ = 0;
    std::string error_;
};

}  // namespace

std::optional<std::uint16_t> EvaluateAddress(std::string_view text, const emulation::C64Machine& machine,
                                             const NameLookup& names, std::string& error) {
    Reader reader(text, machine, names);
    const std::optional<unsigned> value = reader.Whole(error);
    if (!value) return std::nullopt;
    return static_cast<std::uint16_t>(*value & 0xFFFF);
}

}  // namespace korpel::debugging
