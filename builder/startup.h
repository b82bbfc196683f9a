#pragma once

// The program block of dravo: application and title, the one window, then the message loop.
int runBuilder(int argc, char *argv[]);
