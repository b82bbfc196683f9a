// Path handling: paths as the programs spell them, the program folder, and safe file names.
#pragma once
#include <QString>

// Paths may come written with "\" and in any letter case ("Engines\New.txt",
// "engines\engines.txt"). resolvePath splits a path at "\" and "/" and matches every
// component against what exists in its folder, an exact match first, then without regard
// to case. Components that do not exist yet keep the spelling given, so a new file is
// created under the name asked for. A relative path stays relative to the current folder.
QString resolvePath(const QString &path);

// The folder of the running executable with a trailing "/". Tests may point it elsewhere.
QString applicationFolder();
void setApplicationFolderForTests(const QString &folder);

// True when name can stand as one file name or URL path segment taken from a list:
// no "/", "\", ":", control character, and not "." or "..", and not empty.
bool isSafeFileName(const QString &name);
