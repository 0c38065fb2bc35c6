/*
 * Turns a typed expression into a short program for a value stack and runs it. Control passes
 * through Compile: Parse makes tokens and lets CheckToken judge each by the one before it,
 * ToPostfix reorders them, a depth count proves that operators have operands, and MakeProgram
 * folds constants and merges pushes into operators. Evaluate then runs only the program, using the
 * stack that Compile sized. The steps share the member vectors and must run in that order; a
 * failure at any step empties them, and Evaluate then gives a NaN.
 */
#include "channels/Formula.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include "channels/ChannelMessages.h"

namespace {
// Numbers are read in the C locale whatever the user's locale says.
double ReadNumber(const std::string& run) {
    // Made on the first call and kept for the life of the process, so reading a number does not
    // create a locale each time. Under a locale with a decimal comma, plain strtod would stop at
    // the point of "0.5" and give 0.
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(run.c_str(), nullptr, c);
}

// Builds any token that is not an operand. Brackets pass -1 as precedence, which is below every
// operator's, so the popping loop in ToPostfix halts at an open bracket without a special test.
CFormula::Token Operator(int nClass, int nOperation, int nPrecedence, int nRight) {
    CFormula::Token t;
    t.nClass = nClass;
    t.nOperation = nOperation;
    t.nPrecedence = nPrecedence;
    t.nRightAssociative = nRight;
    return t;
}
} // namespace

void CFormula::Clear() {
    m_tokens.clear();
    m_postfix.clear();
    m_program.clear();
    m_stack.clear();
    m_bCompiled = FALSE;
}

// Each message passed in ends with an opening quote, and the closing one is added here. A position
// at or past the end quotes nothing, which also keeps substr from throwing. For "2+" the end check
// passes position 1 and the user sees '+' quoted.
void CFormula::Report(const char* message, size_t nPos) const {
    const std::string rest = nPos < m_strText.size() ? m_strText.substr(nPos) : std::string();
    ChannelMessages::Message(message + rest + "'", MB_OK);
}

// Decides from m_nState alone whether a token may follow the last accepted one, and records it if
// so. A refused token leaves the state as it was, which matters because Parse still makes the end
// check after a failure. Bracket balance is not known here; Parse counts that.
BOOL CFormula::CheckToken(int nClass, size_t nPos) {
    const bool afterOperand = m_nState == 0 || m_nState == 6;
    switch (nClass) {
    case 0: // an operand
        if (afterOperand) {
            Report("Need operator in expression starting at: '", nPos);
            return TRUE;
        }
        m_nState = 0;
        m_bPending = FALSE;
        return FALSE;
    // The state after a sign or function again expects an operand, so signs and functions may be
    // chained: "--x" and "exp -x" pass, while "2 exp x" is refused for want of an operator.
    case 1: // a sign or a function: only where an operand may stand
        if (afterOperand) {
            Report("Need operator in expression starting at: '", nPos);
            return TRUE;
        }
        m_nState = 1;
        m_bPending = TRUE;
        return FALSE;
    case 2: // a binary operator: only after an operand or ")"
        if (!afterOperand) {
            Report("Syntax error in expression starting at: '", nPos);
            return TRUE;
        }
        m_nState = 2;
        m_bPending = TRUE;
        return FALSE;
    case 5:
        // An open bracket after an operand is refused, so there is no implied product: "2(x+1)"
        // fails here and "(x)(v)" fails at the next test. Only the message differs.
        if (m_nState == 0) {
            Report("Syntax error in expression starting at: '", nPos);
            return TRUE;
        }
        if (m_nState == 6) {
            Report("Need operator in expression starting at: '", nPos);
            return TRUE;
        }
        m_nState = 5;
        m_bPending = TRUE;
        return FALSE;
    case 6:
        // Refuses empty brackets as well as "(x+)", since neither an open bracket nor an operator
        // counts as an operand. m_bPending needs no change: the operand before the bracket has
        // already cleared it.
        if (!afterOperand) {
            Report("Syntax error in expression starting at: '", nPos);
            return TRUE;
        }
        m_nState = 6;
        return FALSE;
    default: // the end of the text
        // Empty text arrives here with the state still at -1, so it is reported as unfinished
        // rather than accepted.
        if (afterOperand && !m_bPending) return FALSE;
        Report("Unfinished expression: '", nPos);
        return TRUE;
    }
}

