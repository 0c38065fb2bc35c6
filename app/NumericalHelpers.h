#pragma once
// Numerical helpers shared by the models and the display: a fast error
// function, rounding to significant digits for axis limits, the log-gamma
// function, and the uniform and binomial random deviates the stochastic
// channel models draw from. The constants are part of the behaviour: saved
// experiments replay to the same numbers only if these stay as they are.

// Error function by a rational approximation of exp; absolute error below
// about 1e-3 over the whole line.
double Erf(double x);
// For x >= 0 the exponent Q of 1 - Erf(x) = e^(-Q), so that a product
// e^A (1 - Erf(x)) can be taken as e^(A - Q) without overflowing.
double ErfComplementExponent(double x);

// x rounded up (toward +infinity) or down (toward -infinity) to nDigits
// significant digits: 437 to 2 digits gives 440 and 430. The decade count is
// truncated toward zero, so every |x| between 0.01 and 1 is rounded on the
// 10^-nDigits grid (0.0437 to 2 digits gives 0.05 and 0.04). Values already on
// the grid stay there; 0 and non-finite values come back unchanged.
double RoundUpSignificant(double x, int nDigits);
double RoundDownSignificant(double x, int nDigits);

// ln(Gamma(xx)) for xx > 0, by a six-term Lanczos series (relative error
// about 2e-10).
double GammaLn(double xx);

// Uniform deviate in [0, 1): a 97-entry shuffle table in front of Rand(),
// which breaks up the serial correlation of the bare generator. The first
// call seeds the generator from the clock.
double RandomUniform();

// Binomially distributed count of successes in n trials of probability pp,
// a whole number from 0 to n (returned as a double). Direct counting for small
// n, a Poisson-style product for small means, rejection against a Lorentzian
// otherwise. n <= 0 or pp <= 0 give 0; pp >= 1 gives n.
double BinomialDeviate(double pp, int n);

// Test seam: forgets RandomUniform's table so that its next call starts
// afresh, seeding the generator with seedOverride instead of the clock.
void ResetRandomUniformForTest(unsigned seedOverride);
