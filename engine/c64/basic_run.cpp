#include "c64/basic_run.h"

#include <algorithm>
#include <cmath>

namespace korpel::c64 {

namespace {

// Statement tokens of BASIC V2's keyword table at $A09E.
enum Token : std::uint8_t {
    kEnd = 0x80, kFor, kNext, kData, kInputFile, kInput, kDim, kRead, kLet, kGoto, kRun, kIf, kRestore, kGosub,
    kReturn, kRem, kStop, kOn, kWait, kLoad, kSave, kVerify, kDef, kPoke, kPrintFile, kPrint, kCont, kList, kClr,
    kCmd, kSys, kOpen, kClose, kGet, kNew,
    kTo = 0xA4, kFn = 0xA5, kThen = 0xA7, kStep = 0xA9, kEqual = 0xB2, kGo = 0xCB,
};

constexpr int kLongestRun = 50000;  // statements: a loader's loops, not an endless wait
constexpr int kLastLineNumber = 63999;

// The RAM vectors a POKE can point elsewhere, by their low byte: BASIC's
// six at $0300-$030B, USR's at $0311, the KERNAL's at $0314-$0333 (C64
// Programmer's Reference Guide, memory map; c64-references: RAM vectors).
bool IsVectorLow(int address) {
    return (address >= 0x0300 && address <= 0x030A && address % 2 == 0) || address == 0x0311 ||
           (address >= 0x0314 && address <= 0x0332 && address % 2 == 0);
}
constexpr std::uint16_t kUsrVector = 0x0311;

// A SYS argument's outcome.
struct SysOutcome {
    std::optional<std::uint16_t> target;
    BasicError error = BasicError::None;
    std::string unknown;  // what an unknown argument reads
};

SysOutcome EvaluateSys(std::span<const std::uint8_t> text, std::size_t& at, BasicState& state,
                       const std::function<BasicResult(const BasicValue&)>& usr) {
    SysOutcome out;
    const BasicResult r = EvaluateBasic(text, at, state, usr);
    if (r.error != BasicError::None) {
        out.error = r.error;
    } else if (r.value.isString) {
        out.error = BasicError::TypeMismatch;  // FRMNUM
    } else if (!r.value.Known()) {
        out.unknown = r.value.unknown;
    } else {
        // GETADR at $B7F7: a negative address or one past $FFFF is refused.
        const double address = std::trunc(r.value.number);
        if (!(address >= 0 && address <= 65535))
            out.error = BasicError::IllegalQuantity;
        else
            out.target = static_cast<std::uint16_t>(address);
    }
    return out;
}

std::string ErrorText(BasicError error, std::uint16_t line) {
    // As BASIC prints it ($A369: two blanks before ERROR).
    return "?" + std::string(BasicErrorName(error)) + "  ERROR IN " + std::to_string(line);
}

std::string WhyNoTarget(const SysOutcome& out, std::uint16_t line) {
    if (out.error != BasicError::None) return "BASIC stops with " + ErrorText(out.error, line);
    return "the SYS argument in line " + std::to_string(line) + " depends on " + out.unknown +
           ", which the program does not give";
}

class Runner {
public:
    Runner(const std::vector<BasicLineText>& lines, BasicState& state) : lines_(lines), state_(state) {
        usr_ = [this](const BasicValue&) -> BasicResult {
            const int low = state_.Peek(kUsrVector), high = state_.Peek(kUsrVector + 1);
            // Unset, the vector leads to ?ILLEGAL QUANTITY (Mapping the
            // Commodore 64, 785-786 $311-$312).
            if (!state_.Poked(kUsrVector) || !state_.Poked(kUsrVector + 1)) return {{}, BasicError::IllegalQuantity};
            if (low < 0 || high < 0) throw Stuck{"USR's vector is set to an address the program does not give"};
            throw Entered{static_cast<std::uint16_t>(low | high << 8)};
        };
    }

