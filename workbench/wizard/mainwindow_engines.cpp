// Step 2: engine selection.
#include "mainwindow.h"
#include "gridwidgets.h"
#include "engineupdate.h"
#include "messages.h"
#include "programfiles.h"
#include "settings.h"
#include "widgets.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabWidget>

namespace {
// Characters up to the blank are trimmed, nothing else: list texts are not Unicode-trimmed.
QString trimControls(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start].unicode() <= 32)
        ++start;
    while (end > start && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(start, end - start);
}
} // namespace

void TForm1::SpeedButton19Click()
{
    // The list is read once and both views are filled from that one result, so a list that
    // cannot be read leaves both as they were. The errors travel to the default error box.
    const GridData list =
        readGridTextFile(programfiles::engineList(ProgramFolder), GridTextTarget::GridAndListView);
    engtxt->clearCells();
    engtxt->setGridData(list);
    enginesavail->clearItems();
    enginesavail->clearColumnCaptions();
    enginesavail->setListData(list);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet4), true);
    StatusBar1->setPanel(1, QStringLiteral("Engines Available: ") + QString::number(enginesavail->itemCount()));
    StatusBar1->setPanel(0, QStringLiteral("Ready"));
    StatusBar1->setPanel(2, QStringLiteral("Engine Selection Screen"));
    showStep(TabSheet4);
}

void TForm1::SpeedButton24Click() { EnginesAvailSelectAll(); }
void TForm1::SpeedButton23Click() { EnginesAvailClearAll(); }

void TForm1::EnginesAvailSelectAll()
{
    for (int row = 0; row < enginesavail->itemCount(); ++row)
        enginesavail->setChecked(row, true);
}

void TForm1::EnginesAvailClearAll()
{
    for (int row = 0; row < enginesavail->itemCount(); ++row)
        enginesavail->setChecked(row, false);
}

void TForm1::SpeedButton2Click()
{
    const int selected = enginesavail->selectedRow();
    if (selected < 0) {
        messages().information(QStringLiteral("You must click on the name of the engine to continue\n\r\n\r"
                                              "Click on the name of an engine, the name will appear highlighted.\n\r"
                                              "Then click on the [Goto URL] button"));
        return;
    }
    // The caption is compared as it stands: a name with blanks around it in the list finds
    // no trimmed name in the grid.
    const QString name = enginesavail->caption(selected);
    for (int row = 0; row < engtxt->rowCount(); ++row) {
        if (trimControls(engtxt->cell(0, row)) == name) {
            murl->setUrl(trimControls(engtxt->cell(1, row)));
            murl->click();
            return;
        }
    }
}

void TForm1::SpeedButton51Click()
{
    bringToFront(TabSheet3);
}

void TForm1::addActiveEngs()
{
    ActiveEngines.clear();
    for (int row = 0; row < enginesavail->itemCount(); ++row)
        if (enginesavail->isChecked(row))
            ActiveEngines.append(enginesavail->caption(row));
}

namespace {
// Step 2 as the engine list update's display.
class UpdateDisplay : public EngineUpdateDisplay
{
public:
    explicit UpdateDisplay(TForm1 *form) : f(form) {}
    ~UpdateDisplay() override { setHourglass(false); }

    void setStatus(const QString &text) override { f->StatusBar1->setPanel(2, text); }
    void setHourglass(bool on) override { m_hourglass.set(on); }
    // The controls follow the window's busy state, which the update's handler holds throughout.
    void setRunning(bool) override {}
    void reloadViews(const QString &listFile) override
    {
        f->engtxt->clearCells();
        LoadGridTextFile(f->engtxt, listFile);
        f->enginesavail->clearItems();
        LoadListTextFile(f->enginesavail, listFile);
    }
    void quit() override { quitAfterEngineUpdate(); }

private:
    TForm1 *f;
    WaitCursor m_hourglass;
};
} // namespace

QString TForm1::updateServer()
{
    const QString base = EngineListUpdate::serverBaseFrom(userSettings()->value(QStringLiteral("update/host")).toString());
    return base.isEmpty() ? EngineListUpdate::serverBaseFrom(makerHost()) : base;
}

void TForm1::RzToolbarButton1Click()
{
    // One long command at a time.
    BusyScope busy(m_busy, BusyState::Command::EngineUpdate);
    if (!busy.started())
        return;
    UpdateDisplay display(this);
    EngineListUpdate update(*geturl, display);
    struct Running
    {
        TForm1 *f;
        ~Running() { f->m_engineUpdate = nullptr; }
    } running{this};
    m_engineUpdate = &update;
    update.run(ProgramFolder, updateServer());
    if (m_closeAfterEngineUpdate) {
        m_closeAfterEngineUpdate = false;
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    }
}

bool TForm1::holdCloseForEngineUpdate()
{
    if (!m_engineUpdate)
        return false;
    // The update stops at its next safe point; the window closes once it has returned.
    m_closeAfterEngineUpdate = true;
    m_engineUpdate->stop();
    return true;
}
