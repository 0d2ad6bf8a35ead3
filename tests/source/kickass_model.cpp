#include "kickass_model.h"

#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

namespace korpel::test {

namespace {

// A.3.1 "Standard 6502 Mnemonics" and A.3.2 "Illegal 6502 Mnemonics", the
// default set: each mnemonic (aliases split by ',') with its opcodes by the
// tables' columns.
constexpr const char* kOpcodeRows[] = {
    "adc imm=69 zp=65 zpx=75 izx=61 izy=71 abs=6d abx=7d aby=79",
    "and imm=29 zp=25 zpx=35 izx=21 izy=31 abs=2d abx=3d aby=39",
    "asl noarg=0a zp=06 zpx=16 abs=0e abx=1e",
    "bcc rel=90", "bcs rel=b0", "beq rel=f0", "bmi rel=30", "bne rel=d0", "bpl rel=10", "bvc rel=50", "bvs rel=70",
    "bit zp=24 abs=2c",
    "brk noarg=00", "clc noarg=18", "cld noarg=d8", "cli noarg=58", "clv noarg=b8",
    "cmp imm=c9 zp=c5 zpx=d5 izx=c1 izy=d1 abs=cd abx=dd aby=d9",
    "cpx imm=e0 zp=e4 abs=ec", "cpy imm=c0 zp=c4 abs=cc",
    "dec zp=c6 zpx=d6 abs=ce abx=de", "dex noarg=ca", "dey noarg=88",
    "eor imm=49 zp=45 zpx=55 izx=41 izy=51 abs=4d abx=5d aby=59",
    "inc zp=e6 zpx=f6 abs=ee abx=fe", "inx noarg=e8", "iny noarg=c8",
    "jmp abs=4c ind=6c", "jsr abs=20",
    "lda imm=a9 zp=a5 zpx=b5 izx=a1 izy=b1 abs=ad abx=bd aby=b9",
    "ldx imm=a2 zp=a6 zpy=b6 abs=ae aby=be",
    "ldy imm=a0 zp=a4 zpx=b4 abs=ac abx=bc",
    "lsr noarg=4a zp=46 zpx=56 abs=4e abx=5e",
    "ora imm=09 zp=05 zpx=15 izx=01 izy=11 abs=0d abx=1d aby=19",
    "pha noarg=48", "php noarg=08", "pla noarg=68", "plp noarg=28",
    "rol noarg=2a zp=26 zpx=36 abs=2e abx=3e", "ror noarg=6a zp=66 zpx=76 abs=6e abx=7e",
    "rti noarg=40", "rts noarg=60",
    "sbc imm=e9 zp=e5 zpx=f5 izx=e1 izy=f1 abs=ed abx=fd aby=f9",
    "sec noarg=38", "sed noarg=f8", "sei noarg=78",
    "sta zp=85 zpx=95 izx=81 izy=91 abs=8d abx=9d aby=99",
    "stx zp=86 zpy=96 abs=8e", "sty zp=84 zpx=94 abs=8c",
    "tax noarg=aa", "tay noarg=a8", "tsx noarg=ba", "txa noarg=8a", "txs noarg=9a", "tya noarg=98",
    // A.3.2; nop's row there replaces the one above.
    "ahx,sha izy=93 aby=9f", "alr,asr imm=4b", "anc imm=0b", "anc2 imm=2b", "arr imm=6b", "axs,sbx imm=cb",
    "dcp,dcm zp=c7 zpx=d7 izx=c3 izy=d3 abs=cf abx=df aby=db",
    "isc,ins,isb zp=e7 zpx=f7 izx=e3 izy=f3 abs=ef abx=ff aby=fb",
    "las,lae,lds aby=bb",
    "lax,lxa imm=ab zp=a7 zpy=b7 izx=a3 izy=b3 abs=af aby=bf",
    "nop noarg=ea imm=80 zp=04 zpx=14 abs=0c abx=1c",
    "rla zp=27 zpx=37 izx=23 izy=33 abs=2f abx=3f aby=3b",
    "rra zp=67 zpx=77 izx=63 izy=73 abs=6f abx=7f aby=7b",
    "sax zp=87 zpy=97 izx=83 abs=8f", "sbc2 imm=eb", "shx aby=9e", "shy abx=9c",
    "slo zp=07 zpx=17 izx=03 izy=13 abs=0f abx=1f aby=1b",
    "sre zp=47 zpx=57 izx=43 izy=53 abs=4f abx=5f aby=5b",
    "tas,shs aby=9b", "xaa,ane imm=8b",
};

using OpcodeTable = std::map<std::string, std::map<std::string, int>>;

const OpcodeTable& Opcodes() {
    static const OpcodeTable table = [] {
        OpcodeTable t;
        for (const char* row : kOpcodeRows) {
            std::istringstream in(row);
            std::string names, cell;
            in >> names;
            std::map<std::string, int> modes;
            while (in >> cell) {
                const std::size_t eq = cell.find('=');
                modes[cell.substr(0, eq)] = std::stoi(cell.substr(eq + 1), nullptr, 16);
            }
            std::istringstream list(names);
            std::string name;
            while (std::getline(list, name, ',')) t[name] = modes;
        }
        return t;
    }();
    return table;
}

// The names of the system scope (9.3) that a label would collide with:
// 14.4 Colour Constants, 4.8 Math Constants, 14.3 Opcode Constants.
bool SystemName(const std::string& name) {
    static const char* const kConstants[] = {
        "BLACK", "WHITE", "RED", "CYAN", "PURPLE", "GREEN", "BLUE", "YELLOW", "ORANGE", "BROWN", "LIGHT_RED",
        "DARK_GRAY", "DARK_GREY", "GRAY", "GREY", "LIGHT_GREEN", "LIGHT_BLUE", "LIGHT_GRAY", "LIGHT_GREY", "PI", "E",
        "true", "false", "null"};
    for (const char* c : kConstants)
        if (name == c) return true;
    static const char* const kModeNames[][2] = {{"imm", "IMM"}, {"zp", "ZP"},    {"zpx", "ZPX"}, {"zpy", "ZPY"},
                                               {"izx", "IZPX"}, {"izy", "IZPY"}, {"abs", "ABS"}, {"abx", "ABSX"},
                                               {"aby", "ABSY"}, {"ind", "IND"},  {"rel", "REL"}};
    for (const auto& [mnemonic, modes] : Opcodes()) {
        std::string upper;
        for (char c : mnemonic) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (name == upper && modes.count("noarg")) return true;
        for (const auto& m : kModeNames)
            if (modes.count(m[0]) && name == upper + "_" + m[1]) return true;
    }
    return false;
}

// 3.7 Encoding: the bytes the manual gives each encoding's characters; any
// other character is an error here.
int Encode(const std::string& encoding, char ch) {
    const int c = static_cast<unsigned char>(ch);
    const bool shared = c >= 0x20 && c <= 0x3F;  // digits, blank, punctuation: alike in every one
    if (encoding == "petscii_upper") return c >= 'A' && c <= 'Z' ? c : shared ? c : -1;
    if (encoding == "petscii_mixed") return c >= 'a' && c <= 'z' ? c - 0x20 : shared ? c : -1;
    if (encoding == "screencode_upper") return c >= 'A' && c <= 'Z' ? c - 0x40 : shared ? c : -1;
    if (encoding == "screencode_mixed")
        return c >= 'a' && c <= 'z' ? c - 0x60 : c >= 'A' && c <= 'Z' ? c : shared ? c : -1;
    if (encoding == "ascii") return c >= 0x20 && c < 0x7F ? c : -1;
    return -1;
}

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string Trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    const std::size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

struct Error {
    std::string what;
};

// One scope (4.3, 9.1): the root, or a block's braces.
struct Scope {
    std::map<std::string, int> names;
    Scope* parent = nullptr;
};

class Model {
public:
    KickAssembly Run(const std::string& source) {
        KickAssembly result;
        std::istringstream in(source);
        for (std::string line; std::getline(in, line);) lines_.push_back(line);
        try {
            for (pass_ = 1; pass_ <= 2; ++pass_) Pass();
            Output(result);
        } catch (const Error& e) {
            result.ok = false;
            result.log = "line " + std::to_string(lineNumber_) + ": " + e.what + "\n" +
                         (lineNumber_ > 0 && lineNumber_ <= lines_.size() ? lines_[lineNumber_ - 1] : "");
        }
        return result;
    }

private:
    void Pass() {
        root_ = std::make_unique<Scope>();
        if (pass_ == 2) root_->names = labels_;  // the first pass's labels, seen everywhere (4.2)
        scopes_.clear();
        defined_.clear();
        scope_ = root_.get();
        memory_.assign(0x10000, -1);
        pc_ = -1;
        pseudo_.clear();
        encoding_ = "screencode_mixed";  // 3.7: the default
        decision_ = 0;
        for (lineNumber_ = 1; lineNumber_ <= lines_.size(); ++lineNumber_) Statement(StripComment(lines_[lineNumber_ - 1]));
        if (!pseudo_.empty()) throw Error{"a .pseudopc block is not closed"};
        lineNumber_ = 0;
    }

