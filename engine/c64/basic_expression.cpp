#include "c64/basic_expression.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace korpel::c64 {

namespace {

// Tokens of BASIC V2's keyword table at $A09E.
enum Token : std::uint8_t {
    kFn = 0xA5, kNot = 0xA8, kPlus = 0xAA, kMinus = 0xAB, kTimes = 0xAC, kDivide = 0xAD, kPower = 0xAE,
    kAnd = 0xAF, kOr = 0xB0, kGreater = 0xB1, kEqual = 0xB2, kLess = 0xB3,
    kSgn = 0xB4, kInt, kAbs, kUsr, kFre, kPos, kSqr, kRnd, kLog, kExp, kCos, kSin, kTan, kAtn, kPeek, kLen,
    kStr, kVal, kAsc, kChr, kLeft, kRight, kMid,
    kPi = 0xFF,
};

// Operator precedences, from the ROM's table at $A080 (C64 BASIC ROM
// disassembly, $A080-$A09D): + - $79, * / $7B, ^ $7F, AND $50, OR $46,
// unary minus $7D, NOT $5A, the relations $64.
constexpr int kSumPrecedence = 0x79, kProductPrecedence = 0x7B, kPowerPrecedence = 0x7F, kAndPrecedence = 0x50,
              kOrPrecedence = 0x46, kNegatePrecedence = 0x7D, kNotPrecedence = 0x5A, kRelationPrecedence = 0x64;

// The largest number BASIC's five-byte floats hold.
constexpr double kLargest = 1.70141183e38;
// Parentheses deeper than this are not evaluated: BASIC runs out of stack
// after a few levels, and a bound keeps the descent's stack small.
constexpr int kDeepestNesting = 16;

struct Stop {
    BasicError error;
};

[[noreturn]] void Fail(BasicError error) { throw Stop{error}; }

BasicValue Number(double n) {
    if (!(std::fabs(n) <= kLargest)) Fail(BasicError::Overflow);
    BasicValue v;
    v.number = n;
    return v;
}

BasicValue Unknown(bool isString, std::string why) {
    BasicValue v;
    v.isString = isString;
    v.unknown = std::move(why);
    return v;
}

// The first unknown of two operands, for a result that depends on both.
const BasicValue* FirstUnknown(const BasicValue& a, const BasicValue& b) {
    if (!a.Known()) return &a;
    if (!b.Known()) return &b;
    return nullptr;
}

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLetter(int c) { return c >= 'A' && c <= 'Z'; }

// A number in a 16-bit signed integer, as AND, OR and NOT take their
// operands (AYINT: ?ILLEGAL QUANTITY outside -32768..32767).
int Integer16(double n) {
    const double t = std::trunc(n);
    if (t < -32768 || t > 32767) Fail(BasicError::IllegalQuantity);
    return static_cast<int>(t);
}

// A byte argument (GETBYT: 0-255, else ?ILLEGAL QUANTITY).
int ByteArgument(double n) {
    const double t = std::trunc(n);
    if (t < 0 || t > 255) Fail(BasicError::IllegalQuantity);
    return static_cast<int>(t);
}

class Evaluator {
public:
    Evaluator(std::span<const std::uint8_t> text, std::size_t at, BasicState& state,
              const std::function<BasicResult(const BasicValue&)>& usr)
        : text_(text), at_(at), state_(state), usr_(usr) {}

    std::size_t At() const { return at_; }

    BasicValue Expression(int floor = 0) {
        BasicValue left = Operand();
        for (;;) {
            const int c = Peek();
            int precedence = 0;
            if (c >= kPlus && c <= kOr) {
                static constexpr int kTable[] = {kSumPrecedence,   kSumPrecedence, kProductPrecedence, kProductPrecedence,
                                                 kPowerPrecedence, kAndPrecedence, kOrPrecedence};
                precedence = kTable[c - kPlus];
            } else if (c >= kGreater && c <= kLess) {
                precedence = kRelationPrecedence;
            } else {
                return left;
            }
            // Equal precedence binds to the left, as the evaluator performs a
            // stacked operator of the same rank first.
            if (precedence <= floor) return left;
            ++at_;
            if (precedence == kRelationPrecedence) {
                // Any run of > = < is one relation: bit 0 greater, 1 equal, 2 less.
                int mask = 1 << (c - kGreater);
                for (int next = Peek(); next >= kGreater && next <= kLess; next = Peek()) {
                    const int bit = 1 << (next - kGreater);
                    if (mask & bit) Fail(BasicError::Syntax);
                    mask |= bit;
                    ++at_;
                }
                const BasicValue right = Expression(precedence);
                left = Relation(left, right, mask);
            } else {
                const BasicValue right = Expression(precedence);
                left = Apply(c, left, right);
            }
        }
    }

private:
    int Peek() { return BasicPeek(text_, at_); }

