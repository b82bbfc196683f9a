#pragma once
#include "automation.h"
#include "help.h"
#include "messages.h"
#include "shell.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <functional>

// Records every box and answers from a script (Yes for a confirmation when the script is empty).
// Installs itself on construction and restores the real service when destroyed.
class RecordingMessages : public Messages
{
public:
    struct Box
    {
        Kind kind;
        QString text;
        QList<Button> buttons;
    };
    RecordingMessages() { setMessages(this); }
    ~RecordingMessages() override { setMessages(nullptr); }

    Button show(Kind kind, const QString &text, const QList<Button> &buttons) override;

    QList<Box> boxes;
    QList<Button> answers; // taken from the front, one per box that has more than one button
    // Called while a box is "shown", e.g. to click something in a modal loop.
    std::function<void(const Box &)> onShow;

    QStringList texts() const;
    void clear() { boxes.clear(); }
};

class RecordingShell : public Shell
{
public:
    RecordingShell() { setShell(this); }
    ~RecordingShell() override { setShell(nullptr); }
    QStringList opened;

protected:
    void open(const QUrl &url) override { opened.append(url.toString()); }
};

class RecordingHelp : public Help
{
public:
    RecordingHelp() { setHelp(this); }
    ~RecordingHelp() override { setHelp(nullptr); }
    void showContext(const QString &helpFile, int context) override { shown.append({helpFile, context}); }
    QList<QPair<QString, int>> shown;
};

// A scripted FrontPage: web settings, the open page, the page text, and failures on demand.
// Registers itself for "FrontPage.Explorer" and "FrontPage.Editor" while it lives.
class FakeFrontPage
{
public:
    FakeFrontPage();
    ~FakeFrontPage();

    QMap<QString, QString> meta;  // web meta information variables
    QString topPageUrl;
    QByteArray pageText;          // what vtiGetDocToFile writes
    bool unavailable = false;     // creation fails
    QStringList failingMethods;   // these methods raise FrontPage's error
    QStringList calls;            // "method(arg, arg)" in call order
    static QString failureText(const QString &method) { return QStringLiteral("FrontPage failed in ") + method; }
};