    // 3.10: "//" to the end of the line; a ';' outside a string would start
    // another statement (3.1), which the export never writes.
    static std::string StripComment(const std::string& line) {
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (quoted) continue;
            if (line.compare(i, 2, "//") == 0) return Trim(line.substr(0, i));
            if (line.compare(i, 2, "/*") == 0) throw Error{"a block comment"};
            if (line[i] == ';') throw Error{"';' outside a string: a statement separator, not a comment"};
        }
        if (quoted) throw Error{"a string is not closed"};
        return Trim(line);
    }

    int Pc() const {
        if (pc_ < 0) throw Error{"code before the program counter is set"};
        return pseudo_.empty() ? pc_ : pseudo_.back();
    }

    void Statement(const std::string& s) {
        if (s.empty()) return;
        if (s.back() == ':') return Label(s.substr(0, s.size() - 1));
        if (s == "}") {
            if (pseudo_.empty()) throw Error{"'}' without a block"};
            pseudo_.pop_back();
            scope_ = scope_->parent;
            return;
        }
        std::string word = s.substr(0, s.find_first_of(" \t"));
        std::string rest = Trim(s.substr(word.size()));
        if (s[0] == '*') {
            // 3.5: "*=$1000", "* = $4000"
            std::string value = Trim(s.substr(1));
            if (value.empty() || value[0] != '=') throw Error{"'*' without '='"};
            const auto v = Evaluate(Trim(value.substr(1)));
            if (!v) throw Error{"the program counter is set to an unknown value"};
            pc_ = *v;
            return;
        }
        if (word == ".label") return Equate(rest);
        if (word == ".cpu") {
            if (rest != "_6502") throw Error{"a cpu other than the default _6502: " + rest};
            return;
        }
        if (word == ".encoding") {
            if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') throw Error{".encoding without a string"};
            encoding_ = rest.substr(1, rest.size() - 2);
            if (Encode(encoding_, 'A') < 0) throw Error{"an encoding the manual does not name: " + encoding_};
            return;
        }
        if (word == ".pseudopc") {
            if (rest.empty() || rest.back() != '{') throw Error{".pseudopc without its block"};
            const auto v = Evaluate(Trim(rest.substr(0, rest.size() - 1)));
            if (!v) throw Error{".pseudopc at an unknown address"};
            Pc();
            pseudo_.push_back(*v);
            // The block's braces: a scope of its own, the strict reading.
            scopes_.push_back(std::make_unique<Scope>());
            scopes_.back()->parent = scope_;
            scope_ = scopes_.back().get();
            return;
        }
        if (word == ".byte" || word == ".word") {
            for (const std::string& item : Split(rest)) {
                const int v = pass_ == 2 ? Known(item) : 0;
                if (word == ".byte") {
                    if (v < 0 || v > 0xFF) throw Error{"a byte out of range: " + item};
                    Put(v);
                } else {
                    if (v < 0 || v > 0xFFFF) throw Error{"a word out of range: " + item};
                    Put(v & 0xFF);
                    Put(v >> 8);
                }
            }
            return;
        }
        if (word == ".fill") {
            const std::vector<std::string> args = Split(rest);
            if (args.size() != 2) throw Error{".fill takes a count and a value"};
            const auto count = Evaluate(args[0]);
            if (!count || *count < 0) throw Error{".fill with an unknown count"};
            const int v = pass_ == 2 ? Known(args[1]) : 0;
            if (v < 0 || v > 0xFF) throw Error{".fill value out of range"};
            for (int i = 0; i < *count; ++i) Put(v);
            return;
        }
        if (word == ".text") {
            if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') throw Error{".text without a string"};
            for (char c : rest.substr(1, rest.size() - 2)) {
                const int byte = Encode(encoding_, c);
                if (byte < 0)
                    throw Error{std::string("a character whose byte the manual does not give in ") + encoding_ + ": " + c};
                Put(byte);
            }
            return;
        }
        if (word[0] == '.') throw Error{"a directive this model does not know: " + word};
        Instruction(word, rest);
    }