    BasicValue Apply(int op, const BasicValue& a, const BasicValue& b) {
        if (op == kPlus && (a.isString || b.isString)) {
            if (!a.isString || !b.isString) Fail(BasicError::TypeMismatch);
            if (const BasicValue* u = FirstUnknown(a, b)) return Unknown(true, u->unknown);
            if (a.text.size() + b.text.size() > 255) Fail(BasicError::StringTooLong);
            BasicValue v;
            v.isString = true;
            v.text = a.text + b.text;
            return v;
        }
        if (a.isString || b.isString) Fail(BasicError::TypeMismatch);
        if (const BasicValue* u = FirstUnknown(a, b)) return Unknown(false, u->unknown);
        const double x = a.number, y = b.number;
        switch (op) {
            case kPlus: return Number(x + y);
            case kMinus: return Number(x - y);
            case kTimes: return Number(x * y);
            case kDivide:
                if (y == 0) Fail(BasicError::DivisionByZero);
                return Number(x / y);
            case kPower:
                if (x == 0 && y < 0) Fail(BasicError::DivisionByZero);
                if (x < 0 && y != std::trunc(y)) Fail(BasicError::IllegalQuantity);
                return Number(std::pow(x, y));
            case kAnd: return Number(Integer16(x) & Integer16(y));
            case kOr: return Number(Integer16(x) | Integer16(y));
            default: break;
        }
        Fail(BasicError::Syntax);
    }

    // True is -1, false 0.
    static BasicValue Relation(const BasicValue& a, const BasicValue& b, int mask) {
        if (a.isString != b.isString) Fail(BasicError::TypeMismatch);
        if (const BasicValue* u = FirstUnknown(a, b)) return Unknown(false, u->unknown);
        const int order = a.isString ? (a.text < b.text ? -1 : a.text > b.text ? 1 : 0)
                                     : (a.number < b.number ? -1 : a.number > b.number ? 1 : 0);
        const int bit = order > 0 ? 1 : order == 0 ? 2 : 4;
        return Number((mask & bit) ? -1 : 0);
    }

    BasicValue Numeric(BasicValue v) {
        if (v.isString) Fail(BasicError::TypeMismatch);
        return v;
    }
    BasicValue Text(BasicValue v) {
        if (!v.isString) Fail(BasicError::TypeMismatch);
        return v;
    }

    void Expect(int c) {
        if (Peek() != c) Fail(BasicError::Syntax);
        ++at_;
    }

    BasicValue Parenthesised() {
        if (depth_ == kDeepestNesting) Fail(BasicError::Syntax);
        Expect('(');
        ++depth_;
        BasicValue inner = Expression();
        --depth_;
        Expect(')');
        return inner;
    }

    BasicValue Operand() {
        const int c = Peek();
        if (c < 0) Fail(BasicError::Syntax);
        if (c == kPlus) {
            ++at_;
            return Operand();
        }
        if (c == kMinus) {
            ++at_;
            BasicValue v = Numeric(Expression(kNegatePrecedence));
            if (v.Known()) v.number = -v.number;
            return v;
        }
        if (c == kNot) {
            ++at_;
            BasicValue v = Numeric(Expression(kNotPrecedence));
            if (!v.Known()) return v;
            return Number(~Integer16(v.number));
        }
        if (IsDigit(c) || c == '.') return Number(ReadNumber(text_, at_));
        if (c == '"') {
            ++at_;
            BasicValue v;
            v.isString = true;
            while (at_ < text_.size() && text_[at_] != '"') v.text += static_cast<char>(text_[at_++]);
            if (at_ < text_.size()) ++at_;
            return v;
        }
        if (c == kPi) {
            ++at_;
            return Number(std::numbers::pi);
        }
        if (c == '(') return Parenthesised();
        if (c == kFn) return Function();
        if (c >= kSgn && c <= kMid) {
            ++at_;
            return Call(c);
        }
        if (IsLetter(c)) return Variable();
        Fail(BasicError::Syntax);
    }

    // FN name(x): ?UNDEF'D FUNCTION unless DEF gave it; what a defined one
    // gives is left unknown.
    BasicValue Function() {
        ++at_;
        const std::string name = BasicVariableName(text_, at_);
        if (name.empty()) Fail(BasicError::Syntax);
        Numeric(Parenthesised());
        if (!state_.Defined(name)) Fail(BasicError::UndefinedFunction);
        return Unknown(false, "FN" + name);
    }

