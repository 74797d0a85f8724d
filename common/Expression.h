#pragma once
// The formula engine: compiles a formula text once into byte code and runs the
// code many times on a stack of doubles, after the caller has set the values
// of named variables. Failures are reported as status codes (string ids of
// their texts), never as exceptions, except a bad index given to SetVariable
// or IsReferenced. One engine is used by one thread at a time.
//
// Byte code: one-byte opcodes, some followed by operands; numbers as 8-byte
// IEEE doubles, low byte first; jump distances, variable and function indices
// one unsigned byte each; the last opcode is 0.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Win32Types.h"

// Status codes; each is the string id of its text.
enum ExpressionStatus : int {
    kExprUnbalancedParenthesis = 60006,  // never raised; the text exists
    kExprCommaExpected = 60007,
    kExprOpeningParenthesisExpected = 60008,
    kExprClosingParenthesisExpected = 60009,
    kExprTooManyVariables = 60010,
    kExprExecutionError = 60011,
    kExprSyntaxError = 60012,
    kExprUndefinedFunction = 60013,  // never raised
    kExprUndefinedVariable = 60014,
    kExprDivisionByZero = 60015,
    kExprOverflow = 60016,  // never raised
    kExprTooLong = 60017,
    kExprTooComplex = 60018,
    kExprIdentifierTooLong = 60019,  // never raised
    kExprNoErrors = 60020,
    kExprNotEnoughMemory = 60021,
};

constexpr int kExprFunctionCount = 19;

constexpr int kExprMaxVariables = 255;
constexpr int kExprStackSize = 200;
// Longest formula text accepted (longer texts give kExprTooLong). Stored
// formulas hold at most 200 characters, so every stored one fits.
constexpr std::size_t kExprMaxText = 1000;
// Deepest nesting of parentheses, unary operators and function calls
// (deeper formulas give kExprTooComplex).
constexpr int kExprMaxNesting = 100;

struct ExpressionVariable {
    std::string name;  // trimmed; matched case-insensitively
    double value = 0.0;
    int referenced = 0;  // set by compilation when a formula uses it
};

class C_Expression {
public:
    C_Expression();
    ~C_Expression();
    C_Expression(const C_Expression&) = delete;
    C_Expression& operator=(const C_Expression&) = delete;

    int GetStatus() const { return status; }
    void SetAutoDeclare(bool on) { autoDeclare = on ? 1 : 0; }

    // Appends a variable (name trimmed, referenced 0); its index, or -1 when
    // the table is full.
    int AddVariable(std::string_view name, double value);
    // Index of the named variable; an unknown name is added with value 0.0.
    int GetVariableIndex(std::string_view name);
    // Throws CInvalidArgException for an index outside the table.
    void SetVariable(int index, double value);
    double GetVariable(int index) const;
    int GetVariableCount() const { return static_cast<int>(variables.size()); }
    void ClearVariables() { variables.clear(); }
    void ClearReferenced();
    // Throws CInvalidArgException for an index outside the table.
    int IsReferenced(int index) const;

    // Compiles the text into code (the buffer grows as needed); true when
    // the status is kExprNoErrors. White space is removed first. A formula
    // ending in ";" is a syntax error (no value would be left for the end).
    // A conditional branch whose code does not fit a one-byte jump gives
    // kExprTooLong; nesting or stack depth beyond the limits kExprTooComplex.
    // On failure code is left empty.
    bool Compile(std::string_view text, std::vector<BYTE>& code);
    // Runs compiled code; the result, or 0.0 with the status set on failure.
    // A successful run leaves the status as it was.
    double Run(const std::vector<BYTE>& code);
    double Run(const BYTE* code, std::size_t size);
    // Compile and Run; 0.0 when compilation fails.
    double Evaluate(std::string_view text);

private:
    using Handler = void (C_Expression::*)();
    static const Handler kHandlers[];

    // Tokenizer over the working text.
    int NextToken();
    void UngetToken();
    bool AcceptToken(int code);

    // Recursive descent, emitting into *out.
    void CompileStatements();
    void CompileConditional();
    void CompileLogical();
    void CompileComparison();
    void CompileSum();
    void CompileTerm();
    void CompilePower();
    void CompileFactor();
    void CompileIdentifier(std::size_t start);
    void Emit(BYTE b);
    void EmitOp(BYTE op, int stackEffect);
    void EmitNumber(double v);
    void Enter();
    void Leave() { --nesting; }

    // Run-time helpers.
    BYTE Fetch();
    double Pop();
    void Push(double v);
    void OpEnd();
    void OpVariable();
    void OpFunction();
    void OpNumber();
    void OpJump();
    void OpJumpIfZero();
    void OpAdd();
    void OpSubtract();
    void OpMultiply();
    void OpDivide();
    void OpModulo();
    void OpPower();
    void OpNegate();
    void OpNotEqual();
    void OpEqual();
    void OpGreater();
    void OpLess();
    void OpGreaterEqual();
    void OpLessEqual();
    void OpNot();
    void OpOr();
    void OpAnd();
    void OpAssign();
    void OpDiscard();

    int running = 0;
    const BYTE* instruction = nullptr;
    double result = 0.0;
    std::vector<ExpressionVariable> variables;
    int status = kExprNoErrors;
    int autoDeclare = 0;
    double stack[kExprStackSize] = {};
    double* stackTop = stack;

    // Compilation state.
    std::string text_;  // working copy without white space
    std::size_t cursor_ = 0;
    std::size_t lastToken_ = 0;  // cursor before the last token, for UngetToken
    std::vector<BYTE>* out_ = nullptr;
    int depth_ = 0;  // values on the run-time stack at this point of the code
    int maxDepth_ = 0;
    int nesting = 0;
    // Run state.
    const BYTE* codeEnd_ = nullptr;
};

// A new engine, or null when it cannot be made. The argument is ignored.
std::unique_ptr<C_Expression> NewExpression(int unused = 0);

// The status code's text, or the text of kExprExecutionError for an unknown
// code. The reference stays valid until the next call.
const std::string& ExpressionErrorText(int status);
