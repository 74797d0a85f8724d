/*
 * Compiles formula text into a compact byte code and runs that code on a small stack of doubles.
 * Compile strips white space, then a recursive descent parser emits code while it reads tokens,
 * tracking the stack depth the code will need. Run steps through the bytes and calls one handler
 * per opcode. The code refers to variables by index, so it must run on an object whose variables
 * are in the same order as when it was compiled. Both steps report failure through status.
 */
#include "common/Expression.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "platform/Exception.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

namespace {

// Tokens above the byte range: the folded operators.
enum Token : int {
    kTokEnd = 0,
    kTokNotEqual = 256,
    kTokNot,
    kTokAnd,
    kTokOr,
    kTokEqual,
    kTokAssign,
    kTokLessEqual,
    kTokGreaterEqual,
    kTokLess,
    kTokGreater,
};

// Each opcode is one byte, followed by its operands: an index byte for opVariable and opFunction,
// eight bytes for opNumber, a distance byte for the jumps, two bytes for opAssign. The values
// index kHandlers, so a new opcode needs its handler at the same position.
enum Opcode : BYTE {
    opEnd = 0,
    opVariable = 1,
    opFunction = 2,
    opNumber = 3,
    opJump = 4,
    opJumpIfZero = 5,
    opAdd = 6,
    opSubtract = 7,
    opMultiply = 8,
    opDivide = 9,
    opModulo = 10,
    opPower = 11,
    opNegate = 12,
    opNotEqual = 13,
    opEqual = 14,
    opGreater = 15,
    opLess = 16,
    opGreaterEqual = 17,
    opLessEqual = 18,
    opNot = 19,
    opOr = 20,
    opAnd = 21,
    opAssign = 22,
    opDiscard = 23,
    opCount
};

// Jump distances are one byte: a then-branch plus the jump over the
// else-branch, and the else-branch itself, must each fit in 255.
constexpr std::size_t kMaxJump = 255;

constexpr double kConstE = 2.7182818284;
constexpr double kConstPi = 3.1415926535;

// Raised while compiling or running; caught by Compile and Run.
struct ExprFailure {
    int status;
};

struct Function {
    int arity;
    double (*fn)(const double* args);
};

// The index into this table is both the byte stored in the code and the offset from
// IDS_EXPR_FUNC_FIRST at which the name is found, so the order must match the string table. The
// logarithm with two arguments takes the base second: 8 and 2 give 3. Arguments outside a
// function's domain yield NaN or infinity, not a failure.
const Function kFunctions[kExprFunctionCount] = {
    {1, [](const double* a) { return std::sqrt(a[0]); }},
    {1, [](const double* a) { return std::fabs(a[0]); }},
    {1, [](const double* a) { return std::sin(a[0]); }},
    {1, [](const double* a) { return std::cos(a[0]); }},
    {1, [](const double* a) { return std::tan(a[0]); }},
    {2, [](const double* a) { return std::log(a[0]) / std::log(a[1]); }},
    {1, [](const double* a) { return std::log(a[0]); }},
    {1, [](const double* a) { return std::exp(a[0]); }},
    {1, [](const double* a) { return std::floor(a[0]); }},
    {1, [](const double* a) { return std::ceil(a[0]); }},
    {1, [](const double* a) { return 1.0 / std::tan(a[0]); }},
    {1, [](const double* a) { return 1.0 / std::cos(a[0]); }},
    {1, [](const double* a) { return 1.0 / std::sin(a[0]); }},
    {1, [](const double* a) { return std::atan(a[0]); }},
    {1, [](const double* a) { return std::asin(a[0]); }},
    {1, [](const double* a) { return std::acos(a[0]); }},
    {1, [](const double* a) { return std::sinh(a[0]); }},
    {1, [](const double* a) { return std::cosh(a[0]); }},
    {1, [](const double* a) { return std::tanh(a[0]); }},
};

// White space as the C library classifies it in the C locale.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Numbers in formulas are read in the C locale, whatever the user's locale.
double StrtodC(const char* p, char** end) {
    // Created once and kept for later calls. A locale with a decimal comma would otherwise read
    // the arguments 8,2 as the one number 8.2.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return strtod_l(p, end, cLocale);
}

}  // namespace

