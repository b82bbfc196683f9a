// The line rules of every data file: splitting, reading and joining lines.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The one line reader of every data file: a line ends at CR, one LF right after that CR
// belongs to the line end, a lone LF is an ordinary character, and Ctrl-Z (26) ends the text.
// Text that ends right after a line end has no empty line after it.
QStringList splitTextLines(const QString &text);

// Reads a Windows-1252 text file and splits it into lines. Throws EFileError naming the path
// when the file cannot be opened.
QStringList readTextFileLines(const QString &path);
// Only a plain file is read: a pipe or a device is refused, so that none can hold the window.
QByteArray readFileBytes(const QString &path);
// The whole of the file open at fd, which it takes over and closes; EFileError naming shown
// when it is not a plain file or cannot be read.
QByteArray readPlainFile(int fd, const QString &shown);

// Lines joined with CR LF after each, as the programs write every text file.
QString joinTextLines(const QStringList &lines);