    BasicValue Variable() {
        const std::string name = BasicVariableName(text_, at_);
        if (Peek() == '(') {
            ++at_;
            std::vector<int> index;
            for (;;) {
                const BasicValue i = Numeric(Expression());
                if (!i.Known()) {
                    SkipTo(')');
                    return Unknown(name.back() == '$', i.unknown);
                }
                const int n = Integer16(i.number);
                if (n < 0) Fail(BasicError::IllegalQuantity);
                index.push_back(n);
                if (Peek() != ',') break;
                ++at_;
            }
            Expect(')');
            BasicValue* element = nullptr;
            const BasicError error = state_.Element(name, index, element);
            if (error != BasicError::None) Fail(error);
            return *element;
        }
        return state_.Variable(name);
    }

    void SkipTo(int close) {
        int depth = 1;
        while (at_ < text_.size()) {
            const int c = text_[at_++];
            if (c == '(') ++depth;
            if (c == close && --depth == 0) return;
        }
    }

    BasicValue Call(int function) {
        Expect('(');
        if (function >= kLeft && function <= kMid) return StringCall(function);
        BasicValue arg = Expression();
        Expect(')');
        if (function == kLen || function == kVal || function == kAsc) {
            Text(arg);
            if (!arg.Known()) return Unknown(false, arg.unknown);
            if (function == kLen) return Number(static_cast<double>(arg.text.size()));
            if (function == kAsc) {
                if (arg.text.empty()) Fail(BasicError::IllegalQuantity);
                return Number(static_cast<std::uint8_t>(arg.text[0]));
            }
            if (function == kVal) {
                const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(arg.text.data()),
                                                         arg.text.size());
                std::size_t at = 0;
                const int first = BasicPeek(bytes, at);
                double sign = 1;
                if (first == '-' || first == kMinus) {
                    sign = -1;
                    ++at;
                } else if (first == '+' || first == kPlus) {
                    ++at;
                }
                const int digit = BasicPeek(bytes, at);
                return Number(IsDigit(digit) || digit == '.' ? sign * ReadNumber(bytes, at) : 0);
            }
        }
        Numeric(arg);
        if (function == kStr || function == kChr) {
            if (!arg.Known()) return Unknown(true, arg.unknown);
            BasicValue v;
            v.isString = true;
            v.text = function == kStr ? BasicNumberText(arg.number)
                                      : std::string(1, static_cast<char>(ByteArgument(arg.number)));
            return v;
        }
        if (function == kUsr) {
            if (!usr_) return Unknown(false, "USR");
            const BasicResult r = usr_(arg);
            if (r.error != BasicError::None) Fail(r.error);
            return r.value;
        }
        if (function == kRnd) return Unknown(false, "RND");
        if (function == kFre) return Unknown(false, "FRE");
        if (function == kPos) return Unknown(false, "POS");
        if (!arg.Known()) return arg;
        const double x = arg.number;
        switch (function) {
            case kSgn: return Number(x > 0 ? 1 : x < 0 ? -1 : 0);
            case kInt: return Number(std::floor(x));
            case kAbs: return Number(std::fabs(x));
            case kSqr:
                if (x < 0) Fail(BasicError::IllegalQuantity);
                return Number(std::sqrt(x));
            case kLog:
                if (x <= 0) Fail(BasicError::IllegalQuantity);
                return Number(std::log(x));
            case kExp: return Number(std::exp(x));
            case kCos: return Number(std::cos(x));
            case kSin: return Number(std::sin(x));
            case kTan: return Number(std::tan(x));
            case kAtn: return Number(std::atan(x));
            case kPeek: {
                const double address = std::trunc(x);
                if (address < 0 || address > 65535) Fail(BasicError::IllegalQuantity);
                const int byte = state_.Peek(static_cast<std::uint16_t>(address));
                if (byte < 0) return Unknown(false, "PEEK(" + std::to_string(static_cast<int>(address)) + ")");
                return Number(byte);
            }
            default: break;
        }
        Fail(BasicError::Syntax);
    }

