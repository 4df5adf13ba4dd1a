// deskcalc: a small skinned four-function desktop calculator.

#include "shell.h"

int main(int argc, char *argv[])
{
    return deskcalc::RunProgram(argc, argv);
}