    BasicEntry Run() {
        BasicEntry entry;
        try {
            Execute();
            // The program ended without handing over: a vector it set leads on.
            if (!vectors_.empty()) {
                entry.sys = vectors_.front();
                entry.line = line_;
            }
        } catch (const Entered& e) {
            entry.sys = e.target;
            entry.line = line_;
        } catch (const Failed& f) {
            entry.line = line_;
            entry.why = f.why;
        } catch (const Stopped& s) {
            entry.line = line_;
            entry.why = ErrorText(s.error, Text().number);
            // An error outside a SYS is more likely this model's than the
            // program's (real programs run): the SYS that follows is taken.
            Fallback(entry);
        } catch (const Stuck& s) {
            entry.why = s.why;
            Fallback(entry);
        }
        for (const std::uint16_t v : vectors_)
            if (v != entry.sys) entry.more.push_back(v);
        return entry;
    }

private:
    struct Entered {
        std::uint16_t target;
    };
    struct Stuck {
        std::string why;
    };
    struct Stopped {
        BasicError error;
    };
    struct Failed {
        std::string why;
    };
    struct Loop {
        std::string name;
        double limit, step;
        std::size_t line, at;  // after the FOR statement
    };
    struct Return {
        std::size_t line, at;
    };

    const BasicLineText& Text() const { return lines_[line_]; }
    std::span<const std::uint8_t> Bytes() const { return lines_[line_].text; }
    int Peek() { return BasicPeek(Bytes(), at_); }

    [[noreturn]] void Stop(BasicError error) { throw Stopped{error}; }

    BasicValue Evaluate() {
        BasicResult r = EvaluateBasic(Bytes(), at_, state_, usr_);
        if (r.error != BasicError::None) Stop(r.error);
        return r.value;
    }
    double Known(const BasicValue& v, const char* what) {
        if (v.isString) Stop(BasicError::TypeMismatch);
        if (!v.Known()) throw Stuck{std::string(what) + " depends on " + v.unknown};
        return v.number;
    }
    void Expect(int c) {
        if (Peek() != c) Stop(BasicError::Syntax);
        ++at_;
    }

    // Past the rest of the statement, quotes respected.
    void SkipStatement() {
        bool quoted = false;
        const auto text = Bytes();
        for (; at_ < text.size(); ++at_) {
            if (text[at_] == '"') quoted = !quoted;
            if (!quoted && text[at_] == ':') return;
        }
    }

    // A line number as GOTO reads it (LINGET at $A96B): digits only.
    int LineNumber() {
        int number = 0;
        for (int c = Peek(); c >= '0' && c <= '9'; c = Peek()) {
            number = number * 10 + (c - '0');
            if (number > kLastLineNumber) Stop(BasicError::Syntax);
            ++at_;
        }
        return number;
    }

    // GOTO: the search FNDLIN makes, from the next line when the target lies
    // ahead, else from the first; the first line numbered at least the
    // target must be it.
    void Goto(int number) {
        std::size_t from = number > Text().number ? line_ + 1 : 0;
        for (std::size_t i = from; i < lines_.size(); ++i) {
            if (lines_[i].number < number) continue;
            if (lines_[i].number != number) break;
            line_ = i;
            at_ = 0;
            moved_ = true;
            return;
        }
        Stop(BasicError::UndefinedStatement);
    }

    void Execute() {
        line_ = 0;
        at_ = 0;
        for (int steps = 0; steps < kLongestRun; ++steps) {
            if (line_ >= lines_.size()) return;
            const int c = Peek();
            if (c < 0) {
                ++line_;
                at_ = 0;
                continue;
            }
            if (c == ':') {
                ++at_;
                continue;
            }
            moved_ = false;
            if (Statement(c)) return;
            // A statement ends at a colon or the end of its line.
            const int after = Peek();
            if (!moved_ && after >= 0 && after != ':') Stop(BasicError::Syntax);
        }
        throw Stuck{"the BASIC program runs too long to follow"};
    }

