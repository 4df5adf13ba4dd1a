// TEMPORARY stand-in until both arithmetic forms land.
#include "apply_operator.h"

#include "text.h"

namespace deskcalc {

bool HasExtendedHardware() { return false; }

double ApplyOperatorPortable(double first, Operator op, double second)
{
    switch (op) {
    case Operator::Add: return first + second;
    case Operator::Subtract: return first - second;
    case Operator::Multiply: return first * second;
    case Operator::Divide: return first / second;
    }
    return first;
}

double ApplyOperatorHardware(double first, Operator op, double second)
{
    return ApplyOperatorPortable(first, op, second);
}

double ApplyOperator(double first, std::string_view sign, double second)
{
    for (int i = 0; i < 4; ++i)
        if (sign == kOperatorSigns[static_cast<std::size_t>(i)])
            return ApplyOperatorHardware(first, static_cast<Operator>(i), second);
    return first;
}

void SetArithmeticMode() {}

} // namespace deskcalc