const C_Expression::Handler C_Expression::kHandlers[] = {
    &C_Expression::OpEnd,       &C_Expression::OpVariable, &C_Expression::OpFunction,
    &C_Expression::OpNumber,    &C_Expression::OpJump,     &C_Expression::OpJumpIfZero,
    &C_Expression::OpAdd,       &C_Expression::OpSubtract, &C_Expression::OpMultiply,
    &C_Expression::OpDivide,    &C_Expression::OpModulo,   &C_Expression::OpPower,
    &C_Expression::OpNegate,    &C_Expression::OpNotEqual, &C_Expression::OpEqual,
    &C_Expression::OpGreater,   &C_Expression::OpLess,     &C_Expression::OpGreaterEqual,
    &C_Expression::OpLessEqual, &C_Expression::OpNot,      &C_Expression::OpOr,
    &C_Expression::OpAnd,       &C_Expression::OpAssign,   &C_Expression::OpDiscard,
};

C_Expression::C_Expression() {
    // Checks only that the counts agree; the order of the handlers has to be kept by hand.
    static_assert(sizeof(kHandlers) / sizeof(kHandlers[0]) == opCount);
}
C_Expression::~C_Expression() = default;

std::unique_ptr<C_Expression> NewExpression(int) {
    return std::unique_ptr<C_Expression>(new (std::nothrow) C_Expression());
}

// ---- Variables ----

int C_Expression::AddVariable(std::string_view name, double value) {
    // Returns -1 when the table is full. An existing name is not looked for here, and lookups take
    // the first match, so a second variable of the same name cannot be reached by name.
    if (variables.size() >= static_cast<std::size_t>(kExprMaxVariables))
        return -1;
    ExpressionVariable v;
    v.name = std::string(Trim(name));
    v.value = value;
    variables.push_back(std::move(v));
    return static_cast<int>(variables.size()) - 1;
}

// Finds or creates: an unknown name becomes a new variable with value 0, even when autoDeclare is
// off. Returns -1 when the table is full, an index that SetVariable and GetVariable reject with an
// exception.
int C_Expression::GetVariableIndex(std::string_view name) {
    const std::string_view trimmed = Trim(name);
    for (std::size_t i = 0; i < variables.size(); ++i) {
        if (EqualsNoCase(variables[i].name, trimmed))
            return static_cast<int>(i);
    }
    return AddVariable(trimmed, 0.0);
}

void C_Expression::SetVariable(int index, double value) {
    if (index < 0 || static_cast<std::size_t>(index) >= variables.size())
        throw CInvalidArgException();
    variables[index].value = value;
}

double C_Expression::GetVariable(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= variables.size())
        throw CInvalidArgException();
    return variables[index].value;
}

// Compiling sets these flags and does not reset them, so clear them first to learn which variables
// the next formulas read or assign.
void C_Expression::ClearReferenced() {
    for (auto& v : variables)
        v.referenced = 0;
}

int C_Expression::IsReferenced(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= variables.size())
        throw CInvalidArgException();
    return variables[index].referenced;
}

// ---- Tokenizer ----

int C_Expression::NextToken() {
    lastToken_ = cursor_;
    if (cursor_ >= text_.size())
        return kTokEnd;
    const char c = text_[cursor_++];
    const char n = cursor_ < text_.size() ? text_[cursor_] : '\0';
    auto pair = [&](int token) {
        ++cursor_;
        return token;
    };
    // Single and doubled & or | give the same token, but one = assigns while two compare. A
    // character without a case here becomes its own code, below 256.
    switch (c) {
        case '!':
            return n == '=' ? pair(kTokNotEqual) : kTokNot;
        case '&':
            return n == '&' ? pair(kTokAnd) : kTokAnd;
        case '|':
            return n == '|' ? pair(kTokOr) : kTokOr;
        case '=':
            return n == '=' ? pair(kTokEqual) : kTokAssign;
        case '<':
            return n == '=' ? pair(kTokLessEqual) : kTokLess;
        case '>':
            return n == '=' ? pair(kTokGreaterEqual) : kTokGreater;
        default:
            return static_cast<unsigned char>(c);
    }
}

void C_Expression::UngetToken() {
    cursor_ = lastToken_;
}

bool C_Expression::AcceptToken(int code) {
    if (NextToken() == code)
        return true;
    UngetToken();
    return false;
}

// ---- Emission ----

void C_Expression::Emit(BYTE b) {
    out_->push_back(b);
}

