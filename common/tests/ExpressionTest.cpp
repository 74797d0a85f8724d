/*
 * Tests the formula engine from text to result. Compile turns a text into byte code, Run executes
 * it against the variable table, and Evaluate does both; failures give 0 and leave a status to
 * query. Single formulas are covered by a table, while separate tests cover variables, the code
 * layout, damaged code and the size limits. Random texts at the end exercise the same path.
 */
#include "common/Expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Exception.h"

namespace {

// One formula with its expected outcome; the value is ignored for a failing status, where the
// result must be 0.
struct Case {
    const char* text;
    double value;  // expected result when status is kExprNoErrors
    int status;
};

class ExpressionCases : public ::testing::TestWithParam<Case> {};

TEST_P(ExpressionCases, EvaluatesToValueOrStatus) {
    const Case& c = GetParam();
    C_Expression e;
    // In the table's formulas x starts as 2, and the engine is new for each case, so assignments
    // do not leak into the next.
    e.AddVariable("x", 2.0);
    const double v = e.Evaluate(c.text);
    EXPECT_EQ(e.GetStatus(), c.status) << c.text;
    if (c.status == kExprNoErrors)
        EXPECT_NEAR(v, c.value, 1e-9) << c.text;
    else
        EXPECT_EQ(v, 0.0) << c.text;
}

// The grouping differs from C in places. Powers group to the right, 2 ^ (3 ^ 2) = 512, and a
// leading minus binds tighter, (-2) ^ 2 = 4. Or and and run left to right, (1 | 0) & 0 = 0.
// Conditionals chain to the left: (1 ? 2 : 3) ? 4 : 5 gives 4. Blanks are dropped before parsing,
// so 3 2 reads as 32 and Sin 1 as the unknown name Sin1.
const Case kCases[] = {
    // Precedence and associativity.
    {"2 ^ 3 ^ 2", 512, kExprNoErrors},
    {"-2 ^ 2", 4, kExprNoErrors},
    {"2 * +3 + 4", 14, kExprNoErrors},
    {"1 | 0 & 0", 0, kExprNoErrors},
    {"1 || 0 && 0", 0, kExprNoErrors},
    {"1 < 2 < 3", 1, kExprNoErrors},
    {"3 > 2 > 1", 0, kExprNoErrors},
    {"1 + 2 * 3 - 4 / 2", 5, kExprNoErrors},
    {"10 - 4 - 3", 3, kExprNoErrors},
    {"(1 + 2) * 3", 9, kExprNoErrors},
    {"2 == 2", 1, kExprNoErrors},
    {"2 != 2", 0, kExprNoErrors},
    {"2 >= 3", 0, kExprNoErrors},
    {"2 <= 3", 1, kExprNoErrors},
    {"!0", 1, kExprNoErrors},
    {"!5", 0, kExprNoErrors},
    {"x * 3", 6, kExprNoErrors},
    {"X * 3", 6, kExprNoErrors},
    // Numbers and blanks.
    {"3 2", 32, kExprNoErrors},
    {"1.5e2", 150, kExprNoErrors},
    {".5", 0, kExprSyntaxError},
    {"1 +", 0, kExprSyntaxError},
    {"1 2 )", 0, kExprSyntaxError},
    {"2 # 3", 0, kExprSyntaxError},
    {"1;", 0, kExprSyntaxError},
    {"", 0, kExprSyntaxError},
    // Functions and constants.
    {"Log(8, 2)", 3, kExprNoErrors},
    {"Log(8)", 0, kExprCommaExpected},
    {"Sin+1", 0, kExprOpeningParenthesisExpected},
    {"Sqrt(4", 0, kExprClosingParenthesisExpected},
    {"(1 + 2", 0, kExprClosingParenthesisExpected},
    {"Sin 1", 0, kExprUndefinedVariable},
    {"sqrt(16) + ABS(-2)", 6, kExprNoErrors},
    {"Sin(0) + Cos(0) + Tan(0)", 1, kExprNoErrors},
    {"Ln(E)", std::log(2.7182818284), kExprNoErrors},
    {"Exp(0) + Floor(2.7) + Ceil(2.2)", 6, kExprNoErrors},
    {"Cotan(1) * Tan(1)", 1, kExprNoErrors},
    {"Sec(0) + Cosec(PI / 2)", 2, kExprNoErrors},
    {"Atan(1) * 4", 3.1415926535897931, kExprNoErrors},
    {"Asin(1) + Acos(1)", 3.1415926535897931 / 2, kExprNoErrors},
    {"Hsin(0) + Hcos(0) + Htan(0)", 1, kExprNoErrors},
    {"e", 2.7182818284, kExprNoErrors},
    {"Pi", 3.1415926535, kExprNoErrors},
    {"PI = 3", 0, kExprSyntaxError},
    // Modulo and division.
    {"5 % 0", 0, kExprDivisionByZero},
    {"5 % 0.5", 0, kExprExecutionError},
    {"7.9 % 2.9", 1, kExprNoErrors},
    {"-7 % 2", -1, kExprNoErrors},
    {"5 / 0", 0, kExprDivisionByZero},
    {"1e300 % 7", 0, kExprExecutionError},
    {"-2147483648 % -1", 0, kExprNoErrors},
    // Conditionals, assignments and statements.
    {"1 ? 2 : 3 ? 4 : 5", 4, kExprNoErrors},
    {"0 ? 2 : 3", 3, kExprNoErrors},
    {"0 ? 1 / 0 : 3", 3, kExprNoErrors},
    {"1 ? 2", 0, kExprSyntaxError},
    {"x = 3; x * 2", 6, kExprNoErrors},
    {"x = 3 + 1", 4, kExprNoErrors},
    {"x = 1 ? 7 : 8", 7, kExprNoErrors},
};

// Modulo works on operands cut to integers: 7.9 % 2.9 is 7 % 2 = 1. A divisor of 0.5 is cut to 0
// and reported as an execution error, whereas a plain 0 is a division by zero.
INSTANTIATE_TEST_SUITE_P(Formulas, ExpressionCases, ::testing::ValuesIn(kCases));

TEST(Expression, AssignmentLeavesValueInTableAndChainsRight) {
    C_Expression e;
    const int x = e.AddVariable(" x ", 0.0);
    const int y = e.AddVariable("y", 0.0);
    EXPECT_EQ(e.Evaluate("x = 3; x * 2"), 6.0);
    EXPECT_EQ(e.GetVariable(x), 3.0);
    // An assignment yields its value, so y is set first and x receives the result.
    EXPECT_EQ(e.Evaluate("x = y = 5"), 5.0);
    EXPECT_EQ(e.GetVariable(x), 5.0);
    EXPECT_EQ(e.GetVariable(y), 5.0);
    EXPECT_EQ(e.GetVariableIndex("X"), x);  // stored trimmed, matched in any case
}

TEST(Expression, UnknownNamesAndAutoDeclare) {
    C_Expression e;
    EXPECT_EQ(e.Evaluate("q + 1"), 0.0);
    EXPECT_EQ(e.GetStatus(), kExprUndefinedVariable);
    // The failed lookup must not have added q to the table.
    EXPECT_EQ(e.GetVariableCount(), 0);

    e.SetAutoDeclare(true);
    EXPECT_EQ(e.Evaluate("q + 1"), 1.0);
    EXPECT_EQ(e.GetStatus(), kExprNoErrors);
    EXPECT_EQ(e.GetVariableCount(), 1);

    e.ClearVariables();
    std::vector<BYTE> code;
    // With automatic declaration each new name takes a slot, so this fills the table exactly; the
    // next name is then refused by Compile and by AddVariable alike.
    for (int i = 0; i < kExprMaxVariables; ++i)
        ASSERT_TRUE(e.Compile("v" + std::to_string(i), code)) << i;
    EXPECT_FALSE(e.Compile("one_more", code));
    EXPECT_EQ(e.GetStatus(), kExprTooManyVariables);
    EXPECT_EQ(e.AddVariable("z", 0), -1);
}

TEST(Expression, ReferencedMarksOnlyNamesTheFormulaUses) {
    C_Expression e;
    // Asking for the index of an unknown name adds it, so r and g need no AddVariable call.
    const int r = e.GetVariableIndex("r");
    const int g = e.GetVariableIndex("g");
    EXPECT_EQ(e.GetVariableIndex("r"), r);
    std::vector<BYTE> code;
    ASSERT_TRUE(e.Compile("g", code));
    // Removes the mark that compiling g left, so the flags below come from the second formula
    // alone.
    e.ClearReferenced();
    ASSERT_TRUE(e.Compile("r * 2", code));
    EXPECT_EQ(e.IsReferenced(r), 1);
    EXPECT_EQ(e.IsReferenced(g), 0);
    // With two variables, index 2 is the first one outside the table.
    EXPECT_THROW(e.IsReferenced(2), CInvalidArgException);
    EXPECT_THROW(e.SetVariable(-1, 0), CInvalidArgException);
}

TEST(Expression, CompiledCodeRunsManyTimesAndStatusSurvivesSuccess) {
    C_Expression e;
    const int x = e.AddVariable("x", 0);
    std::vector<BYTE> code;
    ASSERT_TRUE(e.Compile("10 / x", code));
    // The code refers to x by index and reads its value at run time, so one compilation serves
    // many values.
    e.SetVariable(x, 0);
    EXPECT_EQ(e.Run(code), 0.0);
    EXPECT_EQ(e.GetStatus(), kExprDivisionByZero);
    e.SetVariable(x, 4);
    EXPECT_EQ(e.Run(code), 2.5);
    // A good run does not clear an older error, so the status alone cannot tell whether the latest
    // run succeeded.
    EXPECT_EQ(e.GetStatus(), kExprDivisionByZero);  // reset only by Compile
    ASSERT_TRUE(e.Compile("x", code));
    EXPECT_EQ(e.GetStatus(), kExprNoErrors);
}

TEST(Expression, ByteCodeLayout) {
    C_Expression e;
    e.AddVariable("a", 0);
    std::vector<BYTE> code;
    ASSERT_TRUE(e.Compile("a = 1 ? a : 2", code));
    // 3 <1.0> 5 d1 [1 0] 4 d2 [3 <2.0>] 22 1 0 0
    ASSERT_EQ(code.size(), 9u + 2 + 2 + 2 + 9 + 3 + 1);
    EXPECT_EQ(code[0], 3);
    EXPECT_EQ(code[8], 0x3F);  // 1.0 low byte first: 00 .. 00 F0 3F
    EXPECT_EQ(code[9], 5);
    // Distances are one byte and count from just after the jump: 11 + 4 = 15 is the start of the
    // else-code.
    EXPECT_EQ(code[10], 4);  // then-code (2) + 2
    EXPECT_EQ(code[11], 1);
    EXPECT_EQ(code[13], 4);
    // The jump at the end of the then-code skips the 9-byte number: 15 + 9 = 24.
    EXPECT_EQ(code[14], 9);
    // The assignment follows both branches, so it stores whichever value the conditional produced;
    // the bytes 1 0 after it name variable 0.
    EXPECT_EQ(code[24], 22);
    EXPECT_EQ(code[25], 1);
    EXPECT_EQ(code[26], 0);
    EXPECT_EQ(code.back(), 0);
}

TEST(Expression, BadCodeFailsWithExecutionErrorInsteadOfReadingOutside) {
    C_Expression e;
    // Each array breaks one rule: an unknown operation, no end mark, variable 7 in an empty table,
    // an operation without operands, and a jump beyond the code.
    const BYTE unknownOp[] = {99};
    const BYTE noEnd[] = {3, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    const BYTE badVariable[] = {1, 7, 0};
    const BYTE underflow[] = {6, 0};
    const BYTE farJump[] = {4, 200, 0};
    for (auto [code, size] : {std::pair{unknownOp, sizeof unknownOp},
                              {noEnd, sizeof noEnd},
                              {badVariable, sizeof badVariable},
                              {underflow, sizeof underflow},
                              {farJump, sizeof farJump}}) {
        EXPECT_EQ(e.Run(code, size), 0.0);
        EXPECT_EQ(e.GetStatus(), kExprExecutionError);
    }
}

// The fixed code buffer and one-byte jumps of old overflowed on long legal
// formulas; now the buffer grows and oversize branches are refused.
TEST(Expression, LongFormulasNeverOverrunAndBranchesStayInRange) {
    C_Expression e;
    e.AddVariable("x", 1.0);

    // 200 characters of stored formula: a long sum, about 500 bytes of code.
    std::string sum = "x";
    // Stops at 197 characters with 49 terms added. Each term costs 9 bytes for the number and 1
    // for the plus, and the result is 1 + 1.5 * 49 = 74.5.
    while (sum.size() + 4 <= 200)
        sum += "+1.5";
    std::vector<BYTE> code;
    ASSERT_TRUE(e.Compile(sum, code)) << ExpressionErrorText(e.GetStatus());
    EXPECT_GT(code.size(), 200u);
    EXPECT_NEAR(e.Run(code), 1.0 + 1.5 * ((sum.size() - 1) / 4), 1e-9);

    // A then-branch of 28 numbers (252 bytes) plus the jump still fits ...
    auto branch = [](int numbers) {
        // A branch of n numbers compiles to 9 * n bytes plus n - 1 additions.
        std::string s = "1";
        for (int i = 1; i < numbers; ++i)
            s += "+1";
        return s;
    };
    std::string text = "x ? (" + branch(15) + ") : 0";  // 15 * 9 + 14 = 149 bytes
    EXPECT_TRUE(e.Compile(text, code));
    EXPECT_EQ(e.Run(code), 15.0);
    // ... a longer one is refused instead of wrapping its distance.
    text = "x ? (" + branch(28) + ") : 0";  // 28 * 9 + 27 = 279 bytes
    EXPECT_FALSE(e.Compile(text, code));
    EXPECT_EQ(e.GetStatus(), kExprTooLong);
    // A refused formula also leaves no partial code behind that could be run by mistake.
    EXPECT_TRUE(code.empty());
    // The else-branch has the same limit, because the jump at the end of the then-code must cross
    // it.
    text = "x ? 0 : (" + branch(28) + ")";
    EXPECT_FALSE(e.Compile(text, code));
    EXPECT_EQ(e.GetStatus(), kExprTooLong);

    EXPECT_FALSE(e.Compile(std::string(kExprMaxText + 1, '1'), code));
    EXPECT_EQ(e.GetStatus(), kExprTooLong);
}

TEST(Expression, DeepNestingAndStackDepthAreBounded) {
    C_Expression e;
    std::vector<BYTE> code;
    // Nested parentheses and repeated signs each deepen the parse, so both have to hit a limit
    // instead of using up the call stack.
    EXPECT_FALSE(e.Compile(std::string(300, '(') + "1" + std::string(300, ')'), code));
    EXPECT_EQ(e.GetStatus(), kExprTooComplex);
    EXPECT_FALSE(e.Compile(std::string(500, '-') + "1", code));
    EXPECT_EQ(e.GetStatus(), kExprTooComplex);
    // 300 operands of a power chain are pushed before the first power.
    std::string chain = "1";
    for (int i = 1; i < 300; ++i)
        chain += "^1";
    EXPECT_FALSE(e.Compile(chain, code));
    EXPECT_EQ(e.GetStatus(), kExprTooComplex);
    // Cuts the text to 299 characters, which is 150 ones joined by 149 power signs, so it still
    // ends in a number.
    chain.resize(2 * 150 - 1);
    EXPECT_TRUE(e.Compile(chain, code));
    EXPECT_EQ(e.Run(code), 1.0);
}

TEST(Expression, ErrorTexts) {
    EXPECT_EQ(ExpressionErrorText(kExprNoErrors), "No errors");
    EXPECT_EQ(ExpressionErrorText(kExprCommaExpected), "Comma ',' expected");
    EXPECT_EQ(ExpressionErrorText(kExprTooLong), "Expression too long");
    EXPECT_EQ(ExpressionErrorText(kExprUnbalancedParenthesis), "Unbalanced parenthesis");
    // An unknown status falls back to the general text.
    EXPECT_EQ(ExpressionErrorText(12345), "Execution error");
    EXPECT_NE(NewExpression(0), nullptr);
}

}  // namespace

namespace {

// Random texts from the formula alphabet: compiling and running them must
// never read or write outside the engine's buffers (checked by the sanitizers).
TEST(Expression, RandomTextsNeverCrash) {
    const std::string alphabet = "0123456789.+-*/%^()?:;,=!<>&|xyeEpiSqrtLog ";
    std::uint32_t seed = 12345;
    // A fixed seed makes each run produce the same texts, so a failure can be repeated. The upper
    // half of the state is used because the low bits of such a generator repeat after short
    // cycles.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    C_Expression e;
    e.SetAutoDeclare(true);
    std::vector<BYTE> code;
    for (int i = 0; i < 3000; ++i) {
        // Lengths run from 0 to 119, so empty texts occur too.
        std::string text(next() % 120, ' ');
        for (char& c : text)
            c = alphabet[next() % alphabet.size()];
        if (e.Compile(text, code)) {
            e.Run(code);
            ASSERT_LE(code.size(), 64u * 1024);
        } else {
            ASSERT_TRUE(code.empty());
        }
        // Random names pile up through automatic declaration; clearing them now and then keeps a
        // full table from turning later texts into plain refusals.
        if (e.GetVariableCount() > 200)
            e.ClearVariables();
    }
}

}  // namespace
