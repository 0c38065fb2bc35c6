#pragma once
// One arithmetic expression in a single variable (x or v, in mV), typed by
// the user as a channel's rate, steady-state or time-constant equation.
// Compile checks the text token by token, reports the first problem through
// the channels' messages (ChannelMessages.h) quoting the rest of the text,
// and puts the tokens into postfix order; Evaluate computes the expression
// from that order on a value stack sized by Compile, so an evaluation
// allocates nothing.
//
// Grammar: numbers (digits and points), x and v, + - * / ^ (power, right
// associative), unary minus and plus, the functions exp, log (base 10) and
// ln (no brackets needed: exp x is exp(x)), and brackets. Negation and the
// functions bind tighter than the power: -x^2 is (-x)^2.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Types.h"

class CFormula {
public:
    // Token classes and operations.
    enum {
        CLASS_NUMBER = 0,
        CLASS_UNARY = 1,
        CLASS_BINARY = 2,
        CLASS_VARIABLE = 3,
        CLASS_BRACKET = 4
    };
    enum {
        OP_NONE = -1,
        OP_NEGATE = 0,
        OP_ADD = 1,
        OP_SUBTRACT = 2,
        OP_MULTIPLY = 3,
        OP_DIVIDE = 4,
        OP_OPEN = 5,
        OP_CLOSE = 6,
        OP_EXP = 7,
        OP_LOG = 8,
        OP_LN = 9,
        OP_POWER = 10
    };
    // The divisor that stands for a zero one.
    static constexpr double kZeroDivisor = 2.220446049250313e-16;

    struct Token {
        double dValue = 0.0;
        int nOperation = OP_NONE;
        int nPrecedence = -1;
        int nClass = CLASS_BRACKET;
        int nRightAssociative = -1;
    };

    CFormula() = default;
    explicit CFormula(std::string text) : m_strText(std::move(text)) {}

    // Parses the text (turning it into lower case in place) and converts it
    // to postfix; TRUE when it is a valid expression. On failure the user has
    // been told why and the formula is empty.
    BOOL Compile();
    // The expression's value at x; not a number when not compiled.
    double Evaluate(double x);

    BOOL IsCompiled() const { return m_bCompiled; }
    const std::vector<Token>& Postfix() const { return m_postfix; }

    // What Evaluate runs: the postfix order with negated constants folded
    // and a constant or x right operand carried by its operator, so that
    // most operations neither push nor pop.
    struct Instruction {
        int nCode;
        double dValue;
    };
    const std::vector<Instruction>& Program() const { return m_program; }

    std::string m_strText;
    double m_dVariable = 0.0; // the value of the last Evaluate

    static double ApplyUnary(double a, int nOperation);
    static double ApplyBinary(double right, double left, int nOperation);

private:
    BOOL Parse();
    // The state machine: TRUE when it reported an error for a token of the
    // class at the position (10 is the end of the text).
    BOOL CheckToken(int nClass, size_t nPos);
    void Clear();
    void ToPostfix();
    void MakeProgram();
    void Report(const char* message, size_t nPos) const;

    BOOL m_bCompiled = FALSE;
    int m_nState = -1;            // class of the last accepted token, -1 at the start
    BOOL m_bPending = TRUE;       // an operator or "(" still waits for its operand
    std::vector<Token> m_tokens;  // in text order
    std::vector<Token> m_postfix; // in evaluation order, no brackets
    std::vector<Instruction> m_program;
    std::vector<double> m_stack; // as deep as the program needs
};