    // One statement from its first byte; true when the program ends.
    bool Statement(int c) {
        if (c >= 'A' && c <= 'Z') {
            Assign();
            return false;
        }
        ++at_;
        switch (c) {
            case kEnd:
            case kStop:
            case kNew: return true;
            case kRem: at_ = Bytes().size(); return false;
            case kLet: Assign(); return false;
            case kSys: Sys(); return false;
            case kPoke: Poke(); return false;
            case kGo:
                Expect(kTo);
                Goto(LineNumber());
                return false;
            case kGoto: Goto(LineNumber()); return false;
            case kGosub: Gosub(); return false;
            case kReturn: ReturnFrom(); return false;
            case kOn: On(); return false;
            case kIf: If(); return false;
            case kFor: For(); return false;
            case kNext: Next(); return false;
            case kRun: RunStatement(); return false;
            case kClr: Clear(); return false;
            case kDim: Dim(); return false;
            case kDef: Def(); return false;
            case kRead: Read(); return false;
            case kRestore: dataLine_ = 0, dataAt_ = 0, dataOpen_ = false; return false;
            case kInput:
            case kInputFile:
            case kGet: Input(); return false;
            case kLoad: throw Stuck{"the BASIC program loads another file"};
            case kData:
            case kWait:
            case kSave:
            case kVerify:
            case kPrintFile:
            case kPrint:
            case kCont:
            case kList:
            case kCmd:
            case kOpen:
            case kClose: SkipStatement(); return false;
            default: Stop(BasicError::Syntax);
        }
    }

    void Sys() {
        SysOutcome out = EvaluateSys(Bytes(), at_, state_, usr_);
        if (out.target) throw Entered{*out.target};
        throw Failed{WhyNoTarget(out, Text().number)};
    }

    // The variable or array element at `at_`, made to hold `value`.
    void Assign() {
        const std::string name = BasicVariableName(Bytes(), at_);
        if (name.empty()) Stop(BasicError::Syntax);
        BasicValue* element = nullptr;
        if (Peek() == '(') {
            ++at_;
            std::vector<int> index;
            for (;;) {
                const double i = std::trunc(Known(Evaluate(), "an array index"));
                if (i < 0 || i > 32767) Stop(BasicError::IllegalQuantity);
                index.push_back(static_cast<int>(i));
                if (Peek() != ',') break;
                ++at_;
            }
            Expect(')');
            if (const BasicError e = state_.Element(name, index, element); e != BasicError::None) Stop(e);
        }
        Expect(kEqual);
        BasicValue value = Evaluate();
        const bool text = name.back() == '$';
        if (value.isString != text) Stop(BasicError::TypeMismatch);
        if (name == "TI" || name == "ST") Stop(BasicError::Syntax);
        if (name.back() == '%' && value.Known()) {
            value.number = std::trunc(value.number);
            if (value.number < -32768 || value.number > 32767) Stop(BasicError::IllegalQuantity);
        }
        if (element)
            *element = value;
        else if (name != "TI$")
            state_.SetVariable(name, value);
    }

    void Poke() {
        const BasicValue address = Evaluate();
        Expect(',');
        const BasicValue value = Evaluate();
        if (address.isString || value.isString) Stop(BasicError::TypeMismatch);
        if (!address.Known()) {
            state_.ForgetMemory();
            return;
        }
        const double a = std::trunc(address.number);
        if (a < 0 || a > 65535) Stop(BasicError::IllegalQuantity);
        int byte = -1;
        if (value.Known()) {
            const double v = std::trunc(value.number);
            if (v < 0 || v > 255) Stop(BasicError::IllegalQuantity);
            byte = static_cast<int>(v);
        }
        const auto at = static_cast<std::uint16_t>(a);
        state_.Poke(at, byte);
        // A vector whose two bytes the program has now both set.
        for (const int low : {static_cast<int>(at), static_cast<int>(at) - 1}) {
            if (!IsVectorLow(low) || low == kUsrVector) continue;
            const auto lo = static_cast<std::uint16_t>(low), hi = static_cast<std::uint16_t>(low + 1);
            if (!state_.Poked(lo) || !state_.Poked(hi)) continue;
            const int l = state_.Peek(lo), h = state_.Peek(hi);
            if (l < 0 || h < 0) continue;
            const auto target = static_cast<std::uint16_t>(l | h << 8);
            if (std::find(vectors_.begin(), vectors_.end(), target) == vectors_.end()) vectors_.push_back(target);
        }
    }

