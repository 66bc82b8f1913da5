// A second program for the single-instance tests: takes the guard of its own file name,
// prints "taken" (and holds it until its input closes) or "refused" (exit code 3).
#include "platform/os/SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    os::SingleInstance guard;
    if (!guard.tryAcquire()) {
        std::puts("refused");
        return 3;
    }
    std::puts("taken");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
