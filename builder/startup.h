// The program block of dravo: application and title, the one window, then the message loop.
#pragma once

int runBuilder(int argc, char *argv[]);
