#include "enginedefinition.h"
#include "error.h"

// (Placeholder: the reader and writer replace this.)
EngineDefinition ReadEngineDefinition(const QString &, const SubmissionValueSet &, DefinitionReader)
{
    throw Exception(QStringLiteral("Not implemented"));
}

void WriteEngineDefinition(const QString &, bool, const QString &)
{
    throw Exception(QStringLiteral("Not implemented"));
}
