#pragma once
#include "submissionvalues.h"

#include <QString>

// Who reads: the two programs differ only in how a file error and a lone "#" at the very end
// are reported.
enum class DefinitionReader { Workbench, Builder };

struct EngineDefinition
{
    bool UsesCategories = false;
    QString SubmitURL; // the expanded engine definition string
};

// Reads an engine definition file and expands its engine definition string with values.
// Warnings go through the Messages service; errors are raised as Exception.
EngineDefinition ReadEngineDefinition(const QString &path, const SubmissionValueSet &values,
                                      DefinitionReader reader = DefinitionReader::Workbench);

// Writes a definition: exactly two lines, "1" or "0" and the string, each ended by CR LF.
void WriteEngineDefinition(const QString &path, bool usesCategories, const QString &engineString);
