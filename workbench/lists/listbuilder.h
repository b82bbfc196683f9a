// The manual submission list builder window (Telistbld) and the file it saves to.
#pragma once
#include "modalwindow.h"

#include <QString>

class QAction;
class QPlainTextEdit;
class QToolButton;
class ShareSplitter;
class TAdvStringGrid;

// The file the manual submission list builder saves to: set by the first Open that loads,
// kept when the builder closes, so a later opening saves there before any Open.
extern QString ManualListFile;

// The manual submission list builder: edits the links list in a two-column grid.
class Telistbld : public ModalWindow
{
    Q_OBJECT
public:
    explicit Telistbld(QWidget *parent = nullptr);
    ~Telistbld() override;

    // The list it always opens.
    static QString listPath();

    ShareSplitter *RzSplitter1 = nullptr;
    TAdvStringGrid *grid1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr; // tips
    QToolButton *SpeedButton1 = nullptr; // Open Submission List
    QToolButton *SpeedButton2 = nullptr; // Save the List
    QToolButton *SpeedButton5 = nullptr; // Sort
    QToolButton *SpeedButton4 = nullptr; // Exit
    QToolButton *SpeedButton3 = nullptr; // Help
    QAction *Openthelist1 = nullptr;
    QAction *Savethelist1 = nullptr;
    QAction *Exit1 = nullptr;
    QAction *SorttheSubmissionlist1 = nullptr;
    QAction *Helpwiththelistbuilder1 = nullptr;
    QAction *About1 = nullptr;

    void FormCreate();
    void SpeedButton1Click(); // Open
    void SpeedButton2Click(); // Save
    void SpeedButton5Click(); // Sort
    void SpeedButton4Click(); // Exit
    void SpeedButton3Click(); // Help
    void About1Click();

private:
    void buildLayout();
};

// The builder while its opener shows it; null otherwise.
extern Telistbld *elistbld;