// Keeps a running count of the values on the stack after this instruction. For 1+2*3 the three
// pushes reach 3 and the operators bring it back to 1; Compile compares the peak of 3 with the
// stack size.
void C_Expression::EmitOp(BYTE op, int stackEffect) {
    Emit(op);
    depth_ += stackEffect;
    if (depth_ > maxDepth_)
        maxDepth_ = depth_;
}

void C_Expression::EmitNumber(double v) {
    EmitOp(opNumber, 1);
    BYTE bytes[sizeof(double)];
    std::memcpy(bytes, &v, sizeof v);  // the host is little-endian, as the code is
    for (BYTE b : bytes)
        Emit(b);
}

// Every recursion in the grammar passes through CompileFactor, so counting there bounds the native
// call depth. A throw skips the matching Leave, which is why Compile starts again from 0.
void C_Expression::Enter() {
    if (++nesting > kExprMaxNesting)
        throw ExprFailure{kExprTooComplex};
}

// ---- Grammar ----

void C_Expression::CompileStatements() {
    CompileConditional();
    while (AcceptToken(';')) {
        // The earlier statement's value is dropped, so a=2;a*3 yields 6 and leaves one value on
        // the stack. A semicolon must be followed by another statement.
        EmitOp(opDiscard, -1);
        CompileConditional();
    }
}

// Branches are read by CompileLogical, so a conditional inside one needs parentheses. A chain
// groups from the left: 1?0:1?2:3 first gives 0 and then 3.
void C_Expression::CompileConditional() {
    CompileLogical();
    while (AcceptToken('?')) {
        EmitOp(opJumpIfZero, -1);
        const int depthAtBranch = depth_;
        // Each distance comes before the branch it skips, so the branches go into buffers of their
        // own until their sizes are known.
        std::vector<BYTE>* const outer = out_;
        std::vector<BYTE> thenCode, elseCode;
        out_ = &thenCode;
        CompileLogical();
        if (!AcceptToken(':')) {
            out_ = outer;
            throw ExprFailure{kExprSyntaxError};
        }
        // Only one branch runs and each leaves one value, so the second is counted from the depth
        // at which the first began.
        depth_ = depthAtBranch;
        out_ = &elseCode;
        CompileLogical();
        out_ = outer;
        if (thenCode.size() + 2 > kMaxJump || elseCode.size() > kMaxJump)
            throw ExprFailure{kExprTooLong};
        // The 2 counts the jump and its distance byte after the then-branch. In x?1:2 each number
        // takes 9 bytes, so a zero x skips 11 bytes to the else-branch, while a nonzero x runs the
        // 1 and then skips 9.
        Emit(static_cast<BYTE>(thenCode.size() + 2));
        out_->insert(out_->end(), thenCode.begin(), thenCode.end());
        Emit(opJump);
        Emit(static_cast<BYTE>(elseCode.size()));
        out_->insert(out_->end(), elseCode.begin(), elseCode.end());
    }
}

// And and or share one level and group from the left: 1|0&0 is (1|0)&0, which is 0. Both operands
// are evaluated, so an assignment or a division by zero on the right takes effect whatever the
// left value is.
void C_Expression::CompileLogical() {
    CompileComparison();
    for (;;) {
        const int t = NextToken();
        if (t != kTokAnd && t != kTokOr) {
            UngetToken();
            return;
        }
        CompileComparison();
        EmitOp(t == kTokAnd ? opAnd : opOr, -1);
    }
}

// All six comparisons share one level, so 3>2>1 compares 1 with 1 and gives 0.
void C_Expression::CompileComparison() {
    CompileSum();
    for (;;) {
        const int t = NextToken();
        BYTE op;
        switch (t) {
            case kTokEqual:
                op = opEqual;
                break;
            case kTokNotEqual:
                op = opNotEqual;
                break;
            case kTokGreater:
                op = opGreater;
                break;
            case kTokLess:
                op = opLess;
                break;
            case kTokGreaterEqual:
                op = opGreaterEqual;
                break;
            case kTokLessEqual:
                op = opLessEqual;
                break;
            default:
                UngetToken();
                return;
        }
        CompileSum();
        EmitOp(op, -1);
    }
}

void C_Expression::CompileSum() {
    CompileTerm();
    for (;;) {
        const int t = NextToken();
        if (t != '+' && t != '-') {
            UngetToken();
            return;
        }
        CompileTerm();
        EmitOp(t == '+' ? opAdd : opSubtract, -1);
    }
}

