#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korpel::c64 {

// The errors BASIC V2 stops with, by the words of its message table at
// $A19E ("?TYPE MISMATCH ERROR").
enum class BasicError : std::uint8_t {
    None,
    Syntax,
    TypeMismatch,
    IllegalQuantity,
    Overflow,
    DivisionByZero,
    BadSubscript,
    UndefinedFunction,
    UndefinedStatement,
    StringTooLong,
    OutOfData,
    ReturnWithoutGosub,
    NextWithoutFor,
    RedimdArray,
};

// "SYNTAX", "TYPE MISMATCH", ...
const char* BasicErrorName(BasicError error);

// A value of BASIC V2: a number or a string. A value the program's bytes do
// not decide (the clock, a key, memory nothing sets) is unknown, and says
// what it depends on.
struct BasicValue {
    bool isString = false;
    double number = 0;
    std::string text;     // a string's bytes
    std::string unknown;  // empty: known; else what it reads ("PEEK(53280)", "TI")
    bool Known() const { return unknown.empty(); }
};

// What a program's expressions read: its variables and arrays, the memory
// its POKEs and its loaded bytes set, the functions it defines.
class BasicState {
public:
    // `memory`: the loaded bytes at `loadAddress`; `basicStart` and the end
    // of the loaded bytes are what LOAD leaves in $2B-$2E (four bytes from
    // `txttab` on a machine that keeps the pointers elsewhere).
    BasicState(std::span<const std::uint8_t> memory, std::uint16_t loadAddress, std::uint16_t basicStart,
               std::uint8_t txttab = 43);

    // A variable by its two significant characters and its type suffix
    // ("AB", "AB$", "AB%"); one never assigned is 0 or "".
    BasicValue Variable(const std::string& name) const;
    void SetVariable(const std::string& name, BasicValue value);
    // An element of an array; an array never dimensioned has 11 elements a
    // dimension, as BASIC gives it at first use.
    BasicError Element(const std::string& name, const std::vector<int>& index, BasicValue*& element);
    BasicError Dimension(const std::string& name, const std::vector<int>& sizes);

    // A byte of memory: -1 when nothing the program gives sets it.
    int Peek(std::uint16_t address) const;
    void Poke(std::uint16_t address, int value);  // -1: no longer known
    // The last bytes written into memory, in order: the run reads the
    // vectors the program sets from here.
    std::uint16_t LastPoke() const { return lastPoke_; }
    bool Poked(std::uint16_t address) const { return pokes_.count(address) != 0; }
    void ForgetMemory();  // after something the model does not follow wrote memory

    void Clear();  // CLR: variables, arrays and functions gone, memory kept

    // DEF FN: the functions defined so far, by name.
    void Define(const std::string& name) { functions_.push_back(name); }
    bool Defined(const std::string& name) const;
    // Every variable reads as unknown: for an expression judged apart from
    // the run that would set its variables.
    void ForgetVariables() { variablesUnknown_ = true; }

private:
    struct Array {
        std::vector<int> sizes;
        std::map<std::vector<int>, BasicValue> elements;
    };
    std::span<const std::uint8_t> memory_;
    std::uint16_t load_;
    std::uint16_t basicStart_;
    std::uint8_t txttab_;
    std::uint32_t end_;
    bool memoryKnown_ = true;
    std::map<std::string, BasicValue> variables_;
    std::map<std::string, Array> arrays_;
    std::map<std::uint16_t, int> pokes_;
    std::uint16_t lastPoke_ = 0;
    std::vector<std::string> functions_;
    bool variablesUnknown_ = false;
};

// The result of evaluating an expression: its value, or the error BASIC
// stops with.
struct BasicResult {
    BasicValue value;
    BasicError error = BasicError::None;
};

// Evaluates the expression at `at` in a line's tokenised text as BASIC V2's
// formula evaluator does (FRMEVL at $AD9E): numbers in BASIC's notation
// (digits, a point, an exponent), strings, variables and arrays, every
// operator with the precedences of the ROM's table at $A080 (^ over
// unary minus over * / over + - over relations over NOT over AND over OR),
// parentheses, pi and the functions $B4-$CA. Blanks are skipped as CHRGET
// skips them. The expression ends at the first byte that cannot go on it,
// as BASIC's own does; `at` is left there. `usr` is called for USR(x) and
// gives its value or an error.
BasicResult EvaluateBasic(std::span<const std::uint8_t> text, std::size_t& at, BasicState& state,
                          const std::function<BasicResult(const BasicValue&)>& usr = {});

// The name at `at` as BASIC reads a variable's (PTRGET): its first two
// letters or digits and its type suffix; empty when no letter starts it.
std::string BasicVariableName(std::span<const std::uint8_t> text, std::size_t& at);

// The blank-skipping next byte at `at` (CHRGET), -1 at the end; `at` is
// left on it.
int BasicPeek(std::span<const std::uint8_t> text, std::size_t& at);

// A number as STR$ and PRINT write it: " 2061", "-1.5", " 1E+10".
std::string BasicNumberText(double number);

}  // namespace korpel::c64