    void Label(std::string name) {
        // 9.5: "@name:" puts the label in the root scope.
        Scope* target = scope_;
        if (!name.empty() && name[0] == '@') {
            target = root_.get();
            name = name.substr(1);
        }
        Define(name, Pc(), *target);
        if (target == root_.get()) labels_[name] = Pc();
    }

    void Equate(const std::string& rest) {
        const std::size_t eq = rest.find('=');
        if (eq == std::string::npos) throw Error{".label without '='"};
        const std::string name = Trim(rest.substr(0, eq));
        const auto v = Evaluate(Trim(rest.substr(eq + 1)));
        if (!v) throw Error{".label of an unknown value"};
        Define(name, *v, *scope_);
        if (scope_ == root_.get()) labels_[name] = *v;
    }

    void Define(const std::string& name, int value, Scope& scope) {
        if (name.empty() || !IsNameStart(name[0])) throw Error{"not a name: " + name};
        for (char c : name)
            if (!IsNameChar(c)) throw Error{"not a name: " + name};
        if (SystemName(name)) throw Error{"a name the assembler defines itself: " + name};
        if (Opcodes().count(name)) throw Error{"a mnemonic as a name: " + name};
        const bool root = &scope == root_.get();
        if (root && defined_.count(name)) throw Error{"defined twice: " + name};
        if (!root && scope.names.count(name)) throw Error{"defined twice: " + name};
        // The second pass knows the root's names from the first already.
        if (root && pass_ == 2 && scope.names.count(name) && scope.names[name] != value)
            throw Error{"a label that moved between the passes: " + name};
        scope.names[name] = value;
        if (root) defined_.insert(name);
    }

