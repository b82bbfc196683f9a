/*
 * Records each dialog request, then returns the next scripted name or empty.
 */
#include "fakedialogs.h"

QString FakeFileDialogs::ask(Mode mode, const Options &options)
{
    shown.append({mode, options});
    return typed.isEmpty() ? QString() : typed.takeFirst();
}
