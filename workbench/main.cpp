// The workbench's entry point.
#include "startup.h"

int main(int argc, char *argv[])
{
    return runWorkbench(argc, argv);
}
