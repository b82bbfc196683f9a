// The history viewer: shows one saved submission log at a time; it only ever reads.
#pragma once
#include "filedialogs.h"
#include "modalwindow.h"

class QGroupBox;
class QPlainTextEdit;
class QSplitter;
class QToolButton;
class ReportTextEdit;

class Tsubhist : public ModalWindow
{
    Q_OBJECT
public:
    explicit Tsubhist(QWidget *parent = nullptr);
    ~Tsubhist() override;

    // The open dialog's settings; the initial folder is set anew before each showing.
    FileDialogs::Options qpx;

    QSplitter *RzSplitter1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    ReportTextEdit *Memo12 = nullptr; // the history text: any line length, as the report windows
    QPlainTextEdit *Memo11 = nullptr; // tips
    QToolButton *SpeedButton39 = nullptr; // Open History File
    QToolButton *SpeedButton1 = nullptr;  // Close Current File
    QToolButton *SpeedButton2 = nullptr;  // Copy to ClipBoard
    QToolButton *SpeedButton37 = nullptr; // Close Viewer
    QToolButton *SpeedButton38 = nullptr; // Help
    QAction *Open1 = nullptr;
    QAction *Close1 = nullptr;
    QAction *Exit1 = nullptr;
    QAction *Copy1 = nullptr;
    QAction *UsingtheHistoryViewer1 = nullptr;
    QAction *About1 = nullptr;

    void FormCreate();
    void SpeedButton39Click(); // Open
    void SpeedButton1Click();  // Close Current File
    void SpeedButton2Click();  // Copy
    void SpeedButton37Click(); // Close Viewer
    void SpeedButton38Click(); // Help
    void UsingtheHistoryViewer1Click();
    void About1Click();

private:
    void buildLayout();
};

// The window while its opener shows it; null otherwise.
extern Tsubhist *subhist;