BOOL CFormula::Parse() {
    Clear();
    m_nState = -1;
    m_bPending = TRUE;
    for (char& c : m_strText)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    const std::string& s = m_strText;
    const size_t n = s.size();
    // Tells a sign from a binary operator: in "2-x" the minus follows an operand and subtracts, in
    // "2*-x" it follows an operator and negates.
    bool operandBefore = false;
    long depth = 0;
    bool failed = false;
    size_t i = 0;
    size_t last = 0; // the last character scanned
    while (i < n && !failed) {
        last = i;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        // Only digits and points belong to a number, so there is no exponent form: "2e3" yields
        // the number 2 and then fails at the "e".
        if (std::isdigit(c) || c == '.') {
            size_t end = i;
            while (end < n && (std::isdigit(static_cast<unsigned char>(s[end])) || s[end] == '.'))
                ++end;
            // A number is checked at the character after it.
            if (CheckToken(0, end)) {
                failed = true;
                last = end < n ? end : n - 1;
                break;
            }
            Token t;
            t.nClass = CLASS_NUMBER;
            t.dValue = ReadNumber(s.substr(i, end - i));
            m_tokens.push_back(t);
            operandBefore = true;
            last = end - 1;
            i = end;
            continue;
        }
        switch (c) {
        case 'x':
        case 'v': {
            if (CheckToken(0, i)) {
                failed = true;
                break;
            }
            Token t;
            t.nClass = CLASS_VARIABLE;
            m_tokens.push_back(t);
            operandBefore = true;
            ++i;
            break;
        }
        case '(':
            if (CheckToken(5, i)) {
                failed = true;
                break;
            }
            m_tokens.push_back(Operator(CLASS_BRACKET, OP_OPEN, -1, -1));
            ++depth;
            operandBefore = false;
            ++i;
            break;
        case ')':
            if (CheckToken(6, i)) {
                failed = true;
                break;
            }
            // CheckToken has accepted the bracket by now, because in "x)" it does follow an
            // operand; only the count shows that nothing was open. With the state valid, the end
            // check stays silent and one message is shown.
            if (depth == 0) {
                // Closing a bracket never opened: the stack would run dry.
                ChannelMessages::Message("Unbalanced Close Bracket ')' in expression : '" + s + "'",
                                         MB_OK);
                failed = true;
                break;
            }
            m_tokens.push_back(Operator(CLASS_BRACKET, OP_CLOSE, -1, -1));
            --depth;
            operandBefore = true;
            ++i;
            break;
        // A plus used as a sign is checked but stores no token, so "+x" compiles to the same
        // program as "x". The check is still needed, as it makes an operand compulsory after the
        // sign.
        case '+':
            if (operandBefore) {
                if (CheckToken(2, i)) {
                    failed = true;
                    break;
                }
                m_tokens.push_back(Operator(CLASS_BINARY, OP_ADD, 6, 0));
            } else if (CheckToken(1, i)) {
                failed = true;
                break;
            }
            operandBefore = false;
            ++i;
            break;
        case '-':
            if (operandBefore) {
                if (CheckToken(2, i)) {
                    failed = true;
                    break;
                }
                m_tokens.push_back(Operator(CLASS_BINARY, OP_SUBTRACT, 6, 0));
            } else {
                if (CheckToken(1, i)) {
                    failed = true;
                    break;
                }
                m_tokens.push_back(Operator(CLASS_UNARY, OP_NEGATE, 9, 1));
            }
            operandBefore = false;
            ++i;
            break;
        case '*':
        case '/':
            if (CheckToken(2, i)) {
                failed = true;
                break;
            }
            m_tokens.push_back(Operator(CLASS_BINARY, c == '*' ? OP_MULTIPLY : OP_DIVIDE, 7, 0));
            operandBefore = false;
            ++i;
            break;
        // The power is the one binary operator marked right associative, and it ranks below the
        // signs and functions at 9.
        case '^':
            if (CheckToken(2, i)) {
                failed = true;
                break;
            }
            m_tokens.push_back(Operator(CLASS_BINARY, OP_POWER, 8, 1));
            operandBefore = false;
            ++i;
            break;
        default: {
            // Names are matched as prefixes with no separator required, so "expx" is exp of x.
            // compare clips at the end of the text, so a trailing "ex" is simply no match.
            int op = OP_NONE;
            size_t len = 0;
            if (c == 'e' && s.compare(i, 3, "exp") == 0)
                op = OP_EXP, len = 3;
            else if (c == 'l' && s.compare(i, 3, "log") == 0)
                op = OP_LOG, len = 3;
            else if (c == 'l' && s.compare(i, 2, "ln") == 0)
                op = OP_LN, len = 2;
            if (op == OP_NONE) {
                Report("Unrecognized expression in formula: '", i);
                failed = true;
                break;
            }
            if (CheckToken(1, i)) {
                failed = true;
                break;
            }
            m_tokens.push_back(Operator(CLASS_UNARY, op, 9, 1));
            operandBefore = false;
            last = i + len - 1;
            i += len;
            break;
        }
        }
    }
    // The end check and the bracket report follow even a failed scan.
    const bool endFailed = CheckToken(10, last) != FALSE;
    // All three conditions are needed. "(x" scans without error and ends on an operand, and only
    // its depth of 1 rejects it.
    if (!endFailed && depth == 0 && !failed) return TRUE;
    if (depth > 0)
        ChannelMessages::Message("Unbalanced Open Bracket '(' in expression : '" + s + "'", MB_OK);
    Clear();
    return FALSE;
}

