#pragma once
#include "filedialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

// Scripted file dialogs: each dialog takes the next name from `typed` (an empty string, or an
// empty script, is Cancel) and is recorded with its options. Installs itself while it lives.
class FakeFileDialogs : public FileDialogs
{
public:
    struct Shown
    {
        Mode mode;
        Options options;
    };
    FakeFileDialogs() { setFileDialogs(this); }
    ~FakeFileDialogs() override { setFileDialogs(nullptr); }

    QStringList typed;
    QList<Shown> shown;

protected:
    QString ask(Mode mode, const Options &options) override;
};
