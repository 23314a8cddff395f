/*
 * Parses the leading signed decimal number of a label's text, saturating at the int limits instead
 * of wrapping.
 */
#include "editor/LabelNumber.h"

#include <limits>

int readLabelNumber (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';

    if (negative || *p == '+')
        ++p;

    // Gathered towards the sign's side, so that INT_MIN itself is reachable.
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    int value = 0;

    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
    {
        const int digit = (int) (c - '0');

        // With value at -214748364, a last digit 9 tests against (lowest + 9) / 10 = -214748363
        // and saturates, while a last 8 gives exactly INT_MIN.
        if (negative)
            value = value < (lowest + digit) / 10 ? lowest : value * 10 - digit;
        else
            value = value > (highest - digit) / 10 ? highest : value * 10 + digit;
    }

    return value;
}