    // In the first pass a name further down is not known yet.
    std::optional<int> Lookup(const std::string& name) const {
        for (const Scope* s = scope_; s; s = s->parent) {
            const auto found = s->names.find(name);
            if (found != s->names.end()) return found->second;
        }
        return std::nullopt;
    }

    static std::vector<std::string> Split(const std::string& list) {
        std::vector<std::string> items;
        std::string item;
        std::istringstream in(list);
        while (std::getline(in, item, ',')) items.push_back(Trim(item));
        return items;
    }

    int Known(const std::string& expression) {
        const auto v = Evaluate(expression);
        if (!v) throw Error{"unknown symbol in: " + expression};
        return *v;
    }

    // 3.3 and 4.4: $hex, %binary, decimal, names; unary < and >; + and -.
    std::optional<int> Evaluate(const std::string& text) {
        std::size_t at = 0;
        bool unknown = false;
        const long v = Sum(text, at, unknown);
        if (at != text.size()) throw Error{"cannot read the expression: " + text};
        if (unknown) return std::nullopt;
        return static_cast<int>(v);
    }
    long Sum(const std::string& t, std::size_t& at, bool& unknown) {
        long v = Unary(t, at, unknown);
        while (at < t.size() && (t[at] == '+' || t[at] == '-')) {
            const char op = t[at++];
            const long w = Unary(t, at, unknown);
            v = op == '+' ? v + w : v - w;
        }
        return v;
    }
    long Unary(const std::string& t, std::size_t& at, bool& unknown) {
        if (at < t.size() && (t[at] == '<' || t[at] == '>')) {
            const char op = t[at++];
            const long v = Unary(t, at, unknown);
            return op == '<' ? (v & 0xFF) : (v >> 8 & 0xFF);
        }
        return Term(t, at, unknown);
    }
    long Term(const std::string& t, std::size_t& at, bool& unknown) {
        if (at >= t.size()) throw Error{"an expression ends early: " + t};
        const std::size_t start = at;
        if (t[at] == '$' || t[at] == '%') {
            const int base = t[at] == '$' ? 16 : 2;
            ++at;
            while (at < t.size() && std::isxdigit(static_cast<unsigned char>(t[at]))) ++at;
            if (at == start + 1) throw Error{"a number without digits: " + t};
            return std::stol(t.substr(start + 1, at - start - 1), nullptr, base);
        }
        if (std::isdigit(static_cast<unsigned char>(t[at]))) {
            while (at < t.size() && std::isdigit(static_cast<unsigned char>(t[at]))) ++at;
            return std::stol(t.substr(start, at - start));
        }
        if (IsNameStart(t[at])) {
            while (at < t.size() && IsNameChar(t[at])) ++at;
            const std::string name = t.substr(start, at - start);
            const auto v = Lookup(name);
            if (!v) {
                if (pass_ == 2) throw Error{"unknown symbol: " + name};
                unknown = true;
                return 0;
            }
            return *v;
        }
        throw Error{"cannot read the expression: " + t};
    }

