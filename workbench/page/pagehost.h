// What the head reader and the analysis need from the window they run in: the status bar, the
// wait cursor, the three step 1 boxes and a chance for waiting window messages to run. The
// defaults do nothing, so the logic runs without a window (tests, tools, fuzzing).
#pragma once
#include <QString>

class PageHost
{
public:
    virtual ~PageHost() = default;
    virtual void setStatus(int panel, const QString &text) { (void)panel, (void)text; }
    virtual void repaintStatus() {}
    virtual void letMessagesThrough() {}
    virtual void setWaitCursor(bool on) { (void)on; }
    virtual void setTitleBox(const QString &text) { (void)text; }
    virtual void setDescriptionBox(const QString &text) { (void)text; }
    virtual void setKeywordsBox(const QString &text) { (void)text; }
};