void C_Expression::CompileTerm() {
    CompilePower();
    for (;;) {
        const int t = NextToken();
        if (t != '*' && t != '/' && t != '%') {
            UngetToken();
            return;
        }
        CompilePower();
        EmitOp(t == '*' ? opMultiply : t == '/' ? opDivide : opModulo, -1);
    }
}

// The operands stay on the stack until all are read: 2^3^2 pushes three values, then computes 3^2
// = 9 and 2^9 = 512. A long chain therefore needs a deep stack.
void C_Expression::CompilePower() {
    CompileFactor();
    int operands = 1;
    while (AcceptToken('^')) {
        CompileFactor();
        ++operands;
    }
    // Right-associative: every operand first, then the powers.
    for (int i = 1; i < operands; ++i)
        EmitOp(opPower, -1);
}

// A minus or ! takes just the next factor, so it binds tighter than ^ and the comparisons: -2^2 is
// 4 and !0==0 is 0. A number has to begin with a digit. Empty text ends here as a syntax error.
void C_Expression::CompileFactor() {
    Enter();
    const std::size_t start = cursor_;
    const int t = NextToken();
    if (t == kTokNot) {
        CompileFactor();
        EmitOp(opNot, 0);
    } else if (t == '(') {
        CompileConditional();
        if (!AcceptToken(')'))
            throw ExprFailure{kExprClosingParenthesisExpected};
    } else if (t == '+') {
        CompileConditional();
    } else if (t == '-') {
        CompileFactor();
        EmitOp(opNegate, 0);
    } else if (t < 256 && IsDigit(static_cast<char>(t))) {
        char* end = nullptr;
        const double v = StrtodC(text_.c_str() + start, &end);
        cursor_ = static_cast<std::size_t>(end - text_.c_str());
        EmitNumber(v);
    } else if (t < 256 && IsLetter(static_cast<char>(t))) {
        CompileIdentifier(start);
    } else {
        throw ExprFailure{kExprSyntaxError};
    }
    Leave();
}

// Here start is the position of the first letter. Functions and constants are tried before
// variables, so a variable with such a name cannot be used in a formula.
void C_Expression::CompileIdentifier(std::size_t start) {
    std::size_t end = start;
    while (end < text_.size() && (IsLetter(text_[end]) || IsDigit(text_[end]) || text_[end] == '_'))
        ++end;
    cursor_ = end;
    const std::string_view name(text_.data() + start, end - start);

    for (int f = 0; f < kExprFunctionCount; ++f) {
        if (!EqualsNoCase(name, LoadStr(IDS_EXPR_FUNC_FIRST + f)))
            continue;
        if (!AcceptToken('('))
            throw ExprFailure{kExprOpeningParenthesisExpected};
        const int arity = kFunctions[f].arity;
        for (int a = 0; a < arity; ++a) {
            if (a > 0 && !AcceptToken(','))
                throw ExprFailure{kExprCommaExpected};
            CompileConditional();
        }
        if (!AcceptToken(')'))
            throw ExprFailure{kExprClosingParenthesisExpected};
        EmitOp(opFunction, 1 - arity);
        Emit(static_cast<BYTE>(f));
        return;
    }
    if (EqualsNoCase(name, LoadStr(IDS_EXPR_CONST_E))) {
        EmitNumber(kConstE);
        return;
    }
    if (EqualsNoCase(name, LoadStr(IDS_EXPR_CONST_PI))) {
        EmitNumber(kConstPi);
        return;
    }

    int index = -1;
    for (std::size_t i = 0; i < variables.size(); ++i) {
        if (EqualsNoCase(variables[i].name, name)) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) {
        if (!autoDeclare)
            throw ExprFailure{kExprUndefinedVariable};
        // A variable declared here stays in the table even if the rest of the formula fails to
        // compile.
        index = AddVariable(name, 0.0);
        if (index < 0)
            throw ExprFailure{kExprTooManyVariables};
    }
    variables[index].referenced = 1;
    // An assignment takes the whole conditional to its right as its value, so a=b=2 sets both and
    // 1+a=2 gives 3.
    if (AcceptToken(kTokAssign)) {
        // The value, then 22 whose operands are the reference: its opcode
        // (skipped) and the index.
        CompileConditional();
        EmitOp(opAssign, 0);
        Emit(opVariable);
    } else {
        EmitOp(opVariable, 1);
    }
    // One byte holds the index, so kExprMaxVariables must not exceed 256.
    Emit(static_cast<BYTE>(index));
}

