// The safe writer through which every file of the programs is written.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Every write goes to a temporary file beside the target and replaces it only when complete,
// so a failed save never leaves a half-written file in place of a good one.
// Throws EFileError naming the path and the reason.
void writeFileSafely(const QString &path, const QByteArray &bytes);

// Lines as Windows-1252 text, each ended by CR LF. Refuses (Exception) a character the
// encoding cannot hold, before anything is written.
void writeTextFileLines(const QString &path, const QStringList &lines);