    void Gosub() {
        const int number = LineNumber();
        SkipStatement();
        returns_.push_back({line_, at_});
        Goto(number);
    }

    void ReturnFrom() {
        if (returns_.empty()) Stop(BasicError::ReturnWithoutGosub);
        line_ = returns_.back().line;
        at_ = returns_.back().at;
        returns_.pop_back();
    }

    void On() {
        const double k = std::trunc(Known(Evaluate(), "ON's value"));
        if (k < 0 || k > 255) Stop(BasicError::IllegalQuantity);
        const int how = Peek();
        if (how != kGoto && how != kGosub) Stop(BasicError::Syntax);
        ++at_;
        std::vector<int> targets;
        for (;;) {
            targets.push_back(LineNumber());
            if (Peek() != ',') break;
            ++at_;
        }
        if (k == 0 || k > static_cast<double>(targets.size())) return;
        if (how == kGosub) {
            SkipStatement();
            returns_.push_back({line_, at_});
        }
        Goto(targets[static_cast<std::size_t>(k) - 1]);
    }

    void If() {
        const BasicValue condition = Evaluate();
        const int next = Peek();
        if (next != kThen && next != kGoto) Stop(BasicError::Syntax);
        ++at_;
        if (condition.isString) throw Stuck{"a condition on a string"};
        if (!condition.Known()) throw Stuck{"a condition depends on " + condition.unknown};
        if (condition.number == 0) {
            at_ = Bytes().size();  // the rest of the line is passed over
            return;
        }
        const int first = Peek();
        if (next == kGoto || (first >= '0' && first <= '9'))
            Goto(LineNumber());
        else
            moved_ = true;  // the statements after THEN run
    }

    void For() {
        const std::string name = BasicVariableName(Bytes(), at_);
        if (name.empty() || name.back() == '$' || name.back() == '%') Stop(BasicError::Syntax);
        Expect(kEqual);
        const double start = Known(Evaluate(), "a loop");
        Expect(kTo);
        const double limit = Known(Evaluate(), "a loop");
        double step = 1;
        if (Peek() == kStep) {
            ++at_;
            step = Known(Evaluate(), "a loop");
        }
        BasicValue v;
        v.number = start;
        state_.SetVariable(name, v);
        // A FOR of a variable already looping replaces that loop and those inside it.
        for (std::size_t i = 0; i < loops_.size(); ++i)
            if (loops_[i].name == name) {
                loops_.resize(i);
                break;
            }
        SkipStatement();
        loops_.push_back({name, limit, step, line_, at_});
    }

    void Next() {
        for (;;) {
            const std::string name = BasicVariableName(Bytes(), at_);
            std::size_t i = loops_.size();
            if (name.empty()) {
                if (loops_.empty()) Stop(BasicError::NextWithoutFor);
            } else {
                while (i > 0 && loops_[i - 1].name != name) --i;
                if (i == 0) Stop(BasicError::NextWithoutFor);
                loops_.resize(i);
            }
            Loop& loop = loops_.back();
            BasicValue v = state_.Variable(loop.name);
            const double value = Known(v, "a loop") + loop.step;
            v.number = value;
            state_.SetVariable(loop.name, v);
            if (loop.step >= 0 ? value <= loop.limit : value >= loop.limit) {
                line_ = loop.line;
                at_ = loop.at;
                return;
            }
            loops_.pop_back();
            if (Peek() != ',') return;
            ++at_;
        }
    }

    void RunStatement() {
        Clear();
        const int c = Peek();
        if (c >= '0' && c <= '9') {
            Goto(LineNumber());
        } else {
            line_ = 0;
            at_ = 0;
            moved_ = true;
        }
    }

    void Clear() {
        state_.Clear();
        loops_.clear();
        returns_.clear();
        dataLine_ = 0, dataAt_ = 0, dataOpen_ = false;
    }

