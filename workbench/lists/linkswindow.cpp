// The links window (TForm6): the manual submission list with a link per submission URL.
#include "linkswindow.h"
#include "gridwidgets.h"
#include "guarded.h"
#include "help.h"
#include "paths.h"
#include "programfiles.h"

#include <QHeaderView>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Shows the manual submission list read-only in a two-column list view, above a toolbar with the
// item count, Exit and Help. The constructor builds the widgets first, then runs FormCreate
// through guarded; FormCreate loads the list file from the application folder into the view and
// only then writes the count. Form6 is a global pointer that the destructor clears while it still
// points at this window.
TForm6 *Form6 = nullptr;

TForm6::TForm6(QWidget *parent) : ModalWindow(parent)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Manual Submission"));
    buildLayout();
    placeCentred(516, 358);
    // FormCreate uses enginesavail and t1, so it has to run after buildLayout has made them.
    guarded([this] { FormCreate(); });
}

TForm6::~TForm6()
{
    // The global is cleared only when it names this window, so destroying another TForm6 leaves a
    // newer window's pointer in place.
    if (Form6 == this)
        Form6 = nullptr;
}

QString TForm6::listPath() { return programfiles::linksList(applicationFolder()); }

void TForm6::buildLayout()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    enginesavail = new TAdvListView;
    enginesavail->setObjectName(QStringLiteral("enginesavail"));
    // Two columns are set before the captions and widths; setColumnCount only adds columns and
    // never removes any.
    enginesavail->setColumnCount(2);
    enginesavail->setHeaderLabels({QStringLiteral("Site"), QStringLiteral("Submit Url")});
    enginesavail->setColumnWidth(0, 150);
    enginesavail->setColumnWidth(1, 350);
    enginesavail->setHeaderHidden(true);
    enginesavail->header()->setStretchLastSection(true);
    enginesavail->setRowHeight(34);
    enginesavail->setLinkCells(true, QColor(0, 0, 128));
    // Grid lines between the rows and columns, as a report view draws them.
    enginesavail->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #c0c0c0; border-bottom: 1px solid #c0c0c0; }"));
    column->addWidget(enginesavail, 1);

    QToolBar *bar = makeToolBar(this);
    t1 = new QLabel(bar);
    t1->setObjectName(QStringLiteral("t1"));
    t1->setTextFormat(Qt::PlainText);
    t1->setContentsMargins(6, 0, 6, 0);
    bar->addWidget(t1);
    // This blank widget expands, so the count label stays at the toolbar's left and the Exit and
    // Help buttons sit at its right end.
    auto *gap = new QWidget(bar);
    gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(gap);
    SpeedButton1 = toolButton(bar, QStringLiteral("SpeedButton1"), QStringLiteral("Exit"), QStringLiteral("Exit"),
                              QStyle::SP_DialogCloseButton, [this] { SpeedButton1Click(); });
    SpeedButton2 = toolButton(bar, QStringLiteral("SpeedButton2"), QStringLiteral("Help"), QStringLiteral("Help"),
                              QStyle::SP_DialogHelpButton, [this] { SpeedButton2Click(); });
    column->addWidget(bar);
}

void TForm6::FormCreate()
{
    // If the load throws, the next line is skipped and the label keeps the empty text it was built
    // with.
    LoadListTextFile(enginesavail, listPath());
    t1->setText(QStringLiteral("Number of links available: ") + QString::number(enginesavail->itemCount()));
}

void TForm6::SpeedButton1Click() { close(); }
void TForm6::SpeedButton2Click() { applicationHelp(38); }