bool C_Expression::Compile(std::string_view text, std::vector<BYTE>& code) {
    status = kExprNoErrors;
    code.clear();
    text_.clear();
    cursor_ = lastToken_ = 0;
    depth_ = maxDepth_ = 0;
    nesting = 0;
    try {
        if (text.size() > kExprMaxText)
            throw ExprFailure{kExprTooLong};
        // White space goes even from inside names and numbers, so 1 2 reads as 12. The length
        // limit above still counts it.
        for (char c : text) {
            if (!IsSpace(c))
                text_.push_back(c);
        }
        out_ = &code;
        CompileStatements();
        if (cursor_ < text_.size())
            throw ExprFailure{kExprSyntaxError};
        EmitOp(opEnd, -1);
        // Checked once for the whole formula, so that running it cannot push past the end of the
        // stack.
        if (maxDepth_ > kExprStackSize)
            throw ExprFailure{kExprTooComplex};
    } catch (const ExprFailure& f) {
        status = f.status;
    } catch (...) {
        status = kExprNotEnoughMemory;
    }
    // After a throw inside a branch this still points to a local buffer that no longer exists.
    out_ = nullptr;
    if (status != kExprNoErrors)
        code.clear();
    return status == kExprNoErrors;
}

double C_Expression::Evaluate(std::string_view text) {
    std::vector<BYTE> code;
    if (!Compile(text, code))
        return 0.0;
    return Run(code);
}

// ---- Execution ----

double C_Expression::Run(const std::vector<BYTE>& code) {
    return Run(code.data(), code.size());
}

// Runs until OpEnd clears running or something throws. Assignments made before a failure stay in
// the variables, and values carry over from one run to the next. A successful run leaves status as
// it was.
double C_Expression::Run(const BYTE* code, std::size_t size) {
    result = 0.0;
    stackTop = stack;
    running = 1;
    instruction = code;
    codeEnd_ = code + size;
    try {
        while (running) {
            const BYTE op = Fetch();
            if (op >= opCount)
                throw ExprFailure{kExprExecutionError};
            (this->*kHandlers[op])();
        }
    } catch (const ExprFailure& f) {
        status = f.status;
        result = 0.0;
    } catch (...) {
        status = kExprExecutionError;
        result = 0.0;
    }
    running = 0;
    return result;
}

// Code from Compile never runs past its end or off the stack; other code
// fails with an execution error instead of reading outside.
BYTE C_Expression::Fetch() {
    if (instruction == nullptr || instruction >= codeEnd_)
        throw ExprFailure{kExprExecutionError};
    return *instruction++;
}

double C_Expression::Pop() {
    if (stackTop == stack)
        throw ExprFailure{kExprExecutionError};
    return *--stackTop;
}

void C_Expression::Push(double v) {
    if (stackTop == stack + kExprStackSize)
        throw ExprFailure{kExprExecutionError};
    *stackTop++ = v;
}

void C_Expression::OpEnd() {
    result = Pop();
    running = 0;
}

void C_Expression::OpVariable() {
    const BYTE index = Fetch();
    if (index >= variables.size())
        throw ExprFailure{kExprExecutionError};
    Push(variables[index].value);
}

void C_Expression::OpFunction() {
    const BYTE index = Fetch();
    if (index >= kExprFunctionCount)
        throw ExprFailure{kExprExecutionError};
    const Function& f = kFunctions[index];
    double args[2];
    for (int a = f.arity - 1; a >= 0; --a)
        args[a] = Pop();
    Push(f.fn(args));
}

void C_Expression::OpNumber() {
    BYTE bytes[sizeof(double)];
    for (BYTE& b : bytes)
        b = Fetch();
    double v;
    std::memcpy(&v, bytes, sizeof v);
    Push(v);
}

void C_Expression::OpJump() {
    const BYTE distance = Fetch();
    if (distance > codeEnd_ - instruction)
        throw ExprFailure{kExprExecutionError};
    instruction += distance;
}

