// The engine definition files (.kvd) both programs share: reading, expanding the #A to #H
// variables, writing, and where the workbench keeps each engine's file.
#pragma once
#include "error.h"
#include "submissionvalues.h"

#include <QString>

// Who reads: the two programs differ in how a file error and a lone "#" at the very end are
// reported, and in how a literal "#" comes back (see ExpandEngineString).
enum class DefinitionReader { Workbench, Builder };

struct EngineDefinition
{
    bool UsesCategories = false;
    QString SubmitURL; // the expanded engine definition string
    // Builder only: the file opened but failed while being read; the error box has been shown
    // and SubmitURL is empty. The workbench never sets it (a failed read is an empty file there).
    bool ReadFailed = false;
};

// An engine definition string that cannot be expanded (the workbench's lone "#" at the end).
class EDefinitionError : public Exception
{
public:
    using Exception::Exception;
};

// Reads an engine definition file and, when both of its lines hold text, expands its engine
// definition string with values. Warnings and the builder's error box go through the Messages
// service.
// Workbench: a file that cannot be opened or read gives an empty result and no box; a lone "#"
// at the end raises EDefinitionError.
// Builder: a file that cannot be opened shows an error box naming it and raises EFileError;
// one that fails while being read shows the same box and returns with ReadFailed set.
EngineDefinition ReadEngineDefinition(const QString &path, const SubmissionValueSet &values,
                                      DefinitionReader reader = DefinitionReader::Workbench);

// The expansion step alone: "##" is a literal "#", "#" with A to H (either case) that value,
// "#" with anything else draws the warning "Invalid variable:" + the character upper-cased +
// " encountered. Ignoring it." and yields nothing. The builder writes a literal "#" back as
// "##", so that a loaded string saved again stores what was read.
QString ExpandEngineString(const QString &engineString, const SubmissionValueSet &values,
                           DefinitionReader reader = DefinitionReader::Workbench);

// The warning text for an invalid variable character (already upper-cased). The box shows the
// text up to a character 0, so "#" followed by 0, or the builder's lone "#", shows
// "Invalid variable:" alone.
QString invalidVariableText(QChar character);

// Writes a definition through the safe writer: exactly two lines, "1" or "0" and the string,
// each ended by CR LF, in Windows-1252. A string that cannot stand on one line (a line break
// or the character 26) or holds a character Windows-1252 lacks is refused before anything is
// written. Any failure shows an error box ("Error writing to " + path for a failed write, the
// reason for a refusal) and then raises; the file on disk stays as it was.
void WriteEngineDefinition(const QString &path, bool usesCategories, const QString &engineString);

// The definition bytes the writer stores; throws Exception for a string it refuses.
QByteArray EngineDefinitionBytes(bool usesCategories, const QString &engineString);

// The workbench's definition file of an engine: name + ".kvd" in the program folder's
// definitions folder, as it is on disk.
// Raises Exception when the name cannot be a file name (see isSafeFileName), so a name taken
// from a downloaded list never reaches outside that folder.
QString engineDefinitionPath(const QString &programFolder, const QString &engineName);
