#pragma once
// How the spin editor reads a whole number from its text: leading spaces,
// then an optional sign and decimal digits, or "$" and hexadecimal digits
// (32 bits, a two's-complement pattern); nothing after. Qt Core only, so
// it can be fuzzed without widgets.

#include <QString>

// False when the text does not hold a 32-bit number (the editor then falls
// back to MinValue); value may be null.
bool ParseValue(const QString &text, int *value);