// Operands go straight to the output while operators wait on a stack until one that binds less
// tightly, a close bracket or the end releases them. "2+3*x" becomes 2 3 x * +: the plus (6) stays
// put when the product (7) arrives, and the end pops the product first.
void CFormula::ToPostfix() {
    std::vector<Token> stack;
    stack.reserve(m_tokens.size());
    m_postfix.reserve(m_tokens.size());
    for (const Token& t : m_tokens) {
        if (t.nClass == CLASS_NUMBER) {
            m_postfix.push_back(t);
        } else if (t.nClass == CLASS_VARIABLE) {
            m_postfix.push_back(t);
        } else if (t.nOperation == OP_OPEN) {
            stack.push_back(t);
        } else if (t.nOperation == OP_CLOSE) {
            while (!stack.empty() && stack.back().nOperation != OP_OPEN) {
                m_postfix.push_back(stack.back());
                stack.pop_back();
            }
            // Drops the open bracket itself, which has no place in the postfix order.
            if (!stack.empty()) stack.pop_back();
        } else {
            // Equal precedence pops only for left associative operators: 8-3-2 becomes 8 3 - 2 -
            // and gives 3, while 2^3^2 becomes 2 3 2 ^ ^ and gives 512. A sign or function, right
            // associative at the top rank of 9, never pops anything, so in 2^-x the power waits
            // for the negation.
            while (!stack.empty() &&
                   (t.nRightAssociative ? stack.back().nPrecedence > t.nPrecedence
                                        : stack.back().nPrecedence >= t.nPrecedence)) {
                m_postfix.push_back(stack.back());
                stack.pop_back();
            }
            stack.push_back(t);
        }
    }
    while (!stack.empty()) {
        if (stack.back().nOperation != OP_OPEN) m_postfix.push_back(stack.back());
        stack.pop_back();
    }
}

namespace {
// Instruction codes: pushes, unary operations on the top value, binary
// operations on the two top values, and binary operations whose right
// operand is the instruction's constant or x.
enum {
    // The order of this list is part of the arithmetic in MakeProgram: the five plain binary
    // codes, their _CONST forms and their _X forms must keep the same sequence. MULTIPLY is 8, and
    // 8 - ADD + ADD_CONST is 13, MULTIPLY_CONST.
    PUSH_CONST,
    PUSH_X,
    NEGATE,
    EXP,
    LOG,
    LN,
    ADD,
    SUBTRACT,
    MULTIPLY,
    DIVIDE,
    POWER,
    ADD_CONST,
    SUBTRACT_CONST,
    MULTIPLY_CONST,
    DIVIDE_CONST,
    POWER_CONST,
    ADD_X,
    SUBTRACT_X,
    MULTIPLY_X,
    DIVIDE_X,
    POWER_X,
    DIVIDE_BY_CONST // by a constant other than 0
};

int UnaryCode(int op) {
    return op == CFormula::OP_NEGATE ? NEGATE
           : op == CFormula::OP_EXP  ? EXP
           : op == CFormula::OP_LOG  ? LOG
                                     : LN;
}

int BinaryCode(int op) {
    switch (op) {
    case CFormula::OP_ADD:
        return ADD;
    case CFormula::OP_SUBTRACT:
        return SUBTRACT;
    case CFormula::OP_MULTIPLY:
        return MULTIPLY;
    case CFormula::OP_DIVIDE:
        return DIVIDE;
    default:
        return POWER;
    }
}

// 0 divided by anything, even 0, is 0; any other value over 0 is divided by kZeroDivisor, so 1/0
// is about 4.5e15 instead of infinity. ApplyBinary holds the same rules for folded constants, and
// the two must agree or folding would change results.
inline double Divide(double left, double right) {
    if (left == 0.0) return 0.0;
    return left / (right == 0.0 ? CFormula::kZeroDivisor : right);
}
} // namespace