    void Instruction(const std::string& word, const std::string& operand) {
        // 3.2: ".abs"/".a" force the absolute form, ".zp"/".z" the zero-page one.
        std::string mnemonic = word, force;
        if (const std::size_t dot = word.find('.'); dot != std::string::npos) {
            mnemonic = word.substr(0, dot);
            force = word.substr(dot + 1);
            if (force == "a") force = "abs";
            if (force == "z") force = "zp";
            if (force != "abs" && force != "zp") throw Error{"a mnemonic extension: " + force};
        }
        const auto row = Opcodes().find(mnemonic);
        if (row == Opcodes().end()) throw Error{"not a mnemonic of the manual's tables (in its spelling): " + word};
        const auto& modes = row->second;
        std::string mode, value = operand;
        auto strip = [&](const std::string& end) {
            if (value.size() >= end.size() && value.compare(value.size() - end.size(), end.size(), end) == 0) {
                value = Trim(value.substr(0, value.size() - end.size()));
                return true;
            }
            return false;
        };
        if (operand.empty()) {
            mode = "noarg";
        } else if (operand[0] == '#') {
            mode = "imm";
            value = operand.substr(1);
        } else if (operand[0] == '(') {
            if (strip(",x)")) mode = "izx";
            else if (strip("),y")) mode = "izy";
            else if (strip(")")) mode = "ind";
            else throw Error{"an indirect operand this model does not read"};
            value = value.substr(1);
        } else if (strip(",x")) {
            mode = "abx";
        } else if (strip(",y")) {
            mode = "aby";
        } else {
            mode = modes.count("rel") ? "rel" : "abs";
        }
        if (mode == "noarg") {
            const auto opcode = modes.find(mode);
            if (opcode == modes.end()) throw Error{"no form without an operand of " + mnemonic};
            Put(opcode->second);
            return;
        }
        if (value.find_first_of(",()") != std::string::npos)
            throw Error{"an operand this model does not read: " + operand};
        const std::optional<int> v = pass_ == 1 ? Evaluate(value) : std::optional<int>(Known(value));
        // 3.2 and its footnote: zero page where the value is known in the first
        // pass and below $100 and the mnemonic has that form, unless forced.
        const std::string zp = mode == "abs" ? "zp" : mode == "abx" ? "zpx" : mode == "aby" ? "zpy" : "";
        if (pass_ == 1) {
            bool useZp = false;
            if (!zp.empty() && modes.count(zp)) {
                if (force == "zp") useZp = true;
                else if (force != "abs" && v && *v >= 0 && *v < 0x100) useZp = true;
                if (!modes.count(mode)) useZp = true;
            }
            decisions_.push_back(useZp);
        }
        const bool useZp = decisions_.at(decision_++);
        if (useZp) mode = zp;
        const auto opcode = modes.find(mode);
        if (opcode == modes.end()) throw Error{"no " + mode + " form of " + mnemonic};
        const int value16 = v.value_or(0);
        Put(opcode->second);
        if (mode == "rel") {
            const int distance = value16 - (Pc() + 1);
            if (pass_ == 2 && (distance < -128 || distance > 127)) throw Error{"a branch out of reach"};
            Put(distance & 0xFF);
        } else if (mode == "abs" || mode == "abx" || mode == "aby" || mode == "ind") {
            if (pass_ == 2 && (value16 < 0 || value16 > 0xFFFF)) throw Error{"an address out of range"};
            Put(value16 & 0xFF);
            Put(value16 >> 8 & 0xFF);
        } else {
            if (pass_ == 2 && (value16 < 0 || value16 > 0xFF)) throw Error{"a byte operand out of range"};
            Put(value16 & 0xFF);
        }
    }