    void Dim() {
        for (;;) {
            const std::string name = BasicVariableName(Bytes(), at_);
            if (name.empty()) Stop(BasicError::Syntax);
            Expect('(');
            std::vector<int> sizes;
            for (;;) {
                const double n = std::trunc(Known(Evaluate(), "an array's size"));
                if (n < 0 || n > 32767) Stop(BasicError::IllegalQuantity);
                sizes.push_back(static_cast<int>(n));
                if (Peek() != ',') break;
                ++at_;
            }
            Expect(')');
            if (const BasicError e = state_.Dimension(name, sizes); e != BasicError::None) Stop(e);
            if (Peek() != ',') return;
            ++at_;
        }
    }

    void Def() {
        Expect(kFn);
        const std::string name = BasicVariableName(Bytes(), at_);
        if (name.empty()) Stop(BasicError::Syntax);
        state_.Define(name);
        SkipStatement();
    }

    // INPUT, GET: what the user types is not known.
    void Input() {
        if (Peek() == '#') {
            ++at_;
            SkipStatement();
            return;
        }
        if (Peek() == '"') {
            ++at_;
            while (at_ < Bytes().size() && Bytes()[at_] != '"') ++at_;
            if (at_ < Bytes().size()) ++at_;
            if (Peek() == ';') ++at_;
        }
        for (;;) {
            const std::string name = BasicVariableName(Bytes(), at_);
            if (name.empty()) break;
            BasicValue v;
            v.isString = name.back() == '$';
            v.unknown = "what is typed";
            state_.SetVariable(name, v);
            if (Peek() == '(') {
                ++at_;
                SkipParentheses();
            }
            if (Peek() != ',') break;
            ++at_;
        }
        SkipStatement();
    }

    void SkipParentheses() {
        int depth = 1;
        for (; at_ < Bytes().size() && depth > 0; ++at_) {
            if (Bytes()[at_] == '(') ++depth;
            if (Bytes()[at_] == ')') --depth;
        }
    }

    // READ: the next item of the DATA statements, in the lines' order.
    void Read() {
        for (;;) {
            const std::string name = BasicVariableName(Bytes(), at_);
            if (name.empty()) Stop(BasicError::Syntax);
            if (Peek() == '(') throw Stuck{"READ into an array"};
            const std::string item = NextDatum();
            BasicValue v;
            if (name.back() == '$') {
                v.isString = true;
                v.text = item;
            } else {
                const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(item.data()), item.size());
                std::size_t at = 0;
                const BasicResult r = EvaluateBasic(bytes, at, state_);
                // A datum is a plain number: anything else stops READ.
                if (r.error != BasicError::None || r.value.isString || !r.value.Known() || BasicPeek(bytes, at) >= 0) {
                    if (!item.empty()) Stop(BasicError::Syntax);
                }
                v.number = r.value.Known() && !r.value.isString ? r.value.number : 0;
            }
            state_.SetVariable(name, v);
            if (Peek() != ',') return;
            ++at_;
        }
    }

    std::string NextDatum() {
        for (; dataLine_ < lines_.size(); ++dataLine_, dataAt_ = 0, dataOpen_ = false) {
            const auto text = lines_[dataLine_].text;
            if (!dataOpen_) {
                // The next DATA token outside quotes, before any REM.
                bool quoted = false;
                for (; dataAt_ < text.size(); ++dataAt_) {
                    if (text[dataAt_] == '"') quoted = !quoted;
                    if (quoted) continue;
                    if (text[dataAt_] == kRem) dataAt_ = text.size() - 1;
                    else if (text[dataAt_] == kData) break;
                }
                if (dataAt_ >= text.size()) continue;
                ++dataAt_;
                dataOpen_ = true;
            }
            std::string item;
            while (dataAt_ < text.size() && text[dataAt_] == ' ') ++dataAt_;
            if (dataAt_ < text.size() && text[dataAt_] == '"') {
                for (++dataAt_; dataAt_ < text.size() && text[dataAt_] != '"'; ++dataAt_) item += static_cast<char>(text[dataAt_]);
                if (dataAt_ < text.size()) ++dataAt_;
            } else {
                for (; dataAt_ < text.size() && text[dataAt_] != ',' && text[dataAt_] != ':'; ++dataAt_)
                    item += static_cast<char>(text[dataAt_]);
            }
            while (dataAt_ < text.size() && text[dataAt_] == ' ') ++dataAt_;
            if (dataAt_ < text.size() && text[dataAt_] == ',') {
                ++dataAt_;
            } else {
                dataOpen_ = false;  // the statement ends: look for the next DATA
                if (dataAt_ < text.size()) ++dataAt_;
                if (dataAt_ >= text.size()) ++dataLine_, dataAt_ = 0;
            }
            return item;
        }
        Stop(BasicError::OutOfData);
    }

