// dravo's one window: writes, loads and saves one engine definition file at a time.
#pragma once
#include "enginedefinition.h"
#include "filedialogs.h"

#include <QMainWindow>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;
class StatusBar;

namespace DatTestForm {

class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);

    // Toolbar: Load, Save As, Exit, Help, About.
    QToolBar *RzToolbar1 = nullptr;
    QToolButton *RzToolbarButton2 = nullptr;
    QToolButton *RzToolbarButton1 = nullptr;
    QToolButton *RzToolbarButton3 = nullptr;
    QToolButton *RzToolbarButton4 = nullptr;
    QToolButton *RzToolbarButton5 = nullptr;
    // The string panel.
    QFrame *Panel1 = nullptr;
    QLabel *Label1 = nullptr; // "&String:"
    QCheckBox *CheckBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label2 = nullptr; // the syntax hint
    // The legend panel.
    QFrame *Panel2 = nullptr;
    QList<QLabel *> legend;
    StatusBar *StatusBar1 = nullptr;
    // Menu.
    QAction *Load1 = nullptr;
    QAction *SaveAs1 = nullptr;
    QAction *Exit1 = nullptr;
    QAction *HelpwithEngineDefinitionStrings1 = nullptr;
    QAction *About1 = nullptr;
    // The open and save dialogs.
    FileDialogs::Options DatOpen;
    FileDialogs::Options DatSave;

    QString ProgramFolder;
    SubmissionValueSet SubmissionValues = SubmissionValueSet::ownCodes();

    void FormCreate();
    void FormShow();
    void Button2Click();          // Load
    void Button1Click();          // Save As
    void Button3Click();          // Exit
    void Button4Click();          // Help
    void RzToolbarButton5Click(); // About

    // The hint under the string box.
    static QString syntaxHint();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildToolbar();
    void buildMenu();
    QWidget *buildStringPanel();
    QWidget *buildLegendPanel();
    void wire(QToolButton *button, QAction *action, void (TForm1::*handler)());
};

} // namespace DatTestForm
