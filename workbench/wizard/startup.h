// Start-up of the workbench and the windows it creates first.
#pragma once

// The program block of the workbench: application, title, help file, the main window and the
// two report windows in this order, then the message loop.
int runWorkbench(int argc, char *argv[]);
// Everything of the program block before the message loop (tests call this in their own application).
void startWorkbench();
// Creates Form1, Form3 and Form5 as start-up does (tests call this without the loop).
void createWorkbenchWindows();
void destroyWorkbenchWindows();
