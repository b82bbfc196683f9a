// Context help. The help file is our own HTML with one anchor "context-N" per context number.
#pragma once
#include <QString>

class QWidget;

class Help
{
public:
    virtual ~Help() = default;
    // Throws Exception when the help file cannot be read.
    virtual void showContext(const QString &helpFile, int context) = 0;
};

Help &help();
void setHelp(Help *service); // tests; nullptr restores the help window

// The application's help file, as the application object kept it.
QString applicationHelpFile();
void setApplicationHelpFile(const QString &path);
// Opens the application's help file at a context.
void applicationHelp(int context);

QString helpAnchor(int context);

// A modal window has opened: an open help window moves over it and stays usable, since input
// reaches only the modal window and its own windows.
void helpFollowModalWindow(QWidget *modal);