// Relies on the depth check in Compile: it takes back() of the program without testing for empty,
// which holds only if every operator has its operands before it.
void CFormula::MakeProgram() {
    m_program.clear();
    m_program.reserve(m_postfix.size());
    for (const Token& t : m_postfix) {
        if (t.nClass == CLASS_NUMBER) {
            m_program.push_back({PUSH_CONST, t.dValue});
        } else if (t.nClass == CLASS_VARIABLE) {
            m_program.push_back({PUSH_X, 0.0});
        } else if (t.nClass == CLASS_UNARY) {
            // In postfix order a push just before a unary operator is its entire operand, so the
            // result replaces the constant: "-2" becomes one push of -2, and "ln 1" a push of 0.
            if (m_program.back().nCode == PUSH_CONST)
                m_program.back().dValue = ApplyUnary(m_program.back().dValue, t.nOperation);
            else
                m_program.push_back({UnaryCode(t.nOperation), 0.0});
        } else if (t.nClass == CLASS_BINARY) {
            const int code = BinaryCode(t.nOperation);
            // An instruction just before the operator that is a push is the
            // whole of its right operand.
            Instruction& right = m_program.back();
            // Two pushes in a row are both whole operands, so the result is known now. Folding
            // cascades: in x*(2+3) the sum becomes a push of 5, which the product then absorbs as
            // MULTIPLY_CONST 5.
            if (right.nCode == PUSH_CONST && m_program.size() >= 2 &&
                m_program[m_program.size() - 2].nCode == PUSH_CONST) {
                // Copied first, because right refers to the element that pop_back removes.
                const double r = right.dValue;
                m_program.pop_back();
                m_program.back().dValue = ApplyBinary(r, m_program.back().dValue, t.nOperation);
            } else if (right.nCode == PUSH_CONST && code == DIVIDE && right.dValue != 0.0) {
                // By a constant other than 0 the zero rules give the same
                // value (0 stays 0); by a power of two it is a product, by 1
                // nothing at all.
                const double c = right.dValue;
                int exponent = 0;
                // frexp gives a mantissa of 0.5 for powers of two alone, whose reciprocals are
                // exact: x/8 becomes x*0.125 with the same result. For 10 the mantissa is 0.625,
                // and since 0.1 is not exact the division is kept.
                const bool powerOfTwo = std::abs(std::frexp(c, &exponent)) == 0.5;
                if (c == 1.0)
                    m_program.pop_back();
                else if (powerOfTwo)
                    right = {MULTIPLY_CONST, 1.0 / c};
                else
                    right = {DIVIDE_BY_CONST, c};
            } else if (right.nCode == PUSH_CONST) {
                // A constant division gets here only when its divisor is 0, so DIVIDE_CONST keeps
                // the zero rules that DIVIDE_BY_CONST can omit.
                right.nCode = code - ADD + ADD_CONST;
            } else if (right.nCode == PUSH_X) {
                right.nCode = code - ADD + ADD_X;
            } else {
                m_program.push_back({code, 0.0});
            }
        }
    }
}

