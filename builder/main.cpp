// dravo's entry point.
#include "startup.h"

int main(int argc, char *argv[])
{
    return runBuilder(argc, argv);
}
