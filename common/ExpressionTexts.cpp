/*
 * Turns a numeric id into its text by binary search over one constant table held in memory. Each
 * call returns a fresh string, so callers share nothing and own what they get.
 */
#include "common/ExpressionTexts.h"

#include <algorithm>
#include <iterator>

namespace {

struct Entry {
    UINT id;
    const char* text;
};

// Must stay in ascending id order: the lookup bisects it, and an entry out of place could make ids
// that are present come back as "".
const Entry kTexts[] = {
    {60006, "Unbalanced parenthesis"},
    {60007, "Comma ',' expected"},
    {60008, "Opening parenthesis expected"},
    {60009, "Closing parenthesis expected"},
    {60010, "Too many variables in expression"},
    {60011, "Execution error"},
    {60012, "Syntax error"},
    {60013, "Undefined function"},
    {60014, "Undefined variable"},
    {60015, "Division by zero"},
    {60016, "Overflow"},
    {60017, "Expression too long"},
    {60018, "Expression too complex"},
    {60019, "Identifier too long"},
    {60020, "No errors"},
    {60021, "Not enough memory to parse expression"},
    {60022, "e"},
    {60023, "pi"},
    {60024, "Sqrt"},
    {60025, "Abs"},
    {60026, "Sin"},
    {60027, "Cos"},
    {60028, "Tan"},
    {60029, "Log"},
    {60030, "Ln"},
    {60031, "Exp"},
    {60032, "Floor"},
    {60033, "Ceil"},
    {60034, "Cotan"},
    {60035, "Sec"},
    {60036, "Cosec"},
    {60037, "Atan"},
    {60038, "Asin"},
    {60039, "Acos"},
    {60040, "Hsin"},
    {60041, "Hcos"},
    {60042, "Htan"},
};

}  // namespace

std::string ExpressionText(UINT id) {
    const auto* it = std::lower_bound(std::begin(kTexts), std::end(kTexts), id,
                                      [](const Entry& e, UINT v) { return e.id < v; });
    // The search stops at the first id not below the wanted one: 60000 stops at 60006 and 60043 at
    // the end, so both give "".
    if (it == std::end(kTexts) || it->id != id)
        return {};
    return it->text;
}
