// How a text becomes one line of the activity monitor, wherever a run's log is shown.
#pragma once
#include <QString>

// A text as one line of the activity monitor, and so of the history file, the report and the
// history viewer. What could end, split or forge a line there (Ctrl-Z ends a text file, CR and
// Qt's paragraph breaks start a new line) or has no place in a text file is shown in a visible
// form instead: each C0 control, HTAB too, as its Control Picture (U+2400 + code, so NUL is
// U+2400, HTAB U+2409 and Ctrl-Z U+241A), DEL as U+2421, and a C1 control, U+2028, U+2029,
// U+FDD0 and U+FDD1 as "<U+XXXX>". A line that already passed through it comes out unchanged.
QString activityLogLine(const QString &text);