BOOL CFormula::Compile() {
    m_bCompiled = Parse();
    if (!m_bCompiled) return FALSE;
    ToPostfix();
    // The depth the evaluation needs; the grammar gives every operator its
    // operands, and this proves it before Evaluate relies on it.
    size_t depth = 0, deepest = 0;
    bool ok = true;
    for (const Token& t : m_postfix) {
        if (t.nClass == CLASS_NUMBER || t.nClass == CLASS_VARIABLE) {
            deepest = std::max(deepest, ++depth);
        } else if (t.nClass == CLASS_UNARY) {
            ok = ok && depth >= 1;
        } else if (t.nClass == CLASS_BINARY) {
            ok = ok && depth >= 2;
            if (depth > 0) --depth;
        }
    }
    // Exactly one value must remain, since Evaluate returns the bottom slot as the result.
    if (!ok || depth != 1) {
        Report("Unfinished expression: '", 0);
        Clear();
        return FALSE;
    }
    MakeProgram();
    // Sized for the postfix order, which is enough because merging only removes pushes. For
    // 1/(1+exp(-(v+40)/5)) the postfix needs 4 slots and the program 3.
    m_stack.assign(deepest, 0.0);
    m_bCompiled = TRUE;
    return TRUE;
}

// Used to fold constants. Arguments outside a function's domain are not caught: ln of 0 gives
// minus infinity and ln of a negative number a NaN, just as when Evaluate computes them.
double CFormula::ApplyUnary(double a, int nOperation) {
    switch (nOperation) {
    case OP_NEGATE:
        return -a;
    case OP_EXP:
        return std::exp(a);
    case OP_LOG:
        return std::log10(a);
    case OP_LN:
        return std::log(a);
    default:
        return 0.0;
    }
}

// The right operand comes first in the parameter list: 8-3 is called with 3, then 8.
double CFormula::ApplyBinary(double right, double left, int nOperation) {
    switch (nOperation) {
    case OP_ADD:
        return left + right;
    case OP_SUBTRACT:
        return left - right;
    case OP_MULTIPLY:
        return left * right;
    case OP_DIVIDE:
        if (left == 0.0) return 0.0;
        return left / (right == 0.0 ? kZeroDivisor : right);
    case OP_POWER:
        return std::pow(left, right);
    default:
        return 0.0;
    }
}

// Works in the member stack, so one formula must not be evaluated by two threads at once. Tracing
// 1/(1+exp(-(v+40)/5)) at -40: two pushes of 1 and one of x, then 40 added gives 0, negating and
// dividing keep it at zero, exp gives 1, ADD leaves 2 and DIVIDE 0.5.
double CFormula::Evaluate(double x) {
    m_dVariable = x;
    if (!m_bCompiled) return std::numeric_limits<double>::quiet_NaN();
    // Starts one below the first slot, so the first push fills slot 0. No bounds are tested in the
    // loop; the depth proved by Compile stands in for that.
    double* top = m_stack.data() - 1; // the top value
    for (const Instruction& in : m_program) {
        switch (in.nCode) {
        case PUSH_CONST:
            *++top = in.dValue;
            break;
        case PUSH_X:
            *++top = x;
            break;
        case NEGATE:
            *top = -*top;
            break;
        case EXP:
            *top = std::exp(*top);
            break;
        case LOG:
            *top = std::log10(*top);
            break;
        case LN:
            *top = std::log(*top);
            break;
        case ADD:
            // The result goes into the left operand's slot before top moves down; the other
            // operations on two stack values follow the same pattern.
            top[-1] += top[0], --top;
            break;
        case SUBTRACT:
            top[-1] -= top[0], --top;
            break;
        case MULTIPLY:
            top[-1] *= top[0], --top;
            break;
        case DIVIDE:
            top[-1] = Divide(top[-1], top[0]), --top;
            break;
        case POWER:
            top[-1] = std::pow(top[-1], top[0]), --top;
            break;
        case ADD_CONST:
            *top += in.dValue;
            break;
        case SUBTRACT_CONST:
            *top -= in.dValue;
            break;
        case MULTIPLY_CONST:
            *top *= in.dValue;
            break;
        case DIVIDE_CONST:
            *top = Divide(*top, in.dValue);
            break;
        case POWER_CONST:
            *top = std::pow(*top, in.dValue);
            break;
        case ADD_X:
            *top += x;
            break;
        case SUBTRACT_X:
            *top -= x;
            break;
        case MULTIPLY_X:
            *top *= x;
            break;
        case DIVIDE_X:
            *top = Divide(*top, x);
            break;
        case POWER_X:
            *top = std::pow(*top, x);
            break;
        default: // DIVIDE_BY_CONST
            *top /= in.dValue;
            break;
        }
    }
    return m_stack[0];
}