void C_Expression::OpJumpIfZero() {
    const BYTE distance = Fetch();
    // The condition is popped on both paths. NaN does not equal 0 and so takes the then-branch.
    if (Pop() == 0.0) {
        if (distance > codeEnd_ - instruction)
            throw ExprFailure{kExprExecutionError};
        instruction += distance;
    }
}

void C_Expression::OpAdd() {
    // The right operand was pushed last and comes off first. The two declarators are evaluated in
    // order, so their order must stay, here and in the other binary operators.
    const double r = Pop(), l = Pop();
    Push(l + r);
}

void C_Expression::OpSubtract() {
    const double r = Pop(), l = Pop();
    Push(l - r);
}

void C_Expression::OpMultiply() {
    const double r = Pop(), l = Pop();
    Push(l * r);
}

void C_Expression::OpDivide() {
    const double r = Pop(), l = Pop();
    if (r == 0.0)
        throw ExprFailure{kExprDivisionByZero};
    Push(l / r);
}

// Both operands are rounded down first: 7.9 % 3.2 is 7 % 3 = 1, and -7.5 % 3 is -8 % 3 = -2, with
// the sign of the left operand. A divisor such as 0.5 rounds to 0 and gives an execution error,
// while an exact 0 gives division by zero.
void C_Expression::OpModulo() {
    const double r = Pop(), l = Pop();
    if (r == 0.0)
        throw ExprFailure{kExprDivisionByZero};
    const double fl = std::floor(l), fr = std::floor(r);
    // Values that have no 32-bit integer fail instead of converting wildly.
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // Written as a negated test so that NaN, which fails these comparisons, is rejected as well.
    if (!(fl >= lo && fl <= hi && fr >= lo && fr <= hi))
        throw ExprFailure{kExprExecutionError};
    const std::int32_t il = static_cast<std::int32_t>(fl), ir = static_cast<std::int32_t>(fr);
    if (ir == 0)
        throw ExprFailure{kExprExecutionError};
    // x % -1 is 0; computing it would trap for the smallest integer.
    Push(ir == -1 ? 0.0 : static_cast<double>(il % ir));
}

void C_Expression::OpPower() {
    const double r = Pop(), l = Pop();
    Push(std::pow(l, r));
}

void C_Expression::OpNegate() {
    Push(-Pop());
}

void C_Expression::OpNotEqual() {
    const double r = Pop(), l = Pop();
    Push(l != r ? 1.0 : 0.0);
}

void C_Expression::OpEqual() {
    const double r = Pop(), l = Pop();
    Push(l == r ? 1.0 : 0.0);
}

void C_Expression::OpGreater() {
    const double r = Pop(), l = Pop();
    Push(l > r ? 1.0 : 0.0);
}

void C_Expression::OpLess() {
    const double r = Pop(), l = Pop();
    Push(l < r ? 1.0 : 0.0);
}

void C_Expression::OpGreaterEqual() {
    const double r = Pop(), l = Pop();
    Push(l >= r ? 1.0 : 0.0);
}

void C_Expression::OpLessEqual() {
    const double r = Pop(), l = Pop();
    Push(l <= r ? 1.0 : 0.0);
}

void C_Expression::OpNot() {
    Push(Pop() == 0.0 ? 1.0 : 0.0);
}

void C_Expression::OpOr() {
    const double r = Pop(), l = Pop();
    Push(l != 0.0 || r != 0.0 ? 1.0 : 0.0);
}

void C_Expression::OpAnd() {
    const double r = Pop(), l = Pop();
    Push(l != 0.0 && r != 0.0 ? 1.0 : 0.0);
}

void C_Expression::OpAssign() {
    Fetch();  // the reference's own opcode
    const BYTE index = Fetch();
    if (index >= variables.size())
        throw ExprFailure{kExprExecutionError};
    const double v = Pop();
    variables[index].value = v;
    // The value goes back on the stack so that the assignment can serve as an operand or as the
    // formula's result.
    Push(v);
}

void C_Expression::OpDiscard() {
    Pop();
}

// Status codes double as string identifiers. The text lives in one shared string, so the next call
// changes what an earlier reference shows; copy it to keep it.
const std::string& ExpressionErrorText(int code) {
    static std::string text;
    if (code < kExprUnbalancedParenthesis || code > kExprNotEnoughMemory)
        code = kExprExecutionError;
    text = LoadStr(static_cast<UINT>(code));
    if (text.empty())
        text = LoadStr(kExprExecutionError);
    return text;
}