    // Where the run cannot decide: the first SYS from here on whose argument
    // gives an address, then the first from the program's start.
    void Fallback(BasicEntry& entry) {
        std::string firstFailure;
        const std::size_t from = std::min(line_, lines_.size());
        for (int pass = 0; pass < 2 && !entry.sys; ++pass) {
            const std::size_t begin = pass == 0 ? from : 0, end = pass == 0 ? lines_.size() : from;
            for (std::size_t i = begin; i < end && !entry.sys; ++i) {
                const auto text = lines_[i].text;
                bool quoted = false;
                for (std::size_t k = 0; k < text.size(); ++k) {
                    if (text[k] == '"') quoted = !quoted;
                    if (quoted) continue;
                    if (text[k] == kRem) break;
                    if (text[k] != kSys) continue;
                    std::size_t at = k + 1;
                    SysOutcome out;
                    try {
                        out = EvaluateSys(text, at, state_, {});
                    } catch (const Stuck&) {
                        continue;
                    }
                    if (out.target) {
                        entry.sys = out.target;
                        entry.line = i;
                        entry.why.clear();
                        break;
                    }
                    if (firstFailure.empty()) {
                        firstFailure = WhyNoTarget(out, lines_[i].number);
                        entry.line = i;
                    }
                }
            }
        }
        if (!entry.sys) entry.why = firstFailure;
    }

    const std::vector<BasicLineText>& lines_;
    BasicState& state_;
    std::function<BasicResult(const BasicValue&)> usr_;
    std::size_t line_ = 0, at_ = 0;
    bool moved_ = false;  // the statement went elsewhere: no colon need follow it
    std::vector<Loop> loops_;
    std::vector<Return> returns_;
    std::size_t dataLine_ = 0, dataAt_ = 0;
    bool dataOpen_ = false;
    std::vector<std::uint16_t> vectors_;
};

}  // namespace

BasicEntry RunBasicProgram(const std::vector<BasicLineText>& lines, BasicState& state) {
    if (lines.empty()) return {};
    // Other SYS lines with constant arguments, judged before the run changes
    // the state.
    BasicState constants = state;
    constants.ForgetVariables();
    BasicEntry entry = Runner(lines, state).Run();
    for (const BasicLineText& line : lines) {
        bool quoted = false;
        for (std::size_t k = 0; k < line.text.size(); ++k) {
            if (line.text[k] == '"') quoted = !quoted;
            if (quoted) continue;
            if (line.text[k] == kRem) break;
            if (line.text[k] != kSys) continue;
            std::size_t at = k + 1;
            const SysOutcome out = EvaluateSys(line.text, at, constants, {});
            if (out.target && out.target != entry.sys &&
                std::find(entry.more.begin(), entry.more.end(), *out.target) == entry.more.end())
                entry.more.push_back(*out.target);
        }
    }
    return entry;
}

std::optional<std::uint16_t> SysTarget(std::span<const std::uint8_t> text, BasicState& state, std::string& why) {
    std::size_t at = 0;
    const SysOutcome out = EvaluateSys(text, at, state, {});
    if (!out.target) {
        why = out.error != BasicError::None ? std::string(BasicErrorName(out.error)) : out.unknown;
        why.insert(0, out.error != BasicError::None ? "?" : "depends on ");
        if (out.error != BasicError::None) why += "  ERROR";
    }
    return out.target;
}

}  // namespace korpel::c64
