// The project settings window: the seven submission settings kept in the web open in FrontPage.
#pragma once
#include "automation.h"
#include "modalwindow.h"

#include <QStringList>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class StatusBar;

class Tproject : public ModalWindow
{
    Q_OBJECT
public:
    explicit Tproject(QWidget *parent = nullptr);
    ~Tproject() override;

    // The window's own FrontPage Explorer, from set-up to closing.
    AutomationObject ProjectExplorer;

    // The seven settings in the order they are saved, with the text each control holds.
    static const QStringList &savedOrder();
    QString settingText(const QString &name) const;
    // The argument of one vtiPutWebMetaInfo call: name, colon, value; multi-line boxes join their lines with CR LF.
    static QString metaArgument(const QString &name, const QString &value) { return name + QLatin1Char(':') + value; }

    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *Edit4 = nullptr;     // Author
    QLineEdit *Edit1 = nullptr;     // E-mail
    QComboBox *CatList = nullptr;   // Category
    QPlainTextEdit *Memo1 = nullptr; // Site Description
    QLineEdit *Edit3 = nullptr;     // Site Title
    QPlainTextEdit *Memo2 = nullptr; // Site Key Words
    QLineEdit *Edit2 = nullptr;     // Proxy
    QPlainTextEdit *projfrm = nullptr;
    StatusBar *StatusBar1 = nullptr;
    QToolButton *SpeedButton1 = nullptr; // Save
    QToolButton *SpeedButton2 = nullptr; // Close
    QToolButton *SpeedButton3 = nullptr; // Help
    QAction *SaveProjectSettings1 = nullptr;
    QAction *Exit1 = nullptr;
    QAction *DefaultWebPath1 = nullptr;
    QAction *AboutProjectForm1 = nullptr;

    // Handlers.
    void FormCreate();
    void getdefaults();
    void SpeedButton1Click(); // Save
    void SpeedButton2Click(); // Close
    void SpeedButton3Click(); // Help
    void DefaultWebPath1Click();
    void AboutProjectForm1Click();
    void FormClose();

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void buildLayout();
};

// The window while its opener shows it; null otherwise.
extern Tproject *project;

// The maker's home page, for the About texts of the tool windows.
QString makerHomePage();
