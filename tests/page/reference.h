#pragma once
// A plain stepwise transcription of the head formatting steps and of check 3: every search runs
// over the buffer's current text after every edit, as the steps are written. Slow on purpose;
// the fast steps must give the same buffer, the same errors and the same counts.
#include "metaanalysis.h"
#include "workbuffer.h"

#include <QString>
#include <QStringList>

class ReferenceFormatter
{
public:
    ReferenceFormatter(WorkBuffer &buffer, const QString &url) : b(buffer), m_url(url) {}
    void extractHeadSection();
    void SetCRLFLineBreaks();
    void FormatTitleLine(qsizetype HeadStart, qsizetype &HeadEnd);
    void SetUpHeadBlock(qsizetype &HeadStart, qsizetype &HeadEnd);
    void SetUpMetaLines();
    void PositionTitleLine();
    void PositionLines();

private:
    WorkBuffer &b;
    QString m_url;
};

QList<MetaTagAnalysis::TallyEntry> referenceTally(const QStringList &tokens);
// Check 3's count lines and N, the literal way.
QStringList referenceBodyCheck(const QString &pageText, const QList<MetaTagAnalysis::TallyEntry> &tally);