    // LEFT$(s,n), RIGHT$(s,n), MID$(s,n[,m]).
    BasicValue StringCall(int function) {
        BasicValue s = Text(Expression());
        Expect(',');
        const BasicValue n = Numeric(Expression());
        BasicValue m;
        bool hasM = false;
        if (function == kMid && Peek() == ',') {
            ++at_;
            m = Numeric(Expression());
            hasM = true;
        }
        Expect(')');
        if (!s.Known()) return s;
        if (!n.Known()) return Unknown(true, n.unknown);
        if (hasM && !m.Known()) return Unknown(true, m.unknown);
        const int count = ByteArgument(n.number);
        BasicValue v;
        v.isString = true;
        const std::size_t size = s.text.size();
        if (function == kLeft) {
            v.text = s.text.substr(0, std::min<std::size_t>(size, static_cast<std::size_t>(count)));
        } else if (function == kRight) {
            const std::size_t take = std::min<std::size_t>(size, static_cast<std::size_t>(count));
            v.text = s.text.substr(size - take);
        } else {
            if (count == 0) Fail(BasicError::IllegalQuantity);
            const std::size_t length = hasM ? static_cast<std::size_t>(ByteArgument(m.number)) : 255;
            if (static_cast<std::size_t>(count) <= size) v.text = s.text.substr(static_cast<std::size_t>(count) - 1, length);
        }
        return v;
    }

public:
    // A number in BASIC's notation at `at` (FIN at $BCF3): digits, a point,
    // more digits, an exponent after E with an optional sign; blanks skipped.
    static double ReadNumber(std::span<const std::uint8_t> text, std::size_t& at) {
        double mantissa = 0;
        int scale = 0;
        bool point = false;
        for (;;) {
            const int c = BasicPeek(text, at);
            if (IsDigit(c)) {
                if (mantissa < 1e300) mantissa = mantissa * 10 + (c - '0');
                if (point) --scale;
                ++at;
            } else if (c == '.' && !point) {
                point = true;
                ++at;
            } else {
                break;
            }
        }
        if (BasicPeek(text, at) == 'E') {
            ++at;
            int sign = 1;
            const int c = BasicPeek(text, at);
            if (c == '-' || c == kMinus) {
                sign = -1;
                ++at;
            } else if (c == '+' || c == kPlus) {
                ++at;
            }
            int exponent = 0;
            for (int d = BasicPeek(text, at); IsDigit(d); d = BasicPeek(text, at)) {
                if (exponent < 1000) exponent = exponent * 10 + (d - '0');
                ++at;
            }
            scale += sign * exponent;
        }
        const double value = mantissa * std::pow(10.0, scale);
        if (!(value <= kLargest)) Fail(BasicError::Overflow);
        return value;
    }

private:
    std::span<const std::uint8_t> text_;
    std::size_t at_;
    BasicState& state_;
    const std::function<BasicResult(const BasicValue&)>& usr_;
    int depth_ = 0;
};

}  // namespace

const char* BasicErrorName(BasicError error) {
    switch (error) {
        case BasicError::None: return "";
        case BasicError::Syntax: return "SYNTAX";
        case BasicError::TypeMismatch: return "TYPE MISMATCH";
        case BasicError::IllegalQuantity: return "ILLEGAL QUANTITY";
        case BasicError::Overflow: return "OVERFLOW";
        case BasicError::DivisionByZero: return "DIVISION BY ZERO";
        case BasicError::BadSubscript: return "BAD SUBSCRIPT";
        case BasicError::UndefinedFunction: return "UNDEF'D FUNCTION";
        case BasicError::UndefinedStatement: return "UNDEF'D STATEMENT";
        case BasicError::StringTooLong: return "STRING TOO LONG";
        case BasicError::OutOfData: return "OUT OF DATA";
        case BasicError::ReturnWithoutGosub: return "RETURN WITHOUT GOSUB";
        case BasicError::NextWithoutFor: return "NEXT WITHOUT FOR";
        case BasicError::RedimdArray: return "REDIM'D ARRAY";
    }
    return "";
}

int BasicPeek(std::span<const std::uint8_t> text, std::size_t& at) {
    while (at < text.size() && text[at] == ' ') ++at;
    return at < text.size() ? text[at] : -1;
}

std::string BasicVariableName(std::span<const std::uint8_t> text, std::size_t& at) {
    const int first = BasicPeek(text, at);
    if (!IsLetter(first)) return {};
    std::string name(1, static_cast<char>(first));
    ++at;
    // Only two characters count; the rest of the letters and digits are
    // read past.
    for (int c = BasicPeek(text, at); IsLetter(c) || IsDigit(c); c = BasicPeek(text, at)) {
        if (name.size() < 2) name += static_cast<char>(c);
        ++at;
    }
    const int suffix = BasicPeek(text, at);
    if (suffix == '$' || suffix == '%') {
        name += static_cast<char>(suffix);
        ++at;
    }
    return name;
}

