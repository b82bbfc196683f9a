// The submission list editor window (Telistbld3) and its current file.
#pragma once
#include "filedialogs.h"
#include "modalwindow.h"

#include <QString>

class QAction;
class QPlainTextEdit;
class QToolButton;
class ShareSplitter;
class TAdvStringGrid;

// The editor's current file: what Save writes to and Save As proposes. Set by Open and New
// List once the list has loaded, kept when the editor closes.
extern QString EditedListFile;

// The submission list editor: creates and changes engine lists, imports rows of other lists.
class Telistbld3 : public ModalWindow
{
    Q_OBJECT
public:
    explicit Telistbld3(QWidget *parent = nullptr);
    ~Telistbld3() override;

    // The template of a new list.
    static QString templatePath();

    // The dialogs' settings; the folders are set anew before each showing.
    FileDialogs::Options OEL;     // Open
    FileDialogs::Options sas;     // Save As
    FileDialogs::Options fmanage; // Import

    ShareSplitter *RzSplitter1 = nullptr;
    TAdvStringGrid *grid1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr; // tips
    TAdvStringGrid *igrid = nullptr; // receives an imported list; never shown
    QToolButton *RzToolbarButton2 = nullptr; // New List
    QToolButton *SpeedButton1 = nullptr;     // Open
    QToolButton *RzToolbarButton6 = nullptr; // Close
    QToolButton *SpeedButton2 = nullptr;     // Save
    QToolButton *RzToolbarButton3 = nullptr; // Save As
    QToolButton *RzToolbarButton1 = nullptr; // Import
    QToolButton *RzToolbarButton4 = nullptr; // Add Row
    QToolButton *RzToolbarButton5 = nullptr; // Delete Row
    QToolButton *SpeedButton5 = nullptr;     // Sort
    QToolButton *SpeedButton4 = nullptr;     // Exit
    QToolButton *SpeedButton3 = nullptr;     // Help
    QAction *NewList1 = nullptr;
    QAction *Close1 = nullptr;
    QAction *OpenList1 = nullptr;
    QAction *SaveList1 = nullptr;
    QAction *SaveAs1 = nullptr;
    QAction *Importlist1 = nullptr;
    QAction *Exit1 = nullptr;
    QAction *Sortthelist1 = nullptr;
    QAction *InsertRow1 = nullptr;
    QAction *DeleteRow1 = nullptr;
    QAction *QuistHelp1 = nullptr;
    QAction *About1 = nullptr;

    void FormCreate();
    void RzToolbarButton2Click(); // New List
    void SpeedButton1Click();     // Open
    void RzToolbarButton6Click(); // Close
    void SpeedButton2Click();     // Save
    void RzToolbarButton3Click(); // Save As
    void RzToolbarButton1Click(); // Import
    void RzToolbarButton4Click(); // Add Row
    void RzToolbarButton5Click(); // Delete Row
    void SpeedButton5Click();     // Sort
    void SpeedButton4Click();     // Exit
    void SpeedButton3Click();     // Help
    void About1Click();

private:
    void buildLayout();
    // The name of the file last chosen in an open dialog, proposed the next time.
    static QString fileNameOf(const QString &path);
};

// The editor while its opener shows it; null otherwise.
extern Telistbld3 *elistbld3;
