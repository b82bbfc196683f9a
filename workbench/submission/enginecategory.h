// The value #F expands to for one engine of a run: thirteen engines take a code of their own for
// the project category, every other engine (and a category they do not know) gets it unchanged.
// The project category itself is never changed.
#pragma once
#include <QString>

QString EngineCategory(const QString &engineName, const QString &projectCategory);
