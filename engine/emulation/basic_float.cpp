#include "emulation/basic_float.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "c64/basic_program.h"
#include "emulation/c64_machine.h"
#include "emulation/rom_call.h"

namespace korpel::emulation::basic {

namespace {

constexpr std::uint16_t kFac = 0x61, kArg = 0x69, kTxtptr = 0x7A;

double Unpack(std::uint8_t exponent, const std::uint8_t mantissa[4], bool negative) {
    if (exponent == 0) return 0.0;
    const double m = static_cast<double>(static_cast<std::uint32_t>(mantissa[0]) << 24 | mantissa[1] << 16 |
                                         mantissa[2] << 8 | mantissa[3]);
    const double v = std::ldexp(m, exponent - 160);
    return negative ? -v : v;
}

// The accumulator at `at` ($61 or $69): exponent, mantissa, sign byte.
double ReadAccumulator(RomCall& c, std::uint16_t at) {
    const std::uint8_t m[4] = {c.Peek(static_cast<std::uint16_t>(at + 1)), c.Peek(static_cast<std::uint16_t>(at + 2)),
                               c.Peek(static_cast<std::uint16_t>(at + 3)), c.Peek(static_cast<std::uint16_t>(at + 4))};
    return Unpack(c.Peek(at), m, (c.Peek(static_cast<std::uint16_t>(at + 5)) & 0x80) != 0);
}

// The packed number at `at`: the sign in the mantissa's top bit.
double ReadPacked(RomCall& c, std::uint16_t at) {
    const std::uint8_t first = c.Peek(static_cast<std::uint16_t>(at + 1));
    const std::uint8_t m[4] = {static_cast<std::uint8_t>(first | 0x80), c.Peek(static_cast<std::uint16_t>(at + 2)),
                               c.Peek(static_cast<std::uint16_t>(at + 3)), c.Peek(static_cast<std::uint16_t>(at + 4))};
    return Unpack(c.Peek(at), m, (first & 0x80) != 0);
}

struct Split {
    std::uint8_t exponent = 0;
    std::uint8_t mantissa[4] = {0, 0, 0, 0};
    bool negative = false;
    bool overflow = false;
};

Split SplitNumber(double v) {
    Split s;
    if (v == 0.0 || !std::isfinite(v)) {
        s.overflow = !std::isfinite(v);
        return s;
    }
    s.negative = v < 0;
    int e = 0;
    const double f = std::frexp(std::fabs(v), &e);  // [0.5, 1)
    double m = std::round(std::ldexp(f, 32));
    if (m >= 4294967296.0) {
        m /= 2;
        ++e;
    }
    const int exponent = e + 128;
    if (exponent > 255) {
        s.overflow = true;
        return s;
    }
    if (exponent <= 0) return Split();
    const auto bits = static_cast<std::uint32_t>(m);
    s.exponent = static_cast<std::uint8_t>(exponent);
    s.mantissa[0] = static_cast<std::uint8_t>(bits >> 24);
    s.mantissa[1] = static_cast<std::uint8_t>(bits >> 16);
    s.mantissa[2] = static_cast<std::uint8_t>(bits >> 8);
    s.mantissa[3] = static_cast<std::uint8_t>(bits);
    return s;
}

Outcome Error(RomCall& c, const char* what) {
    c.m.Stop(StopKind::RomRoutine, c.r.pc, std::string("BASIC's ") + what + " error");
    return Outcome::Stopped;
}

// FAC = v; false on an overflow (the caller reports it).
bool WriteFac(RomCall& c, double v) {
    const Split s = SplitNumber(v);
    if (s.overflow) return false;
    c.Poke(kFac, s.exponent);
    for (int i = 0; i < 4; ++i) c.Poke(static_cast<std::uint16_t>(kFac + 1 + i), s.mantissa[i]);
    c.Poke(kFac + 5, s.negative ? 0xFF : 0x00);
    c.Poke(0x70, 0);
    return true;
}

void WriteArg(RomCall& c, double v) {
    const Split s = SplitNumber(v);
    c.Poke(kArg, s.exponent);
    for (int i = 0; i < 4; ++i) c.Poke(static_cast<std::uint16_t>(kArg + 1 + i), s.mantissa[i]);
    c.Poke(kArg + 5, s.negative ? 0xFF : 0x00);
    c.Poke(0x6F, static_cast<std::uint8_t>(c.Peek(kArg + 5) ^ c.Peek(kFac + 5)));
}

void WritePacked(RomCall& c, std::uint16_t at, double v) {
    const Split s = SplitNumber(v);
    c.Poke(at, s.exponent);
    c.Poke(static_cast<std::uint16_t>(at + 1), static_cast<std::uint8_t>((s.mantissa[0] & 0x7F) | (s.negative ? 0x80 : 0)));
    for (int i = 1; i < 4; ++i) c.Poke(static_cast<std::uint16_t>(at + 1 + i), s.mantissa[i]);
}

Outcome Result(RomCall& c, double v) {
    if (!WriteFac(c, v)) return Error(c, "OVERFLOW");
    c.r.a = c.Peek(kFac);
    c.Nz(c.r.a);
    return Outcome::Return;
}

// PRINT's form of a number: a sign or a blank, nine digits at most,
// fixed from 0.01 to below 10^9, else d.ddddE+xx.
std::string NumberText(double v) {
    if (v == 0.0) return " 0";
    std::string text = v < 0 ? "-" : " ";
    const double a = std::fabs(v);
    int e = static_cast<int>(std::floor(std::log10(a)));
    double digits = std::round(a / std::pow(10.0, e - 8));
    if (digits >= 1e9) {
        digits /= 10;
        ++e;
    }
    if (digits < 1e8) {
        digits *= 10;
        --e;
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%09.0f", digits);
    std::string d = buffer;
    auto trim = [](std::string s) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        return s;
    };
    if (a >= 0.01 && e < 9) {
        if (e < 0) return text + "." + std::string(static_cast<std::size_t>(-e - 1), '0') + trim(d);
        const std::string whole = d.substr(0, static_cast<std::size_t>(e) + 1);
        const std::string fraction = trim(d.substr(static_cast<std::size_t>(e) + 1));
        return text + whole + (fraction.empty() ? "" : "." + fraction);
    }
    const std::string rest = trim(d.substr(1));
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%c%02d", e < 0 ? '-' : '+', std::abs(e) % 100);
    return text + d.substr(0, 1) + (rest.empty() ? "" : "." + rest) + exponent;
}

// CHRGOT and CHRGET on TXTPTR, as the routine at $0079/$0073 does them.
std::uint8_t CharAtTextPointer(RomCall& c) {
    const std::uint8_t ch = c.Peek(c.Word(kTxtptr));
    c.r.a = ch;
    c.Flag(kCarry, !(ch >= '0' && ch <= '9'));
    c.Flag(kZero, ch == 0 || ch == ':');
    c.Flag(kNegative, (ch & 0x80) != 0);
    return ch;
}
std::uint8_t NextChar(RomCall& c) {
    std::uint16_t at = c.Word(kTxtptr);
    do at = static_cast<std::uint16_t>(at + 1);
    while (c.Peek(at) == ' ');
    c.PokeWord(kTxtptr, at);
    return CharAtTextPointer(c);
}

// The expression at TXTPTR up to its ',' ':' ')' or end, as BASIC
// evaluates it; TXTPTR left on what ends it.
std::optional<double> Expression(RomCall& c) {
    std::uint16_t at = c.Word(kTxtptr);
    std::vector<std::uint8_t> text;
    int depth = 0;
    bool quoted = false;
    for (; text.size() < 256; at = static_cast<std::uint16_t>(at + 1)) {
        const std::uint8_t ch = c.Peek(at);
        if (ch == 0) break;
        if (!quoted && depth == 0 && (ch == ',' || ch == ':' || ch == ')')) break;
        if (ch == '"') quoted = !quoted;
        if (!quoted && ch == '(') ++depth;
        if (!quoted && ch == ')') --depth;
        text.push_back(ch);
    }
    const std::optional<std::uint16_t> value = c64::SysArgument(text, c.Word(0x2B));
    if (!value) return std::nullopt;
    c.PokeWord(kTxtptr, at);
    CharAtTextPointer(c);
    return static_cast<double>(*value);
}

Outcome ByteResult(RomCall& c, std::optional<double> v) {
    if (!v) {
        c.m.Stop(StopKind::UnmodelledRom, c.r.pc, "EVALUATE EXPRESSION");
        return Outcome::Stopped;
    }
    if (*v < 0 || *v > 255) return Error(c, "ILLEGAL QUANTITY");
    WriteFac(c, *v);
    const std::uint8_t ch = c.Peek(c.Word(kTxtptr));
    c.r.x = static_cast<std::uint8_t>(*v);
    CharAtTextPointer(c);
    c.r.a = ch;
    return Outcome::Return;
}

Outcome Check(RomCall& c, std::uint8_t wanted) {
    if (CharAtTextPointer(c) != wanted) return Error(c, "SYNTAX");
    NextChar(c);
    return Outcome::Return;
}

std::uint16_t Ay(RomCall& c) { return static_cast<std::uint16_t>(c.r.a | c.r.y << 8); }

// RND's numbers: a generator of its own on the seed at $8B-$8F.
double Random(RomCall& c, double argument) {
    std::uint32_t seed = static_cast<std::uint32_t>(c.Peek(0x8C) << 24 | c.Peek(0x8D) << 16 | c.Peek(0x8E) << 8 | c.Peek(0x8F));
    if (argument < 0) {
        const Split s = SplitNumber(argument);
        seed = static_cast<std::uint32_t>(s.mantissa[0] << 24 | s.mantissa[1] << 16 | s.mantissa[2] << 8 | s.mantissa[3]);
    } else if (argument == 0) {
        seed ^= static_cast<std::uint32_t>(c.m.Cycles());
    }
    seed = seed * 1664525u + 1013904223u;
    const double v = static_cast<double>(seed) / 4294967296.0;
    WritePacked(c, 0x8B, v == 0 ? 0.5 : v);
    return v == 0 ? 0.5 : v;
}

}  // namespace

Outcome Float(RomCall& c, FloatOp op) {
    const double fac = ReadAccumulator(c, kFac);
    switch (op) {
        case FloatOp::LoadFac: return Result(c, ReadPacked(c, Ay(c)));
        case FloatOp::StoreFac:
            WritePacked(c, static_cast<std::uint16_t>(c.r.x | c.r.y << 8), fac);
            c.Poke(0x70, 0);
            return Outcome::Return;
        case FloatOp::LoadArg:
            WriteArg(c, ReadPacked(c, Ay(c)));
            c.r.a = c.Peek(kFac);
            c.Nz(c.r.a);
            return Outcome::Return;
        case FloatOp::ArgToFac: return Result(c, ReadAccumulator(c, kArg));
        case FloatOp::FacToArg:
            WriteArg(c, fac);
            c.r.a = c.Peek(kFac);
            return Outcome::Return;
        case FloatOp::Add: return Result(c, ReadPacked(c, Ay(c)) + fac);
        case FloatOp::AddArg: return Result(c, ReadAccumulator(c, kArg) + fac);
        case FloatOp::AddHalf: return Result(c, fac + 0.5);
        case FloatOp::Subtract: return Result(c, ReadPacked(c, Ay(c)) - fac);
        case FloatOp::SubtractArg: return Result(c, ReadAccumulator(c, kArg) - fac);
        case FloatOp::Multiply: return Result(c, ReadPacked(c, Ay(c)) * fac);
        case FloatOp::MultiplyArg: return Result(c, ReadAccumulator(c, kArg) * fac);
        case FloatOp::Divide:
        case FloatOp::DivideArg: {
            if (fac == 0) return Error(c, "DIVISION BY ZERO");
            const double top = op == FloatOp::Divide ? ReadPacked(c, Ay(c)) : ReadAccumulator(c, kArg);
            return Result(c, top / fac);
        }
        case FloatOp::Multiply10: return Result(c, fac * 10);
        case FloatOp::Divide10: return Result(c, fac / 10);
        case FloatOp::Compare: {
            const double other = ReadPacked(c, Ay(c));
            c.r.a = fac == other ? 0 : fac > other ? 1 : 0xFF;
            c.Nz(c.r.a);
            return Outcome::Return;
        }
        case FloatOp::Sign:
            c.r.a = fac == 0 ? 0 : fac > 0 ? 1 : 0xFF;
            c.Nz(c.r.a);
            return Outcome::Return;
        case FloatOp::Sgn: return Result(c, fac == 0 ? 0 : fac > 0 ? 1 : -1);
        case FloatOp::Abs: return Result(c, std::fabs(fac));
        case FloatOp::Int: return Result(c, std::floor(fac));
        case FloatOp::SignedByte: return Result(c, static_cast<std::int8_t>(c.r.a));
        case FloatOp::FromAy: return Result(c, static_cast<std::int16_t>(c.r.a << 8 | c.r.y));
        case FloatOp::FromY: return Result(c, c.r.y);
        case FloatOp::ToAy: {
            const double v = std::trunc(fac);
            if (v < -32768 || v > 32767) return Error(c, "ILLEGAL QUANTITY");
            const auto n = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
            c.Poke(0x64, static_cast<std::uint8_t>(n >> 8));
            c.Poke(0x65, static_cast<std::uint8_t>(n));
            c.r.a = static_cast<std::uint8_t>(n >> 8);
            c.r.y = static_cast<std::uint8_t>(n);
            return Outcome::Return;
        }
        case FloatOp::ToAddress: {
            if (fac < 0 || fac >= 65536) return Error(c, "ILLEGAL QUANTITY");
            const auto n = static_cast<std::uint16_t>(fac);
            c.PokeWord(0x14, n);
            c.r.a = static_cast<std::uint8_t>(n >> 8);
            c.r.y = static_cast<std::uint8_t>(n);
            return Outcome::Return;
        }
        case FloatOp::ToLong: {
            const double v = std::trunc(fac);
            const auto n = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::fmod(v, 4294967296.0)));
            for (int i = 0; i < 4; ++i) c.Poke(static_cast<std::uint16_t>(0x62 + i), static_cast<std::uint8_t>(n >> (24 - 8 * i)));
            return Outcome::Return;
        }
        case FloatOp::ToText: {
            const std::string text = NumberText(fac);
            for (std::size_t i = 0; i < text.size(); ++i) c.Poke(static_cast<std::uint16_t>(0x0100 + i), static_cast<std::uint8_t>(text[i]));
            c.Poke(static_cast<std::uint16_t>(0x0100 + text.size()), 0);
            c.r.a = 0x00;
            c.r.y = 0x01;
            return Outcome::Return;
        }
        case FloatOp::FromText: {
            std::string text;
            std::uint16_t at = c.Word(kTxtptr);
            auto ch = [&] { return static_cast<char>(c.Peek(at)); };
            // A sign, digits with one point, an exponent; spaces skipped.
            auto take = [&] {
                text += ch();
                do at = static_cast<std::uint16_t>(at + 1);
                while (ch() == ' ');
            };
            if (ch() == '-' || ch() == '+' || c.Peek(at) == 0xAB || c.Peek(at) == 0xAA) {
                text += c.Peek(at) == 0xAB || ch() == '-' ? '-' : '+';
                do at = static_cast<std::uint16_t>(at + 1);
                while (ch() == ' ');
            }
            while (std::isdigit(static_cast<unsigned char>(ch())) || (ch() == '.' && text.find('.') == std::string::npos)) take();
            if (ch() == 'E') {
                take();
                if (ch() == '-' || ch() == '+' || c.Peek(at) == 0xAB || c.Peek(at) == 0xAA) {
                    text.back() = 'E';
                    text += c.Peek(at) == 0xAB || ch() == '-' ? '-' : '+';
                    do at = static_cast<std::uint16_t>(at + 1);
                    while (ch() == ' ');
                }
                while (std::isdigit(static_cast<unsigned char>(ch()))) take();
            }
            c.PokeWord(kTxtptr, at);
            const double v = text.empty() || text == "-" || text == "+" ? 0.0 : std::strtod(text.c_str(), nullptr);
            return Result(c, v);
        }
        case FloatOp::Sqr:
            if (fac < 0) return Error(c, "ILLEGAL QUANTITY");
            return Result(c, std::sqrt(fac));
        case FloatOp::Exp: return Result(c, std::exp(fac));
        case FloatOp::Log:
            if (fac <= 0) return Error(c, "ILLEGAL QUANTITY");
            return Result(c, std::log(fac));
        case FloatOp::Sin: return Result(c, std::sin(fac));
        case FloatOp::Cos: return Result(c, std::cos(fac));
        case FloatOp::Tan: return Result(c, std::tan(fac));
        case FloatOp::Atn: return Result(c, std::atan(fac));
        case FloatOp::Rnd: return Result(c, Random(c, fac));
        case FloatOp::Power: return Result(c, std::pow(ReadAccumulator(c, kArg), fac));
        case FloatOp::Evaluate: {
            const std::optional<double> v = Expression(c);
            if (!v) {
                c.m.Stop(StopKind::UnmodelledRom, c.r.pc, "EVALUATE EXPRESSION");
                return Outcome::Stopped;
            }
            WriteFac(c, *v);
            return Outcome::Return;
        }
        case FloatOp::NextByte: NextChar(c); return ByteResult(c, Expression(c));
        case FloatOp::EvaluateByte: return ByteResult(c, Expression(c));
        case FloatOp::CommaByte:
            if (Check(c, ',') == Outcome::Stopped) return Outcome::Stopped;
            return ByteResult(c, Expression(c));
        case FloatOp::AddressAndByte: {
            const std::optional<double> address = Expression(c);
            if (!address) return ByteResult(c, address);
            c.PokeWord(0x14, static_cast<std::uint16_t>(*address));
            if (Check(c, ',') == Outcome::Stopped) return Outcome::Stopped;
            return ByteResult(c, Expression(c));
        }
        case FloatOp::CheckComma: return Check(c, ',');
        case FloatOp::CheckOpen: return Check(c, '(');
        case FloatOp::CheckClose: return Check(c, ')');
        case FloatOp::CheckChar: return Check(c, c.r.a);
    }
    return Outcome::Return;
}

}  // namespace korpel::emulation::basic
