// Runs one batch file through the platform's command interpreter, so that a
// test can drive it as a separate process (standard input and output).
#include "cmdinterp/CommandInterpreter.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s BATCHFILE\n", argv[0]);
        return 2;
    }
    return MakeDefaultCommandInterpreter()->RunBatch(QString::fromLocal8Bit(argv[1])).exitStatus;
}