    void Put(int byte) {
        const int at = pc_;
        if (at < 0) throw Error{"bytes before the program counter is set"};
        if (at > 0xFFFF) throw Error{"memory past $FFFF (A.1 -maxaddr)"};
        if (memory_[static_cast<std::size_t>(at)] >= 0) throw Error{"overlapping memory"};
        memory_[static_cast<std::size_t>(at)] = byte;
        ++pc_;
        if (!pseudo_.empty()) ++pseudo_.back();
    }

    // A.1 "-o": the .prg of the default segment: its lowest address, then
    // every byte to its highest.
    void Output(KickAssembly& result) const {
        int first = -1, last = -1;
        for (int a = 0; a < 0x10000; ++a)
            if (memory_[static_cast<std::size_t>(a)] >= 0) {
                if (first < 0) first = a;
                last = a;
            }
        if (first < 0) throw Error{"nothing to write"};
        result.file = {static_cast<std::uint8_t>(first & 0xFF), static_cast<std::uint8_t>(first >> 8)};
        for (int a = first; a <= last; ++a)
            result.file.push_back(static_cast<std::uint8_t>(std::max(0, memory_[static_cast<std::size_t>(a)])));
        result.ok = true;
    }

    std::vector<std::string> lines_;
    int pass_ = 1;
    std::size_t lineNumber_ = 0;
    std::unique_ptr<Scope> root_;
    std::vector<std::unique_ptr<Scope>> scopes_;
    Scope* scope_ = nullptr;
    std::map<std::string, int> labels_;  // the root's names, from the first pass
    std::set<std::string> defined_;      // root names defined so far in this pass
    std::vector<int> memory_;
    int pc_ = -1;                 // where the bytes go
    std::vector<int> pseudo_;     // .pseudopc: where they run
    std::string encoding_;
    std::vector<bool> decisions_;  // per instruction: zero page, as the first pass chose
    std::size_t decision_ = 0;
};

}  // namespace

KickAssembly AssembleAsKickAssembler(const std::string& source) { return Model().Run(source); }

int KickAssemblerOpcode(const std::string& mnemonic, const std::string& mode) {
    const auto row = Opcodes().find(mnemonic);
    if (row == Opcodes().end()) return -1;
    const auto cell = row->second.find(mode);
    return cell == row->second.end() ? -1 : cell->second;
}

}  // namespace korpel::test
