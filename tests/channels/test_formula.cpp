// The formula parser and evaluator: values of accepted texts against hand
// calculations, the exact messages of refused texts (including the texts
// that used to slip through short of operands), and no length limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "channels/Formula.h"
#include "tests/channels/ChannelTestSeam.h"

namespace {

struct ValueCase {
    const char* text;
    double x;
    double expected;
};

TEST(Formula, EvaluatesAcceptedTexts) {
    const double e = std::exp(1.0);
    // Division has its own rules: a zero numerator gives 0 whatever the divisor, and otherwise a
    // zero divisor counts as 2.220446049250313e-16, so 3/0 is large but finite. A sign binds
    // tighter than a power, so -x^2 at 3 is (-3)^2 = 9. Powers group from the right, so 2^3^2 is
    // 2^9 = 512, but a function takes its operand before the power. In 1.2.3 the part from the
    // second point on is ignored.
    const ValueCase cases[] = {
        {"0.2*(x--40)/(1-exp((-40-x)/1))", -40.0, 0.0}, // numerator 0, not 0/0
        {"1/x", 0.0, 1.0 / 2.220446049250313e-16},
        {"x/0", 0.0, 0.0},
        {"0/0", 1.0, 0.0},
        {"3/0", 1.0, 3.0 / 2.220446049250313e-16},
        {"-x^2", 3.0, 9.0},
        {"2^3^2", 0.0, 512.0},
        {"exp x", 0.0, 1.0},
        {"exp x^2", 3.0, std::exp(6.0)}, // (exp x)^2
        {"log 100", 0.0, 2.0},
        {"ln x", 1.0, 0.0},
        {"x--40", 10.0, 50.0},
        {"2*+3", 0.0, 6.0},
        {"--x", 4.0, 4.0},
        {"1.2.3", 0.0, 1.2},
        {"  v * 2 ", 1.5, 3.0},
        {"10-4-3", 0.0, 3.0},
        {"2*3+4*5", 0.0, 26.0},
        {"(1+2)*(3+4)", 0.0, 21.0},
        {"EXP(V)", 1.0, e},
        {"-(x+1)", 2.0, -3.0},
        {"2^-1", 0.0, 0.5},
        {".5+5.", 0.0, 5.5},
        {"x/4", 3.0, 0.75},
        {"x/20", 3.0, 0.15},
        {"(x-1)/1", 5.0, 4.0},
        {"x/-0.5", 3.0, -6.0},
        {"2*3/x", 0.0, 6.0 / 2.220446049250313e-16},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The capture is made anew for each case, so a message can only come from the text under
        // test.
        CapturedChannelMessages ui;
        CFormula f(c.text);
        ASSERT_TRUE(f.Compile());
        EXPECT_DOUBLE_EQ(f.Evaluate(c.x), c.expected);
        // Evaluate leaves its argument in m_dVariable, where it can be read afterwards.
        EXPECT_EQ(f.m_dVariable, c.x);
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST(Formula, DefaultChannelFormulasMatchTheirClosedForms) {
    CFormula am("0.2*(x--40)/(1-exp((-40-x)/1))"), bm("0.06*(-49-x)/(1-exp((x--49)/20))");
    CFormula ah("0.08*(-40-x)/(1-exp((x--40)/1))"), bh("0.4/(1+exp((-36-x)/2))");
    ASSERT_TRUE(am.Compile() && bm.Compile() && ah.Compile() && bh.Compile());
    // The potentials avoid -40 and -49, where a C++ denominator becomes 0 and the plain expression
    // gives NaN while the formula gives 0.
    for (double x : {-100.0, -61.5, -30.0, 0.0, 42.0}) {
        EXPECT_DOUBLE_EQ(am.Evaluate(x), 0.2 * (x + 40) / (1 - std::exp((-40 - x) / 1)));
        EXPECT_DOUBLE_EQ(bm.Evaluate(x), 0.06 * (-49 - x) / (1 - std::exp((x + 49) / 20)));
        EXPECT_DOUBLE_EQ(ah.Evaluate(x), 0.08 * (-40 - x) / (1 - std::exp((x + 40) / 1)));
        EXPECT_DOUBLE_EQ(bh.Evaluate(x), 0.4 / (1 + std::exp((-36 - x) / 2)));
    }
}

TEST(Formula, CompileLowersTheStoredText) {
    CFormula f("EXP(V)+X");
    ASSERT_TRUE(f.Compile());
    // Compile rewrites the caller's text, not a private copy. Code that compares or stores
    // m_strText after compiling sees the lower-case form.
    EXPECT_EQ(f.m_strText, "exp(v)+x");
}

struct ErrorCase {
    const char* text;
    std::vector<std::string> messages;
};

TEST(Formula, RefusedTextsShowTheirMessagesInOrder) {
    // The message continues with a piece of the text and a closing quote. Bracket messages quote
    // the whole text. The others quote the rest from where parsing stood, which may be nothing: in
    // "x 2" the 2 has already been taken when the missing operator is noticed.
    const std::string syntax = "Syntax error in expression starting at: '";
    const std::string need = "Need operator in expression starting at: '";
    const std::string unfinished = "Unfinished expression: '";
    const std::string open = "Unbalanced Open Bracket '(' in expression : '";
    const std::string close = "Unbalanced Close Bracket ')' in expression : '";
    const std::string unknown = "Unrecognized expression in formula: '";
    // One fault can bring several messages. In "(*2)" the star has no left operand, which stops
    // the parse. The expression is then unfinished, and the bracket still counts as open because
    // its partner was never reached.
    const ErrorCase cases[] = {
        {"2+*3", {syntax + "*3'", unfinished + "*3'"}},
        {"x x", {need + "x'"}},
        {"(x", {open + "(x'"}},
        {"x)", {close + "x)'"}},
        {"", {unfinished + "'"}},
        {"x+", {unfinished + "+'"}},
        {"sin(x)", {unknown + "sin(x)'", unfinished + "sin(x)'"}},
        {"1e-3", {unknown + "e-3'"}},
        {"x 2", {need + "'"}},
        {"2(3)", {syntax + "(3)'"}},
        // A close bracket below depth 0 fails where it stands.
        {"x)+(x", {close + "x)+(x'"}},
        // Operators short of operands.
        {"(*2)", {syntax + "*2)'", unfinished + "*2)'", open + "(*2)'"}},
        {"exp*2", {syntax + "*2'", unfinished + "*2'"}},
        {"-*2", {syntax + "*2'", unfinished + "*2'"}},
        {"()", {syntax + ")'", unfinished + ")'", open + "()'"}},
        // A first operand that would be dropped.
        {"(2)(3)", {need + "(3)'"}},
        {"2 exp 1", {need + "exp 1'"}},
        {"x exp", {need + "exp'"}},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        CapturedChannelMessages ui;
        CFormula f(c.text);
        EXPECT_FALSE(f.Compile());
        EXPECT_EQ(ui.Texts(), c.messages);
        for (const auto& m : ui.messages)
            EXPECT_EQ(m.type, MB_OK);
        EXPECT_FALSE(f.IsCompiled());
        // A refused text leaves no partial program behind, so Evaluate has nothing to run and
        // answers NaN.
        EXPECT_TRUE(f.Postfix().empty());
        EXPECT_TRUE(std::isnan(f.Evaluate(1.0)));
    }
}

TEST(Formula, UncompiledOrFailedFormulaEvaluatesToNaN) {
    CapturedChannelMessages ui;
    CFormula never("x+1");
    EXPECT_TRUE(std::isnan(never.Evaluate(2.0)));
    CFormula f("x+1");
    ASSERT_TRUE(f.Compile());
    EXPECT_EQ(f.Evaluate(2.0), 3.0);
    // The earlier program for x+1 would still give 3 at 2.0. NaN shows that a failed Compile
    // discards it instead of running it on.
    f.m_strText = "x+";
    EXPECT_FALSE(f.Compile());
    EXPECT_TRUE(std::isnan(f.Evaluate(2.0)));
}

TEST(Formula, HasNoLimitOnNumberLengthOrPosition) {
    CapturedChannelMessages ui;
    // 120 digits: 0.000...0125 and a long integer part.
    const std::string small = "0." + std::string(116, '0') + "125";
    CFormula a(small + "*1e0");
    EXPECT_FALSE(a.Compile()); // "e" is not part of a number
    CFormula b(small);
    ASSERT_TRUE(b.Compile());
    EXPECT_DOUBLE_EQ(b.Evaluate(0.0), 1.25e-117);
    // A 1 followed by 99 zeros is 1e99, and divided by 1e90 it gives 1e9.
    const std::string big = "1" + std::string(99, '0');
    CFormula c(big + "/x");
    ASSERT_TRUE(c.Compile());
    EXPECT_DOUBLE_EQ(c.Evaluate(1e90), 1e9);

    // The variable far past position 32767.
    std::string text;
    for (int i = 0; i < 12000; ++i)
        text += "0+";
    text += "x*2";
    CFormula d(text);
    ASSERT_TRUE(d.Compile());
    // The zeros add nothing, so 21 * 2 = 42 shows that x is still found behind 12000 additions.
    EXPECT_EQ(d.Evaluate(21.0), 42.0);
    // And deeply nested brackets.
    const std::string nested = std::string(5000, '(') + "x" + std::string(5000, ')');
    CFormula n(nested + "+1");
    ASSERT_TRUE(n.Compile());
    EXPECT_EQ(n.Evaluate(1.0), 2.0);
}

// Only division is guarded against its singular point. Logarithms and exponentials pass infinities
// and NaN through without a message, so a NaN from Evaluate does not by itself mean that the
// formula was not compiled.
TEST(Formula, FloatingPointFailuresAreValuesNotErrors) {
    CapturedChannelMessages ui;
    CFormula ln("ln x"), big("exp x");
    ASSERT_TRUE(ln.Compile() && big.Compile());
    EXPECT_TRUE(std::isinf(ln.Evaluate(0.0)));
    EXPECT_TRUE(std::isnan(ln.Evaluate(-1.0)));
    EXPECT_TRUE(std::isinf(big.Evaluate(1000.0)));
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