std::string BasicNumberText(double number) {
    char buffer[32];
    const char* sign = number < 0 ? "-" : " ";
    const double magnitude = std::fabs(number);
    if (magnitude == std::trunc(magnitude) && magnitude < 1e9) {
        std::snprintf(buffer, sizeof buffer, "%s%.0f", sign, magnitude);
    } else if (magnitude >= 0.01 && magnitude < 1e9) {
        std::snprintf(buffer, sizeof buffer, "%s%.9g", sign, magnitude);
        // BASIC writes no zero before the point.
        std::string text = buffer;
        if (text.size() > 2 && text[1] == '0' && text[2] == '.') text.erase(1, 1);
        return text;
    } else {
        int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
        double mantissa = magnitude / std::pow(10.0, exponent);
        if (mantissa >= 9.999999995) {
            mantissa /= 10;
            ++exponent;
        }
        std::snprintf(buffer, sizeof buffer, "%s%.9gE%c%02d", sign, mantissa, exponent < 0 ? '-' : '+', std::abs(exponent));
    }
    return buffer;
}

BasicState::BasicState(std::span<const std::uint8_t> memory, std::uint16_t loadAddress, std::uint16_t basicStart,
                       std::uint8_t txttab)
    : memory_(memory), load_(loadAddress), basicStart_(basicStart), txttab_(txttab),
      end_(std::min<std::uint32_t>(0x10000, loadAddress + static_cast<std::uint32_t>(memory.size()))) {}

BasicValue BasicState::Variable(const std::string& name) const {
    // TI and ST are the clock and the I/O status; TI$ the clock as text.
    if (name == "TI" || name == "ST") return Unknown(false, name);
    if (name == "TI$") return Unknown(true, name);
    if (variablesUnknown_) return Unknown(name.back() == '$', name);
    const auto it = variables_.find(name);
    if (it != variables_.end()) return it->second;
    BasicValue zero;
    zero.isString = name.back() == '$';
    return zero;
}

void BasicState::SetVariable(const std::string& name, BasicValue value) { variables_[name] = std::move(value); }

BasicError BasicState::Element(const std::string& name, const std::vector<int>& index, BasicValue*& element) {
    auto it = arrays_.find(name);
    if (it == arrays_.end()) it = arrays_.emplace(name, Array{std::vector<int>(index.size(), 11), {}}).first;
    Array& array = it->second;
    if (array.sizes.size() != index.size()) return BasicError::BadSubscript;
    for (std::size_t k = 0; k < index.size(); ++k)
        if (index[k] >= array.sizes[k]) return BasicError::BadSubscript;
    auto [slot, fresh] = array.elements.try_emplace(index);
    if (fresh) slot->second.isString = name.back() == '$';
    if (fresh && variablesUnknown_) slot->second.unknown = name;
    element = &slot->second;
    return BasicError::None;
}

BasicError BasicState::Dimension(const std::string& name, const std::vector<int>& sizes) {
    if (arrays_.count(name)) return BasicError::RedimdArray;
    std::vector<int> counts;
    for (const int s : sizes) counts.push_back(s + 1);
    arrays_.emplace(name, Array{counts, {}});
    return BasicError::None;
}

int BasicState::Peek(std::uint16_t address) const {
    if (const auto it = pokes_.find(address); it != pokes_.end()) return it->second;
    if (!memoryKnown_) return -1;
    // TXTTAB and VARTAB: where BASIC starts and, with a program loaded,
    // where LOAD ended.
    switch (address - txttab_) {
        case 0: return basicStart_ & 0xFF;
        case 1: return basicStart_ >> 8;
        case 2: return memory_.empty() ? -1 : static_cast<int>(end_ & 0xFF);
        case 3: return memory_.empty() ? -1 : static_cast<int>((end_ >> 8) & 0xFF);
        default: break;
    }
    if (address >= load_ && address < end_) return memory_[address - load_];
    return -1;
}

void BasicState::Poke(std::uint16_t address, int value) {
    pokes_[address] = value;
    lastPoke_ = address;
}

void BasicState::ForgetMemory() {
    memoryKnown_ = false;
    pokes_.clear();
}

void BasicState::Clear() {
    variables_.clear();
    arrays_.clear();
    functions_.clear();
}

bool BasicState::Defined(const std::string& name) const {
    return std::find(functions_.begin(), functions_.end(), name) != functions_.end();
}

BasicResult EvaluateBasic(std::span<const std::uint8_t> text, std::size_t& at, BasicState& state,
                          const std::function<BasicResult(const BasicValue&)>& usr) {
    Evaluator evaluator(text, at, state, usr);
    BasicResult result;
    try {
        result.value = evaluator.Expression();
        at = evaluator.At();
    } catch (const Stop& stop) {
        result.error = stop.error;
    }
    return result;
}

}  // namespace korpel::c64
